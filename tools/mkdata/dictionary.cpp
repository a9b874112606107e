// cnvdict.txt, the title-conversion dictionary, from its UTF-8 source data/cnvdict.txt: each
// line a search text, a TAB and its replacement, written in CP932 with CR LF between lines and
// none after the last (a final line break would count as one more, empty, entry).
#include <cstdio>
#include <string>

#include "mkdata.h"
#include "platform/records.h"
#include "platform/text.h"

namespace mkdata {
namespace {

void GenerateDictionary(Output& out) {
  std::string source;
  const std::string path = out.SourceDir() + "/cnvdict.txt";
  if (!platform::ReadWholeFile(path, source)) {
    std::fprintf(stderr, "mkdata: cannot read %s\n", path.c_str());
    return;
  }
  std::string text;
  for (const std::string& line : platform::SplitLines(source)) {
    if (line.empty()) continue;
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  bool lossless = true;
  const std::string bytes = platform::Utf8ToCp932(text, &lossless);
  if (!lossless) std::fprintf(stderr, "mkdata: %s holds characters CP932 does not have\n", path.c_str());
  out.Write("cnvdict.txt", bytes);
}

const Generator kDictionary("dictionary", &GenerateDictionary);

}  // namespace
}  // namespace mkdata
