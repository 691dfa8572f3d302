// The network quality-of-service text display switch: a byte the network
// display code reads; ToggleQOSDisplay inverts it (the console commands
// "net.toggleqostext" and "debugmenu.ToggleQosDisplay").
//
//   ToggleQOSDisplay();
//   if (QosTextSwitch() != 0) DrawQosText();
#pragma once

#include <cstdint>

uint8_t& QosTextSwitch();
void ToggleQOSDisplay();
