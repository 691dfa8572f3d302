// UnitController: the controller of a computer-controlled unit. It keeps
// the unit's command queue (its CommandFsm: the current command's kind
// picks the state, and entering a state makes that state's agent), thinks
// at a rate set by its AI level (0.25 s near a human player up to 4 s far
// away, times the agent's factor) and runs the AI unit control each frame.
// UnitMobileController, UnitFlyController and UnitStationaryController map
// commands to states; controllers come from the pool "UnitController".
//
//   if (UnitController* ai = UnitController::Cast(c)) ai->SetCommand(order);
//   ai->Think(GetMissionTime());   // UpdateControllers, when due
//   int answer = ai->HandleMessage(message);
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Source/ai/AIUnitControl.h"
#include "Source/ai/CommandFsm.h"
#include "Source/ai/UnitMessage.h"
#include "Source/ai/UnitThreats.h"
#include "Source/control/Controller.h"
#include "base/KtlHandleRef.h"
#include "base/KtlHandled.h"

class Character;
class GameObject;
class MemoryPool;
class UnitAgent;

class UnitController : public Controller, public CommandFsm, public KtlHandled {
public:
    static constexpr uint32_t kTypeId = HashName("UnitController");
    static constexpr int32_t kRemembered = 8;
    // Agent states (the command kinds' states of the subclasses).
    enum AgentState : int32_t {
        kStateWait = 1,
        kStateCombat = 2,
        kStateWaitSecondary = 3,
        kStateBoard = 4,
        kStateUnBoard = 5,
        kStateFly = 6,
        kStateRandom = 8,
        kStateTrooper = 9,
        kStateFlagOffence = 10,
        kStateDeathmatch = 11,
        kStateDefend = 12,
        kStateDestroy = 13,
        kStateFollow = 14,
        kStateHold = 15,
    };
    static constexpr float kInactiveThinkDelay = 100000.0f;
    static constexpr float kStartWaitSeconds = 4.0f;

    explicit UnitController(Controllable* controllable);
    ~UnitController() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Controller::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitController"; }
    // The agent finishes, then the command machine.
    void OnDetach() override;

    // The controller when it is a UnitController, else null.
    static UnitController* Cast(Controller* controller) {
        return controller != nullptr && controller->IsKindOf(kTypeId) ? static_cast<UnitController*>(controller)
                                                                      : nullptr;
    }
    static UnitController* Cast(Controllable* controllable);

    // Fsm: entering a state makes its agent, leaving deletes it, updating steps it.
    void EnterState() override { CreateAgent(); }
    void ExitState() override { DeleteAgent(); }
    void UpdateState(float dt) override { UpdateAgent(dt); }
    virtual void CreateAgent();
    virtual void DeleteAgent();
    virtual void UpdateAgent(float dt);
    // The plain controller maps no command to a state (the subclasses do).
    void StartCommand() override {}

    // One thinking step at mission time `now` (UpdateControllers, when due).
    virtual void Think(float now);
    // Every frame: the full control update every 1st, 3rd or 5th frame by AI level, else steering only.
    virtual void Update(float dt);
    // Hands the message to the agent (0 without one) and queues the command it filled in.
    virtual int HandleMessage(UnitMessage& message);
    int HandleMessage(int32_t kind);
    // The agent's answer without any effect on the queue (0 without agent).
    int AskAgent(UnitMessage& message);

    UnitAgent* GetAgent() const { return agent_; }
    AIUnitControl& GetControl() { return control_; }
    UnitCommand CopyCurrentCommand() const;
    bool IsInCombat() const { return GetCurrentCommand().kind == UnitCommand::kCombat; }
    bool IsAgentFinished() const;
    bool HasCommands() const { return GetCommandCount() > 0 || GetCurrentCommand().kind != UnitCommand::kEmpty; }
    UnitThreats& GetThreats() { return threats_; }
    GameObject* GetTargetObject();
    Vector3 GetTargetPosition();
    void SetTarget(GameObject* object);

    int32_t GetAILevel() const { return aiLevel_; }
    void SetAILevel(int32_t level) { aiLevel_ = level; }
    // The AI level from the human players' distance and views (at most every 0.5 s).
    void EvaluateAILevel(float now);
    // 4.0, 3.0, 2.0, 1.0, 0.25 s for levels 0 to 4.
    static float GetThinkInterval(int32_t level);
    Character* GetNearestHuman() const { return nearestHuman_; }
    Character* GetCommandingCharacter() const { return commander_; }
    void SetCommandingCharacter(Character* c) { commander_ = c; }
    bool IsStartWaitSet() const { return startWait_; }
    void ClearStartWait() { startWait_ = false; }
    bool IsStationaryBuilding() const { return stationaryBuilding_; }
    const Vector3& GetInitialFacing() const { return initialFacing_; }
    int32_t GetRandomNumber() const { return random_; }
    void SetRandomNumber(int32_t n) { random_ = n; }
    float GetLastThinkTime() const { return lastThink_; }

    // Remembered objects (at most 8; a stale one reads as null).
    void ClearRememberedObjects() { rememberedCount_ = 0; }
    void RememberObject(GameObject* object);
    GameObject* GetRememberedObject(int32_t index);
    int32_t GetRememberedCount() const { return rememberedCount_; }
    // The stuck probe of the unit's movement (a squared distance its shot travelled).
    void SetStuckProbe(float distanceSq);
    bool IsStuck();
    float GetStuckProbe() const { return stuckProbe_; }
    uint32_t GetStuckProbeCount() const { return stuckProbes_; }

    // The housekeeping's reports.
    void ClearRoundReport() { roundReport_ = false; }
    bool GetRoundReport() const { return roundReport_; }
    // A player's object near the unit this round.
    virtual void NotePlayer(GameObject*) {
        roundReport_ = true;
        ++playersNoted_;
    }
    uint32_t GetPlayersNoted() const { return playersNoted_; }
    // An object the unit touched or shot at: a hostile one is met (threat report type 2, message kind 5, the
    // answer yielded); otherwise the team relation is yielded.
    virtual int ReportObject(GameObject* object);
    // The look step: the enemies the unit could engage within their vision ranges, best first, queued for
    // sight checks (at most a few by AI level); sightings no longer in view become lost ones.
    void LookAround();
    // The vision queue without this unit's requests.
    void RemoveVisionRequests();
    GameObject* GetLastReported() const { return lastReported_; }
    uint32_t GetReportCount() const { return reports_; }
    // The last unit message handed over, as it came.
    const UnitMessage& GetLastMessage() const { return lastMessage_; }
    // Set when the unit control left a fire button down.
    void SetFired(bool on) { fired_ = on; }
    bool HasFired() const { return fired_; }
    uint32_t GetThinkCount() const { return thinks_; }
    uint32_t GetUpdateCount() const { return updates_; }

    // Pool "UnitController" (the largest controller class).
    static void* AllocateFromPool(size_t size) noexcept;
    static void FreeToPool(void* memory);
    static MemoryPool& GetPool();
    static uint32_t GetPoolInUse();

protected:
    void SetStationaryBuilding(bool on) { stationaryBuilding_ = on; }
    // The flight rule of the fly controller: a first mission command waits 4 s.
    void StartFlight();

private:
    void UseSpecialWeapons();
    void FireSpecialWeapon(int32_t index);

    float lastThink_ = 0.0f;
    int8_t countdown_ = 0;
    float accumulated_ = 0.0f;
    UnitAgent* agent_ = nullptr;
    AIUnitControl control_;
    UnitThreats threats_{this};
    int32_t aiLevel_ = 3;
    Character* nearestHuman_ = nullptr;
    float levelBase_ = -1.0f;
    Character* commander_ = nullptr;
    bool startWait_ = false;
    bool stationaryBuilding_ = false;
    bool fired_ = false;
    Vector3 initialFacing_{0.0f, 0.0f, 1.0f};
    int32_t random_ = 0;
    int32_t rememberedCount_ = 0;
    KtlHandleRef<GameObject> remembered_[kRemembered];
    float stuckProbe_ = 0.0f;
    Vector3 stuckPosition_{0.0f, 0.0f, 0.0f};
    float stuckTime_ = -100.0f;
    uint32_t stuckProbes_ = 0;
    bool roundReport_ = false;
    uint32_t playersNoted_ = 0;
    GameObject* lastReported_ = nullptr;
    uint32_t reports_ = 0;
    UnitMessage lastMessage_;
    uint32_t thinks_ = 0;
    uint32_t updates_ = 0;
};
