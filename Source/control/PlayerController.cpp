/*
 * Turns a player's input record into the inputs of the object that player drives. Update refreshes
 * aim and accuracy, reports the control mode to a local player's input block, then reads the
 * record: axes, hero offer, weapon cycle, buttons, auto-aim and the closing checks, in that order.
 * Two early returns cut this short: disabled input clears the object's inputs, and an accepted
 * hero offer removes the unit. The fire, jump and use latches are shared by all player
 * controllers, while the arming flags belong to each one. OnNearbyEvent runs apart from this path
 * and touches only the chatter times.
 */
#include "Source/control/PlayerController.h"

#include "Source/control/AutoAim.h"
#include "Source/control/ControlRecord.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/HeroOffer.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/PlayerInput.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/UnitRelease.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/shell/PauseMenu.h"
#include "Source/weapons/Weapon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Far enough in the past that an empty slot counts as expired even at mission time 0: 0 - (-1000)
// is over the 8 s memory.
constexpr float kEmptyTime = -1000.0f;
constexpr float kSmallDeflection = 0.3f;
constexpr float kDirectionPress = 0.7f;
// Compared with the squared length of the look deflection, so the real threshold is about 0.95 of
// full deflection.
constexpr float kLookHoldLevel = 0.9f;
constexpr float kMouseLookLimit = 16.0f;
constexpr float kEventMemory = 8.0f;
constexpr uint32_t kSoldierType = HashName("EntitySoldier");
constexpr uint32_t kFlyerType = HashName("EntityFlyer");
constexpr uint32_t kTurretType = HashName("MountedTurret");
constexpr uint32_t kArmedBuildingType = HashName("EntityBuildingArmed");
constexpr uint32_t kMeleeType = HashName("WeaponMelee");
constexpr uint32_t kRollgardType = HashName("EntityRollgard");
constexpr float kUseGateMargin = 0.1f;
constexpr int kEventUseGate = 13;
constexpr int kPopupHints = 1;
constexpr int kPopupObjective = 2;
constexpr int kMeleeTip = 21;
// Indexed by the group that OnNearbyEvent picks, so the order must match its 0, 1, 2.
constexpr int kChatterTypes[3] = {36, 35, 37};
bool s_fireLatch = false;
bool s_jumpLatch = false;
bool s_useLatch = false;

// A finite value clamped to [lo, hi]; NaN and infinities from a datagram read as 0.
float Finite(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }

// Lifts a slight deflection to the minimum: 0.1 becomes 0.3 and -0.05 becomes -0.3. Exact zero
// stays zero, so a centred stick does not creep.
float RaiseSmall(float v) {
    if (v > 0.0f && v < kSmallDeflection) return kSmallDeflection;
    if (v < 0.0f && v > -kSmallDeflection) return -kSmallDeflection;
    return v;
}

// The consumed state: tap and held, down and changed cleared.
void Consume(uint32_t* word) { *word = (*word & ~Controllable::kButtonStateMask) | 0x1Cu; }

// Channel 0 reads bits 13 and 14, channel 1 bits 15 and 16. With both bits of a pair set, the
// first wins and the result is 1.
float WeaponCycle(const ControlRecord& r, int channel) {
    if (r.TestBit(channel == 0 ? 13 : 15)) return 1.0f;
    if (r.TestBit(channel == 0 ? 14 : 16)) return -1.0f;
    return 0.0f;
}

}  // namespace

void PlayerController::SetFireLatch(bool on) { s_fireLatch = on; }
void PlayerController::SetJumpLatch(bool on) { s_jumpLatch = on; }
void PlayerController::SetUseLatch(bool on) { s_useLatch = on; }

PlayerController::PlayerController(Controllable* controllable)
    : PlayerController(controllable, controllable != nullptr ? controllable->GetPlayerIndex() : -1) {}

// The record pointer is fetched once here and read through on each update. Update does nothing
// when it is null.
PlayerController::PlayerController(Controllable* controllable, int32_t playerIndex)
    : Controller(controllable), playerIndex_(playerIndex), record_(GetPlayerInput(playerIndex)) {
    // The header gives these times no initial value, so they must be filled before OnNearbyEvent
    // can compare them.
    for (auto& group : eventTimes_)
        for (float& t : group) t = kEmptyTime;
    // Without a player there is no held button to wait for, so both flags start ready. With one,
    // fire and the hint-mode use must first be seen released.
    const bool noPlayer = playerIndex < 0;
    fireArmed_ = noPlayer ? 1 : 0;
    useReleased_ = noPlayer ? 1 : 0;
}

// The order of the tests decides overlaps: a soldier with a melee weapon on channel 0 gets 3, not
// 0, and a flyer without strafe gets 2 whatever it carries.
int PlayerController::SelectControlMode() const {
    Controllable* c = GetControllable();
    const GameObject* object = GetControlledObject();
    if (object != nullptr && object->IsKindOf(kFlyerType) && object->GetMaxStrafeSpeed() < 0.0001f) return 2;
    if (c != nullptr) {
        const Weapon* weapon = c->GetWeapon(0);
        if (weapon != nullptr && weapon->IsKindOf(kMeleeType)) return 3;
    }
    if (object != nullptr && (object->IsKindOf(kTurretType) || object->IsKindOf(kArmedBuildingType))) return 4;
    return object != nullptr && object->IsKindOf(kSoldierType) ? 0 : 1;
}

void PlayerController::Update(float dt) {
    Controllable* c = GetControllable();
    if (c == nullptr || record_ == nullptr) return;
    GameObject* object = c->GetEntity();
    // Written as a negated comparison so that a NaN time step is rejected along with zero and
    // negative ones.
    if (!(dt > 0.0f) || (object != nullptr && NetSkipObjectUpdate(object, dt))) return;
    UpdateAim(dt);
    UpdateAccuracy();
    const int mode = SelectControlMode();
    const int local = GetLocalPlayerIndex(playerIndex_);
    if (local >= 0) {
        if ((!IsNetworkGame() || IsMultiplayerClient() || IsNetParticipant()) && !PauseMenu::IsPlayerPaused(local))
            if (RawControllerInputs* block = OvInputManager::GetControllerState(local)) {
                block->SetControlMode(mode);
                SetToolTipsDefaultMouseTable(local, block->IsModeTableDefault(mode));
            }
        // Aim and accuracy have already been updated by now, so they keep running while the
        // player's input is disabled; only the inputs are cleared.
        if (!NetIsPlayerInputEnabled(playerIndex_)) {
            c->ClearInput();
            return;
        }
    }

    // The map key's press reaches the map through the HUD feeders.
    const ControlRecord& in = *record_;
    const bool soldier = object != nullptr && object->IsKindOf(kSoldierType);
    const bool mouseLook = (in.bits & kControlSourceMask) != 0;
    // A soldier steered by mouse gets look values up to 16 instead of 1, and skips both the hold
    // timers and the scaling to unit length.
    const bool freeLook = mouseLook && soldier;
    throttle_ = std::clamp(throttle_ + Finite(in.axes[2], -1.0f, 1.0f), -1.0f, 1.0f);
    float a0 = Finite(in.axes[0], -1.0f, 1.0f), a1 = Finite(in.axes[1], -1.0f, 1.0f);
    const float lookLimit = freeLook ? kMouseLookLimit : 1.0f;
    float a2 = Finite(in.axes[2], -lookLimit, lookLimit), a3 = Finite(in.axes[3], -lookLimit, lookLimit);
    if (!freeLook) {
        float* hold = c->GetLookHoldTimers();
        // A diagonal of (0.7, 0.7) counts as held, since 0.49 + 0.49 = 0.98. Both timers then grow
        // together up to 1 s, and any weaker deflection resets them.
        const bool held = a2 * a2 + a3 * a3 >= kLookHoldLevel;
        for (int i = 0; i < 2; ++i) hold[i] = held ? std::min(hold[i] + dt, 1.0f) : 0.0f;
    }
    a0 = RaiseSmall(a0);
    a1 = RaiseSmall(a1);

    // Analog deflections do not make taps: their direction words are consumed.
    if (a1 != 0.0f && a1 != 1.0f) Consume(c->GetInputWord(Controllable::kInputForward));
    // At 0.5 both the forward and the back word are consumed; at 1.0 only back is, so a full press
    // can still become a tap. Zero consumes neither, which leaves the release intact.
    if (a1 != 0.0f && a1 != -1.0f) Consume(c->GetInputWord(Controllable::kInputBack));
    if (a0 != 0.0f && a0 != 1.0f) Consume(c->GetInputWord(Controllable::kInputRight));
    if (a0 != 0.0f && a0 != -1.0f) Consume(c->GetInputWord(Controllable::kInputLeft));
    // The direction words must be updated before the axes are scaled below. For (1, 0.8) the
    // scaled forward value is about 0.62, which would miss the 0.7 press level.
    UpdateButtonState(c->GetInputWord(Controllable::kInputForward), dt, a1 >= kDirectionPress);
    UpdateButtonState(c->GetInputWord(Controllable::kInputBack), dt, a1 <= -kDirectionPress);
    UpdateButtonState(c->GetInputWord(Controllable::kInputLeft), dt, a0 <= -kDirectionPress);
    UpdateButtonState(c->GetInputWord(Controllable::kInputRight), dt, a0 >= kDirectionPress);

    // Keeps a diagonal from being faster than a straight move: (1, 1) becomes about (0.71, 0.71).
    // Shorter deflections keep their length.
    const float moveLength = std::sqrt(a0 * a0 + a1 * a1);
    if (moveLength > 1.0f) {
        a0 /= moveLength;
        a1 /= moveLength;
    }
    c->SetMoveAxes(a0, a1);
    if (!freeLook) {
        const float lookLength = std::sqrt(a2 * a2 + a3 * a3);
        if (lookLength > 1.0f) {
            a2 /= lookLength;
            a3 /= lookLength;
        }
    }
    c->SetLookInput(a2, a3);

    // Hero offer made to this player's character. Accepting it removes the
    // unit (out of its vehicle or remote object first) without a death: the
    // character comes back as the hero.
    if (!IsMultiplayerClient()) {
        Character* character = c->GetCharacter();
        Controllable* unit = character != nullptr ? character->GetUnit() : nullptr;
        if (unit != nullptr && AreHeroOffersOn() &&
            GetHeroOfferCharacter(character->GetTeamIndex()) == character->GetIndex()) {
            if (in.TestBit(10)) {
                NetAcceptHeroOffer(character->GetTeamIndex(), playerIndex_);
                ReleasePlayerUnit(character);
                // The unit has just been released, so nothing below may write to its inputs.
                // Declining has no such effect and the update goes on.
                return;
            }
            if (in.TestBit(11)) NetDeclineHeroOffer(character->GetTeamIndex(), playerIndex_);
        }
    }

    for (int channel = 0; channel < 2; ++channel) {
        const float cycle = WeaponCycle(in, channel);
        // Relies on the two weapon-cycle inputs having consecutive numbers. The word is updated
        // first because the value is stored according to its held state.
        UpdateButtonState(c->GetInputWord(Controllable::kInputWeaponCycle0 + channel), dt, cycle != 0.0f);
        c->SetInputValueIfHeld(channel, cycle);
    }

    // 14. Use gate of a networked game.
    bool useOpen = true;
    if (IsNetworkGame()) {
        Character* character = c->GetCharacter();
        const float delay = NetGetUseDelay();
        if (character != nullptr && character->GetTimeSinceControlChange() < delay) {
            // Fire ends the window at once and tells the host; until then use waits.
            if (in.TestBit(0) || in.TestBit(1)) {
                // Moves the change time back by the whole delay plus 0.1 s. With a 2 s delay and
                // 0.5 s elapsed, the elapsed time becomes 2.6 s, so the window is over however
                // recent the change was.
                character->ShiftControlChangeTime(-(delay + kUseGateMargin));
                NetQueueReliableEvent(kEventUseGate, character);
            } else if (object == nullptr || !object->IsKindOf(kRollgardType)) {
                useOpen = false;
            }
        }
        if (!IsMultiplayerClient() && !NetIsUseAllowed(playerIndex_)) useOpen = false;
    }

    // 15. Buttons. Fire is held released until a release arms it (spawning with fire held).
    bool fire = in.TestBit(0);
    // Either the controller's own arming flag or the shared latch suppresses fire. The frame that
    // sees the release clears both, so the next press is the first to fire. Bit 1, the second fire
    // input, is not gated.
    if (!fireArmed_ || s_fireLatch) {
        if (!fire) {
            s_fireLatch = false;
            fireArmed_ = 1;
        }
        fire = false;
    }
    bool jump = in.TestBit(3);
    if (s_jumpLatch) {
        // The latch outlasts the release while a pop-up is open, so jump stays suppressed until
        // the button is up and the pop-up closed.
        if (!jump && !IsTextPopupOpen()) s_jumpLatch = false;
        jump = false;
    }
    if (s_useLatch && !in.TestBit(8) && !IsTextPopupOpen()) s_useLatch = false;
    // 16. Hint mode: use and the slot-12 word go to the HUD.
    const bool hintMode = (local >= 0 && IsHudHintState(local)) || IsTextPopupOpen();
    // Blocked use is passed on as not down rather than skipped, so a word that was down sees its
    // release.
    const bool use = useOpen && !hintMode && in.TestBit(8);
    const bool slot12 = !hintMode && in.TestBit(12);
    struct Button {
        int input;
        bool down;
    } const buttons[] = {
        {Controllable::kInputFire0, fire},         {Controllable::kInputFire1, in.TestBit(1)},
        {Controllable::kInputSlot7, in.TestBit(7)}, {Controllable::kInputCrouch, in.TestBit(4)},
        {Controllable::kInputRoll, in.TestBit(29)}, {Controllable::kInputSprint, in.TestBit(2)},
        {Controllable::kInputSlot5, in.TestBit(5)}, {Controllable::kInputSlot6, in.TestBit(6)},
        {Controllable::kInputSlot9, in.TestBit(9)}, {Controllable::kInputSlot12, slot12},
        {Controllable::kInputUse, use},             {Controllable::kInputJump, jump},
    };
    // Words that are not down are updated too, since their release and timing come from this call.
    for (const Button& b : buttons) UpdateButtonState(c->GetInputWord(b.input), dt, b.down);
    if (hintMode) {
        // A pop-up's opening latches use: the press that closes it opens none.
        if (s_useLatch)
            useReleased_ = 0;
        else if (!in.TestBit(8))
            useReleased_ = 1;
        if (!IsTextPopupOpen()) {
            // Clearing the flag makes one press open one pop-up; holding use opens no second one
            // after the first is closed.
            if (in.TestBit(8) && useReleased_) {
                useReleased_ = 0;
                OpenTextPopup(kPopupObjective);
            } else if (in.TestBit(12) && GetActiveObjectiveTarget() != 0) {
                OpenTextPopup(kPopupHints);
            }
        }
    }

    // 17. Activity (kept until the AI's noise step hears it) and the melee tip.
    if (fire || in.TestBit(1) || jump || in.TestBit(9)) SetActivity(true);
    if (local >= 0 && mode == 3 && ButtonDown(c->GetInput(Controllable::kInputSlot7))) ShowToolTip(local, kMeleeTip);

    // 18. Auto-aim of both channels.
    if (!IsMultiplayerClient() || (local >= 0 && NetIsClientSimulating()))
        for (int channel = 0; channel < 2; ++channel)
            AutoAim::Run(c, channel, ButtonDown(c->GetInput(Controllable::kInputFire0 + channel)), playerIndex_ >= 0);

    // 19.
    CheckVehicleExit();
    // Runs after the button loop because it reads this frame's fire words, with the arming and
    // latches already applied.
    UpdateShotChatter();
    UpdateRunWarning(dt);
}

// The team relation to teamA is tested first, so an event where both relations are zero or less
// falls in group 0. Group 2 is left for events where neither is.
void PlayerController::OnNearbyEvent(int32_t teamA, int32_t teamB) {
    Controllable* c = GetControllable();
    const Character* character = c != nullptr ? c->GetCharacter() : nullptr;
    if (character == nullptr || c->GetEntity() == nullptr) return;
    const int32_t team = character->GetTeamIndex();
    int group = 2;
    if (GameObject::GetTeamRelationRow(team, teamA) <= 0)
        group = 0;
    else if (GameObject::GetTeamRelationRow(team, teamB) <= 0)
        group = 1;
    const float now = GetMissionTime();
    // The event takes the first expired slot. With times 10, 11, 12 and 13, an event at 19
    // replaces the 10 silently, while one at 14 finds no free slot and plays the chatter.
    for (float& t : eventTimes_[group])
        if (now - t > kEventMemory) {
            t = now;
            return;
        }
    // The group's four events all within 8 s: this one plays the chatter and the group starts over.
    PlayUnitChatter(kChatterTypes[group], c->GetEntity(), nullptr, nullptr);
    // The triggering event is not stored itself, so four new events must be recorded before the
    // next chatter.
    for (float& t : eventTimes_[group]) t = kEmptyTime;
}

// The type test must come before the cast, which does no checking of its own.
PlayerController* AsPlayerController(Controller* controller) {
    return controller != nullptr && controller->IsKindOf(PlayerController::kTypeId)
               ? static_cast<PlayerController*>(controller)
               : nullptr;
}

PlayerController* GetPlayerController(const Controllable* controllable) {
    return controllable != nullptr ? AsPlayerController(controllable->GetController()) : nullptr;
}
