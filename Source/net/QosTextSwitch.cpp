/*
 * Holds one on/off byte inside a function; toggling any nonzero value gives 0.
 */
#include "Source/net/QosTextSwitch.h"

uint8_t& QosTextSwitch() {
    static uint8_t s_switch = 0;
    return s_switch;
}

void ToggleQOSDisplay() { QosTextSwitch() = QosTextSwitch() != 0 ? 0 : 1; }
