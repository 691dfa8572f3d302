// Stand-in for the HUD layout editor until it is built: it stays off (mode 1), takes no keys and draws nothing.
#include "Source/hud/HudEditor.h"

namespace HUD {

Editor::Editor() = default;
Editor::~Editor() = default;

void Editor::Step(float, const RawControllerInputs*) {}

void Editor::SetMode(int) { mode_ = kModeOff; }

}  // namespace HUD
