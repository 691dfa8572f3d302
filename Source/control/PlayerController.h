// PlayerController: the controller of a local player's controllable; it
// writes the player's control record into the controllable's inputs.
//
//   controllable->SetController(new PlayerController(controllable, 0), false);
#pragma once

#include <cstdint>

#include "Source/control/Controller.h"

class PlayerController : public Controller {
public:
    static constexpr uint32_t kTypeId = HashName("PlayerController");

    PlayerController(Controllable* controllable, int32_t playerIndex);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Controller::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "PlayerController"; }
    int32_t GetPlayerIndex() const { return playerIndex_; }

private:
    int32_t playerIndex_;
};
