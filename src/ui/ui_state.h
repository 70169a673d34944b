// Everything the toolkit keeps between calls while a run lasts, in one record: the mouse,
// the input loop, the drawing on buttons, the open pictures, the screen stack and the
// layout editor. Start-up builds one for each run and binds it (UiBinding) for the run's
// length; a fresh record is the toolkit's start state, so no start routine runs.
#pragma once

#include "ui/bound_state.h"
#include "ui/buttons.h"
#include "ui/input_loop.h"
#include "ui/layout_editor.h"
#include "ui/mouse.h"
#include "ui/picture_state.h"
#include "ui/screen_stack.h"

namespace bacsim {

struct UiState {
  MouseState Mouse;
  InputLoopState InputLoop;
  ToolkitState Toolkit;
  PictureState Pictures;
  ScreenStackState ScreenStackModule;
  LayoutEditorState LayoutEditorModule;
};

// While one lives, the toolkit's calls use its record.
using UiBinding = Bound<UiState>;

}  // namespace bacsim
