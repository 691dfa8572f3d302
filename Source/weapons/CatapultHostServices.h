// What a catapult asks of the armed building that carries it and of the
// turret seat that aims it, filled by their owners (none until armed
// buildings are built: a catapult then has no host, swings through no angle
// and releases nothing). Tests fill them with their own.
//
//   CatapultHostHooks hooks;
//   hooks.nodes = [](GameObject* host) { return &static_cast<MyBuilding*>(host)->nodes; };
//   hooks.turretPitch = [](Controllable* seat, float* pitch) { ...; return true; };
//   SetCatapultHostHooks(hooks);      // a default record clears them
#pragma once

class BoneMatrixTable;
class Controllable;
class GameObject;

struct CatapultHostHooks {
    // The node table of the host's model (node name CRC -> matrix), or null.
    BoneMatrixTable* (*nodes)(GameObject* host) = nullptr;
    // True for an owner that is a mounted turret, with its current pitch (rad).
    bool (*turretPitch)(Controllable* owner, float* pitch) = nullptr;
};

void SetCatapultHostHooks(const CatapultHostHooks& hooks);
const CatapultHostHooks& GetCatapultHostHooks();
