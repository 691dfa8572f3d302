// Builds a combo in code (a melee class's own simple combo) from the same
// record pools the "comb" reader fills. Each state takes its room for
// transitions (one condition each) and attacks when it is added, so records
// stay contiguous whatever order they are filled in.
//
//   Combo* c = ComboBuilder::Create(HashName("tst_blade"));
//   int32_t idle = ComboBuilder::AddState(*c, HashName("IDLE"), 1, 0);
//   Combo::Transition* t = ComboBuilder::AddTransition(*c, idle, 1);
//   Combo::Condition* k = ComboBuilder::AddCondition(*t);
//
// Null or -1 whenever a pool or a room is full. Main thread only.
#pragma once

#include <cstdint>

#include "Source/soldier/Combo.h"

class ComboBuilder {
public:
    // A new registered combo of a name with the animation set of that name; null when the name is taken or
    // a pool is full.
    static Combo* Create(uint32_t nameHash);
    // A state with room for `transitionRoom` transitions and `attackRoom` attacks; its index, -1 when the
    // combo is not the last one built or a pool is full. The catch and special-posture names mark their
    // states.
    static int32_t AddState(Combo& combo, uint32_t nameHash, int32_t transitionRoom, int32_t attackRoom);
    static Combo::State* GetState(Combo& combo, int32_t state);
    static Combo::Transition* GetTransition(Combo& combo, int32_t state, int32_t index);
    // A transition of the state to the target state index; null when the state's room is used.
    static Combo::Transition* AddTransition(Combo& combo, int32_t state, int32_t target);
    // The transition's one condition; null when it has it already.
    static Combo::Condition* AddCondition(Combo::Transition& transition);
    static Combo::Condition* GetCondition(Combo::Transition& transition, int32_t index);
    static Combo::Attack* AddAttack(Combo& combo, int32_t state);
    static Combo::Attack* GetAttack(Combo& combo, int32_t state, int32_t index);
    // The state's deflect record, made when it has none; null when the pool is full.
    static Combo::Deflect* EnsureDeflect(Combo& combo, int32_t state);
    // A deflect entry; false when the record holds 15.
    static bool AddDeflectEntry(Combo::Deflect& deflect, uint8_t animation, uint8_t directionMask);
    // The animation index of a name in the combo's animation set; kNoAnimation when it cannot be had.
    static uint8_t Animation(const Combo& combo, const char* name);

    static void SetDuration(Combo::State& state, float seconds);
    static void SetInputLock(Combo::State& state, uint8_t mask, float seconds);
    // Window ends in seconds; `endFromEnd` counts the end from the state's end.
    static void SetWindow(Combo::Condition& condition, float start, float end, bool endFromEnd);
};
