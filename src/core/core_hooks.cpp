/*
 * Runs each group's own reset, then empties Hooks, so callbacks filled earlier must be wired again
 * before further use.
 */
#include "core/core_hooks.h"

#include "core/clock.h"
#include "core/game_state.h"
#include "core/keymap.h"
#include "core/log.h"
#include "core/romaji.h"
#include "core/settings.h"
#include "core/utils.h"

namespace core {

void ResetAll() {
  ResetClock();
  ResetLog();
  ResetConfig();
  ResetKeyMap();
  ResetFileSearch();
  ResetConvDict();
  ResetGameState();
  Hooks = {};
}

}  // namespace core
