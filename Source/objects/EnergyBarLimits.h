// Limits of an energy or heat bar, kept by the class that owns the bars
// (weapon, soldier and vehicle classes embed one and feed it from their
// class properties).
//
//   EnergyBarLimits limits;
//   limits.Set(100.0f, 20.0f);                 // maximum, recovery threshold
//   limits.SetProperty(hash, "0.25");          // false: not a limits property
//   limits.ExtendMinimum(jumpCost);            // spending may go down to -jumpCost
#pragma once

#include <cstdint>

class EnergyBarLimits {
public:
    // Maximum at least 0; threshold limited to 0..maximum.
    void Set(float maximum, float threshold);
    // Handles the maximum, the threshold and the threshold given as a
    // fraction; false for any other property (left to the next reader).
    bool SetProperty(uint32_t propertyHash, const char* value);
    // minimum = -x when that is lower than the current minimum.
    void ExtendMinimum(float x);

    float maximum = 0.0f;
    float minimum = 0.0f;     // 0 or below: how far below 0 spending may drive a bar
    float threshold = 0.0f;   // value at which a depleted bar becomes usable again
};

static_assert(sizeof(EnergyBarLimits) == 12);
