// Arbitrary bytes as a course file (either form): loading, converting and saving it again must
// not crash, and a saved course must load back to the same songs.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/records.h"
#include "select/course_file.h"

namespace {

const std::string& CoursePath() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_course_" + std::to_string(getpid()) +
           ".kcl";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = CoursePath();
  // Old-form files are converted in place, so every run starts from the input again.
  for (const bool headerOnly : {true, false}) {
    if (!platform::WriteFileAtomic(path, std::span<const uint8_t>(data, size))) return 0;
    songselect::CourseLoad(path, headerOnly);
  }
  // Texts that do not decode come back as "?" after one save; from then on they stay the same.
  if (!songselect::SaveCourseFile(path) || !songselect::CourseLoad(path, false)) return 0;
  const auto loaded = songselect::CourseSongs;
  if (songselect::SaveCourseFile(path) && songselect::CourseLoad(path, false)) {
    for (size_t i = 0; i < songselect::Course.SongCount && i < loaded.size(); ++i) {
      if (songselect::CourseSongs[i].FilePath != loaded[i].FilePath) std::abort();
    }
  }
  return 0;
}
