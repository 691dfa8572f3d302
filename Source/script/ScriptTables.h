// Row tables of the registrars (ScriptRegistration.h), one .cpp per table.
#pragma once

#include "Source/script/ScriptRegistration.h"

// A const at namespace scope has internal linkage in C++ by default, so the .cpp that defines a
// table must include these declarations for other files to link to it. The arrays have no bound
// here and sizeof cannot be used on them, hence a separate count for each.
extern const ScriptFunctionRow kGeneralCallbackRows[];
extern const int kGeneralCallbackRowCount;
extern const ScriptFunctionRow kProfileCallbackRows[];
extern const int kProfileCallbackRowCount;
extern const ScriptFunctionRow kOptionCallbackRows[];
extern const int kOptionCallbackRowCount;
extern const ScriptFunctionRow kMissionScriptApiRows[];
extern const int kMissionScriptApiRowCount;
extern const ScriptFunctionRow kInterfaceCallbackRows[];
extern const int kInterfaceCallbackRowCount;
extern const ScriptFunctionRow kSoundCallbackRows[];
extern const int kSoundCallbackRowCount;
extern const ScriptFunctionRow kNetworkCallbackRows[];
extern const int kNetworkCallbackRowCount;
extern const ScriptFunctionRow kStatisticsCallbackRows[];
extern const int kStatisticsCallbackRowCount;
extern const ScriptFunctionRow kPcOptionCallbackRows[];
extern const int kPcOptionCallbackRowCount;
