/*
 * Connects the program's layers and puts them back: one function runs the layers' wiring from
 * media up to the song select and then the shell's own, the other resets them from the shell down.
 */
#include "shell/wiring.h"

#include "chart/chart_hooks.h"
#include "core/core_hooks.h"
#include "draw/draw_hooks.h"
#include "media/media_hooks.h"
#include "platform/platform_hooks.h"
#include "play/play_hooks.h"
#include "select/screens_wiring.h"
#include "select/select_hooks.h"
#include "shell/app_main.h"
#include "shell/form_views.h"
#include "shell/menu_form.h"

namespace shell {

void WireAll() {
  media::WireHooks();
  chart::WireHooks();
  play::WireHooks();
  draw::WireHooks();
  songselect::WireHooks();
  songselect::WireScreens();
  // The shell's own: the start-up menu, the key dialog and the form views.
  WireMenuHooks();
  WireFormViews();
  WireStartUp();
}

void ResetAll() {
  ResetStartUp();
  ResetForms();
  songselect::ResetAll();
  draw::ResetAll();
  play::ResetAll();
  chart::ResetAll();
  media::ResetAll();
  // Core and platform are reset too, although WireAll makes no call for them.
  core::ResetAll();
  platform::ResetAll();
}

}  // namespace shell
