// First-person view models a soldier class names: registered by name, known
// by index.
//
//   int32_t index = RegisterFirstPersonModel("rep_1st_trooper");   // -1 for none
#pragma once

#include <cstdint>

int32_t RegisterFirstPersonModel(const char* name);
