// The client-world twins of level-placed objects. With one world the host
// leaves the object alone and a pure client restarts what runs on it:
// seated buildings their seats' controllers (armed ones their turret weapons
// too), a command building its post's thread and then its animation, a
// station or trap its task in the second schedule pair, a plain building
// its attached effects (made there: a client's building has none). With two
// worlds the object leaves the drawn scene and its class makes the twin
// inside the client view, initialised and with its attached effects; a
// plain building is its own twin, back in the scene and the map's targets
// inside the client view with a collision mirror there.
//
//   GameObject* twin = NetMakeClientTwin(building);   // null: the object is its own twin
//
// Main thread only.
#pragma once

class GameObject;

// Also a command post's host object: the post keeps its own slot.
GameObject* NetMakeClientTwin(GameObject* object);
