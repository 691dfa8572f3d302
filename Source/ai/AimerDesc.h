// AimerDesc: the aiming description a class hands its objects' aimers. A
// class shares its parent's description until it sets an aimer property of
// its own (it then works on a copy).
//
//   AimerDesc* d = new AimerDesc;     // last two values 0 and 2.0
//   d->SetProperty(hash, "0.5", 0);   // false: not an aimer property
#pragma once

#include <cstdint>

class AimerDesc {
public:
    AimerDesc() = default;
    AimerDesc(const AimerDesc&) = default;
    AimerDesc& operator=(const AimerDesc&) = default;

    // False when the hash is not an aimer property (`modelValue` is the
    // class geometry's level-of-detail value).
    bool SetProperty(uint32_t nameHash, const char* value, uint32_t modelValue);

    float valueA = 0.0f;
    float valueB = 2.0f;
};
