// Loading one chart for a play or a preview: empty the model, read, prepare.
#pragma once

#include <cstdint>
#include <string>

namespace chart {

// 1 when the chart was loaded (also when the load was abandoned through LoadCancel: the caller
// tests the flag), -1 when the file does not exist, 0 when the chart was refused (more objects
// than the object array holds; nothing of it may be played).
int32_t BMSLoad(const std::string& path);

}  // namespace chart
