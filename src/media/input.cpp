#include "media/input.h"

namespace media {

void PollJoysticks() {}

}  // namespace media
