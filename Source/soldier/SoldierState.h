// The movement state of a soldier; 13 is never set.
#pragma once

#include <cstdint>

enum class SoldierState : int32_t {
    Stand = 0,
    Crouch = 1,
    Prone = 2,
    Sprint = 3,
    Jump = 4,
    Roll = 5,
    JetJump = 6,
    JetHover = 7,
    Fall = 8,
    Thrown = 9,
    Tumble = 10,
    GetUp = 11,
    AirTumble = 12,
    Reserved = 13,
    Combo = 14,
    Dead = 15,
    DeadHero = 16,
    Seated = 17,
    SeatedVisible = 18,
};

// The posture a state gives the body: 0 stand, 1 crouch, 2 prone; -1 keeps the current one.
int32_t PostureOfState(SoldierState state);
