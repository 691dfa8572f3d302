// Value readers shared by the weapon, ordnance and explosion class readers:
// every float finite, every integer saturated at its width, and the damage
// template keys (amount and the nine multipliers) that ordnance and
// explosion classes share.
//
//   int64_t rgba[4];
//   int n = ReadIntegers("10 20 30", rgba, 4, 10);       // 3
//   int32_t on = ReadAtoi("1");                          // atoi, saturated; 0 without a number
//   SetDamageTemplateProperty(cls->damage, key, value);   // false: not a damage key
//   SK_LOG(LOG_INFORM, "class \"%s\": ...", ClassNameOf(cls->GetTypeNameHash()));   // "?" when unknown
#pragma once

#include <cstdint>

struct DamageDesc;
class OvEffectClass;

// Up to `max` integers separated by blanks, as strtoll reads them in `base`
// (0: "%i" with its prefixes); the count read, stopping at the first that is not a number.
int ReadIntegers(const char* text, int64_t* out, int max, int base);
// atoi of the text, saturated to the int range (0 when it holds no number).
int32_t ReadAtoi(const char* text);
// "%i %i %i %i" red, green, blue, alpha (each 255 when missing) as ARGB; false without a number.
bool ReadArgb(const char* value, uint32_t* out);
int32_t SaturateInt32(int64_t value);
int16_t SaturateInt16(int64_t value);
uint8_t SaturateUint8(int64_t value);

// The damage keys of ordnance and explosion classes: "damage" (and its second
// key) the amount; "personscale", "animalscale", 0x338A07CD the person,
// animal and robot-unit multipliers, 0xC37970CF all three; "vehiclescale"
// the vehicle multiplier, 0xA0BB60CE it and the three building ones,
// "buildingscale" the three building ones; 0xD0545C72 the shield multiplier.
// False for any other key; true for a damage key (its value left unchanged
// when it holds no finite number).
bool SetDamageTemplateProperty(DamageDesc& damage, uint32_t key, const char* value);

// The name the string pool holds for a class's name hash, "?" when none (debug lines).
const char* ClassNameOf(uint32_t hash);
// The effect class named by `value` (null for an empty text); an unknown name gets the debug line
// `<family> class "<className>": effect "<value>" is unknown`.
OvEffectClass* FindNamedEffect(const char* value, const char* family, const char* className);
