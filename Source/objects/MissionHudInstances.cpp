// The mission's HUD instances: one tool-tip display per view and the boot
// display made at mission start, the boot display deleted at level unload,
// the text pop-up reset at the end of loading; the interface height the
// network update reads.
#include "Graphics/interface/RedInterface.h"
#include "Source/control/CameraServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/objects/MissionRules.h"

void CreateToolTipsDisplays() { CreateToolTipsDisplayArray(GetCameraViewCount()); }
void CreateBootDisplay() { CreateBootDisplayInstance(); }
void DestroyBootDisplay() { DestroyBootDisplayInstance(); }
void ResetTextPopup() { ResetTextPopupState(); }
int GetInterfaceScreenHeight() { return RedInterface::Screen().Height(); }
