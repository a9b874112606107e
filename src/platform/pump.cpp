#include "platform/pump.h"

namespace platform {

void PumpMessages() {}

}  // namespace platform
