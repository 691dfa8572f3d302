// What the lower subsystems ask of the interface shell.
//
//   MarkAllGuiInputsHeld(0);    // the input manager switched its read-all mode
#pragma once

// Every previous-input byte of the GUI's controller slot becomes 1, so that no
// GUI input fires until each has been released once.
void MarkAllGuiInputsHeld(int slot);
