/*
 * Builds terminals and holds the settings they share. Presets are laid down at construction, then
 * SetProperty overrides them one at a time, with geometry also building the collision bodies.
 * CreateObject makes a terminal from the finished class, registers it and starts it.
 */
#include "Source/posts/EntityRemoteTerminal.h"

#include <cmath>
#include <new>

#include "Source/collision/CollisionBodyMesh.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionModel.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/ItemNetRoles.h"
#include "Source/vehicles/VehicleClassReading.h"
#include "base/NameHash.h"

EntityRemoteTerminalClass::EntityRemoteTerminalClass(uint32_t labelHash) : GameObjectClass(labelHash) { Preset(); }

EntityRemoteTerminalClass::EntityRemoteTerminalClass(EntityRemoteTerminalClass* base, uint32_t typeNameHash)
    : GameObjectClass(base, typeNameHash), ControllableClass(base) {
    // Runs after the base constructors, so the presets win over values taken from the base class.
    Preset();
    vehicleType = 9;
}

// What every terminal class starts from: drawn in the region pass, a vehicle for the target
// category, a seat an occupant drives, flag A set.
void EntityRemoteTerminalClass::Preset() {
    renderSwitch = 1;
    targetCategory = 3;
    controlKind = Controllable::kControlSeat;
    GameObjectClass::flagA = true;
}

EntityClass* EntityRemoteTerminalClass::CreateDerivedClass(uint32_t typeNameHash) {
    return DeriveClass(this, typeNameHash);
}

Entity* EntityRemoteTerminalClass::CreateObject(const EntityDesc& desc) {
    // The nothrow form selects the terminal's own pool operator, which gives null when no element
    // is free.
    auto* terminal = new (std::nothrow) EntityRemoteTerminal(this, desc);
    if (terminal == nullptr) return nullptr;
    terminal->RegisterAsStatic();
    terminal->StartThreads();
    if (NetIsRuleSide()) terminal->CreateAttachedEffects();
    return terminal;
}

// The model; a collision mesh of its name is the body shots and units meet, and a class without bodies gets a
// box round the model too.
void EntityRemoteTerminalClass::SetGeometry(const char* value) {
    GameObjectClass::SetProperty(kPropGeometry, value);
    CollisionModel& model = collisionModel;
    // Read before the mesh body is added, so a new class gets both the mesh and the box, while one
    // that already had bodies gets no further box.
    const bool hadBodies = model.GetBodyCount() > 0;
    const CollisionMesh* mesh = FindCollisionMesh(ClassNameOf(value));
    if (mesh != nullptr) {
        if (auto* body = new (std::nothrow) CollisionBodyMesh(mesh, HashName("CollisionMesh"));
            body != nullptr && !model.AddBody(body))
            delete body;
    }
    if (!hadBodies && geometry != nullptr) {
        const GeometryBounds b = GetGeometryBounds(geometry);
        // Bounds from (-1, 0, -1) to (1, 2, 1) give half sizes of 1, a radius of about 1.73 and a
        // box centred at (0, 1, 0).
        const Vector3 half = (b.maximum - b.minimum) * 0.5f;
        CollisionPrimitive box;
        box.SetBox(half.x, half.y, half.z, std::sqrt(Dot(half, half)));
        Matrix4 at = Matrix4::Identity();
        at.Row(3) = (b.maximum + b.minimum) * 0.5f;
        if (auto* body = new (std::nothrow) CollisionBodyPrimitive(HashName("main_body"), at, 0, box);
            body != nullptr && !model.AddBody(body))
            delete body;
    }
    const int index = mesh != nullptr ? model.FindBodyByName(HashName("CollisionMesh")) : -1;
    // Units and shots are limited to the mesh body alone, which leaves the box to the other kinds.
    // Without a mesh their masks stay untouched, so they can meet the box.
    if (index >= 0 && index < 32) {
        CollisionMask only;
        only.SetBit(index);
        model.SetKindMask(COLLISION_CLASS_UNIT, only);
        model.SetKindMask(COLLISION_KIND_SHOT, only);
    }
}

bool EntityRemoteTerminalClass::SetProperty(uint32_t nameHash, const char* value) {
    // The parsers below can rely on a string that is not null.
    if (value == nullptr) value = "";
    if (nameHash == kPropVehicleType) {
        vehicleType = ParseVehicleType(value);
        return true;
    }
    if (nameHash == kPropGeometry) {
        SetGeometry(value);
        return true;
    }
    // ControllableClass reads its properties against the model set so far, which is null until
    // geometry is given, so the order of properties matters.
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (ControllableClass::SetProperty(nameHash, value, model)) return true;
    return GameObjectClass::SetProperty(nameHash, value);
}
