// Unit controllers, agents and difficulty: think rates, the per-frame
// update, the command kinds' states, messages and the AI levels.
#include "Source/ai/AIObjectWorldTest.h"
#include "support/ObjectWorldTest.h"

#include <memory>
#include <vector>

#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/AlertLevel.h"
#include "Source/ai/ClaimRegistry.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitFlyController.h"
#include "Source/ai/UnitMobileController.h"
#include "Source/ai/UnitStationaryController.h"
#include "Source/control/CameraServices.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/objects/SpaceAssault.h"
#include "Source/objects/Team.h"
#include "Source/posts/FlagItem.h"
#include "Source/objects/TestControllable.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponInvisibility.h"

namespace {

// An object whose class answers to one more type name.
class UnitControl : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        SetupAI();
    }
    // Controllers are cleared while units and objects still exist, then units go before the
    // objects they point at, and the AI is cleaned up last. Difficulty is shared between tests, so
    // it is reset too.
    void ReleaseTestObjects() override {
        for (auto& c : units_) c->ClearController();
        units_.clear();
        objects_.clear();
        CleanupAI();
        AIDifficulty::Reset();
    }
    // A unit of `kind` on team 1 with a controller of type C.
    template <class C>
    C* Add(const char* kind = "EntitySoldier") {
        // Objects and units are added in step, so equal indices belong together and
        // objects_.back() is the body of the unit added last. The tests below rely on both.
        objects_.push_back(std::make_unique<KindObject>(cls.get(), HashName(kind)));
        objects_.back()->SetTeam(1);
        auto c = std::make_unique<TestControllable>();
        c->entity = objects_.back().get();
        auto* ai = new (std::nothrow) C(c.get());
        EXPECT_NE(ai, nullptr);
        c->SetController(ai, true);
        units_.push_back(std::move(c));
        return ai;
    }
    static UnitCommand Command(int32_t kind) {
        UnitCommand c;
        UnitCommand::Init(c, kind, Vector3(0, 0, 0), nullptr, nullptr);
        return c;
    }
    // Returns a text even without an agent, so string comparisons never receive a null pointer.
    static const char* AgentName(UnitController* u) { return u->GetAgent() ? u->GetAgent()->GetTypeName() : "none"; }

    std::vector<std::unique_ptr<KindObject>> objects_;
    std::vector<std::unique_ptr<TestControllable>> units_;
};

TEST_F(UnitControl, ThinkIntervalsFollowTheAILevelAndTheAgentsFactor) {
    // Indexed by AI level: a higher level thinks more often, from every 4 s at level 0 to four
    // times a second at level 4.
    const float expected[5] = {4.0f, 3.0f, 2.0f, 1.0f, 0.25f};
    for (int level = 0; level <= 4; ++level) EXPECT_FLOAT_EQ(UnitController::GetThinkInterval(level), expected[level]);
    UnitMobileController* ai = Add<UnitMobileController>();
    ai->SetCommand(Command(UnitCommand::kWait));
    ai->Think(10.0f);
    EXPECT_STREQ(AgentName(ai), "UnitWaitAgent");
    const float interval = UnitController::GetThinkInterval(ai->GetAILevel());
    // The wait agent's factor is 1, so the next think comes exactly one interval after the time
    // passed in.
    EXPECT_FLOAT_EQ(ai->GetNextThinkTime(), 10.0f + interval);
    // An inactive unit thinks again only 100000 s later.
    objects_.back()->MarkRemoved();
    ai->Think(20.0f);
    EXPECT_FLOAT_EQ(ai->GetNextThinkTime(), 20.0f + UnitController::kInactiveThinkDelay);
}

// A soldier with a cloak and a rifle.
struct CloakedUnit : TestControllable {
    int32_t GetWeaponCount() const override { return 2; }
    // The cloak sits in slot 1, which is the pending weapon the test expects when the soldier
    // cloaks. Other indices give null.
    Weapon* GetWeapon(int32_t i) override { return i == 0 ? &rifle : (i == 1 ? &cloak : nullptr); }
    Weapon rifle;
    WeaponInvisibility cloak;
};

TEST_F(UnitControl, AThinkStartsFromClearedInputsAndCloaksASoldierNothingThreatens) {
    struct Case {
        const char* kind;
        bool cloaks;
    } cases[] = {{"EntitySoldier", true}, {"EntityHover", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        objects_.push_back(std::make_unique<KindObject>(cls.get(), HashName(k.kind)));
        auto c = std::make_unique<CloakedUnit>();
        c->entity = objects_.back().get();
        auto* ai = new (std::nothrow) UnitMobileController(c.get());
        c->SetController(ai, true);
        // Stale inputs are planted before the think, so finding zeros afterwards proves that the
        // think cleared them.
        c->SetMoveAxes(0.5f, 1.0f);
        c->SetLookInput(0.2f, 0.1f);
        ai->GetControl().MoveTo(Vector3(30, 0, 0));
        ai->Think(10.0f);
        EXPECT_EQ(c->GetStrafeAxis(), 0.0f);
        EXPECT_EQ(c->GetForwardAxis(), 0.0f);
        EXPECT_TRUE(ai->GetControl().IsNavigating()) << "clearing the inputs leaves the navigation running";
        // 1 is the cloak's slot and -1 means that no weapon change is pending. Both kinds carry
        // the same weapons, so only the kind of the body decides.
        EXPECT_EQ(ai->GetControl().GetPendingWeapon(), k.cloaks ? 1 : -1);
        EXPECT_EQ(ai->GetControl().WantsFire(), k.cloaks);
        // Handed to the fixture only now, so that its teardown clears the controller before the
        // unit is destroyed.
        units_.push_back(std::move(c));
    }
}

TEST_F(UnitControl, FullUpdatesRunEveryFifthThirdOrEveryFrameByLevel) {
    // Fifteen frames divide evenly by both 5 and 3, which gives 15 / 5 = 3, 15 / 3 = 5 and 15 full
    // updates. The remaining 12, 10 or 0 frames only steer.
    struct Case {
        int32_t level;
        uint32_t full;
    } cases[] = {{0, 3}, {1, 3}, {2, 5}, {3, 15}, {4, 15}};
    for (const Case& c : cases) {
        UnitMobileController* ai = Add<UnitMobileController>();
        ai->SetAILevel(c.level);
        for (int i = 0; i < 15; ++i) ai->Update(1.0f / 30.0f);
        EXPECT_EQ(ai->GetControl().GetFullUpdates(), c.full) << "level " << c.level;
        EXPECT_EQ(ai->GetControl().GetSteerOnlyUpdates(), 15u - c.full) << "level " << c.level;
    }
}

TEST_F(UnitControl, AFlyersFirstMissionCommandWaitsFourSeconds) {
    UnitFlyController* ai = Add<UnitFlyController>("EntityFlyer");
    ASSERT_TRUE(ai->IsStartWaitSet());
    ai->SetCommand(Command(UnitCommand::kDeathmatch));
    SetMissionTimeForTests(1.0f);
    ai->Step(0.1f, false);
    EXPECT_EQ(ai->GetState(), UnitController::kStateWaitSecondary);
    // The wait's length is carried as thousandths of a second plus one: 4 s gives 4001 here, and a
    // message of 2.0 gives 2001 in a later test.
    EXPECT_EQ(ai->GetCurrentCommand().parameter, 4001);
    EXPECT_STREQ(AgentName(ai), "UnitWaitSecondaryAgent");
    // The wait began at 1.0 and lasts 4 s, so it still holds at 4.5 and is over by 5.5.
    SetMissionTimeForTests(4.5f);
    ai->Step(0.1f, false);
    EXPECT_EQ(ai->GetState(), UnitController::kStateWaitSecondary);
    SetMissionTimeForTests(5.5f);
    ai->Step(0.1f, false);   // the wait ends and the mission command flies at once
    EXPECT_EQ(ai->GetState(), UnitController::kStateFly);
    EXPECT_EQ(ai->GetCurrentCommand().kind, UnitCommand::kDeathmatch);
    // A later mission command keeps the running flying agent.
    UnitAgent* flying = ai->GetAgent();
    ai->SetCommand(Command(UnitCommand::kDestroy));
    ai->Step(0.1f, false);
    // Comparing the pointer shows that the agent was kept, where comparing the state alone would
    // also pass for a new agent of the same kind.
    EXPECT_EQ(ai->GetAgent(), flying);
    SetMissionTimeForTests(-1.0f);
}

TEST_F(UnitControl, AFlyerWaitingToStartLeavesAtOnceWhenBlastedShotAtOrToldToAttack) {
    // Kinds 2 and 3 end the wait although they are answered with 0, so the answer alone does not
    // tell whether the flyer reacted.
    const struct {
        int32_t kind;
        int answer;
    } cases[] = {{2, 0}, {3, 0}, {6, 1}};
    for (const auto& c : cases) {
        UnitFlyController* ai = Add<UnitFlyController>("EntityFlyer");
        ai->SetCommand(Command(UnitCommand::kDeathmatch));
        SetMissionTimeForTests(1.0f);
        ai->Step(0.1f, false);
        ASSERT_STREQ(AgentName(ai), "UnitWaitSecondaryAgent");
        UnitMessage m;
        UnitMessage::Init(m, c.kind);
        EXPECT_EQ(ai->HandleMessage(m), c.answer) << c.kind;
        // Only 0.2 s have passed and the wait would run until 5.0, so reaching the flying state
        // must be the message's doing.
        SetMissionTimeForTests(1.2f);
        ai->Step(0.1f, false);
        ai->Step(0.1f, false);
        EXPECT_EQ(ai->GetState(), UnitController::kStateFly) << "kind " << c.kind << ": no 4 s wait";
    }
    SetMissionTimeForTests(-1.0f);
}

TEST_F(UnitControl, EachControllerMapsCommandKindsToItsStates) {
    // A state of 0 means that the controller has no state for the kind. The stationary controller
    // turns the mission kinds, mobile states 10 to 13, into its waiting state 1, while kinds that
    // need movement, such as follow and hold, give it 0.
    struct Case {
        int32_t kind;
        int32_t mobile, stationary;
    } cases[] = {
        {UnitCommand::kWait, 1, 1},       {UnitCommand::kCombat, 2, 2},     {UnitCommand::kTimedWait, 3, 0},
        {UnitCommand::kLeaveVehicle, 5, 5}, {UnitCommand::kCompanion, 0, 0}, {UnitCommand::kRandom, 8, 0},
        {UnitCommand::kFlagOffence, 10, 1}, {UnitCommand::kDeathmatch, 11, 1}, {UnitCommand::kDefend, 12, 1},
        {UnitCommand::kDestroy, 13, 1},   {UnitCommand::kFollow, 14, 0},    {UnitCommand::kHold, 15, 0},
    };
    for (const Case& c : cases) {
        UnitMobileController* mobile = Add<UnitMobileController>();
        UnitStationaryController* seat = Add<UnitStationaryController>("MountedTurret");
        mobile->SetCommand(Command(c.kind));
        seat->SetCommand(Command(c.kind));
        mobile->Step(0.1f, false);
        seat->Step(0.1f, false);
        EXPECT_EQ(mobile->GetState(), c.mobile) << "kind " << c.kind;
        EXPECT_EQ(seat->GetState(), c.stationary) << "kind " << c.kind;
        // An agent exists exactly when the kind led to a state other than 0.
        EXPECT_EQ(mobile->GetAgent() != nullptr, c.mobile != 0) << "kind " << c.kind;
    }
}

TEST_F(UnitControl, OfTwoMessagesInOneThinkTheSecondsCommandIsIgnored) {
    UnitMobileController* ai = Add<UnitMobileController>();
    ai->SetCommand(Command(UnitCommand::kWait));
    ai->Step(0.1f, false);
    UnitMessage first, second;
    UnitMessage::InitWithValue(first, 4, 2.0f, 0);
    UnitMessage::InitWithValue(second, 4, 7.0f, 0);
    EXPECT_EQ(ai->HandleMessage(first), 1);
    // Answered with 1 although its command is dropped: the front of the queue was already replaced
    // by the first message, and until a step takes that command a second push to the front is
    // ignored.
    EXPECT_EQ(ai->HandleMessage(second), 1);
    ASSERT_EQ(ai->GetCommandCount(), 2);
    // 2001 comes from the first message's 2.0; had the second one won, its 7.0 would show instead.
    EXPECT_EQ(ai->GetQueuedCommand(0).parameter, 2001);
    EXPECT_EQ(ai->GetQueuedCommand(1).kind, UnitCommand::kWait) << "the interrupted command resumes";
    // Starts the timed wait and clears the replaced mark, so a later message can change the front
    // again.
    ai->Step(0.1f, false);
    EXPECT_STREQ(AgentName(ai), "UnitWaitSecondaryAgent");
    // The timed wait takes no commands: a message's command replaces it.
    UnitMessage roam;
    UnitMessage::Init(roam, 7);
    EXPECT_EQ(ai->HandleMessage(roam), 1);
    EXPECT_EQ(ai->GetQueuedCommand(0).kind, UnitCommand::kRandom);
    // Only the original wait is left behind the new command. The interrupted timed wait is not put
    // back, unlike the plain wait before it.
    EXPECT_EQ(ai->GetQueuedCommand(1).kind, UnitCommand::kWait);
    // Without an agent nothing is answered.
    UnitMobileController* idle = Add<UnitMobileController>();
    EXPECT_EQ(idle->HandleMessage(roam), 0);
    EXPECT_EQ(idle->GetCommandCount(), 0);
}

// A vehicle of a given maximum speed with one seat.
class OfferingVehicle : public KindObject {
public:
    // Links its own seat into the vehicle's seat list. The maximum speed is what sets a vehicle
    // apart from a turret in the cases below: a speed of 0 makes it a turret.
    OfferingVehicle(GameObjectClass* cls, float speed) : KindObject(cls, HashName("EntityHover")), speed_(speed) {
        GetSeatList().InsertTail(&seat.GetSeatLink(), static_cast<Controllable*>(&seat));
        seat.entity = this;
    }
    // Members are destroyed before the base class, so the seat has to leave the base's list here,
    // while both still exist.
    ~OfferingVehicle() override { GetSeatList().Remove(&seat.GetSeatLink()); }
    float GetMaxSpeed() const override { return speed_; }
    TestControllable seat;

private:
    float speed_;
};

// A soldier that may board any vehicle.
struct BoardingUnit : TestControllable {
    bool CanBoardVehicle(GameObject*) override { return true; }
};

TEST_F(UnitControl, ASeatOfferIsTakenByASoldierWhenTheSeatIsWorthIt) {
    EntitySoldierClass soldierRoot(HashName("soldier"));
    std::unique_ptr<EntityClass> engineer(soldierRoot.CreateDerivedClass(HashName("tst_engineer")));
    ASSERT_TRUE(engineer->SetProperty(0x54a7aedfu, "repair"));   // class kind 2
    // At mission time 10, a hold until 30 still keeps the soldier off vehicles, while 0 is long
    // past. The turret cases differ in the setting and the class: with turrets kept, a plain
    // soldier accepts and an engineer refuses; without it, a turret that reaches nothing useful is
    // refused.
    struct Case {
        const char* what;
        const char* kind;
        GameObjectClass* unitClass;
        float vehicleSpeed;
        bool stayInTurrets;
        float holdUntil;
        int answer;
    } cases[] = {
        {"a soldier offered a moving vehicle", "EntitySoldier", nullptr, 10.0f, false, 0.0f, 1},
        {"a hover's driver is no soldier", "EntityHover", nullptr, 10.0f, false, 0.0f, 0},
        {"a soldier told to keep off vehicles for a while", "EntitySoldier", nullptr, 10.0f, false, 30.0f, 0},
        {"a soldier offered a turret while turrets are kept", "EntitySoldier", nullptr, 0.0f, true, 0.0f, 1},
        {"an engineer offered a turret while turrets are kept", "EntitySoldier",
         static_cast<EntitySoldierClass*>(engineer.get()), 0.0f, true, 0.0f, 0},
        {"a turret whose weapons reach nothing the soldier is after", "EntitySoldier", nullptr, 0.0f, false, 0.0f, 0},
    };
    SetMissionTimeForTests(10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetupAI();   // clears the claims and the stay-in-turrets setting
        SetStayInTurrets(c.stayInTurrets);
        objects_.push_back(std::make_unique<KindObject>(c.unitClass != nullptr ? c.unitClass : cls.get(),
                                                        HashName(c.kind)));
        objects_.back()->SetTeam(1);
        auto unit = std::make_unique<BoardingUnit>();
        unit->entity = objects_.back().get();
        Character* character = Character::TakeFreeRecord();
        ASSERT_NE(character, nullptr);
        character->Setup(1, u"unit", -1);
        character->SetVehicleHoldTime(c.holdUntil);
        unit->SetCharacter(character);
        auto* ai = new (std::nothrow) UnitMobileController(unit.get());
        unit->SetController(ai, true);
        ai->SetCommand(Command(UnitCommand::kWait));
        // The offer is answered by an agent, so the wait command has to be started before the
        // message is sent.
        ai->Step(0.1f, false);
        OfferingVehicle vehicle(cls.get(), c.vehicleSpeed);
        UnitMessage offer;
        UnitMessage::Init(offer, 1, &vehicle);
        EXPECT_EQ(ai->HandleMessage(offer), c.answer);
        // The seat is claimed for the soldier exactly when the offer is accepted; a refusal must
        // leave no claim that would keep others away.
        EXPECT_EQ(ClaimRegistry::Has(objects_.back().get(), &vehicle, ClaimRegistry::kSeat), c.answer == 1);
        if (c.answer == 1) {
            ASSERT_GE(ai->GetCommandCount(), 1);
            EXPECT_EQ(ai->GetQueuedCommand(0).kind, UnitCommand::kBoard);
            // -1 marks a boarding without a chatter call to refer to.
            EXPECT_EQ(ai->GetQueuedCommand(0).parameter, -1);
        }
        // The vehicle, the controller and the unit all end with this iteration, so controller and
        // character are detached and the AI is cleaned up while the vehicle still exists.
        unit->ClearController();
        unit->SetCharacter(nullptr);
        CleanupAI();
    }
    SetupAI();
}

TEST_F(UnitControl, RememberedObjectsAreAtMostEight) {
    UnitMobileController* ai = Add<UnitMobileController>();
    // The same object is passed nine times, so repeats each take a place. The ninth is dropped,
    // which makes 7 the last valid index and 8 give null.
    for (int i = 0; i < 9; ++i) ai->RememberObject(objects_.back().get());
    EXPECT_EQ(ai->GetRememberedCount(), UnitController::kRemembered);
    EXPECT_EQ(ai->GetRememberedObject(8), nullptr);
    EXPECT_EQ(ai->GetRememberedObject(7), objects_.back().get());
}

TEST_F(UnitControl, DifficultyLevelsFactorsAndBalance) {
    AIDifficulty::Reset();
    AIDifficulty::SetIndex(2);
    EXPECT_EQ(AIDifficulty::GetLevel(AIDifficulty::kFriendly, true), 11);
    EXPECT_EQ(AIDifficulty::GetLevel(AIDifficulty::kEnemy, true), 14);
    // The factor is (level - 1) / 19, so level 11 gives 10/19, and level 1 would give 0 and level
    // 20 exactly 1.
    EXPECT_FLOAT_EQ(AIDifficulty::GetFactor(AIDifficulty::kFriendly, true), 10.0f / 19.0f);
    EXPECT_FLOAT_EQ(AIDifficulty::GetFactor(AIDifficulty::kEnemy, true), 13.0f / 19.0f);
    // Adds offsets to the levels of index 2: the friendly 11 - 20 = -9 is raised to 1, and the
    // enemy 14 + 9 = 23. The second argument of GetLevel chooses whether the result is capped at
    // 20.
    AIDifficulty::SetOverride(-20, 9, 2);
    EXPECT_EQ(AIDifficulty::GetLevel(AIDifficulty::kFriendly, false), 1) << "0 or below becomes 1";
    EXPECT_EQ(AIDifficulty::GetLevel(AIDifficulty::kEnemy, false), 23);
    EXPECT_EQ(AIDifficulty::GetLevel(AIDifficulty::kEnemy, true), 20);
    // Without the cap the factor may exceed 1, so code that scales by it must not take 1 as its
    // upper end.
    EXPECT_FLOAT_EQ(AIDifficulty::GetFactor(AIDifficulty::kEnemy, false), 22.0f / 19.0f);
    AIDifficulty::SetOverride(0, 0, 7);   // ignored
    // 35 points ahead in mode 1 (threshold 20, divisor 10): one level each way.
    const int32_t v = AIDifficulty::BalanceStep(35, 20, 10);
    // The lead past the threshold is divided and the fraction dropped: (35 - 20) / 10 = 1.5 gives
    // 1. A deficit mirrors this with a negative sign, and a lead equal to the threshold gives 0.
    EXPECT_EQ(v, 1);
    EXPECT_EQ(std::clamp(-v, -4, 4), -1);
    EXPECT_EQ(AIDifficulty::BalanceStep(-35, 20, 10), -1);
    EXPECT_EQ(AIDifficulty::BalanceStep(15, 15, 10), 0);
    // A unit's level is its side's plus its agent's kind-21 answer (0 for the base agent).
    AIDifficulty::Reset();
    UnitMobileController* ai = Add<UnitMobileController>();
    ai->SetCommand(Command(UnitCommand::kWait));
    ai->Step(0.1f, false);
    // The unit is on team 1 and no player is on its side in this test, so it is rated with the
    // enemy level.
    EXPECT_EQ(AIDifficulty::GetLevel(ai, true), AIDifficulty::GetLevel(AIDifficulty::kEnemy, true));
    // The delay shrinks from 2 s as the enemy factor grows: at 13/19 about 0.63 s are left.
    EXPECT_FLOAT_EQ(AIParam::Get(AIParam::BlastWarnDelay, nullptr), 2.0f - 2.0f * 13.0f / 19.0f);
}

TEST_F(UnitControl, BalanceModesFollowTheGameTypeAndSpaceAssaultLosesAnUnseenFlyer) {
    CreateTeams();
    GameObject::SetTeamRelation(1, 2, -1);
    GameObject::SetTeamRelation(2, 1, -1);
    GameObject::SetTeamRelation(1, 1, 1);
    GameObject::SetTeamRelation(2, 2, 1);
    AIDifficulty::Reset();
    // A flag game type takes precedence over space assault: type 1 gives mode 3 and type 2 gives 0
    // even with it enabled. Only with type 0 does space assault decide, between mode 1 and mode 2.
    struct Case {
        int32_t flagType;
        bool spaceAssault;
        int32_t mode;
    } cases[] = {{1, true, 3}, {2, true, 0}, {3, false, 0}, {0, true, 1}, {0, false, 2}};
    for (const Case& c : cases) {
        FlagItem::SetGameType(c.flagType);
        SpaceAssault::Get().Enable(c.spaceAssault);
        AIDifficulty::UpdateBalance();
        EXPECT_EQ(AIDifficulty::GetBalanceMode(), c.mode) << c.flagType << " " << c.spaceAssault;
    }
    FlagItem::SetGameType(0);
    // Two AI flyers, one a side, out of every camera's view: once past 30 s one of them is lost to the other.
    UnitFlyController* a = Add<UnitFlyController>("EntityFlyer");
    UnitFlyController* b = Add<UnitFlyController>("EntityFlyer");
    (void)a;
    // Units are added on team 1, so the second flyer is moved to team 2. The disguise teams are
    // set to match, so each flyer also appears to be on its real side.
    objects_.back()->SetTeam(2);
    objects_.back()->SetDisguiseTeam(2);
    objects_.front()->SetDisguiseTeam(1);
    (void)b;
    for (int i = 0; i < 2; ++i) Place(objects_[i].get(), Vector3(5000.0f, 0, 100.0f * float(i)));
    ASSERT_FALSE(IsPointInAnyCameraView(Vector3(5000, 0, 0), 100.0f, 3000.0f)) << "beyond every camera";
    SetMissionTimeForTests(20.0f);
    AIDifficulty::RunSpaceAssaultEvents();
    EXPECT_TRUE(objects_[0]->IsAlive() && objects_[1]->IsAlive()) << "not in the first 30 s";
    SetMissionTimeForTests(1000.0f);
    AIDifficulty::RunSpaceAssaultEvents();
    // Comparing the two flags for inequality accepts either flyer as the loser, because the
    // outcome is not fixed.
    EXPECT_NE(objects_[0]->IsAlive(), objects_[1]->IsAlive()) << "exactly one is lost";
    // The mode is shared by the whole program, so it is switched off again before the teams are
    // destroyed.
    SpaceAssault::Get().Enable(false);
    DestroyTeams();
}

TEST_F(UnitControl, AlertLevelsClampRiseAroundAndDecay) {
    Character* a = Character::TakeFreeRecord();
    Character* b = Character::TakeFreeRecord();
    a->Setup(1, u"a", -1);
    b->Setup(2, u"b", -1);
    a->SetAlertLevel(0.95f);
    AlertLevel::Add(a, 0.2f);
    // 0.95 + 0.2 = 1.15 is held at 1.
    EXPECT_FLOAT_EQ(a->GetAlertLevel(), 1.0f);
    a->SetAlertLevel(0.4f);
    EXPECT_EQ(AlertLevel::GetBand(a), 1);
    AlertLevel::AddScaled(a, 7.0f);   // clamped to 1, times 0.1
    // The 7 counts as 1 and adds 0.1, so 0.4 becomes 0.5. Unclamped it would have added 0.7 and
    // ended at the upper limit.
    EXPECT_FLOAT_EQ(a->GetAlertLevel(), 0.5f);
    // Two units 10 m apart: a death near b raises b by the foe's 0.03.
    UnitMobileController* ua = Add<UnitMobileController>();
    UnitMobileController* ub = Add<UnitMobileController>();
    (void)ua;
    (void)ub;
    units_[0]->SetCharacter(a);
    // Character and unit are linked both ways, since the level is kept on the character while its
    // surroundings are found from the unit's position.
    a->SetUnit(units_[0].get());
    units_[1]->SetCharacter(b);
    b->SetUnit(units_[1].get());
    Matrix4 m = Matrix4::Identity();
    m.m[3][0] = 10.0f;
    objects_[1]->SetMatrix(m);
    GameObject::SetTeamRelation(1, 2, -1);
    b->SetAlertLevel(0.0f);
    AlertLevel::RaiseAround(a);
    // The character at the centre gains 0.2 on its 0.5, far more than the 0.03 of the foe standing
    // 10 m away.
    EXPECT_FLOAT_EQ(a->GetAlertLevel(), 0.7f);
    EXPECT_FLOAT_EQ(b->GetAlertLevel(), 0.03f);
    // A think's decay: 10 s at full health, standing: 0.4; hostile b nearby gains 0.05.
    a->SetAlertLevel(0.5f);
    AlertLevel::Update(a, 10.0f);
    // 0.5 - 0.4 = 0.1, and b goes from 0.03 to 0.08. The comparison allows a small error for
    // rounding in the sums.
    EXPECT_NEAR(a->GetAlertLevel(), 0.1f, 1e-5f);
    EXPECT_NEAR(b->GetAlertLevel(), 0.08f, 1e-5f);
    // The character records outlive the units, so their pointers are cleared before the fixture
    // destroys them.
    a->SetUnit(nullptr);
    b->SetUnit(nullptr);
}

}  // namespace
