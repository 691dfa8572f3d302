/*
 * Holds one flag for the surround choice, on until SetSurroundOption changes it.
 */
#include "Source/control/SurroundOption.h"

namespace {
bool s_surround = true;
}

void SetSurroundOption(bool on) { s_surround = on; }
bool GetSurroundOption() { return s_surround; }
