// Controllable: anything a Controller steers (soldiers, vehicles, robot
// units, remote terminals, turrets, passenger seats). The controller writes
// its inputs every frame; the derived object reads them in its own update and
// answers the controller through the virtual operations below; the Character
// sitting in it is attached while it does. It is a cooperative task (its Run
// keeps the view's first-person state) and a Trackable (what views follow).
//
//   class Turret : public GameObject, public Controllable { ... };   // derived objects
//   c->SetController(controller, false);      // only while none is attached; registers it
//   if (ButtonDown(c->GetInput(Controllable::kInputFire0))) ...
//   c->HandleDeath();                         // the object was destroyed
//
// Input words are button words of UpdateButtonState: bit 0 down, 1 changed,
// 2 tap, 3 held, 4 double tap, bits 8-28 hold time. Words 16 and 17 (weapon
// cycle of channels 0 and 1) also carry an analog value. Control kinds: 0
// none, 1 self-driven (occupant = itself), 2 a seat driven by an occupant,
// 3 remote-controlled, 4 drives itself while empty and can be entered.
// Main thread only.
#pragma once

#include <cfloat>
#include <cstdint>

#include "Source/objects/Trackable.h"
#include "base/KtlHandleRef.h"
#include "base/KtlList.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class Aimer;
class Character;
class CollisionModel;
class ControllableClass;
class Controller;
class EnergyBar;
class GameObject;
class Weapon;

class Controllable : public Thread, public Trackable {
public:
    // The 18 input words.
    enum Input : int32_t {
        kInputFire0 = 0,
        kInputFire1 = 1,
        kInputSlot7 = 2,
        kInputMelee = 2,   // the melee word (also the reload button)
        kInputJump = 3,
        kInputCrouch = 4,
        kInputSprint = 5,
        kInputUse = 6,
        kInputSlot5 = 7,
        kInputSlot6 = 8,
        kInputSlot12 = 9,
        kInputSlot9 = 10,
        kInputRoll = 11,
        kInputForward = 12,
        kInputBack = 13,
        kInputLeft = 14,
        kInputRight = 15,
        kInputWeaponCycle0 = 16,
        kInputWeaponCycle1 = 17,
        kInputCount = 18,
    };
    // Button word bits.
    static constexpr uint32_t kButtonDown = 1u << 0;
    static constexpr uint32_t kButtonChanged = 1u << 1;
    static constexpr uint32_t kButtonTap = 1u << 2;
    static constexpr uint32_t kButtonHeld = 1u << 3;
    static constexpr uint32_t kButtonDoubleTap = 1u << 4;
    static constexpr uint32_t kButtonStateMask = 0x1Fu;
    // The consumed state ClearInput leaves: tap and held set.
    static constexpr uint32_t kButtonConsumed = 0x0Cu;

    enum ControlKind : int32_t {
        kControlNone = 0,
        kControlSelf = 1,
        kControlSeat = 2,
        kControlRemote = 3,
        kControlContainer = 4,
    };

    // An override of 1.5 or more counts as none.
    static constexpr float kNoOverride = 2.0f;
    static constexpr float kOverrideLimit = 1.5f;
    static constexpr int kAIThreadPriority = 10;
    static constexpr int kAIThreadGroup = 2;

    // The controllable's own AI update task.
    class AIThread : public Thread {
    public:
        explicit AIThread(Controllable* owner) : owner_(owner) {}
        bool Run(float timeStep) override;
        void Stop() override;

    private:
        Controllable* owner_;
    };

    using SeatLink = KtlList<Controllable>::Node;

    // `cls` gives the control kind (2 without a class).
    Controllable(const ControllableClass* cls, int32_t playerIndex);
    ~Controllable() override;

    // Thread part: keeps the view's first-person state; always continues.
    bool Run(float timeStep) override;

    virtual void HandleDeath();
    virtual CollisionModel* GetSecondaryCollisionModel() { return nullptr; }
    // The world matrix (translation row: the position).
    virtual const Matrix4& GetMatrix() const = 0;
    virtual float GetPostureFactor() const { return 1.0f; }
    virtual float GetNoiseRadius() const { return 0.0f; }
    // The rate it turns at when turning slowly (0 unless the kind gives one).
    virtual float GetSlowTurnRate() const { return 0.0f; }
    virtual int32_t GetWeaponCount() const { return 0; }
    // Negative: no weapon on that channel.
    virtual int32_t GetWeaponIndex(int32_t) const { return 0; }
    virtual Weapon* GetWeapon(int32_t) { return nullptr; }
    virtual EnergyBar* GetEnergyBar() { return nullptr; }
    virtual int32_t GetStateNumber() const { return 0; }
    virtual int32_t GetClassIndex() const { return -1; }
    virtual void SetWeaponIndex(int32_t, int32_t) {}
    // The channel (0 primary, 1 secondary) weapon `index` belongs to.
    virtual int32_t GetChannelOfWeapon(int32_t) const { return 0; }
    // The AI's weapon-pose hold ends (weapon switch, controller reset).
    virtual void ClearAIHold() {}
    virtual Aimer* GetAimer(int32_t) { return nullptr; }
    virtual bool CanRemoteControl(GameObject*) { return false; }
    virtual bool CanBoardVehicle(GameObject*) { return false; }
    virtual bool BoardVehicle(GameObject*) { return false; }
    virtual bool ChangeSeat(bool) { return false; }
    virtual bool LeaveVehicle(bool, bool) { return false; }
    // Whether a rider hit out of this seat stays on its feet (false: it is thrown clear).
    virtual bool KeepsRider() const { return true; }
    // A vehicle's passenger seat (riders switching from one skip the others).
    virtual bool IsPassengerSlot() const { return false; }
    virtual bool BeginRemoteControl(GameObject*) { return false; }
    virtual bool EndRemoteControl() { return false; }
    virtual ControllableClass* GetControllableClass() { return nullptr; }
    virtual const ControllableClass* GetControllableClass() const { return nullptr; }
    // Derived classes create and attach their controller (SetController).
    virtual void CreateController() {}
    virtual void OnSeatChange(Controllable* newOccupant);
    // The occupant `gone` is being deleted without leaving: the seat is empty again, its inputs, controller and
    // character cleared, and nothing of `gone` is read.
    void ForgetOccupant(const Controllable* gone);
    virtual void UpdateWeapons(const Matrix4& /*firePoint*/, void* /*argument*/, int32_t /*animationBank*/,
                               bool /*weaponFlag*/, float, float, float, float /*timeStep*/) {}
    // M = occupant's matrix x inverse(occupant's seat attachment) x local; unchanged without an occupant.
    virtual void ComputeSeatMatrix(const Matrix4& local, Matrix4* out);
    virtual int32_t GetClassCount() const { return 1; }
    virtual void AddViewKick(float, float) {}
    virtual void GetAimLimits(float*, float*, float*, float*) {}
    // Turret limits its class gives the aimers of whoever uses it (radians); false: none.
    virtual bool GetTurretLimits(float* /*pitchMin*/, float* /*pitchMax*/, float* /*yawMin*/, float* /*yawMax*/) {
        return false;
    }
    virtual bool TryStand() { return false; }
    virtual bool TryCrouch() { return false; }
    virtual bool TryProne() { return false; }
    virtual bool TryJump() { return false; }
    virtual bool TryRoll() { return false; }
    virtual bool TrySprint() { return false; }
    virtual bool StopSprint() { return false; }
    virtual bool TryJetJump() { return false; }
    virtual bool StopJet() { return false; }
    // A factor of the controllable's own while one is set (the soldier's timed bonus), else 1.
    virtual float GetBonusScale() const { return 1.0f; }
    virtual int32_t GetWeaponChannelInUse() const { return activeWeaponChannel_; }
    virtual void UpdateAI(float timeStep) = 0;
    virtual void OnAIStopped() {}
    // The seat attachment matrix the occupant keeps (identity by default).
    virtual const Matrix4& GetSeatAttachment() const;

    // Inputs.
    void ClearInput();
    // At the start of an AI think: the move axes and the look inputs cleared, the AI range factor back to 1.
    void ClearMoveInput();
    uint32_t GetInput(int32_t n) const { return n >= 0 && n < kInputCount ? inputs_[n] : 0u; }
    uint32_t* GetInputWord(int32_t n) { return n >= 0 && n < kInputCount ? &inputs_[n] : nullptr; }
    // Input n in the consumed state ClearInput leaves (a press already used).
    void ConsumeInput(int32_t n) {
        if (n >= 0 && n < kInputCount) inputs_[n] = (inputs_[n] & ~kButtonStateMask) | kButtonConsumed;
    }
    // Analog value n (0 or 1) = value while input 16 + n is down and changed-or-held, else 0.
    void SetInputValueIfHeld(int32_t n, float value);
    float GetInputValue(int32_t n) const { return n == 0 || n == 1 ? analogValues_[n] : 0.0f; }
    float GetStrafeAxis() const { return moveAxes_[0]; }
    float GetForwardAxis() const { return moveAxes_[1]; }
    void SetMoveAxes(float strafe, float forward) {
        moveAxes_[0] = strafe;
        moveAxes_[1] = forward;
    }
    void SetLookInput(float yaw, float pitch) {
        yawInput_ = yaw;
        pitchInput_ = pitch;
    }
    float GetYawInput() const { return overrideYaw_ < kOverrideLimit ? overrideYaw_ : yawInput_; }
    float GetPitchInput() const { return overridePitch_ < kOverrideLimit ? overridePitch_ : pitchInput_; }
    // The seated marker: the unit shows seated with this seat value (an AI
    // soldier's own update puts itself in its seated state while it is set).
    void SetSeatedMarker(bool on, uint32_t seatValue) {
        seatedMarker_ = on;
        seatedValue_ = seatValue;
    }
    bool HasSeatedMarker() const { return seatedMarker_; }
    uint32_t GetSeatedMarkerValue() const { return seatedValue_; }
    void SetLookOverride(float yaw, float pitch) {
        overrideYaw_ = yaw;
        overridePitch_ = pitch;
    }
    float* GetLookHoldTimers() { return lookHoldTimers_; }
    float GetYawOverride() const { return overrideYaw_; }
    float GetPitchOverride() const { return overridePitch_; }

    // Weapons.
    int32_t GetWeaponChannel() const { return activeWeaponChannel_; }
    void SetWeaponChannel(int32_t channel) { activeWeaponChannel_ = channel; }
    Weapon* GetActiveWeapon();
    Weapon* GetActiveWeaponConst() { return GetActiveWeapon(); }
    Aimer* GetActiveAimer();

    // Controller and AI thread.
    void SetController(Controller* controller, bool isAI);
    void ClearController();
    Controller* GetController() const { return controller_; }
    void SetAIThreadActive(bool active);
    bool IsAIThreadActive() const { return aiThreadActive_; }
    AIThread& GetAIThread() { return aiThread_; }

    // Who controls it.
    void SetCharacter(Character* character);
    Character* GetCharacter() const { return character_; }
    Controllable* GetOccupant() const { return occupant_; }
    void SetOccupant(Controllable* occupant) { occupant_ = occupant; }
    int32_t GetPlayerIndex() const { return playerIndex_; }
    int32_t GetLastPlayerIndex() const { return lastPlayerIndex_; }
    int32_t GetControlKind() const { return controlKind_; }
    // A remote terminal makes its linked object's seats remote-controlled (kind 3).
    void SetControlKind(int32_t kind) { controlKind_ = kind; }
    bool IsSelfControlledKind() const {
        return controlKind_ == kControlSelf || (controlKind_ == kControlContainer && occupant_ == this);
    }
    bool IsRemoteKind() const { return controlKind_ == kControlRemote; }
    // A vehicle's seat or an object that is its own container (the AI's vehicle test).
    bool IsVehicleKind() const { return controlKind_ == kControlSeat || controlKind_ == kControlContainer; }
    // The character's remote-controlled object, else its vehicle, when that is another controllable.
    Controllable* GetOtherControlled() const;
    // To the occupant (when another one) first, then to a unit controller's control state.
    void PassExitRequest(int32_t value);
    SeatLink& GetSeatLink() { return seatLink_; }

    // Aim.
    const Vector3& GetAimOrigin() const { return aimOrigin_; }
    const Vector3& GetAimDirection() const { return aimDirection_; }
    void SetAim(const Vector3& origin, const Vector3& direction) {
        aimOrigin_ = origin;
        aimDirection_ = direction;
    }
    // The point its weapons' aimers turn towards.
    const Vector3& GetAimPoint() const { return aimPoint_; }
    void SetAimPoint(const Vector3& point) { aimPoint_ = point; }
    void SetAIRangeFactor(float factor) { aiRangeFactor_ = factor; }
    float GetAIRangeFactor() const { return aiRangeFactor_; }

    // Auto-aim of weapon channel 0 or 1: the aim target and the fallback
    // target (handle-checked: null once gone) and the relation to the aim
    // target (0 without one).
    void SetAutoAim(int32_t channel, GameObject* aimTarget, GameObject* fallback, int32_t relation);
    GameObject* GetAutoAimTarget(int32_t channel);
    GameObject* GetFallbackTarget(int32_t channel);
    int32_t GetAimTargetRelation(int32_t channel) const {
        return channel == 0 || channel == 1 ? aimRelations_[channel] : 0;
    }

    // Contact and target.
    void SetLastContact(GameObject* object);
    // The object while its handle holds and it is alive, else null.
    GameObject* GetLastContact();
    GameObject* GetTarget();
    void SetTarget(GameObject* object);
    void ClearTarget();
    // The lock class the seat's target is kept by (its weapon's, copied each frame; 0: none).
    void SetLockMode(uint32_t mode) { lockMode_ = mode; }
    uint32_t GetLockMode() const { return lockMode_; }

    // The local-presentation test: not networked, or the client view, or a shared world this machine takes part in.
    static bool PresentsLocalPlayers();

    // The incoming-missile warning of this seat, written by the missiles
    // homing on its object: the nearest one held by handle (null once gone).
    struct IncomingMissile {
        static constexpr float kIncoming = 2.0f;
        float state = 0.0f;   // kIncoming: a missile is incoming; 0: clear
        float time = 0.0f;    // mission time of the last update
        KtlHandleRef<KtlHandled> nearestMissile;
        float nearestDistance = FLT_MAX;
    };
    IncomingMissile& GetIncomingMissile() { return incomingMissile_; }
    const IncomingMissile& GetIncomingMissile() const { return incomingMissile_; }

    // Seat values the network carries beside the inputs: the four control axes (strafe, forward, yaw, pitch as
    // set), the look overrides, the speed input (0 slow .. 1 fast), aim values 3 and 4, the seat flag, the two
    // owner-only flags and the second target kept beside the target.
    float GetControlAxis(int32_t i) const;
    void SetControlAxis(int32_t i, float value);
    float GetOverrideYaw() const { return overrideYaw_; }
    float GetOverridePitch() const { return overridePitch_; }
    float GetSpeedInput() const { return speedInput_; }
    void SetSpeedInput(float value) { speedInput_ = value; }
    float GetAimValue(int32_t i) const { return i == 0 || i == 1 ? aimValues_[i] : 0.0f; }
    void SetAimValue(int32_t i, float value) {
        if (i == 0 || i == 1) aimValues_[i] = value;
    }
    uint8_t GetSeatFlag() const { return seatFlag_; }
    void SetSeatFlag(uint8_t flag) { seatFlag_ = flag; }
    bool GetOwnerFlag(int32_t i) const { return i == 0 ? flagA_ : flagB_; }
    void SetOwnerFlag(int32_t i, bool on) { (i == 0 ? flagA_ : flagB_) = on; }
    KtlHandleRef<GameObject>& SecondTarget() { return secondTarget_; }

private:
    // Kind 4 counts as 1 while it occupies itself, else as 2.
    int32_t EffectiveKind() const;
    // Pilot repair bonus of the occupant in seat entity `seat` (sign +1 or -1).
    void ApplyPilotBonus(GameObject* seat, Controllable* occupant, float sign);
    void ForEachWeapon(void (*f)(Weapon*));

    uint32_t inputs_[kInputCount] = {};
    float moveAxes_[2] = {};
    float yawInput_ = 0.0f;
    float pitchInput_ = 0.0f;
    float analogValues_[2] = {};
    int32_t activeWeaponChannel_ = 0;
    AIThread aiThread_{this};
    SeatLink seatLink_;
    Controller* controller_ = nullptr;
    Character* character_ = nullptr;
    Controllable* occupant_ = nullptr;
    int32_t playerIndex_;
    int32_t lastPlayerIndex_;
    Vector3 aimOrigin_{0, 0, 0};
    Vector3 aimDirection_{0, 0, 0};
    Vector3 aimPoint_{0, 0, 0};
    float lookHoldTimers_[2] = {};
    bool aiThreadActive_ = false;
    bool flagA_ = false;
    bool flagB_ = false;
    bool seatedMarker_ = false;
    uint32_t seatedValue_ = 0;
    uint32_t wordA_ = 0;
    float aiRangeFactor_ = 1.0f;
    KtlHandleRef<GameObject> lastContact_;
    uint32_t contactWords_[3] = {};
    float trackedValue_ = FLT_MAX;
    float overrideYaw_ = kNoOverride;
    float overridePitch_ = kNoOverride;
    uint32_t overrideWords_[2] = {};
    uint32_t wordAfterOverrides_ = 0;
    uint32_t unsetWord_ = 0;
    KtlHandleRef<GameObject> target_;
    uint32_t lockMode_ = 0;
    int32_t controlKind_ = kControlSeat;
    struct AimRay {
        Vector3 origin{0, 0, 0};
        Vector3 direction{0, 0, 0};
        uint8_t flag = 0;
    } aimRay_;
    KtlHandleRef<GameObject> aimTargets_[2];
    KtlHandleRef<GameObject> fallbackTargets_[2];
    int32_t aimRelations_[2] = {};
    IncomingMissile incomingMissile_;
    float speedInput_ = 0.0f;
    float aimValues_[2] = {};
    uint8_t seatFlag_ = 0;
    KtlHandleRef<GameObject> secondTarget_;
};

// The vehicle whose seat the object's character sits in, else the object; null for null.
GameObject* GetVehicleOrSelf(GameObject* object);
