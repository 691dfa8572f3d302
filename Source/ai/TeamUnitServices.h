// The AI's team unit registry: the owners of the collision objects in play, a
// service of the AI to the folders below it (declarations only; the registry
// is TeamUnitRegistry.cpp).
//
// The collision manager adds the owner of every object it registers and
// removes it when the object leaves the collision lists.
#pragma once

#include <cstdint>

class GameObject;

// The AI's small kind index of an object by its class (soldiers 0; kinds 7 and 8 are the kinds whose boarding
// tip is the second one).
int32_t GetEntityKindIndex(const GameObject* object);

class TeamUnitRegistry {
public:
    static void Add(GameObject* object);
    static void Remove(GameObject* object);
    // Owners added minus owners removed.
    static int32_t GetCount();
    static void Reset();
};
