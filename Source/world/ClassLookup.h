// Lookups of classes named in level data: the first class of a name hash in
// its global class list, null when none (a hash of 0 included). Entity
// classes are found with FindEntityClass (Source/objects/EntityClass.h).
//
//   ExplosionClass* boom = FindExplosionClass(HashName("com_exp_grenade"));
#pragma once

#include <cstdint>

class ExplosionClass;

ExplosionClass* FindExplosionClass(uint32_t nameHash);
