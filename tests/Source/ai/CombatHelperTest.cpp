// The combat helper on real soldiers: the attack pattern for the pair of
// kinds (the weighted pick by difficulty and clearance, a hover against a
// building), a flyer's evade order that ends at once, fire from close by
// that turns a bot to face a point 15 m off and then look round, and a bot
// that, told of an enemy, attacks it with its rifle and logs the attack.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "AICombatWorld.h"
#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AIWeaponChoice.h"
#include "Source/ai/NavigatorSlide.h"
#include "Source/ai/AiFireServices.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/CombatHelper.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitCombatAgent.h"
#include "Source/ai/UnitCommand.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Team.h"
#include "support/CapturedLog.h"

namespace {

using namespace ai_combat;

constexpr float kDeg = 3.14159265f / 180.0f;

// A hover or other object with the speeds it is given.
class FastObject : public KindObject {
public:
    // The choice of pattern depends on how fast a unit drives and strafes. Fixed answers here let
    // a test set the two speeds directly, without a real vehicle.
    FastObject(GameObjectClass* cls, const char* kind, float speed, float strafe)
        : KindObject(cls, kind), speed_(speed), strafe_(strafe) {}
    float GetMaxSpeed() const override { return speed_; }
    float GetMaxStrafeSpeed() const override { return strafe_; }

private:
    float speed_, strafe_;
};

// A test gives a controller an order or a message and then calls Tick. The agent that answers it
// is looked up only after that, because the controller takes it up in its next think. From there
// the tests read the helper's state through the agent.
class CombatHelperTest : public AICombatWorld {
protected:
    void SetUp() override {
        AICombatWorld::SetUp();
        Carry({rifle.get()});
    }
    void TearDown() override {
        // The difficulty, the dense-environment flag and the teams are global and outlive the
        // fixture, so a test that changes them would otherwise affect the tests after it.
        AIDifficulty::SetIndex(2);
        SetDenseEnvironment(false);
        DestroyTeams();   // made by a test that needs the team records
        AICombatWorld::TearDown();
    }
    // One frame of mission time: the soldiers' update, then every given unit thinks.
    void Tick(std::initializer_list<UnitController*> thinking) {
        // The clock moves first, so the soldiers' update and the thinks of one frame see the same
        // time. UnitController::Update is not called here; the tests that measure hits or the
        // distance slid call it after each Tick.
        SetMissionTimeForTests(GetMissionTime() + kDt);
        Frame();
        for (UnitController* u : thinking) u->Think(GetMissionTime());
    }
    // Returns null both for a controller without an agent and for one whose agent is of another
    // type, so the cast is made only after the type check.
    static UnitCombatAgent* CombatAgentOf(UnitController* u) {
        UnitAgent* a = u->GetAgent();
        return a != nullptr && a->IsKindOf(UnitCombatAgent::kTypeId) ? static_cast<UnitCombatAgent*>(a) : nullptr;
    }
    // A weapon of the class for a unit of any kind.
    Weapon* MakeWeapon(WeaponClass* c, Controllable* owner) {
        WeaponDesc d;
        d.owner = owner;
        d.clipCount = 4;
        Weapon* w = c->CreateWeapon(d);
        // The list owns the weapon and the caller only borrows the pointer. A test whose weapon
        // class is a local variable must take the weapon off the list before that class goes.
        made.emplace_back(w);
        return w;
    }
    struct WeaponDeleter {
        void operator()(Weapon* w) const { delete w; }
    };
    std::vector<std::unique_ptr<Weapon, WeaponDeleter>> made;
};

TEST_F(CombatHelperTest, TheWeightedPickFollowsTheDifficultyRowAndTheClearance) {
    struct Case {
        float clearance;
        bool ideal;
        std::vector<int32_t> patterns;   // for random numbers 0, 1, 2, ...
    };
    // The random number is taken modulo the sum of the weights. With 1, 1, 5, 1 the sum is 8: 0
    // gives pattern 2, 1 gives 3, 2 to 6 give 4, 7 gives 5, and 8 wraps round to 2. With three
    // equal weights, 3 wraps round to 2 already. In the last row the strafe takes the place of the
    // stand, so the random number no longer matters.
    const Case cases[] = {
        {12.5f, true, {2, 3, 4, 4, 4, 4, 4, 5, 2}},   // all four take part: weights 1, 1, 5, 1
        {7.5f, true, {2, 3, 5, 2}},                  // no circling below 10 m
        {4.0f, true, {2, 3, 2, 3}},                  // below 5 m only standing and strafing
        {4.0f, false, {3, 3, 3, 3}},                 // a stand outside the ideal band strafes
    };
    for (const Case& c : cases)
        for (size_t r = 0; r < c.patterns.size(); ++r)
            EXPECT_EQ(PickWeightedPattern(3, c.clearance, static_cast<int32_t>(r), 3, true, c.ideal), c.patterns[r])
                << c.clearance << " m, random " << r;
    // Difficulty 1 stands most (weights 3, 1, 1, 1); kind code 2 only stands, in band.
    EXPECT_EQ(PickWeightedPattern(1, 12.5f, 2, 3, true, true), 2);
    // The stand covers 0 to 2 of the six, so 2 is its last number and 3 the first that strafes.
    EXPECT_EQ(PickWeightedPattern(1, 12.5f, 3, 3, true, true), 3);
    // The number 5 would circle for kind code 3 at this difficulty and clearance, but kind code 2
    // has only the stand to pick. With the fifth argument false the same call yields 0 instead of
    // a pattern.
    EXPECT_EQ(PickWeightedPattern(3, 12.5f, 5, 2, true, true), 2);
    EXPECT_EQ(PickWeightedPattern(3, 12.5f, 5, 2, false, true), 0);
}

TEST_F(CombatHelperTest, ABotPicksItsPatternAgainstASoldierAndAHoverCirclesABuildingOffUrbanMaps) {
    AIDifficulty::SetIndex(3);
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* enemy = Bot(Vector3(0, 0, 30), 2, 2);
    ASSERT_NE(enemy, nullptr);
    Frame();
    // Fixes the number the pick uses; otherwise the expected pattern would change from run to run.
    AI(bot)->SetRandomNumber(1);
    int32_t pattern = 0;
    float value = -1.0f;
    bool found = false;
    ASSERT_TRUE(ChooseAttackPattern(bot, enemy, &pattern, &value, &found, false, false));
    EXPECT_TRUE(found);
    EXPECT_EQ(pattern, 3) << "random 1 of weights 1, 1: strafe";
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_TRUE(CanAttack(AI(bot), enemy));
    // Nothing to attack with a rifle on a turret kind; none without weapons.
    EXPECT_FALSE(CanAttack(AI(bot), Object("MountedTurret", Vector3(0, 0, 20), 2)));
    // A fast hover that strafes slowly circles a building off urban maps; in one it stands in band.
    objects.push_back(std::make_unique<FastObject>(cls.get(), "EntityHover", 20.0f, 3.0f));
    GameObject* hoverObject = objects.back().get();
    hoverObject->SetTeam(1);
    ArmedUnit* hover = Unit(hoverObject, nullptr);
    // The weapon needs its owner when it is created, so the unit is made first and gets the weapon
    // afterwards.
    hover->weapon = MakeWeapon(rifle.get(), hover);
    GameObject* building = Object("EntityBuilding", Vector3(0, 0, 30), 2, 5000.0f);
    ASSERT_TRUE(ChooseAttackPattern(hover, building, &pattern, &value, &found, false, false));
    EXPECT_EQ(pattern, 8);
    // Hover, building and weapon stay the same, so the change from pattern 8 to 2 comes from this
    // flag alone.
    SetDenseEnvironment(true);
    ASSERT_TRUE(ChooseAttackPattern(hover, building, &pattern, &value, &found, false, false));
    EXPECT_EQ(pattern, 2);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(CombatHelperTest, AWeaponsDamageEstimatesAreOneShotsDamageAndShieldDamageForTheTarget) {
    constexpr uint32_t kShieldScale = 0xD0545C72u;
    missile->SetProperty(kShieldScale, "3.5");
    missile->SetProperty(HashName("buildingscale"), "0.25");
    GameObject* flyerObject = Object("EntityFlyer", Vector3(0, 20, 0), 1);
    ArmedUnit* flyer = Unit(flyerObject, nullptr);
    flyer->weapon = MakeWeapon(launcher.get(), flyer);
    GameObject* person = Object("EntitySoldier", Vector3(0, 0, 40), 2);
    GameObject* system = Object("EntityBuilding", Vector3(0, 0, 80), 2, 20000.0f);
    // The category decides whether the building scale applies. The person has no such category set
    // here and takes the unscaled damage.
    system->SetDamageCategory(4);
    float damage = -1.0f, shield = -1.0f;
    // One shot does 2000. The shield figure is 2000 x 3.5 = 7000 for both targets, while the
    // damage to the system is 2000 x 0.25 = 500. The building scale must therefore stay out of the
    // shield figure.
    ASSERT_TRUE(EstimateWeaponDamage(flyer, flyer->weapon, person, &damage, &shield));
    EXPECT_FLOAT_EQ(damage, 2000.0f);
    EXPECT_FLOAT_EQ(shield, 7000.0f);
    ASSERT_TRUE(EstimateWeaponDamage(flyer, flyer->weapon, system, &damage, &shield));
    EXPECT_FLOAT_EQ(damage, 500.0f) << "the building category's scale";
    EXPECT_FLOAT_EQ(shield, 7000.0f);
    float d2 = 0.0f, s2 = 0.0f;
    // The same figures asked for by ordnance class instead of by weapon. They are compared
    // exactly, because the two ways must not drift apart.
    GetShotDamage(flyer, missile.get(), system, &d2, &s2);
    EXPECT_EQ(d2, damage);
    EXPECT_EQ(s2, shield);
    // Nothing to estimate: no weapon, no target, a weapon without ordnance.
    WeaponMeleeClass melee(HashName("tst_blade"));
    Weapon* blade = MakeWeapon(&melee, flyer);
    for (const Weapon* w : {static_cast<const Weapon*>(nullptr), static_cast<const Weapon*>(blade)}) {
        // Set to -1 before each call, so the zeros below show that a failing estimate clears both
        // results instead of leaving old values in them.
        damage = shield = -1.0f;
        EXPECT_FALSE(EstimateWeaponDamage(flyer, w, system, &damage, &shield));
        EXPECT_EQ(damage, 0.0f);
        EXPECT_EQ(shield, 0.0f);
    }
    // The shield result is left out here, so a null output pointer must be accepted too.
    EXPECT_FALSE(EstimateWeaponDamage(flyer, flyer->weapon, nullptr, &damage, nullptr));
    made.pop_back();   // before the class it was made of
}

TEST_F(CombatHelperTest, AFlyerToldToEvadeFinishesAtOnce) {
    GameObject* flyerObject = Object("EntityFlyer", Vector3(0, 20, 0), 1);
    ArmedUnit* flyer = Unit(flyerObject, nullptr);
    flyer->weapon = MakeWeapon(rifle.get(), flyer);
    auto* ai = new UnitController(flyer);
    flyer->SetController(ai, true);
    UnitCommand evade;
    UnitCommand::InitCombatAt(evade, 2, Vector3(5, 20, 0), 1);
    // The controller's agent for the order ends in its first think ...
    ai->SetCommand(evade);
    ai->Think(GetMissionTime());
    // Both outcomes count as ended: the controller may have dropped the agent already or may still
    // hold it as finished.
    EXPECT_TRUE(ai->GetAgent() == nullptr || ai->IsAgentFinished());
    // ... as the agent itself shows: its helper refuses the evade state.
    UnitAgent* agent = NewUnitCombatAgent(ai, evade);
    // This second agent comes straight from the factory and is not handed to the controller, so
    // the test steps it and deletes it itself.
    ASSERT_NE(agent, nullptr);
    EXPECT_STREQ(agent->GetTypeName(), "UnitCombatAgent");
    EXPECT_FALSE(agent->AcceptsCommands(UnitMessage{}));
    EXPECT_TRUE(agent->StepAndIsFinished(0.1f, false));
    delete agent;
}

TEST_F(CombatHelperTest, FireFromCloseByTurnsABotToAPoint15MetresOffThenItLooksRound) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* shooter = Bot(Vector3(6, 0, 0), 2, 2);
    ASSERT_NE(shooter, nullptr);
    UnitController* ai = AI(bot);
    UnitCommand wait;
    UnitCommand::Init(wait, UnitCommand::kWait, Vector3(0, 0, 0), nullptr, nullptr);
    ai->SetCommand(wait);
    // The wait order needs one think to become an agent, so that the warning meets a bot that is
    // idle and not yet fighting.
    Tick({ai});
    WarnTargetOfIncomingFire(bot, shooter, 0);
    Tick({ai});

    UnitCombatAgent* agent = CombatAgentOf(ai);
    ASSERT_NE(agent, nullptr) << (ai->GetAgent() != nullptr ? ai->GetAgent()->GetTypeName() : "none");
    CombatHelper& helper = agent->GetHelper();
    EXPECT_EQ(helper.GetState(), CombatHelper::kFace);
    // The shooter stands 6 m away along x, and only its direction is used: (6, 0, 0) stretched to
    // 15 m gives (15, 0, 0). The bot turns to that point, not to the shooter's own position.
    const Vector3 goal = helper.GetGoalPoint();
    EXPECT_NEAR(goal.x, 15.0f, 1e-3f);
    EXPECT_NEAR(goal.z, 0.0f, 1e-3f);
    EXPECT_NEAR(agent->GetThinkFactor(), 0.3f, 1e-6f);
    // It turns, faces the point, and 0.75 s later looks round.
    float faced = -1.0f, lookStart = -1.0f;
    for (int i = 0; i < 150 && lookStart < 0.0f; ++i) {
        Tick({ai});
        const Vector3 f = bot->GetMatrix().Row(2);
        // Row 2 of the matrix is the forward axis. The goal lies along +x, so an x part above
        // 0.939 means that the bot faces within about 20 degrees of it. Only the first such time
        // is kept.
        if (faced < 0.0f && f.x > 0.939f) faced = GetMissionTime();
        if (helper.GetState() == CombatHelper::kLookAround) lookStart = GetMissionTime();
    }
    ASSERT_GT(faced, 0.0f);
    ASSERT_GT(lookStart, 0.0f);
    // Both times are taken at whole ticks and the facing limit is approximate, hence the wide
    // tolerance.
    EXPECT_NEAR(lookStart - faced, 0.75f, 0.15f);
    // The side and size of the first look are random, so only its amount is checked, 30 to 75
    // degrees in radians.
    const float first = helper.GetLookAngle();
    EXPECT_GE(std::fabs(first), 30.0f * kDeg - 1e-4f);
    EXPECT_LE(std::fabs(first), 75.0f * kDeg + 1e-4f);
    for (int i = 0; i < 150 && helper.GetLookCount() < 2; ++i) Tick({ai});
    // The second look is derived from the first: after 40 degrees to one side comes -80 degrees.
    EXPECT_EQ(helper.GetLookCount(), 2);
    EXPECT_NEAR(helper.GetLookAngle(), -2.0f * first, 1e-5f) << "twice as far the other way";
}

TEST_F(CombatHelperTest, ABotToldOfAnEnemyAttacksItWithItsRifleAndLogsTheAttack) {
    CapturedLog log;
    AIDifficulty::SetIndex(3);
    EntitySoldier* bot = Bot(Vector3(5, 0, 0), 1, 1);
    EntitySoldier* enemy = Bot(Vector3(5, 0, 10), 2, 2);   // one cell of the collision grid: its shots can hit
    ASSERT_NE(enemy, nullptr);
    UnitController* ai = AI(bot);
    // At difficulty 3 the number 1 falls on the strafe for any clearance, as the table of the
    // weighted pick shows, so the log line can name pattern 3.
    ai->SetRandomNumber(1);
    UnitCommand wait;
    UnitCommand::Init(wait, UnitCommand::kWait, Vector3(0, 0, 0), nullptr, nullptr);
    ai->SetCommand(wait);
    Tick({ai});
    UnitMessage seen;
    UnitMessage::Init(seen, 5, enemy);
    ai->GetThreats().Report(enemy, 3);   // as a sighting reports the enemy beside its message
    // The result 1 means that the message was taken up. The combat agent itself appears only with
    // the think in the Tick below.
    EXPECT_EQ(ai->HandleMessage(seen), 1);
    Tick({ai});
    UnitCombatAgent* agent = CombatAgentOf(ai);
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->GetHelper().GetState(), CombatHelper::kAttack);
    // The helper's choice and the pattern its machine runs are kept separately and must agree once
    // the attack has begun.
    EXPECT_EQ(agent->GetHelper().GetPatterns().GetPattern(), agent->GetHelper().GetPattern());
    EXPECT_TRUE(log.Contains("ai attack: character 1 -> character 2, 10.0 m, weapon 0 tst_rifle, pattern 3"));

    const float health = enemy->GetHealth();
    Weapon* gun = bot->GetWeapon(0);
    int slides = 0, others = 0;
    for (int i = 0; i < 90; ++i) {
        Tick({ai});
        ai->Update(kDt);
        // Ticks without a navigator count for neither side. The strafe may pause between slides,
        // but must not use another kind of navigator.
        if (const Navigator* n = ai->GetControl().GetNavigator()) ++(n->IsKindOf(NavigatorSlide::kTypeId) ? slides : others);
    }
    EXPECT_GT(slides, 0) << "the strafe moves by slides";
    EXPECT_EQ(others, 0);
    EXPECT_GT(gun->GetShotsMarked(), 0u);
    // The health was read before the first of these ticks, so the drop has to come from the shots
    // fired during the loop.
    EXPECT_LT(enemy->GetHealth(), health) << "hit by the bot's fire";
}

TEST_F(CombatHelperTest, FireFromANewAttackerWhileFightingReportsItAndKeepsTheAttack) {
    AIDifficulty::SetIndex(3);
    EntitySoldier* bot = Bot(Vector3(5, 0, 0), 1, 1);
    EntitySoldier* enemy = Bot(Vector3(5, 0, 10), 2, 2);
    // The flanker stands 40 m off on the opposite side from the enemy, so its fire comes from well
    // away from the running fight.
    EntitySoldier* flanker = Bot(Vector3(5, 0, -40), 2, 3);
    ASSERT_NE(flanker, nullptr);
    UnitController* ai = AI(bot);
    ai->SetRandomNumber(1);
    UnitCommand wait;
    UnitCommand::Init(wait, UnitCommand::kWait, Vector3(0, 0, 0), nullptr, nullptr);
    ai->SetCommand(wait);
    Tick({ai});
    UnitMessage seen;
    UnitMessage::Init(seen, 5, enemy);
    ai->GetThreats().Report(enemy, 3);
    ASSERT_EQ(ai->HandleMessage(seen), 1);
    Tick({ai});
    UnitCombatAgent* agent = CombatAgentOf(ai);
    ASSERT_NE(agent, nullptr);
    ASSERT_EQ(agent->GetHelper().GetState(), CombatHelper::kAttack);
    // The flanker must be unknown up to here, or finding it on the list after the warning would
    // show nothing.
    ASSERT_EQ(ai->GetThreats().Find(flanker), nullptr);
    // The flanker's shot reaches the bot's agent through the incoming-fire warning.
    WarnTargetOfIncomingFire(bot, flanker, 0);
    EXPECT_EQ(ai->GetLastMessage().kind, 3);
    EXPECT_NE(ai->GetThreats().Find(flanker), nullptr) << "the attacker is on the threat list";
    Tick({ai});
    // The pointers are compared, as a new combat agent in the same state would mean that the fight
    // had been started over.
    EXPECT_EQ(CombatAgentOf(ai), agent) << "the fight goes on in the same agent";
    EXPECT_EQ(agent->GetHelper().GetState(), CombatHelper::kAttack);
}

// A class whose pair of vehicle values the rules read.
class ValuedClass : public GameObjectClass {
public:
    ValuedClass(float a, float b) : GameObjectClass(HashName("tst_valued")), a_(a), b_(b) {}
    float GetVehicleValueA() const override { return a_; }
    float GetVehicleValueB() const override { return b_; }

private:
    float a_, b_;
};

TEST_F(CombatHelperTest, RuleBTakesPattern6AgainstATargetWhoseClassValuePairPassesOne) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    ASSERT_NE(bot, nullptr);
    Frame();
    struct Case {
        float second;
        int32_t random;
        int32_t pattern;
    };
    // The first value of the pair is 3 throughout. A second value above 1 gives pattern 6 whatever
    // the random number is; exactly 1 does not pass. Then the number chooses between two patterns
    // of equal weight: 0 gives 5, 1 gives 2, and 2 wraps round to 5.
    const Case cases[] = {{5.0f, 1, 6}, {1.5f, 0, 6}, {1.0f, 0, 5}, {1.0f, 1, 2}, {0.0f, 2, 5}};
    for (const Case& c : cases) {
        // The class lives for one pass only, so the hover made from it must leave the object list
        // before the pass ends.
        ValuedClass valued(3.0f, c.second);
        valued.SetProperty(GameObjectClass::kPropMaxHealth, "300");
        objects.push_back(std::make_unique<KindObject>(&valued, "EntityHover"));
        KindObject* hover = objects.back().get();
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = Vector3(0, 0, 20);
        hover->SetMatrix(m);
        hover->SetTeam(2);
        hover->SetMaxHealth(300.0f);
        hover->SetHealth(300.0f, false);
        AI(bot)->SetRandomNumber(c.random);
        // No pattern has this number, so a call that wrote no result would fail the comparison.
        int32_t pattern = -1;
        float value = 0.0f;
        bool found = false;
        ChooseAttackPattern(bot, hover, &pattern, &value, &found, false, false);
        EXPECT_TRUE(found);
        EXPECT_EQ(pattern, c.pattern) << "second value " << c.second << ", random " << c.random;
        EXPECT_FLOAT_EQ(value, 0.75f);
        objects.pop_back();   // before its class
    }
}

TEST_F(CombatHelperTest, AnEvadingSoldierSlidesToItsEscapePoint) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    ASSERT_NE(bot, nullptr);
    UnitController* ai = AI(bot);
    UnitCommand evade;
    // The danger lies 3 m away on the -z side, so the way out is along +z, and the move target
    // checked below is about 20 m from the bot's start.
    UnitCommand::InitCombatAt(evade, 2, Vector3(0, 0, -3), 0);   // style 0: always the slide
    ai->SetCommand(evade);
    Tick({ai});
    UnitCombatAgent* agent = CombatAgentOf(ai);
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->GetHelper().GetState(), CombatHelper::kEvade);
    const Navigator* n = ai->GetControl().GetNavigator();
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->IsKindOf(NavigatorSlide::kTypeId)) << n->GetTypeName();
    EXPECT_NEAR(ai->GetControl().GetMoveTarget().z, 20.0f, 1.0f) << "20 m away from the danger";
    for (int i = 0; i < 40; ++i) {
        Tick({ai});
        ai->Update(kDt);
    }
    // It is enough that the bot has clearly moved in the right direction; 40 ticks need not take
    // it all the way to the point.
    EXPECT_GT(bot->GetMatrix().Row(3).z, 2.0f) << "it slid away";
}

TEST_F(CombatHelperTest, AMeleeGuardFlipsOnItsTimerWhileTheHelperRuns) {
    WeaponMeleeClass blade(HashName("tst_blade"));
    blade.SetProperty(HashName("RoundsPerClip"), "1");
    blade.Finish();
    // Replaces the rifle from SetUp and has to come before the bot is made. The active weapon is
    // checked below because the guard belongs to the melee weapon.
    Carry({&blade});
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    ASSERT_NE(bot, nullptr);
    UnitController* ai = AI(bot);
    UnitCommand investigate;
    // The long walk keeps the helper busy without a fight, so its guard timer can run out while
    // the same agent is still at work.
    UnitCommand::InitCombatAt(investigate, 3, Vector3(0, 0, 150), 0);   // 10 s of walking
    ai->SetCommand(investigate);
    // Tick moves the clock before the think, so the agent starts one kDt after the present time.
    // The first toggle is due 3 to 6 s after that.
    const float start = GetMissionTime() + kDt;
    Tick({ai});
    UnitCombatAgent* agent = CombatAgentOf(ai);
    ASSERT_NE(agent, nullptr);
    const CombatHelper& helper = agent->GetHelper();
    ASSERT_EQ(bot->GetActiveWeapon(), bot->GetWeapon(0));
    EXPECT_TRUE(helper.IsGuardOn()) << "on from the start";
    const float firstToggle = helper.GetNextGuardToggle();
    EXPECT_GE(firstToggle - start, 3.0f - 1e-3f);
    EXPECT_LE(firstToggle - start, 6.0f + 1e-3f);
    std::vector<std::pair<float, bool>> flips;
    // Matches the guard being on at the start, so the first entry recorded is the switch to off
    // and the second the switch back on.
    bool last = true;
    for (int i = 0; i < 300 && flips.size() < 2 && CombatAgentOf(ai) == agent; ++i) {
        Tick({ai});
        if (helper.IsGuardOn() != last) {
            last = helper.IsGuardOn();
            flips.emplace_back(GetMissionTime(), last);
        }
    }
    ASSERT_GE(flips.size(), 1u);
    EXPECT_FALSE(flips[0].second);
    EXPECT_GE(flips[0].first, firstToggle);
    EXPECT_LE(flips[0].first, firstToggle + 1.0f) << "flipped at a think after the toggle time";
    // The second flip may fall outside the loop, so it is checked only if it was seen. Flips are
    // noticed at thinks, and the limits of 1.5 and 4 s are widened for that delay.
    if (flips.size() >= 2) {
        EXPECT_TRUE(flips[1].second);
        EXPECT_GE(flips[1].first - flips[0].first, 1.5f - 0.4f) << "off for 1.5 to 4 s";
        EXPECT_LE(flips[1].first - flips[0].first, 4.0f + 1.0f);
    }
}

TEST_F(CombatHelperTest, ABotOfSide1WalksToAFallenEnemyCloseByAndUsesItsToolOnIt) {
    // The role is a value of the class, so it is set before the soldiers are made.
    trooper->UnitRole = 4;
    CreateTeams();
    Team* own = Team::GetByIndex(1);
    ASSERT_NE(own, nullptr);
    // The team records are needed for two things: the side number of the bot's team, which the
    // case depends on, and the hostile relation to team 2.
    own->SetSideId(1);
    own->SetRelation(2, -1);
    AIDifficulty::SetIndex(3);
    EntitySoldier* bot = Bot(Vector3(5, 0, 0), 1, 1);
    EntitySoldier* enemy = Bot(Vector3(5, 0, 10), 2, 2);
    // The fallen one lies 3 m to the side while the living enemy stands 10 m ahead, so x tells the
    // two apart: 8 for the fallen, 5 for the enemy.
    EntitySoldier* fallen = Bot(Vector3(8, 0, 0), 2, 3);
    ASSERT_NE(fallen, nullptr);
    UnitController* ai = AI(bot);
    ai->SetRandomNumber(1);
    UnitCommand wait;
    UnitCommand::Init(wait, UnitCommand::kWait, Vector3(0, 0, 0), nullptr, nullptr);
    ai->SetCommand(wait);
    Tick({ai});
    // Killed before the bot is told of the living enemy, so the fight starts with the body already
    // there. The check below makes sure that it really counts as dead.
    fallen->Kill(nullptr, true);
    Tick({ai});
    ASSERT_LE(fallen->GetHealth(), 0.0f);
    UnitMessage seen;
    UnitMessage::Init(seen, 5, enemy);
    ai->GetThreats().Report(enemy, 3);
    ASSERT_EQ(ai->HandleMessage(seen), 1);
    UnitCombatAgent* agent = nullptr;
    for (int i = 0; i < 30 && (agent == nullptr || agent->GetHelper().GetState() != CombatHelper::kFallen); ++i) {
        // Set again before each think, so the bot has this level whenever it decides, whatever the
        // tick before did to it.
        ai->SetAILevel(4);   // as for a bot in a player's view
        Tick({ai});
        agent = CombatAgentOf(ai);
    }
    ASSERT_NE(agent, nullptr);
    CombatHelper& helper = agent->GetHelper();
    ASSERT_EQ(helper.GetState(), CombatHelper::kFallen);
    // The fallen soldier is held as the secondary object, apart from the enemy that set off the
    // fight.
    EXPECT_EQ(helper.GetSecondary(), fallen);
    EXPECT_EQ(helper.GetFallenWeapon(), 0) << "no slot of kind code 0: slot 0";
    const Navigator* n = ai->GetControl().GetNavigator();
    ASSERT_NE(n, nullptr);
    // The move target's x of 8 shows that the walk goes to the body, as the living enemy is at x
    // 5.
    EXPECT_NEAR(ai->GetControl().GetMoveTarget().x, 8.0f, 1.0f);
    // One more think in this state, so that the target and look settings checked below come from
    // the state at work and not only from entering it.
    ai->SetAILevel(4);
    Tick({ai});
    EXPECT_EQ(ai->GetControl().GetTarget(), nullptr) << "no target while it goes to the fallen";
    EXPECT_EQ(ai->GetControl().GetLookKind(), AIUnitControl::kLookAtPoint);
    EXPECT_NEAR(ai->GetControl().GetLookPoint().x, 8.0f, 1e-3f);
}

}  // namespace
