/*
 * Holds one byte, zero at start, that callers share by reference.
 */
#include "Source/shell/PauseReverbSwitch.h"

uint8_t& PauseReverbSwitch() {
    static uint8_t s_switch = 0;
    return s_switch;
}
