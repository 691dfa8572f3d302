// A small Controllable for tests: a matrix, an optional entity and class, and
// counters of what the base asked of it.
#pragma once

#include <cstdint>

#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/GameObject.h"

// The overrides only answer from public fields or count their calls, so a test sets the fields,
// drives the base and then reads the counters.
class TestControllable : public Controllable {
public:
    // The class is kept here as well as handed to the base, because GetControllableClass answers
    // from this copy. Player -1 is the default, for a unit no player holds.
    explicit TestControllable(ControllableClass* cls = nullptr, int32_t playerIndex = -1)
        : Controllable(cls, playerIndex), cls_(cls) {}

    const Matrix4& GetMatrix() const override { return matrix; }
    void UpdateAI(float) override { ++aiUpdates; }
    void OnAIStopped() override { ++aiStops; }
    // Null until a test sets it. The entity is not owned, so the test must keep it alive.
    GameObject* GetEntity() override { return entity; }
    const GameObject* GetEntity() const override { return entity; }
    Controllable* GetControllable() override { return this; }
    const Controllable* GetControllable() const override { return this; }
    ControllableClass* GetControllableClass() override { return cls_; }
    const ControllableClass* GetControllableClass() const override { return cls_; }
    void CreateController() override { ++controllersCreated; }
    bool EndRemoteControl() override {
        ++remoteEnds;
        return true;
    }
    bool LeaveVehicle(bool atOnce, bool force) override {
        ++vehicleLeaves;
        // Describes the last call only: a later call with either flag false clears it again.
        leftAtOnceAndForced = atOnce && force;
        return true;
    }
    void OnFirstPersonChanged(int32_t playerIndex, bool firstPerson) override {
        ++firstPersonNotices;
        lastFirstPerson = firstPerson;
        // Passed on so that the base's own handling still runs after the notice is recorded.
        Controllable::OnFirstPersonChanged(playerIndex, firstPerson);
    }

    // Sits `character` (with that player index) in this controllable.
    void Seat(Character* character, int32_t playerIndex) {
        // Set before SetCharacter, so the base already sees the right player index when it takes
        // the character.
        character->playerIndex = playerIndex;
        SetCharacter(character);
    }

    Matrix4 matrix = Matrix4::Identity();
    GameObject* entity = nullptr;
    uint32_t aiUpdates = 0;
    uint32_t aiStops = 0;
    uint32_t controllersCreated = 0;
    uint32_t remoteEnds = 0;
    uint32_t vehicleLeaves = 0;
    bool leftAtOnceAndForced = false;
    uint32_t firstPersonNotices = 0;
    bool lastFirstPerson = false;

private:
    ControllableClass* cls_;
};
