// AIVehicleRegistry: the vehicles, remote terminals and mounted turrets that
// offer their free seats to nearby bots. Every such object joins it when it
// is made and leaves it when it goes.
//
//   AIVehicleRegistry::Add(vehicle);      // once; a second Add of the same object does nothing
//   AIVehicleRegistry::Remove(vehicle);
//
// Main thread only.
#pragma once

class GameObject;

class AIVehicleRegistry {
public:
    // Null does nothing.
    static void Add(GameObject* object);
    static void Remove(GameObject* object);
    // Whether the object is listed, and how many are.
    static bool Contains(const GameObject* object);
    static int GetCount();
};
