// The terrain contacts of one collision object: its bodies that take part
// against the terrain kind (0x80) are tested one at a time, and each
// contact is handed to the object's OnCollision with the terrain object as
// the other. The terrain collision object calls it from its CollideObject.
//
//   bool any = CollideObjectWithTerrain(object, terrainObject, planes);
#pragma once

class CollisionObject;
class ContactPlanes;

// True when any response answered true. Ends at once when a response
// unregisters or deletes the object; the object's matrix and pose are read
// anew before each contact (a response may move it).
bool CollideObjectWithTerrain(CollisionObject* object, CollisionObject* terrain, ContactPlanes* planes);
