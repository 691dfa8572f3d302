// VehicleEngineClass: the engine sound set of a class (vehicles, and the
// soldier's jet pack), read from the class's property lines.
//
//   if (engine.SetProperty(hash, value)) ...   // false: not an engine property
#pragma once

#include <cstdint>

class VehicleEngineClass {
public:
    bool SetProperty(uint32_t nameHash, const char* value);
};
