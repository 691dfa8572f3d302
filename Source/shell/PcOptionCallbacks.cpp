// The PC option callbacks: mouse, joystick and video settings: 36 rows in registration order.
#include "Source/script/ScriptTables.h"
#include "Source/shell/PcInputOptionFunctions.h"
#include "Source/shell/PcVideoOptionFunctions.h"

// Each row pairs the exact name a script calls with the function that answers it, so renaming a
// row's string breaks the scripts that use it. Seven of the video queries, from
// IsVideoModeSupported to GetMultisamplingModeDescription, carry no ScriptCB_ prefix. The handlers
// share the Lua C function shape: they take the state, read arguments from index 1 up and return
// how many results they pushed. A handler that returns 0 leaves the script with no value, which
// reads as nil when assigned.
const ScriptFunctionRow kPcOptionCallbackRows[] = {
    {"ScriptCB_GetMouseSensitivity", ScriptGetMouseSensitivity},
    {"ScriptCB_GetJoySensitivity", ScriptGetJoySensitivity},
    {"ScriptCB_GetDeadZone", ScriptGetDeadZone},
    {"ScriptCB_SetMouseSensitivity", ScriptSetMouseSensitivity},
    {"ScriptCB_SetJoySensitivity", ScriptSetJoySensitivity},
    {"ScriptCB_SetDeadZone", ScriptSetDeadZone},
    {"ScriptCB_IsJoystickEnabled", ScriptIsJoystickEnabled},
    {"ScriptCB_SetJoystickEnabled", ScriptSetJoystickEnabled},
    {"ScriptCB_SetReticuleTransparency", ScriptSetReticuleTransparency},
    {"ScriptCB_GetReticuleTransparency", ScriptGetReticuleTransparency},
    {"ScriptCB_FillResolutionTable", ScriptFillResolutionTable},
    {"ScriptCB_FillMultisampleTable", ScriptFillMultisampleTable},
    {"ScriptCB_SetResolution", ScriptSetResolution},
    {"ScriptCB_GetIdealResolution", ScriptGetIdealResolution},
    {"ScriptCB_GetCustomResolution", ScriptGetCustomResolution},
    {"ScriptCB_GetPCVideoOptions", ScriptGetPCVideoOptions},
    {"ScriptCB_GetAutodetectPCVideoOptions", ScriptGetAutodetectPCVideoOptions},
    {"ScriptCB_GetCustomVideoOptions", ScriptGetCustomVideoOptions},
    {"ScriptCB_SetPCVideoOptions", ScriptSetPCVideoOptions},
    {"ScriptCB_SetPCBrightnessContrast", ScriptSetPCBrightnessContrast},
    {"ScriptCB_IsPCVideoFixedFunction", ScriptIsPCVideoFixedFunction},
    {"ScriptCB_GetProfileJoinIP", ScriptGetProfileJoinIP},
    {"ScriptCB_SetProfileJoinIP", ScriptSetProfileJoinIP},
    {"ScriptCB_ResetPCVideoOptionsToDefault", ScriptResetPCVideoOptionsToDefault},
    {"IsVideoModeSupported", ScriptIsVideoModeSupported},
    {"IsMultisamplingModeForcedFromDriver", ScriptIsMultisamplingModeForcedFromDriver},
    {"IsMultisamplingModeSupported", ScriptIsMultisamplingModeSupported},
    {"GetMaxScreenSizeForMultisamplingMode", ScriptGetMaxScreenSizeForMultisamplingMode},
    {"GetMaxMultisamplingModeForScreenSize", ScriptGetMaxMultisamplingModeForScreenSize},
    {"GetNumMultisamplingQualityModes", ScriptGetNumMultisamplingQualityModes},
    {"GetMultisamplingModeDescription", ScriptGetMultisamplingModeDescription},
    {"ScriptCB_SetMouseMark", ScriptSetMouseMark},
    {"ScriptCB_ResetMouseMark", ScriptResetMouseMark},
    {"ScriptCB_CheckMouseMark", ScriptCheckMouseMark},
    {"ScriptCB_GetKeyboardPCFlags", ScriptGetKeyboardPCFlags},
    {"ScriptCB_EnableCursor", ScriptEnableCursor},
};
// Dividing the table's bytes by one row's bytes gives 36 here, and the count follows when rows are
// added or removed. It has to stand where the full array is visible, because sizeof cannot measure
// an array declared without its length.
const int kPcOptionCallbackRowCount = static_cast<int>(sizeof(kPcOptionCallbackRows) / sizeof(kPcOptionCallbackRows[0]));

