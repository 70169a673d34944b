// The toolkit's records, each found in the run's UiState.
#include "ui/ui_state.h"

namespace bacsim {

MouseState& Mouse() {
  return UiBinding::Current().Mouse;
}
InputLoopState& InputLoop() {
  return UiBinding::Current().InputLoop;
}
ToolkitState& Toolkit() {
  return UiBinding::Current().Toolkit;
}
PictureState& Pictures() {
  return UiBinding::Current().Pictures;
}
ScreenStackState& ScreenStackModule() {
  return UiBinding::Current().ScreenStackModule;
}
LayoutEditorState& LayoutEditorModule() {
  return UiBinding::Current().LayoutEditorModule;
}

}  // namespace bacsim
