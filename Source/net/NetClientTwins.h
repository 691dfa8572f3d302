// The client-world twins of level-placed objects. With one world a client
// restarts the object's threads in the client's schedules and the host
// leaves it alone (both worlds are the object itself); with two worlds the
// object leaves the drawn scene and its class makes the twin inside the
// client view, initialised and with its attached effects.
//
//   GameObject* twin = NetMakeClientTwin(building);   // null: no separate twin
//
// Main thread only.
#pragma once

class GameObject;

// Also a command post's host object: the post keeps its own slot.
GameObject* NetMakeClientTwin(GameObject* object);
