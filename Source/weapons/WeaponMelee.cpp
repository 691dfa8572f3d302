/*
 * Runs a melee weapon as a state machine over a combo: owner input becomes a timed button history,
 * and the conditions on a state's transitions are tested against it to choose the next state.
 * KeepOwnerAiming samples stick and buttons, and Run then records them, advances the state time,
 * takes transitions and updates the state it settles in. A state change is a LeaveState followed
 * by an EnterState, because leaving still needs the old state's kind and time. SetOwnerPosture and
 * ReadNetState can also force a state from outside Run. Blade switching, blade sounds and the
 * movement and aim values the owner reads all derive from the current state and the shared flag
 * and mask bytes.
 */
#include "Source/weapons/WeaponMelee.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Source/ai/Aimer.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierState.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/WeaponMeleeClass.h"
#include "Source/weapons/WeaponMeleeThrow.h"
#include "Source/weapons/WeaponMeleePoolsLocal.h"
#include "Source/weapons/WeaponNetBits.h"

namespace {

// Seconds after its press event at which a held button counts as long. The comparisons are strict,
// so a hold of exactly 0.3 s is still short.
constexpr float kLongPress = 0.3f;
// Largest gap in seconds between a short release and the next press for that press to count as a
// double.
constexpr float kDoubleGap = 0.25f;
// Change of the movement override weight per second: a full fade between 0 and 1 takes 0.15 s.
constexpr float kOverrideRate = 6.6666665f;
// Sine and cosine of 45 degrees, the largest turn TurnByAttack makes.
constexpr float kSinQuarter = 0.70710677f;
constexpr uint32_t kSoldierTypeId = HashName("EntitySoldier");
// A state entered from the one before within a frame; more in one update is a loop in the combo.
constexpr int32_t kMaxStepsPerUpdate = 16;

// The owner's input word of each history button (1 fire, 2 second fire, 3 jump, 4 sprint, 5 crouch, 6 reload).
constexpr int32_t kButtonInput[7] = {-1,
                                     Controllable::kInputFire0,
                                     Controllable::kInputFire1,
                                     Controllable::kInputJump,
                                     Controllable::kInputSprint,
                                     Controllable::kInputCrouch,
                                     Controllable::kInputMelee};

// Replaces NaN and infinity, so that one bad input cannot spread into clocks, timers and speeds
// that are summed over many updates.
float Finite(float v, float fallback = 0.0f) { return std::isfinite(v) ? v : fallback; }

// A state's duration; the marker of an unresolved animation length counts as none.
float DurationOf(const Combo::State& s) { return std::max(s.Duration(), 0.0f); }

}  // namespace

// ---------------------------------------------------------------------------
// Button history

void WeaponMelee::ButtonHistory::Add(float time, uint8_t button, uint8_t kind) {
    // The events form a ring with the oldest at head. While there is room the new one goes behind
    // the last; when full it overwrites the oldest and head moves on, so At(0) stays the oldest
    // and times stay in ascending order.
    if (count < kSize) {
        events[(head + count) % kSize] = {time, button, kind};
        ++count;
    } else {
        events[head] = {time, button, kind};
        head = static_cast<uint8_t>((head + 1) % kSize);
    }
}

// Searches from the newest event back, so the answer is the button's last recorded change, or null
// if its events were cut or overwritten.
const WeaponMelee::ButtonEvent* WeaponMelee::ButtonHistory::Latest(uint8_t button) const {
    for (int32_t i = count - 1; i >= 0; --i)
        if (At(i).button == button) return &At(i);
    return nullptr;
}

// Drops events up to and including the given time. It can stop at the first later one because the
// ring is in time order. The held bits are untouched: a button may still be down after its press
// event is gone.
void WeaponMelee::ButtonHistory::CutAt(float time) {
    while (count > 0 && At(0).time <= time) {
        head = static_cast<uint8_t>((head + 1) % kSize);
        --count;
    }
    if (count == 0) head = 0;
}

// ---------------------------------------------------------------------------
// Life

WeaponMelee::WeaponMelee(WeaponMeleeClass* cls, const WeaponDesc& desc) : Weapon(cls, desc) {
    // The bank must be set before the combo is resolved, since ResolveCombo receives this weapon
    // and may ask for it. If the combo ends up null, EnterState is skipped and Run takes its path
    // without a combo.
    animationBank_ = cls->animationBank;
    combo_ = cls->classCombo;
    // With an animation bank the weapon runs the combo's copy for its owner's skeleton (null: the pool is full).
    if (combo_ != nullptr && animationBank_ >= 0) combo_ = ResolveCombo(*combo_, *this);
    // Equal state and carry indices mean that no earlier state is carried along.
    stateIndex_ = carryState_ = 0;
    if (combo_ != nullptr && combo_->StateCount() > 0) EnterState(0);
    meleeFlags_ |= kBladeOn;
    // A switch time of 0 means no switch is running, so with kBladeOn set GetBladeExtension
    // returns 1 and the blade starts fully out.
    bladeTime_ = 0.0f;
    // One bit per model, at most four. Two models give 3, so bladeMask_ becomes 0x30 and
    // bladeSoundMask_ 0x33. This follows EnterState(0), which writes both masks too. With the
    // models already marked as sounded, the first UpdateBladeSounds plays no switch-on sound for
    // them.
    const uint8_t lit = static_cast<uint8_t>(((1u << std::clamp(cls->modelCount, 0, 4)) - 1u) & 0xFu);
    bladeMask_ = static_cast<uint8_t>(lit << 4);
    bladeSoundMask_ = static_cast<uint8_t>(lit << 4 | lit);
    ResetInput();
}

WeaponMelee::~WeaponMelee() {
    ClearHitRecords();
    // The list head moves to the next slot before the current one goes back to the pool, as the
    // slot must not be read after its return.
    while (trails_ != nullptr) {
        BladeTrailSlot* s = trails_;
        trails_ = s->next;
        melee_pools::ReturnTrailSlot(s);
    }
    bladeSound_.Stop();
}

// Null when the weapon has no class or one of another kind. Callers need the check: blade times
// then fall back to 0.2 s and model masks to a default.
const WeaponMeleeClass* WeaponMelee::GetMeleeClass() const {
    return weaponClass_ != nullptr && weaponClass_->IsKindOf(WeaponMeleeClass::kTypeId)
               ? static_cast<const WeaponMeleeClass*>(weaponClass_)
               : nullptr;
}

int32_t WeaponMelee::GetAnimationBank() const { return animationBank_; }

// An owner that is no soldier, or a soldier without a class, is looked up with skeleton bank 0.
int32_t WeaponMelee::GetOwnerAnimationBank() const {
    const GameObject* e = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    int32_t skeleton = 0;
    if (e != nullptr && e->IsKindOf(kSoldierTypeId)) {
        const EntitySoldierClass* c = static_cast<const EntitySoldier*>(e)->GetSoldierClass();
        if (c != nullptr) skeleton = c->SkeletonBank;
    }
    return FindSoldierAnimationBank(skeleton, animationBank_);
}

// The blade frame fills bone, base and vector, and the blade record supplies the two sizes. The
// sizes are written on success only, so a caller must not read them after false.
bool WeaponMelee::GetDamagePoint(int32_t index, uint32_t* bone, Vector3* base, Vector3* vector, float* size1,
                                 float* size2) const {
    const WeaponMeleeClass* cls = GetMeleeClass();
    const BladeRecord* b = cls != nullptr ? cls->GetBlade(index) : nullptr;
    if (b == nullptr || !cls->GetBladeFrame(index, bone, base, vector)) return false;
    *size1 = b->length;
    *size2 = b->width;
    return true;
}

int32_t WeaponMelee::GetComboSlot() const {
    return animation_ != Combo::kNoAnimation && IsComboSlot(ComboSlot(animation_)) ? ComboSlot(animation_) : -1;
}

// The clock and the history are reset together. Event times are clock readings, so clearing the
// clock alone would leave old events lying in the future.
void WeaponMelee::ResetInput() {
    moveSide_ = moveForward_ = 0.0f;
    clock_ = 0.0f;
    buttons_ = 0;
    history_.count = history_.head = history_.held = 0;
}

// A missing owner or energy bar reads as 0, so a condition that asks for energy sees an empty bar.
// Usable treats a missing bar the other way and lets the transition pass.
float WeaponMelee::OwnerEnergy() const {
    EnergyBar* bar = owner_ != nullptr ? owner_->GetEnergyBar() : nullptr;
    return bar != nullptr ? bar->GetValue() : 0.0f;
}

// The flag lasts until it is switched off again; RebuildButtons turns it into a held block button
// at each sampling.
void WeaponMelee::SetBlockForced(bool on) {
    meleeFlags_ = static_cast<uint8_t>(on ? meleeFlags_ | kBlockForced : meleeFlags_ & ~kBlockForced);
}

// ---------------------------------------------------------------------------
// Input

void WeaponMelee::RebuildButtons() {
    // The mask is built afresh from the owner's input, with bit n for button n. Presses and
    // releases are worked out later by RecordInput, which compares it with the held bits.
    buttons_ = 0;
    if (owner_ == nullptr) return;
    for (int32_t n = 1; n <= 6; ++n)
        if ((owner_->GetInput(kButtonInput[n]) & Controllable::kButtonDown) != 0) buttons_ |= static_cast<uint8_t>(1u << n);
    // The forced block is added as if the owner held that button, so the guard is reached through
    // the combo's own conditions. BlockButton's answer of 0 adds nothing.
    if ((meleeFlags_ & kBlockForced) != 0)
        if (const uint8_t block = BlockButton(); block >= 1 && block <= 7) buttons_ |= static_cast<uint8_t>(1u << block);
    // Bits 1 and 2 are the two fire buttons. Both down also sets button 7, which has no input word
    // of its own but gets its own events in the history.
    if ((buttons_ & 0x6u) == 0x6u) buttons_ |= 1u << 7;
}

uint8_t WeaponMelee::BlockButton() const {
    // The button of the first button condition on the way from state 0 to the first guarding state.
    const Combo::State* idle = combo_ != nullptr ? combo_->GetState(0) : nullptr;
    if (idle == nullptr) return 0;
    // Stays -1 when no state after state 0 deflects; the transition loop then does not run and the
    // result is 0. The lowest such index wins, and only direct transitions from state 0 to it are
    // searched.
    int32_t guard = -1;
    for (int32_t i = 1; i < combo_->StateCount() && guard < 0; ++i)
        if (combo_->GetState(i)->GetDeflect() != nullptr) guard = i;
    for (int32_t i = 0; i < idle->TransitionCount() && guard >= 0; ++i) {
        const Combo::Transition* t = idle->GetTransition(i);
        if (t->target != static_cast<uint32_t>(guard)) continue;
        for (int32_t k = 0; k < t->ConditionCount(); ++k)
            if (const uint8_t b = t->GetCondition(k)->Button(); b != 0) return b;
        // A held-button mask names it too.
        for (int32_t k = 0; k < t->ConditionCount(); ++k)
            for (uint8_t b = 1; b <= 6; ++b)
                if ((t->GetCondition(k)->FirstStateMask() >> b & 1u) != 0) return b;
    }
    return 0;
}

void WeaponMelee::RecordInput() {
    // Ignored input clears the events but keeps the held bits. When input returns, a button that
    // was let go meanwhile just loses its held bit without a release event, and one still down is
    // logged as long.
    if ((meleeFlags_ & kInputIgnored) != 0) {
        buttons_ = 0;
        history_.count = history_.head = 0;
        return;
    }
    for (uint8_t n = 1; n <= 7; ++n) {
        const bool down = (buttons_ >> n & 1u) != 0;
        const bool held = (history_.held >> n & 1u) != 0;
        const ButtonEvent* latest = history_.Latest(n);
        // A held button without a press event has had it cut, for instance by entering state 0, so
        // it is logged as long at once and cannot pass for a fresh press. Otherwise the long event
        // follows when the limit is passed: pressed at 1.0, it comes at the first update after
        // 1.3.
        if (down && held) {
            if (latest == nullptr || (latest->kind & kEventRelease) != 0)
                history_.Add(clock_, n, kEventLong);
            else if ((latest->kind & kEventLong) == 0 && clock_ > latest->time + kLongPress)
                history_.Add(clock_, n, static_cast<uint8_t>(latest->kind | kEventLong));
        } else if (down) {
            // A double needs a short release shortly before. Released at 2.1, a press at 2.3 is a
            // double because 2.3 <= 2.35, while one at 2.4 is a plain press. A release after a
            // long hold does not count.
            const bool shortRelease = latest != nullptr && (latest->kind & (kEventRelease | kEventLong)) == kEventRelease;
            history_.Add(clock_, n, shortRelease && clock_ <= latest->time + kDoubleGap ? kEventDouble : 0);
            history_.held |= static_cast<uint8_t>(1u << n);
        } else if (held) {
            // The release inherits the press's kind bits, so the release of a double press is
            // still marked double. Without a press event in the history no release is logged, and
            // a press that was cut cannot fire a release condition later.
            if (latest != nullptr && (latest->kind & kEventRelease) == 0) {
                // Checks the time again, as the limit may have been passed between two updates
                // without a long event being logged.
                const bool isLong = (latest->kind & kEventLong) != 0 || clock_ > latest->time + kLongPress;
                history_.Add(clock_, n, static_cast<uint8_t>(latest->kind | kEventRelease | (isLong ? kEventLong : 0)));
            }
            history_.held &= static_cast<uint8_t>(~(1u << n));
        }
    }
}

// Looks for a button event between from and to, both in clock time, and returns its time in at.
// Kinds 0 to 7 are combinations of the event bits, 8 asks for the button being up, 9 for a release
// of whatever length and 10 for the button being down. The at value is written on success only.
bool WeaponMelee::QueryEvent(uint8_t button, uint8_t kind, float from, float to, float* at) const {
    const bool held = (history_.held >> button & 1u) != 0;
    if (kind == 10 || kind == 8) {
        const bool wantDown = kind == 10;
        // Up and down are conditions that last, so one can hold before the window opens. The last
        // event before the window tells the state at its start, and an opposite event inside shows
        // what was true until then. With a window from 1.0 to 1.5 and a press at 0.8, kind 10
        // answers 1.0.
        bool before = false, beforeKnown = false, openFound = false;
        for (int32_t i = 0; i < history_.count; ++i) {
            const ButtonEvent& e = history_.At(i);
            if (e.button != button) continue;
            if (e.time > to) break;
            const bool release = (e.kind & kEventRelease) != 0;
            if (e.time >= from) {
                if (wantDown) {
                    if (!release) return *at = e.time, true;
                    openFound = true;   // it was down when the window opened
                } else {
                    if (release) return *at = e.time, true;
                    // A long event shows that the button was already down before it, so it is no
                    // sign that the button was up at the start of the window.
                    if ((e.kind & kEventLong) == 0) openFound = true;
                }
            } else {
                beforeKnown = true;
                before = wantDown ? !release : release;
            }
        }
        if ((beforeKnown && before) || openFound) return *at = from, true;
        // The history may have been cut or cleared. The held bit then decides, provided the
        // present moment lies in the window.
        if (from <= clock_ && clock_ <= to && held == wantDown) return *at = from, true;
        return false;
    }
    if (kind == 9) {
        for (int32_t i = 0; i < history_.count; ++i) {
            const ButtonEvent& e = history_.At(i);
            if (e.button != button || e.time < from) continue;
            if (e.time > to) return false;
            if ((e.kind & kEventRelease) != 0) return *at = e.time, true;
        }
        return false;
    }
    if (kind > 7) return false;
    // The long bit is compared in each case, the double and release bits only when asked for. Kind
    // 0 therefore accepts a short press, a double press and a short release, but nothing long.
    const uint8_t mask = static_cast<uint8_t>((kind & kEventDouble) | kEventLong | (kind & kEventRelease));
    for (int32_t i = 0; i < history_.count; ++i) {
        const ButtonEvent& e = history_.At(i);
        if (e.button != button || e.time < from || (e.kind & mask) != kind) continue;
        // Events are in time order, so once a match lies past the window no later one can fit.
        if (e.time > to) return false;
        return *at = e.time, true;
    }
    return false;
}

// Tests one condition at time t of a state; base is the state's length, to which windows marked as
// counted from the end are added. With base 1.0, a window of -0.2 to 0 becomes 0.8 to 1.0. The
// result is the time in the state at which the condition was met, which lets Run pick the
// earliest.
bool WeaponMelee::TestCondition(const Combo::Condition& c, float base, float t, float* result) const {
    const float start = Finite(c.WindowStart()) + (c.WindowStartFromEnd() ? base : 0.0f);
    if (start > t) return false;
    const float end = Finite(c.WindowEnd()) + (c.WindowEndFromEnd() ? base : 0.0f);
    if (t > end) return false;
    if (!c.PassesPosture(static_cast<SoldierState>(rawPosture_), ownerStateTime_)) return false;
    if (!c.PassesEnergy(OwnerEnergy())) return false;
    if (!c.PassesStick(moveForward_, moveSide_)) return false;
    if (!c.PassesVelocity(ownerVelocity_)) return false;
    // One match from either mask is enough: a short press of a button in the first or a release of
    // a button in the second. The search covers the whole remaining history and not just the
    // window, so CutAt decides how far back it reaches.
    const uint8_t pressMask = c.FirstStateMask(), releaseMask = c.EitherStateMask();
    if (pressMask != 0 || releaseMask != 0) {
        bool found = false;
        for (int32_t i = 0; i < history_.count && !found; ++i) {
            const ButtonEvent& e = history_.At(i);
            const uint8_t bit = static_cast<uint8_t>(1u << e.button);
            if ((e.kind & (kEventRelease | kEventLong)) == 0 && (pressMask & bit) != 0) found = true;
            if ((e.kind & kEventRelease) != 0 && (releaseMask & bit) != 0) found = true;
        }
        if (!found) return false;
    }
    const uint8_t button = c.Button();
    // With no button to wait for, the condition counts as met from the start of its window.
    if (button == 0) {
        *result = start;
        return true;
    }
    // Offset between clock and state time, since the history is kept in clock time. With the clock
    // at 12.0 and t at 0.5 it is 11.5: a window of 0.3 to 0.6 is searched from 11.8 to 12.1, and
    // an event at 11.9 gives the result 0.4.
    const float d = clock_ - t;
    float at = 0.0f;
    if (!QueryEvent(button, c.Event(), start + d, end + d, &at)) return false;
    *result = at - d;
    return true;
}

// A transition with a cost is refused when the energy bar is depleted; the amount left is not
// compared with the cost here. Free transitions and owners without a bar pass.
bool WeaponMelee::Usable(const Combo::Transition& t) const {
    if (t.cost == 0 || owner_ == nullptr) return true;
    EnergyBar* bar = owner_->GetEnergyBar();
    return bar == nullptr || !bar->IsDepleted();
}

// ---------------------------------------------------------------------------
// States

void WeaponMelee::EnterState(int32_t index) {
    // A state the combo does not have changes nothing. Otherwise the per-state fields are set
    // first and the kind is chosen last: state 0 is idle, then attacks go before deflect, and the
    // rest is plain.
    const Combo::State* s = combo_ != nullptr ? combo_->GetState(index) : nullptr;
    if (s == nullptr) return;
    const WeaponMeleeClass* cls = GetMeleeClass();
    stateIndex_ = index;
    stateTime_ = 0.0f;
    animation_ = s->animation;
    // Flags that belong to one state are dropped here, and the override starts as the new state
    // defines it. Blade, hum, ignored input and forced block outlive the change.
    meleeFlags_ = static_cast<uint8_t>((meleeFlags_ & ~(kMoveOverride | kPostureRefused | kPostureStuck | kVerticalUsed)) |
                                       (s->MovementOn() ? kMoveOverride : 0));
    // The outgoing state's lit models must be saved to the low half before the next lines
    // overwrite them. GetModelBladeExtension fades from this set to the new one.
    bladeSoundMask_ = static_cast<uint8_t>((bladeSoundMask_ & 0xF0u) | (bladeMask_ >> 4));
    const uint8_t models = cls != nullptr ? static_cast<uint8_t>((1u << std::clamp(cls->modelCount, 0, 4)) - 1u) : 1u;
    // Lit models are those the class has minus those the state turns off. With two models and
    // BladesOff 2 this is 3 & ~2 = 1, so just the first stays lit. The low half is kept.
    bladeMask_ = static_cast<uint8_t>((bladeMask_ & 0x0Fu) | ((models & ~s->BladesOff()) & 0xFu) << 4);
    stateFlags_ = static_cast<uint8_t>((stateFlags_ & ~1u) | (s->Restarts() ? 1u : 0u));
    // A multiplayer client skips the explosion. The damage is credited to the owner's character
    // and entity, and the centre is raised 0.2 above the owner's position.
    if (s->Explodes() && cls != nullptr && cls->explosion != nullptr && !IsMultiplayerClient()) {
        GameObject* e = owner_ != nullptr ? owner_->GetEntity() : nullptr;
        DamageOwner credit(owner_ != nullptr ? owner_->GetCharacter() : nullptr, e, e != nullptr ? e->GetTeam() : 0, cls, this);
        Vector3 at = OwnerPosition();
        at.y += 0.2f;
        cls->explosion->Explode(at, credit);
    }
    // A sound at time 0 is played on entry; UpdateState excludes time 0, so it is not played
    // twice.
    if (s->sound.IsSet() && s->SoundTime() == 0.0f) {
        const Vector3 p = OwnerPosition(), v = OwnerVelocity();
        s->sound.Play(&p, &v);
    }
    if (index == 0) {
        // Presses that led back to idle must not start the next attack, so the events are cleared.
        // The held bits remain, and a button still down is logged as long at the next RecordInput.
        history_.count = history_.head = 0;
        state_ = kKindIdle;
        EnterIdle();
    } else if (s->AttackCount() > 0) {
        state_ = kKindAttack;
        // Both calls switch the blade on. BeginFire comes second, so its time, which may be
        // shorter, is applied to the switch already running.
        if (s->GetDeflect() != nullptr) EnterDeflectState();
        BeginFire();
    } else if (s->GetDeflect() != nullptr) {
        state_ = kKindDeflect;
        EnterDeflectState();
    } else {
        state_ = kKindPlain;
        EnterPlainState();
    }
}

void WeaponMelee::LeaveState() {
    // Must run before EnterState replaces the index, kind and time. The hit records below are
    // shifted by the old state time: one ending at 1.2 in a state left at 0.9 ends at 0.3 in the
    // next.
    const Combo::State* s = CurrentState();
    switch (state_) {
        case kKindAttack:
            EndFire();
            if (s != nullptr && s->GetDeflect() != nullptr) LeaveDeflectState();
            break;
        case kKindDeflect: LeaveDeflectState(); break;
        case kKindPlain: LeavePlainState(); break;
        default: LeaveIdle(); break;
    }
    // Records become relative to the next state; an open window ended with this one.
    for (MeleeHitRecord* r = hitRecords_; r != nullptr; r = r->next)
        r->endTime = r->endTime == FLT_MAX ? 0.0f : r->endTime - stateTime_;
}

void WeaponMelee::SetComboState(int32_t index, bool moveOverride) {
    // Setting the current state again does not restart it, so repeated network records leave it
    // running. The override is applied after EnterState, which would replace it with the state's
    // own setting.
    if (combo_ != nullptr && index != stateIndex_ && index >= 0 && index < combo_->StateCount()) {
        LeaveState();
        EnterState(index);
    }
    meleeFlags_ = static_cast<uint8_t>(moveOverride ? meleeFlags_ | kMoveOverride : meleeFlags_ & ~kMoveOverride);
}

void WeaponMelee::UpdateState(float step) {
    const Combo::State* s = CurrentState();
    if (s == nullptr) return;
    const float soundAt = s->SoundTime();
    // The sound plays in the update whose step crosses its time. With a state time of 0.52 and a
    // step of 0.05, a sound at 0.5 plays because it lies after 0.47 and not after 0.52.
    if (s->sound.IsSet() && soundAt > stateTime_ - step && soundAt <= stateTime_ && soundAt > 0.0f) {
        const Vector3 p = OwnerPosition(), v = OwnerVelocity();
        s->sound.Play(&p, &v);
    }
    switch (state_) {
        case kKindIdle: UpdateIdle(step); break;
        case kKindAttack:
            if (s->GetDeflect() != nullptr) {
                // UpdateDeflectState adds the step to timer_ as well. Restoring it hands
                // UpdateFire the timer as it stood before.
                const float before = timer_;
                UpdateDeflectState(step);
                timer_ = before;
            }
            UpdateFire(step);
            break;
        case kKindDeflect: UpdateDeflectState(step); break;
        default: UpdatePlainState(step); break;
    }
    ReleaseOldHitRecords();
}

bool WeaponMelee::UpdateIdle(float dt) {
    timer_ += dt;
    if (stopRequested_ != 0) Thread::Stop();
    return true;
}

void WeaponMelee::BeginFire() {
    // Clears the low half, which is sent over the network as the trail bits; the lit models in the
    // high half stay.
    bladeMask_ &= 0xF0u;
    timer_ = 0.0f;
    MarkShotFired();
    const WeaponMeleeClass* cls = GetMeleeClass();
    // The blade must be out when the first attack window opens, so the class's time is cut to the
    // window's start: 0.3 s with a window from 0.1 becomes 0.1. A state without a duration passes
    // a very large length to Window instead.
    float time = cls != nullptr ? cls->bladeTime : 0.2f;
    if (const Combo::State* s = CurrentState(); s != nullptr && s->AttackCount() > 0) {
        float start = 0.0f, end = 0.0f;
        s->GetAttack(0)->Window(DurationOf(*s) > 0.0f ? DurationOf(*s) : 1.0e6f, &start, &end);
        time = std::min(time, start);
    }
    SwitchBladeOn(time);
}

void WeaponMelee::EndFire() {
    bladeMask_ &= 0xF0u;
    timer_ = 0.0f;
}

void WeaponMelee::EnterDeflectState() {
    timer_ = 0.0f;
    // Entry starts at 1.0, so the first positive step in UpdateDeflectState passes that mark.
    deflectFocus_ = 1.0f;
    SwitchBladeOn(-1.0f);
}

void WeaponMelee::LeaveDeflectState() {
    timer_ = 0.0f;
    deflectFocus_ = 0.0f;
}

bool WeaponMelee::UpdateDeflectState(float dt) {
    timer_ += dt;
    const float before = deflectFocus_;
    deflectFocus_ += dt;
    const Combo::State* s = CurrentState();
    // The crossing of 1.0 gives the state its own animation back if another was playing. A focus
    // of 0.7 would reach it after 0.3 s; once past 1.0 the check does not repeat.
    if (before <= 1.0f && deflectFocus_ > 1.0f && s != nullptr && animation_ != s->animation) animation_ = s->animation;
    return true;
}

// ---------------------------------------------------------------------------
// The combo update

bool WeaponMelee::Run(float dt) {
    dt = Finite(dt);
    // An owner without a player index may skip a frame. Its time is kept and added to the next
    // frame that runs, so 0.016 s skipped and 0.016 s run give a step of 0.032.
    if (owner_ != nullptr && owner_->GetPlayerIndex() < 0) {
        if ((weaponFlags_ & kSkipFrame) != 0) {
            pendingDt_ = dt;
            return true;
        }
        dt += pendingDt_;
        pendingDt_ = 0.0f;
    }
    frameDt_ = dt;
    // Comes before the early returns below, since it also advances the blade's switch timer. The
    // blade thus keeps moving without a combo or while the weapon is thrown.
    UpdateBladeSounds(OwnerPosition(), OwnerVelocity(), nullptr, dt);
    stateFlags_ &= static_cast<uint8_t>(~1u);
    if (combo_ == nullptr || CurrentState() == nullptr) {
        // Without a combo there is no catch state: the catch is taken as it comes.
        if (thrownWeapon_ != nullptr) thrownWeapon_->ClearCaught();
        clock_ += dt;
        return true;
    }
    // The thrown blade: caught, the catch state takes over; away, the combo rests in state 0.
    if (thrownWeapon_ != nullptr) {
        const uint8_t thrown = thrownWeapon_->GetThrowFlags();
        if ((thrown & WeaponMeleeThrow::kCaught) != 0) {
            thrownWeapon_->ClearCaught();
            // The catch state is entered in postures 0 and 1 only, and only if the combo has one;
            // otherwise the combo carries on where it is. There is no return here, so the catch
            // state is updated in this same call.
            const int32_t posture = OwnerPosture();
            if ((posture == 0 || posture == 1) && combo_->catchState >= 0 &&
                combo_->GetState(combo_->catchState) != nullptr) {
                LeaveState();
                EnterState(combo_->catchState);
            }
        } else if ((thrown & WeaponMeleeThrow::kAway) != 0) {
            // While the blade is away, no input is recorded and no transition is tested, but the
            // clock runs on.
            if (stateIndex_ != 0) {
                LeaveState();
                EnterState(0);
            }
            clock_ += dt;
            return true;
        }
    }
    // The weight moves towards 1 or 0 instead of jumping, so control fades between the owner's
    // movement and the state's. A step of 0.03 s changes it by 0.2.
    moveOverrideWeight_ = std::clamp(
        moveOverrideWeight_ + ((meleeFlags_ & kMoveOverride) != 0 ? kOverrideRate : -kOverrideRate) * dt, 0.0f, 1.0f);
    // Recorded before the tests, so that a press from this frame can trigger a transition in this
    // frame.
    RecordInput();
    stateTime_ += dt;

    // One pass examines one state. A transition normally goes round again, so that several short
    // states can follow each other in one update; updating the state the combo settles in ends the
    // loop.
    for (int32_t step = 0; step < kMaxStepsPerUpdate; ++step) {
        const Combo::State* cur = CurrentState();
        // A state left at its end with a condition window still open is carried along: its
        // transitions are tested while the successor already runs. That keeps a late press valid.
        const Combo::State* carried = carryState_ != stateIndex_ ? combo_->GetState(carryState_) : nullptr;
        float best = FLT_MAX;
        const Combo::Transition* chosen = nullptr;
        bool keepTime = false, carry = false;
        // The idle state loops its animation: it never times out.
        const float dur = stateIndex_ == 0 ? 0.0f : DurationOf(*cur);
        // A state without a duration ends now, so windows counted from the end are measured from
        // the present moment.
        const float end = dur > 0.0f ? dur : stateTime_;
        const float t = stateTime_;
        bool settle = false;   // no transition: posture check, then the state update ends the frame
        if (dur == 0.0f || t < dur) {
            if (carried != nullptr) {
                // The carried state's time goes on past its length. If it lasted 1.0 and the
                // successor has run for 0.2, its conditions are tested at 1.2, and the result
                // minus 1.0 is on the successor's scale. A match here takes precedence over the
                // current state's transitions.
                for (int32_t i = 0; i < carried->TransitionCount(); ++i) {
                    const Combo::Transition* tr = carried->GetTransition(i);
                    if (!Usable(*tr)) continue;
                    for (int32_t k = 0; k < tr->ConditionCount(); ++k) {
                        float r = 0.0f;
                        if (TestCondition(*tr->GetCondition(k), carryBase_, carryBase_ + t, &r) && r - carryBase_ < best) {
                            best = r - carryBase_;
                            chosen = tr;
                            keepTime = tr->GetCondition(k)->KeepTime();
                        }
                    }
                }
            }
            if (chosen == nullptr)
                for (int32_t i = 0; i < cur->TransitionCount(); ++i) {
                    const Combo::Transition* tr = cur->GetTransition(i);
                    if (!Usable(*tr)) continue;
                    for (int32_t k = 0; k < tr->ConditionCount(); ++k) {
                        const Combo::Condition& c = *tr->GetCondition(k);
                        // Before the end, a condition may act only if it has a break time and that
                        // time is reached. Those without one wait until the duration has run out,
                        // except in states that have none.
                        const bool early = c.HasBreakTime() || dur == 0.0f;
                        if (!early || t < c.BreakTime()) continue;
                        float r = 0.0f;
                        // The earliest match wins; with equal times the strict comparison keeps
                        // the one listed first.
                        if (TestCondition(c, end, t, &r) && r < best) {
                            best = r;
                            chosen = tr;
                            keepTime = c.KeepTime();
                        }
                    }
                }
            if (chosen == nullptr) {
                // End conditions do not leave the state, they merely hand movement back to the
                // owner by dropping the override.
                if ((meleeFlags_ & kMoveOverride) != 0)
                    for (int32_t k = 0; k < cur->EndConditionCount(); ++k) {
                        const Combo::Condition& c = *cur->GetEndCondition(k);
                        float r = 0.0f;
                        if (t >= c.BreakTime() && TestCondition(c, end, t, &r)) meleeFlags_ &= static_cast<uint8_t>(~kMoveOverride);
                    }
                settle = true;
            }
        } else {
            // The duration has run out: the first passing transition, else the default successor.
            bool laterWindow = false;
            // The update may have run past the end, so the test is made at the end itself. A
            // window of 0.8 to 1.0 would otherwise be missed at t = 1.02.
            const float tTest = std::min(t, end);
            for (int32_t i = 0; i < cur->TransitionCount(); ++i) {
                const Combo::Transition* tr = cur->GetTransition(i);
                if (!Usable(*tr)) continue;
                // A transition without conditions counts as met at the end, so one with a
                // condition met earlier still beats it.
                if (tr->ConditionCount() == 0 && end < best) {
                    best = end;
                    chosen = tr;
                }
                for (int32_t k = 0; k < tr->ConditionCount(); ++k) {
                    const Combo::Condition& c = *tr->GetCondition(k);
                    // A window reaching beyond the end is the reason to carry this state along,
                    // unless one of its conditions has already passed.
                    if (Finite(c.WindowEnd()) + (c.WindowEndFromEnd() ? end : 0.0f) > end) laterWindow = true;
                    float r = 0.0f;
                    if (TestCondition(c, end, tTest, &r) && r < best) {
                        best = r;
                        chosen = tr;
                        keepTime = c.KeepTime();
                    }
                }
            }
            const bool conditionChosen = chosen != nullptr && chosen->ConditionCount() > 0;
            // The default successor is the target of the last transition, or state 0 when there
            // are none.
            int32_t fallback = 0;
            if (cur->TransitionCount() > 0) fallback = static_cast<int32_t>(cur->GetTransition(cur->TransitionCount() - 1)->target);
            carry = !conditionChosen && laterWindow;
            // The old state gets the part of the step that belonged to it before it is left. With
            // a step of 0.03 and 0.01 past the end it is updated by 0.02; if it had ended before
            // this step, it gets nothing.
            if (t - end < dt) UpdateState(dt - (t - end));
            if (chosen == nullptr) {
                if (fallback != stateIndex_ && combo_->GetState(fallback) != nullptr) {
                    // The default successor: no energy cost.
                    const float savedT = t;
                    const uint8_t savedAnimation = cur->animation;
                    carryState_ = carry ? stateIndex_ : fallback;
                    carryBase_ = carry ? end : 0.0f;
                    // Events up to the moment the state ended are spent, and later ones remain for
                    // the successor. With the clock at 5.0, t at 1.02 and end at 1.0, the cut is
                    // at 4.98.
                    history_.CutAt(clock_ + end - t);
                    LeaveState();
                    EnterState(fallback);
                    // The overrun counts towards the successor. If both states use the same
                    // animation, the next line restores the old time so that the animation runs on
                    // without a jump.
                    stateTime_ += t - end;
                    if (savedAnimation != Combo::kNoAnimation && CurrentState()->animation == savedAnimation) stateTime_ = savedT;
                    continue;
                }
                settle = true;
            }
        }
        if (settle) {
            meleeFlags_ &= static_cast<uint8_t>(~kPostureRefused);
            const int32_t code = OwnerPosture();
            // Bit n of the mask allows posture n, and an empty mask allows them all. Codes from 8
            // up have no bit and are refused.
            if (cur->postureMask != 0 && (code >= 8 || (cur->postureMask >> code & 1u) == 0)) {
                meleeFlags_ |= kPostureRefused;
                // From 4 and 6 the other may still be reachable, so the owner is stuck only if the
                // state allows neither. Codes 5 and from 7 up are stuck at once; the rest are
                // merely refused, as ApplyPostureMask may still change them.
                if (code == 4 || code == 6) {
                    if ((cur->postureMask & (1u << 4 | 1u << 6)) == 0) meleeFlags_ |= kPostureStuck;
                } else if (code >= 5) {
                    meleeFlags_ |= kPostureStuck;
                }
            }
            // The state is given up when the posture is refused and no way out is left; the stuck
            // bit may also come from ApplyPostureMask. Bit 2 of stateFlags_, set for the dead
            // hero, prevents this. The next pass then examines state 0.
            if ((meleeFlags_ & (kPostureRefused | kPostureStuck)) == (kPostureRefused | kPostureStuck) &&
                (stateFlags_ & 2u) == 0 && stateIndex_ != 0) {
                LeaveState();
                EnterState(0);
                stateTime_ = dt;
                carryState_ = 0;
                carryBase_ = 0.0f;
                ClearHitRecords();
                continue;
            }
            UpdateState(dt);
            break;
        }
        // Take the transition.
        if (chosen->cost != 0 && owner_ != nullptr)
            if (EnergyBar* bar = owner_->GetEnergyBar()) bar->Consume(chosen->EnergyCost());
        const float savedT = t;
        const uint8_t savedAnimation = cur->animation;
        const int32_t target = static_cast<int32_t>(chosen->target);
        // A target the combo does not have leaves the current state running.
        if (combo_->GetState(target) == nullptr) {
            UpdateState(dt);
            break;
        }
        // An unconditional exit keeps the old state as carried when it still has an open window.
        // After a condition has chosen the transition nothing is carried, and the two indices are
        // equal again.
        if (carry) {
            carryState_ = stateIndex_;
            carryBase_ = end;
        } else {
            carryState_ = target;
            carryBase_ = 0.0f;
        }
        // The triggering event and those before it are used up, so one press cannot drive two
        // transitions, while later presses stay for the new state. With the clock at 8.0, t at 0.6
        // and best at 0.4, the cut is at 7.8.
        history_.CutAt(clock_ + best - t);
        // With keepTime the new state continues at the old state's time; otherwise it starts one
        // step in. This must be read before EnterState sets the time to 0.
        const float advance = keepTime ? stateTime_ : dt;
        LeaveState();
        EnterState(target);
        stateTime_ += advance;
        if (savedAnimation != Combo::kNoAnimation && CurrentState()->animation == savedAnimation) stateTime_ = savedT;
        if (keepTime) dt = advance;
        // Such a state is updated at once, before its own transitions are tested; others go round
        // the loop first.
        if (CurrentState()->UpdatesOnEntry()) {
            UpdateState(dt);
            break;
        }
    }
    clock_ += dt;
    return true;
}

// ---------------------------------------------------------------------------
// The owner

void WeaponMelee::SetOwnerPosture(int32_t posture, float stateTime, bool inputIgnored, bool zoomed,
                                  const float localVelocity[3]) {
    Weapon::SetOwnerPosture(posture, stateTime, inputIgnored, zoomed, localVelocity);
    // The raw value is kept beside the posture code because conditions test the full soldier
    // state, while the state masks work on codes.
    rawPosture_ = posture;
    ownerStateTime_ = Finite(stateTime);
    if (localVelocity != nullptr)
        ownerVelocity_ = Vector3(Finite(localVelocity[0]), Finite(localVelocity[1]), Finite(localVelocity[2]));
    meleeFlags_ = static_cast<uint8_t>(inputIgnored ? meleeFlags_ | kInputIgnored : meleeFlags_ & ~kInputIgnored);
    const int32_t code = GetPostureCode();
    // Death overrides the combo: the input is dropped, the dead hero state is entered if there is
    // one, and bit 2 keeps Run from falling back to state 0 over the posture. The kind is then set
    // to attack, whatever kind EnterState chose.
    if (code == static_cast<int32_t>(SoldierState::DeadHero)) {
        SwitchBladeOff(-1.0f);
        ClearHitRecords();
        ResetInput();
        if (combo_ != nullptr && combo_->deadHeroState >= 0 && combo_->deadHeroState != stateIndex_ &&
            combo_->GetState(combo_->deadHeroState) != nullptr) {
            LeaveState();
            EnterState(combo_->deadHeroState);
        }
        stateFlags_ |= 2u;
        state_ = kKindAttack;
        return;
    }
    if (code > 6) ResetInput();
    if (state_ != kKindIdle) {
        // Outside idle, postures below 7 are left to Run's check against the state's mask. From 7
        // up the combo is broken off: state 0, no carried state, blade off and hit records
        // dropped.
        if (code < 7) return;
        if (combo_ != nullptr && stateIndex_ != 0) {
            LeaveState();
            EnterState(0);
        }
        carryState_ = 0;
        carryBase_ = 0.0f;
        SwitchBladeOff(-1.0f);
        ClearHitRecords();
        return;
    }
    // In idle the blade follows the posture: on in 0, 3, 4 and 6, off in the others. -1 asks for
    // the class's switch time.
    if (code == 0 || code == 3 || code == 4 || code == 6) SwitchBladeOn(-1.0f);
    else SwitchBladeOff(-1.0f);
}

bool WeaponMelee::KeepOwnerAiming() {
    if (owner_ == nullptr) return true;
    // Axes and buttons are read before the locks and scales below change them, so the combo sees
    // what was really pressed even while the owner is held still.
    moveSide_ = Finite(owner_->GetStrafeAxis());
    moveForward_ = Finite(owner_->GetForwardAxis());
    RebuildButtons();
    const Combo::State* s = CurrentState();
    if (s == nullptr) return true;
    // While a state holds the direction, the attack keeps the stick position from before, and
    // moving the stick does not swing it round.
    if (!s->HoldStickDirection()) {
        attackSide_ = moveSide_;
        attackForward_ = moveForward_;
    }
    const uint8_t lock = s->InputLockMask();
    // Bit 0 locks the movement axes and bits 1 to 6 the buttons. A lock time of 0 lasts for the
    // whole state.
    if (lock != 0 && (s->InputLockTime() == 0.0f || stateTime_ < s->InputLockTime())) {
        if ((lock & 1u) != 0) owner_->SetMoveAxes(0.0f, 0.0f);
        for (int32_t n = 1; n <= 6; ++n)
            if ((lock >> n & 1u) != 0) owner_->ConsumeInput(kButtonInput[n]);
    }
    // The axes are read again after the lock, so locked ones stay 0. Scales 0 and 1 are forward
    // and strafe, 2 and 3 yaw and pitch.
    owner_->SetMoveAxes(owner_->GetStrafeAxis() * s->AxisScale(1), owner_->GetForwardAxis() * s->AxisScale(0));
    owner_->SetLookInput(owner_->GetYawInput() * s->AxisScale(2), owner_->GetPitchInput() * s->AxisScale(3));
    ApplyPostureMask(*s);
    return true;
}

void WeaponMelee::ApplyPostureMask(const Combo::State& s) {
    const uint8_t mask = s.postureMask;
    if (mask == 0 || owner_ == nullptr) return;
    const auto allowed = [mask](int32_t code) { return code >= 0 && code < 8 && (mask >> code & 1u) != 0; };
    // Some postures need more than one step. With only 3 allowed, posture 2 first stands up,
    // giving 0, and then sprints, giving 3. The limit ends a chain that does not arrive.
    for (int32_t attempt = 0; attempt < 4; ++attempt) {
        const int32_t code = OwnerPosture();
        if (allowed(code)) return;
        bool changed = false;
        switch (code) {
            case 0:
                // The short-circuit order is the preference: sprint, crouch, jump, roll. Posture 6
                // also begins with a jump, since case 4 leads on to it by a jet jump.
                changed = (allowed(3) && owner_->TrySprint()) || (allowed(1) && owner_->TryCrouch()) ||
                          (allowed(4) && owner_->TryJump()) || (allowed(5) && owner_->TryRoll()) ||
                          (allowed(6) && owner_->TryJump());
                break;
            case 4: changed = allowed(6) && owner_->TryJetJump(); break;
            case 1: changed = owner_->TryStand(); break;
            case 2:
                changed = allowed(0) ? owner_->TryStand() : allowed(1) ? owner_->TryCrouch() : owner_->TryStand();
                break;
            case 3: changed = owner_->StopSprint(); break;
            case 6: changed = allowed(4) && owner_->StopJet(); break;
            default: break;
        }
        // No step was possible. Together with a refused posture, this flag makes Run return to
        // state 0.
        if (!changed) {
            meleeFlags_ |= kPostureStuck;
            return;
        }
        // The owner reports its new posture with its next SetOwnerPosture; assume the step took.
        const int32_t next = code == 0 ? (allowed(3) ? 3 : allowed(1) ? 1 : allowed(4) ? 4 : allowed(5) ? 5 : 4)
                             : code == 4 ? 6
                             : code == 2 ? (allowed(0) ? 0 : allowed(1) ? 1 : 0)
                             : code == 6 ? 4
                                         : 0;
        flags_ = (flags_ & ~kPostureMask) | (static_cast<uint32_t>(next) << kPostureShift);
    }
}

bool WeaponMelee::TurnByAttack(Vector3* v, bool back) const {
    const float s = attackSide_, f = attackForward_;
    const float length2 = s * s + f * f;
    // The stick must be at least 0.3 from its centre, as 0.09 is the square of that. The negated
    // comparison also rejects NaN, and v is left unchanged.
    if (!(length2 >= 0.09f)) return false;
    // Turns v about the vertical axis by the stick's angle from the side axis, limited to 45
    // degrees. Stick (0.8, 0.6) gives cosine 0.8 and sine 0.6; pure forward gives the limit.
    // Negating the forward part for back flips the sine, which undoes the turn.
    float c = back ? -f : f, d = s;
    // A stick to the left is mirrored through the centre, so pure left gives no turn, just like
    // pure right.
    if (moveSide_ < 0.0f) {
        c = -c;
        d = -d;
    }
    float cosine, sine;
    if (c >= d || d <= -c) {
        sine = c >= d ? kSinQuarter : -kSinQuarter;
        cosine = kSinQuarter;
    } else {
        const float length = std::sqrt(length2);
        cosine = d / length;
        sine = c / length;
    }
    const Vector3 p = *v;
    *v = Vector3(p.x * cosine + p.z * sine, p.y, p.z * cosine - p.x * sine);
    return true;
}

float WeaponMelee::GetMoveOverride(float* verticalSpeed, float* forward, float* strafe) {
    const Combo::State* s = CurrentState();
    if (s == nullptr) return 0.0f;
    const float frame = frameDt_;
    if (verticalSpeed != nullptr) {
        const int8_t g = static_cast<int8_t>(s->m & 0xFFu);
        // The value g is a factor in tenths. 10 leaves the vertical speed alone, and -128 sets the
        // state's speed once, with kVerticalUsed blocking a repeat until the next state.
        if (g == -128) {
            if ((meleeFlags_ & kVerticalUsed) == 0 && s->HasVerticalSpeed()) {
                *verticalSpeed = s->VerticalSpeed();
                meleeFlags_ |= kVerticalUsed;
            }
        } else if (g != 10) {
            float factor = g * 0.1f;
            if (s->HasVerticalSpeed()) {
                const float limit = s->VerticalSpeed();
                // The factor applies until the speed reaches the state's limit: at or below it for
                // a positive factor, above it otherwise. The flag then keeps the later factor of 0
                // or 1 until the state changes, even if the speed crosses back.
                if ((meleeFlags_ & kVerticalUsed) != 0 || (*verticalSpeed <= limit) == (factor > 0.0f)) {
                    meleeFlags_ |= kVerticalUsed;
                    factor = s->NoGravityAfter() ? 0.0f : 1.0f;
                }
            }
            // Adds back the part of the pull that the factor takes away. Over 0.1 s a factor of
            // 0.5 adds 0.9 to the speed and a factor of 0 adds 1.8.
            if (factor != 1.0f) *verticalSpeed -= (factor - 1.0f) * 18.0f * frame;
        }
    }
    const Combo::State* source = s->MovementOn() ? s : nullptr;
    // A state without movement of its own continues with that of the carried state.
    if (source == nullptr && carryState_ != stateIndex_ && combo_ != nullptr) {
        const Combo::State* carried = combo_->GetState(carryState_);
        if (carried != nullptr && carried->MovementOn()) source = carried;
    }
    // Returning 0 leaves forward and strafe unwritten, so the caller must check the weight first.
    // The vertical speed above may have been changed all the same.
    if (!(moveOverrideWeight_ > 0.0f) || source == nullptr || forward == nullptr || strafe == nullptr) return 0.0f;
    float side = moveSide_, ahead = moveForward_;
    Vector3 input(side, 0.0f, ahead);
    // The gains and speeds are applied in the frame of the attack direction: the stick is turned
    // into it, and the result is turned back by the opposite angle below.
    const bool turned = s->MoveInStickFrame() && TurnByAttack(&input, false);
    if (turned) {
        side = input.x;
        ahead = input.z;
    }
    Vector3 out(source->SideGain() * side + source->SideSpeed(), 0.0f, source->ForwardSpeed() + source->ForwardGain() * ahead);
    if (turned) TurnByAttack(&out, true);
    *strafe = Finite(out.x);
    *forward = Finite(out.z);
    return moveOverrideWeight_;
}

float WeaponMelee::AdjustEnergyRate(float rate) const {
    const Combo::State* s = CurrentState();
    // The state's rate either replaces the given one or is added to it. A rate of 5 with a state
    // rate of -2 becomes 3 when added and -2 when replaced.
    if (s == nullptr || (!s->HasStaminaRate() && !s->StaminaRateReplaces())) return rate;
    return s->StaminaRateReplaces() ? s->StaminaRate() : rate + s->StaminaRate();
}

bool WeaponMelee::AlignAimToAttack() {
    const Combo::State* s = CurrentState();
    // Applies to owners with a player index, in states that move in the stick frame and do not
    // deflect. A stick too near its centre also returns false, and the aim stays as it was.
    if (!OwnerHasPlayerIndex() || s == nullptr || s->GetDeflect() != nullptr || !s->MoveInStickFrame() || aimer_ == nullptr)
        return false;
    Vector3 direction = aimer_->GetAimDirection();
    if (!TurnByAttack(&direction, true)) return false;
    aimer_->SetAimPoints(aimer_->GetFirePoint(), direction);
    return true;
}

bool WeaponMelee::IsPrimaryCapable() const {
    const Combo::State* s = CurrentState();
    return s != nullptr && s->GetDeflect() != nullptr;
}

bool WeaponMelee::IsMidSalvo() const {
    const Combo::State* s = CurrentState();
    // The time limit is read as in KeepOwnerAiming, where 0 covers the whole state.
    return s != nullptr && s->Flag31() && (s->InputLockTime() == 0.0f || stateTime_ < s->InputLockTime());
}

void WeaponMelee::Select(int32_t ignored, bool silent) {
    Weapon::Select(ignored, silent);
    ResetInput();
}

void WeaponMelee::Deselect(int32_t, int32_t how) {
    flags_ &= ~(kFlagSelected | kPostureMask);
    ResetInput();
    if (how == 0) SwitchBladeOff(-1.0f);
    const Combo::State* s = CurrentState();
    if (stateIndex_ == 0 || s == nullptr) return;
    // The combo goes back to idle only if the state has a direct transition there. Other states
    // stay current, with their hit records.
    for (int32_t i = 0; i < s->TransitionCount(); ++i)
        if (s->GetTransition(i)->target == 0) {
            LeaveState();
            EnterState(0);
            carryState_ = 0;
            carryBase_ = 0.0f;
            ClearHitRecords();
            return;
        }
}

// ---------------------------------------------------------------------------
// Blades

void WeaponMelee::SwitchBladeOn(float time) {
    if (time < 0.0f) time = GetMeleeClass() != nullptr ? GetMeleeClass()->bladeTime : 0.2f;
    time = Finite(time);
    const bool running = bladeTimer_ < bladeTime_;
    // The blade is already on or coming out, so just a shorter time has an effect. The progress is
    // kept: 0.1 of 0.4 becomes 0.05 of 0.2.
    if ((meleeFlags_ & kBladeOn) != 0) {
        if (running && time < bladeTime_ && bladeTime_ > 0.0f) {
            bladeTimer_ = bladeTimer_ / bladeTime_ * time;
            bladeTime_ = time;
        }
        return;
    }
    meleeFlags_ |= kBladeOn;
    // Turning round halfway starts from the present length. Retracting at 0.1 of 0.4 the blade is
    // 0.75 out, so with a new time of 0.2 the timer starts at 0.15, again 0.75. This needs the old
    // bladeTime_, hence the order of the two lines.
    bladeTimer_ = running && bladeTime_ > 0.0f ? (1.0f - bladeTimer_ / bladeTime_) * time : 0.0f;
    bladeTime_ = time;
}

void WeaponMelee::SwitchBladeOff(float time) {
    // The blade is in flight: nothing to switch off in the hand.
    if (thrownWeapon_ != nullptr && (thrownWeapon_->GetThrowFlags() & WeaponMeleeThrow::kAway) != 0) return;
    if (time < 0.0f) time = GetMeleeClass() != nullptr ? GetMeleeClass()->bladeTime : 0.2f;
    time = Finite(time);
    const bool running = bladeTimer_ < bladeTime_;
    if ((meleeFlags_ & kBladeOn) == 0) {
        if (running && time < bladeTime_ && bladeTime_ > 0.0f) {
            bladeTimer_ = bladeTimer_ / bladeTime_ * time;
            bladeTime_ = time;
        }
        return;
    }
    meleeFlags_ &= static_cast<uint8_t>(~kBladeOn);
    // The mirror image of switching on: a blade 0.25 out begins its retraction at three quarters
    // of the new time, so its length does not jump.
    bladeTimer_ = running && bladeTime_ > 0.0f ? (1.0f - bladeTimer_ / bladeTime_) * time : 0.0f;
    bladeTime_ = time;
}

// Length from 0 to 1. The timer counts upward in both directions, so the flag decides whether its
// share is the length out or the length already drawn in.
float WeaponMelee::GetBladeExtension() const {
    const bool running = bladeTime_ > 0.0f && bladeTimer_ < bladeTime_;
    if ((meleeFlags_ & kBladeOn) != 0) return running ? std::min(bladeTimer_ / bladeTime_, 1.0f) : 1.0f;
    return running ? 1.0f - bladeTimer_ / bladeTime_ : 0.0f;
}

bool WeaponMelee::IsBladeLit(int32_t model) const {
    const WeaponMeleeClass* cls = GetMeleeClass();
    if (cls == nullptr || model < 0 || model >= cls->modelCount || model >= 4) return false;
    // A blade that is switched off still counts as lit until it is fully drawn in.
    if ((meleeFlags_ & kBladeOn) == 0 && !(GetBladeExtension() > 0.0f)) return false;
    if ((bladeMask_ >> (4 + model) & 1u) != 0) return true;
    // A model the new state turns off stays lit for the 0.1 s in which GetModelBladeExtension
    // fades it out.
    return stateTime_ < 0.1f && (bladeSoundMask_ >> model & 1u) != 0;
}

float WeaponMelee::GetModelBladeExtension(int32_t model) const {
    const WeaponMeleeClass* cls = GetMeleeClass();
    const float extension = GetBladeExtension();
    if (cls == nullptr || model < 0 || model >= cls->modelCount || model >= 4 || !(extension > 0.0f)) return 0.0f;
    const bool now = (bladeMask_ >> (4 + model) & 1u) != 0;
    const bool before = (bladeSoundMask_ >> model & 1u) != 0;
    if (now == before) return now ? extension : 0.0f;
    // Fades between the two states' sets over 0.1 s. At 0.04 s a newly lit model shows 0.4 of the
    // extension and one being dropped 0.6.
    const float k = std::clamp(stateTime_ / 0.1f, 0.0f, 1.0f);
    return now ? extension * k : extension * (1.0f - k);
}

void WeaponMelee::UpdateBladeSounds(const Vector3& position, const Vector3& velocity, const SoundRef* hum, float dt) {
    const WeaponMeleeClass* cls = GetMeleeClass();
    if (cls == nullptr) return;
    const uint8_t litModels = static_cast<uint8_t>(bladeMask_ >> 4);
    const bool lit = (meleeFlags_ & kBladeOn) != 0 && litModels != 0;
    const SoundRef& wanted = hum != nullptr ? *hum : cls->humSound;
    // The flag remembers whether the hum was started, so it is started and stopped on a change,
    // not in each update. The branch below swaps the sound when another hum is wanted while lit.
    if (lit != ((meleeFlags_ & kHumPlaying) != 0)) {
        if (lit) {
            if (!loopVoice_.IsActive() && wanted.IsSet()) loopVoice_.Play(wanted, &position, &velocity);
            loopVoiceRef_ = wanted;
        } else {
            loopVoice_.Stop();
        }
        meleeFlags_ = static_cast<uint8_t>(lit ? meleeFlags_ | kHumPlaying : meleeFlags_ & ~kHumPlaying);
    } else if (lit && loopVoice_.IsActive() && loopVoiceRef_.GetNameHash() != wanted.GetNameHash()) {
        loopVoice_.Stop();
        if (wanted.IsSet()) loopVoice_.Play(wanted, &position, &velocity);
        loopVoiceRef_ = wanted;
    }
    const uint8_t shown = lit ? litModels : 0;
    const uint8_t before = static_cast<uint8_t>(bladeSoundMask_ >> 4);
    // Compares the models shown now with those of the last update. If some go on while others go
    // off, the switch-on sound alone is played, since both share one voice.
    if ((shown & ~before) != 0 && cls->onSound.IsSet()) {
        bladeSound_.Play(cls->onSound, &position, &velocity);
        bladeSoundRef_ = cls->onSound;
    } else if ((before & ~shown) != 0 && cls->offSound.IsSet()) {
        bladeSound_.Play(cls->offSound, &position, &velocity);
        bladeSoundRef_ = cls->offSound;
    }
    bladeSoundMask_ = static_cast<uint8_t>((bladeSoundMask_ & 0x0Fu) | shown << 4);
    if (loopVoice_.IsActive()) loopVoice_.Update(loopVoiceRef_, &position, &velocity);
    if (bladeSound_.IsActive()) bladeSound_.Update(bladeSoundRef_, &position, &velocity);
    // The switch timer is advanced after the sounds. SwitchBladeOn and SwitchBladeOff just set
    // where it starts.
    bladeTimer_ += dt;
}

// ---------------------------------------------------------------------------
// Accessors the owner reads

uint8_t WeaponMelee::GetFollowAnimation() const {
    const Combo::State* s = CurrentState();
    if (s == nullptr) return 164;
    if (state_ == kKindDeflect) return s->animation;
    if (s->TransitionCount() == 0) return 164;
    // The last transition leads to the default successor, as in Run, so this is the animation
    // expected next if no button intervenes.
    const Combo::State* next = combo_->GetState(static_cast<int32_t>(s->GetTransition(s->TransitionCount() - 1)->target));
    return next != nullptr ? next->animation : 164;
}

uint8_t WeaponMelee::GetMovementAnimation(int32_t kind) const {
    return combo_ != nullptr ? combo_->GetAnimationSlot(kind) : Combo::kNoAnimation;
}

bool WeaponMelee::FollowsAim() const {
    const Combo::State* s = CurrentState();
    if (s == nullptr) return false;
    // While deflecting, an animation other than the state's own is playing until
    // UpdateDeflectState restores it.
    if (state_ == kKindDeflect && s->animation != animation_) return true;
    return s->MoveInStickFrame();
}

// ---------------------------------------------------------------------------
// Network state

void WeaponMelee::WriteNetState(WeaponNetBits& out) const {
    Weapon::WriteNetState(out);
    // Five bits carry state indices 0 to 31. The order and widths must match ReadNetState exactly:
    // 24 bits follow the base weapon's record.
    out.WriteBits(static_cast<uint32_t>(stateIndex_) & 31u, 5);
    out.WriteBits(meleeFlags_ & 1u, 1);
    out.WriteBits(meleeFlags_ >> 1 & 1u, 1);
    out.WriteBits(meleeFlags_ >> 2 & 1u, 1);
    out.WriteBits(bladeMask_ & 0xFu, 4);
    out.WriteBits(bladeMask_ >> 4, 4);
    out.WriteBits(bladeSoundMask_ & 0xFu, 4);
    out.WriteBits(bladeSoundMask_ >> 4, 4);
}

bool WeaponMelee::ReadNetState(WeaponNetBits& in) {
    if (!Weapon::ReadNetState(in)) return false;
    // The whole record is read before anything is checked or applied, so a refusal below still
    // leaves the stream behind this weapon's bits.
    const int32_t index = static_cast<int32_t>(in.ReadBits(5));
    const bool moveOverride = in.ReadBits(1) != 0;
    const uint8_t bladeOn = static_cast<uint8_t>(in.ReadBits(1));
    const uint8_t hum = static_cast<uint8_t>(in.ReadBits(1));
    const uint8_t trail = static_cast<uint8_t>(in.ReadBits(4));
    const uint8_t lit = static_cast<uint8_t>(in.ReadBits(4));
    const uint8_t previous = static_cast<uint8_t>(in.ReadBits(4));
    const uint8_t sounded = static_cast<uint8_t>(in.ReadBits(4));
    // A state the combo does not have refuses the whole record.
    if (combo_ == nullptr || index >= combo_->StateCount()) return false;
    const WeaponMeleeClass* cls = GetMeleeClass();
    // Received bits are limited to the blades and models this class has, so a mask cannot name one
    // that does not exist.
    const uint8_t blades = cls != nullptr ? static_cast<uint8_t>((1u << std::clamp(cls->bladeCount, 0, 4)) - 1u) : 0u;
    const uint8_t models = cls != nullptr ? static_cast<uint8_t>((1u << std::clamp(cls->modelCount, 0, 4)) - 1u) : 0u;
    // Must come before the masks and flags below: entering a state rewrites them, and the received
    // values have to win.
    SetComboState(index, moveOverride);
    meleeFlags_ = static_cast<uint8_t>((meleeFlags_ & ~(kBladeOn | kHumPlaying)) | bladeOn << 1 | hum << 2);
    bladeMask_ = static_cast<uint8_t>((trail & blades) | (lit & models) << 4);
    bladeSoundMask_ = static_cast<uint8_t>((previous & models) | (sounded & models) << 4);
    return true;
}

// ---------------------------------------------------------------------------
// Statics of the display and the AI

bool WeaponMelee::CanSwitchBlade(const WeaponClass& cls) {
    return cls.IsKindOf(WeaponMeleeClass::kTypeId) && static_cast<const WeaponMeleeClass&>(cls).HasTexturedBlade();
}

void WeaponMelee::BladeOn(const WeaponClass& cls) {
    // Plays the class's sound without a weapon instance, so no blade state changes; classes of
    // another kind are ignored.
    if (cls.IsKindOf(WeaponMeleeClass::kTypeId)) static_cast<const WeaponMeleeClass&>(cls).PlayOnSound();
}

void WeaponMelee::BladeOff(const WeaponClass& cls) {
    if (cls.IsKindOf(WeaponMeleeClass::kTypeId)) static_cast<const WeaponMeleeClass&>(cls).PlayOffSound();
}

void WeaponMelee::SetGuard(Weapon& weapon, bool on) {
    // The kind check guards the cast, so the call can be made for whatever weapon is held and does
    // nothing on one that is not melee.
    if (weapon.IsKindOf(kTypeId)) static_cast<WeaponMelee&>(weapon).SetBlockForced(on);
}
