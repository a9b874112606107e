/*
 * Empties the shared hooks by assigning a newly constructed set.
 */
#include "select/select_hooks.h"

namespace songselect {

void ResetSelectHooks() { Hooks = SelectHooks{}; }

}  // namespace songselect
