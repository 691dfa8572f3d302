// Stand-in for the mission-end reset of the shell's script glue until it is built: the resets are counted.
#include "Source/shell/ShellLevelServices.h"

namespace {
uint32_t s_missionScriptResets = 0;
}
void ResetShellMissionScriptState() { ++s_missionScriptResets; }
uint32_t GetShellMissionScriptResets() { return s_missionScriptResets; }
