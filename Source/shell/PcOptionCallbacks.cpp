// The PC option callbacks: mouse, joystick and video settings: 36 rows in registration order.
#include "Source/script/ScriptTables.h"
#include "Source/shell/PcVideoOptionFunctions.h"

const ScriptFunctionRow kPcOptionCallbackRows[] = {
    {"ScriptCB_GetMouseSensitivity", nullptr},
    {"ScriptCB_GetJoySensitivity", nullptr},
    {"ScriptCB_GetDeadZone", nullptr},
    {"ScriptCB_SetMouseSensitivity", nullptr},
    {"ScriptCB_SetJoySensitivity", nullptr},
    {"ScriptCB_SetDeadZone", nullptr},
    {"ScriptCB_IsJoystickEnabled", nullptr},
    {"ScriptCB_SetJoystickEnabled", nullptr},
    {"ScriptCB_SetReticuleTransparency", nullptr},
    {"ScriptCB_GetReticuleTransparency", nullptr},
    {"ScriptCB_FillResolutionTable", nullptr},
    {"ScriptCB_FillMultisampleTable", nullptr},
    {"ScriptCB_SetResolution", nullptr},
    {"ScriptCB_GetIdealResolution", nullptr},
    {"ScriptCB_GetCustomResolution", nullptr},
    {"ScriptCB_GetPCVideoOptions", nullptr},
    {"ScriptCB_GetAutodetectPCVideoOptions", ScriptGetAutodetectPCVideoOptions},
    {"ScriptCB_GetCustomVideoOptions", nullptr},
    {"ScriptCB_SetPCVideoOptions", nullptr},
    {"ScriptCB_SetPCBrightnessContrast", ScriptSetPCBrightnessContrast},
    {"ScriptCB_IsPCVideoFixedFunction", nullptr},
    {"ScriptCB_GetProfileJoinIP", nullptr},
    {"ScriptCB_SetProfileJoinIP", nullptr},
    {"ScriptCB_ResetPCVideoOptionsToDefault", nullptr},
    {"IsVideoModeSupported", nullptr},
    {"IsMultisamplingModeForcedFromDriver", nullptr},
    {"IsMultisamplingModeSupported", nullptr},
    {"GetMaxScreenSizeForMultisamplingMode", nullptr},
    {"GetMaxMultisamplingModeForScreenSize", nullptr},
    {"GetNumMultisamplingQualityModes", nullptr},
    {"GetMultisamplingModeDescription", nullptr},
    {"ScriptCB_SetMouseMark", nullptr},
    {"ScriptCB_ResetMouseMark", nullptr},
    {"ScriptCB_CheckMouseMark", nullptr},
    {"ScriptCB_GetKeyboardPCFlags", nullptr},
    {"ScriptCB_EnableCursor", nullptr},
};
const int kPcOptionCallbackRowCount = static_cast<int>(sizeof(kPcOptionCallbackRows) / sizeof(kPcOptionCallbackRows[0]));

