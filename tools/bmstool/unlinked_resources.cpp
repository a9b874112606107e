// bmstool reads and prepares charts without their sounds and images: it never links the chart
// resources (ResourcesLinked stays false), so the reader and preparation never call these. They
// stand in for the chart loader's, so that the linker leaves the media layer, and the sound,
// display and image libraries it needs, out of bmstool: that is what lets `bmstool info` start
// in a few milliseconds. A command that needs the resources belongs in bmstool-full; linking
// them here would fail on these names.
#include <cstdint>
#include <string>

// Declared as in chart/chart_resources.h; that header is not included, as its image tables
// would be built at start-up.
namespace chart {
void DefineChartSound(int32_t id, const std::string& file);
void DefineChartImage(int32_t id, const std::string& file);
void RemoveUndefinedChartSounds();

void DefineChartSound(int32_t, const std::string&) {}
void DefineChartImage(int32_t, const std::string&) {}
void RemoveUndefinedChartSounds() {}

}  // namespace chart
