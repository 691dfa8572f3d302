// The flying agent of a bot-piloted flyer: a landed flyer waits until its
// departure time and then takes off toward a post; with no landing hint
// within 80 m it keeps flying from post to post; the landing hints it takes
// on each leg; a transport's outbound and inbound legs; escorting a vehicle;
// a flyer held still in the air is destroyed; message answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FlyerWorld.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/PathFollower.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitFlyAgent.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/MissionSession.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/CommandPostClass.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityFlyerClass.h"

namespace {

using namespace flyer_test;

class FlyAgent : public FlyerWorld {
protected:
    // Two objects of team 1 to host posts: one at the origin, one 300 m along z.
    static void PlaceTwoPosts(GameObject& home, GameObject& away) {
        Matrix4 m = Matrix4::Identity();
        home.SetMatrix(m);
        m.Row(3) = Vector3(0, 0, 300);
        away.SetMatrix(m);
        home.SetTeam(1);
        away.SetTeam(1);
    }
    // A landed flyer of team 1 with a bot at the controls and a flying agent of its controller.
    UnitFlyAgent* Piloted(EntityFlyer** out) {
        EntityFlyer* f = MakeFlyer(Vector3(0, 0, 0));
        EntitySoldier* bot = Rider(Vector3(3, 0, 0), false, 1);
        EXPECT_TRUE(bot->BoardVehicle(f));
        auto* controller = dynamic_cast<UnitController*>(f->GetController());
        EXPECT_NE(controller, nullptr);
        *out = f;
        agent.reset(static_cast<UnitFlyAgent*>(controller != nullptr ? NewUnitFlyAgent(controller) : nullptr));
        return agent.get();
    }
    // Down where it is: the landed state's step, then on (to the wait, unless it stays landed).
    static void Landed(UnitFlyAgent* a) {
        a->SetNextState(UnitFlyAgent::kLanded);
        a->Step(0.1f, false);
        for (int i = 0; i < 3 && a->GetState() == UnitFlyAgent::kLanded; ++i) a->Step(0.1f, false);
    }
    void TearDown() override {
        agent.reset();
        FlyerWorld::TearDown();
    }
    std::unique_ptr<UnitFlyAgent> agent;
};

TEST_F(FlyAgent, ALandedFlyerHoldsUntilItsDepartureThenLeavesForAPost) {
    EntityFlyer* f = nullptr;
    UnitFlyAgent* a = Piloted(&f);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(f->GetFlightState(), EntityFlyer::kFlightLanded);
    SetMissionTimeForTests(1.0f);
    a->Step(0.1f, false);   // state 1 (landed: it stays on the ground), then on to the wait
    a->Step(0.1f, false);
    ASSERT_EQ(a->GetState(), UnitFlyAgent::kWait);
    EXPECT_TRUE(a->IsOutbound());
    EXPECT_FLOAT_EQ(a->GetNextDeparture(), 4.0f) << "not a transport: it leaves once the 4 s have passed";
    SetMissionTimeForTests(3.5f);
    a->Step(0.1f, false);
    EXPECT_EQ(a->GetState(), UnitFlyAgent::kWait);
    EXPECT_EQ(f->GetFlightState(), EntityFlyer::kFlightLanded) << "it holds";
    SetMissionTimeForTests(4.5f);
    a->Step(0.1f, false);
    a->Step(0.1f, false);
    EXPECT_EQ(a->GetState(), UnitFlyAgent::kFlyToPost) << "the way up is clear";
    SetMissionTimeForTests(-1.0f);
}

TEST_F(FlyAgent, WithoutLandingHintsItFindsNoneAndAnswersMessagesByState) {
    EntityFlyer* f = nullptr;
    UnitFlyAgent* a = Piloted(&f);
    ASSERT_NE(a, nullptr);
    SetMissionTimeForTests(10.0f);
    EXPECT_FALSE(a->FindLandingHint()) << "no hint of type 0x20 within 80 m";
    EXPECT_EQ(a->GetLandingHint(), nullptr);
    SetMissionTimeForTests(11.0f);
    EXPECT_FALSE(a->FindLandingHint()) << "searched at most every 3 s";
    EXPECT_FALSE(a->IsTransport());
    for (int32_t kind : {1, 2, 6}) {
        UnitMessage m;
        m.kind = kind;
        EXPECT_EQ(a->HandleMessage(m), 0) << kind;
    }
    SetMissionTimeForTests(-1.0f);
}

TEST_F(FlyAgent, AnOutboundTransportWaitsForItsRidersAndHeadsForAPostItsTeamCannotSpawnAt) {
    InitCommandPostTables();
    CommandPostClass spawning, bare;
    spawning.spawnPointCount = 1;
    PlainObject home(cls.get(), EntityDesc()), away(cls.get(), EntityDesc());
    PlaceTwoPosts(home, away);
    ASSERT_NE(CreateCommandPost(&home, &spawning), nullptr);
    ASSERT_NE(CreateCommandPost(&away, &bare), nullptr);
    flyerClass->SetProperty(0x5233B817u, "transport");
    EntityFlyer* f = nullptr;
    UnitFlyAgent* a = Piloted(&f);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->IsTransport());
    SetMissionTimeForTests(1.0f);
    a->Step(0.1f, false);
    a->Step(0.1f, false);
    ASSERT_EQ(a->GetState(), UnitFlyAgent::kWait);
    EXPECT_FLOAT_EQ(a->GetNextDeparture(), 11.0f) << "10 s for its riders";
    SetMissionTimeForTests(10.5f);
    a->Step(0.1f, false);
    EXPECT_EQ(a->GetState(), UnitFlyAgent::kWait);
    SetMissionTimeForTests(11.5f);
    a->Step(0.1f, false);
    a->Step(0.1f, false);
    ASSERT_EQ(a->GetState(), UnitFlyAgent::kFlyToPost);
    // The post at its feet is one its team spawns at (drawn again while within 100 m): it makes for the other.
    const Vector3 goal = a->GetPostTarget();
    EXPECT_NEAR(goal.z, 300.0f, 1.0f);
    EXPECT_NEAR(goal.y, 20.0f, 1.0f) << "20 m over the post";
    EXPECT_NE(f->GetFlightState(), EntityFlyer::kFlightLanded) << "it takes off";
    agent.reset();
    DeleteCommandPosts();
    SetMissionTimeForTests(-1.0f);
}

// Landing hints by the leg: outbound a hint naming a post its team spawns at is passed over, inbound it is the one
// taken; a hint naming no post suits both legs and one naming a post that is gone suits neither.
TEST_F(FlyAgent, ALegTakesOnlyTheLandingHintsThatSuitIt) {
    InitCommandPostTables();
    SetupHints();
    CommandPostClass spawning, bare;
    spawning.spawnPointCount = 1;
    EntityDesc homeDesc, awayDesc;
    homeDesc.objectId = HashName("tst_home");
    awayDesc.objectId = HashName("tst_away");
    PlainObject home(cls.get(), homeDesc), away(cls.get(), awayDesc);
    PlaceTwoPosts(home, away);
    for (auto [host, kind] : {std::pair{&home, &spawning}, std::pair{&away, &bare}}) {
        CommandPost* post = CreateCommandPost(host, kind);
        ASSERT_NE(post, nullptr);
        post->HandleHostSpawned();   // running: a hint finds the post by its host's name
    }
    EntityFlyer* f = nullptr;
    UnitFlyAgent* a = Piloted(&f);
    ASSERT_NE(a, nullptr);
    flyerClass->SetProperty(0x5233B817u, "transport");   // its legs alternate
    SetMissionTimeForTests(1.0f);
    a->Step(0.1f, false);
    a->Step(0.1f, false);
    ASSERT_TRUE(a->IsOutbound());
    // One hint at a time, 20 m from the flyer.
    auto hint = [](const char* post) {
        Matrix4 at = Matrix4::Identity();
        at.Row(3) = Vector3(20, 0, 0);
        BaseHint* h = BaseHint::Create(at, HashName("0"));   // type 0x20
        if (h == nullptr) return h;
        if (post != nullptr) h->SetProperty(BaseHint::kPropPost, post);
        h->Insert();
        return h;
    };
    struct Case {
        const char* post;
        bool outbound, inbound;
    };
    const Case cases[] = {
        {"tst_home", false, true},
        {"tst_away", true, false},
        {nullptr, true, true},
        {"tst_gone", false, false},
    };
    float now = 10.0f;
    for (const Case& c : cases) {
        CleanupHints();
        SetupHints();
        ASSERT_NE(hint(c.post), nullptr);
        for (const bool outbound : {true, false}) {
            if (a->IsOutbound() != outbound) Landed(a);   // a landed leg's end turns a transport round
            ASSERT_EQ(a->IsOutbound(), outbound);
            now += 5.0f;
            SetMissionTimeForTests(now);
            EXPECT_EQ(a->FindLandingHint(), outbound ? c.outbound : c.inbound)
                << (c.post != nullptr ? c.post : "no post") << (outbound ? " outbound" : " inbound");
            if (BaseHint* h = a->GetLandingHint()) h->ReleaseClaim();
        }
    }
    agent.reset();
    CleanupHints();
    DeleteCommandPosts();
    SetMissionTimeForTests(-1.0f);
}

// Escorting: only with exactly two riders; a flyer that is not escorting tries at most every 4.75 s and by its
// class's chance; a vehicle another flyer escorts is passed over; an escort is kept while the vehicle stays within
// 50 m of its escort point, and a flyer that escorts thinks twice as often.
TEST_F(FlyAgent, TwoRidersTakeUpAnEscortByChanceAndKeepItWhileTheVehicleStaysNear) {
    flyerClass->SetProperty(0x64C511A4u, "1");   // a passenger seat
    EntityFlyer* f = nullptr;
    UnitFlyAgent* a = Piloted(&f);
    ASSERT_NE(a, nullptr);
    AIVehicleRegistry::Reset();
    PlainObject car(cls.get(), EntityDesc()), truck(cls.get(), EntityDesc());
    auto put = [](PlainObject& o, const Vector3& at) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        o.SetMatrix(m);
    };
    put(car, Vector3(40, 0, 0));
    put(truck, Vector3(0, 0, 120));
    AIVehicleRegistry::Add(&car);
    AIVehicleRegistry::Add(&truck);
    EntityFlyer* other = MakeFlying(Vector3(-50, 30, 0));
    ASSERT_NE(other, nullptr);
    other->SetEscort(&car, car.GetPosition());
    AIVehicleRegistry::Add(other);

    SetMissionTimeForTests(10.0f);
    flyerClass->SetProperty(EntityFlyerClass::kPropEscortChance, "1");
    EXPECT_FALSE(a->TryEscort()) << "one rider";
    EXPECT_FLOAT_EQ(f->GetEscortRetryTime(), 0.0f) << "no try was made";
    EntitySoldier* rider = Rider(Vector3(-3, 0, 0), false, 2);
    ASSERT_TRUE(rider->BoardVehicle(f));
    flyerClass->SetProperty(EntityFlyerClass::kPropEscortChance, "0");
    SetMissionTimeForTests(11.0f);
    EXPECT_FALSE(a->TryEscort()) << "chance 0";
    EXPECT_FLOAT_EQ(f->GetEscortRetryTime(), 15.75f);
    flyerClass->SetProperty(EntityFlyerClass::kPropEscortChance, "1");
    SetMissionTimeForTests(15.0f);
    EXPECT_FALSE(a->TryEscort()) << "before the retry time";
    EXPECT_FLOAT_EQ(a->GetThinkFactor(), 1.0f);
    SetMissionTimeForTests(16.0f);
    ASSERT_TRUE(a->TryEscort());
    EXPECT_TRUE(f->IsEscorting());
    EXPECT_EQ(f->GetEscortVehicle(), &truck) << "the car is the other flyer's";
    EXPECT_EQ(f->GetEscortPoint(), truck.GetPosition());
    EXPECT_FLOAT_EQ(a->GetThinkFactor(), 0.5f);
    // Escorting: kept whatever the chance and the retry time while the truck stays within 50 m of the point.
    flyerClass->SetProperty(EntityFlyerClass::kPropEscortChance, "0");
    put(truck, Vector3(0, 0, 160));
    EXPECT_TRUE(a->TryEscort());
    EXPECT_EQ(f->GetEscortPoint(), truck.GetPosition()) << "the point follows the truck";
    put(truck, Vector3(0, 0, 190));
    EXPECT_TRUE(a->TryEscort()) << "30 m on from the last point";
    put(truck, Vector3(60, 0, 190));
    EXPECT_FALSE(a->TryEscort()) << "60 m from the point";
    f->StopEscort();
    EXPECT_FALSE(f->IsEscorting());
    EXPECT_FLOAT_EQ(a->GetThinkFactor(), 1.0f);
    rider->LeaveVehicle(false, false);
    agent.reset();
    AIVehicleRegistry::Reset();
    SetMissionTimeForTests(-1.0f);
}

// Landed at the post its team cannot spawn at, the transport lets its rider out (its pilot stays) and turns inbound:
// it leaves at its next think (no 10 s wait) for the post its team spawns at, and landed there it turns outbound
// again.
TEST_F(FlyAgent, ATransportLandedOutboundHeadsBackToAPostItsTeamSpawnsAt) {
    InitCommandPostTables();
    CommandPostClass spawning, bare;
    spawning.spawnPointCount = 1;
    PlainObject home(cls.get(), EntityDesc()), away(cls.get(), EntityDesc());
    PlaceTwoPosts(home, away);
    ASSERT_NE(CreateCommandPost(&home, &spawning), nullptr);
    ASSERT_NE(CreateCommandPost(&away, &bare), nullptr);
    flyerClass->SetProperty(0x5233B817u, "transport");
    flyerClass->SetProperty(0x64C511A4u, "1");   // a passenger seat
    EntityFlyer* f = nullptr;
    UnitFlyAgent* a = Piloted(&f);
    ASSERT_NE(a, nullptr);
    EntitySoldier* rider = Rider(Vector3(-3, 0, 0), false, 2);
    ASSERT_TRUE(rider->BoardVehicle(f));
    SetMissionTimeForTests(1.0f);
    a->Step(0.1f, false);
    a->Step(0.1f, false);
    SetMissionTimeForTests(11.5f);
    a->Step(0.1f, false);
    a->Step(0.1f, false);
    ASSERT_EQ(a->GetState(), UnitFlyAgent::kFlyToPost);
    ASSERT_TRUE(a->IsOutbound());
    // Down at the far post.
    Matrix4 there = f->GetMatrix();
    there.Row(3) = Vector3(0, 1, 300);
    f->SetMatrix(there);
    f->InitAsLanded();
    ASSERT_EQ(f->GetFlightState(), EntityFlyer::kFlightLanded);
    Landed(a);
    EXPECT_EQ(GetVehicleOrSelf(rider), rider) << "the rider got out";
    EXPECT_NE(f->GetPilot(), nullptr) << "the pilot stays at the controls";
    EXPECT_FALSE(a->IsOutbound()) << "inbound now";
    EXPECT_FLOAT_EQ(a->GetNextDeparture(), 4.0f) << "no wait for riders on the way back";
    SetMissionTimeForTests(12.0f);
    for (int i = 0; i < 3 && a->GetState() != UnitFlyAgent::kFlyToPost; ++i) a->Step(0.1f, false);
    ASSERT_EQ(a->GetState(), UnitFlyAgent::kFlyToPost);
    EXPECT_NEAR(a->GetPostTarget().z, 0.0f, 1.0f) << "the post its team spawns at";
    EXPECT_NEAR(a->GetPostTarget().y, 20.0f, 1.0f);
    // Landed there, it turns outbound and waits for its riders again.
    Matrix4 back = f->GetMatrix();
    back.Row(3) = Vector3(0, 1, 0);
    f->SetMatrix(back);
    f->InitAsLanded();
    Landed(a);
    EXPECT_TRUE(a->IsOutbound());
    EXPECT_EQ(a->GetState(), UnitFlyAgent::kWait);
    EXPECT_FLOAT_EQ(a->GetNextDeparture(), 22.0f);
    agent.reset();
    DeleteCommandPosts();
    SetMissionTimeForTests(-1.0f);
}

// Its follower skips the stuck check for a flyer: the agent runs it, so a flyer that stops dead in the air on its
// way to a post is destroyed once its 3 s still time has passed; held as long on the ground it stays whole. A think
// counts at most 1 s: a follower that has just begun is not stuck after one long think.
struct StillCase {
    bool flying;
    float thinkSeconds;
    int thinksWhole;   // thinks after which it is still whole
    bool destroyedAtTheNext;
    const char* what;
};

class FlyAgentHeldStill : public FlyAgent, public ::testing::WithParamInterface<StillCase> {};

TEST_P(FlyAgentHeldStill, InTheAirItIsDestroyedOnTheGroundItIsNot) {
    const StillCase& c = GetParam();
    InitCommandPostTables();
    CommandPostClass bare;
    PlainObject home(cls.get(), EntityDesc()), away(cls.get(), EntityDesc());
    PlaceTwoPosts(home, away);
    ASSERT_NE(CreateCommandPost(&home, &bare), nullptr);
    ASSERT_NE(CreateCommandPost(&away, &bare), nullptr);
    SetupAI();   // the movement pools
    EntityFlyer* f = nullptr;
    UnitFlyAgent* a = Piloted(&f);
    ASSERT_NE(a, nullptr);
    SetMissionTimeForTests(1.0f);
    a->Step(0.1f, false);
    a->Step(0.1f, false);
    SetMissionTimeForTests(4.5f);
    a->Step(0.1f, false);
    a->Step(0.1f, false);
    ASSERT_EQ(a->GetState(), UnitFlyAgent::kFlyToPost);
    // In the air before the way begins (lifting it later would count as a move); set down after it (from the
    // ground the way is blocked at once).
    if (c.flying) f->InitAsFlying();
    // The way to the far post as the planner hands it over (the controller here has no agent to pass it on; the
    // agent may have drawn the post it stands on).
    a->GetControl().MoveAlong(Vector3(0, 20, 300));
    if (!c.flying) f->InitAsLanded();
    const PathFollower* follower = a->GetControl().GetPathFollower();
    ASSERT_NE(follower, nullptr) << "on its way to a post";
    // The flyer does not move: nothing updates it here. A think: the unit control's update before it (the
    // follower's own update skips the check).
    float now = 4.5f;
    const auto think = [&] {
        SetMissionTimeForTests(now += c.thinkSeconds);
        a->GetControl().Update(c.thinkSeconds);
        a->Step(c.thinkSeconds, false);
    };
    for (int i = 0; i < c.thinksWhole; ++i) {
        think();
        ASSERT_EQ(a->GetControl().GetPathFollower(), follower) << "the same way after think " << i + 1;
    }
    EXPECT_TRUE(f->IsAlive()) << "still for " << c.thinksWhole << " thinks";
    EXPECT_EQ(follower->GetStuckLevel(), 0) << "progress is still being waited for";
    think();
    EXPECT_EQ(f->IsAlive(), !c.destroyedAtTheNext) << "after one more think";
    agent.reset();
    CleanupAI();
    DeleteCommandPosts();
    SetMissionTimeForTests(-1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlyAgentHeldStill,
                         ::testing::Values(StillCase{false, 1.0f, 3, false, "OnTheGround"},
                                           StillCase{true, 1.0f, 3, true, "InTheAirAThinkASecond"},
                                           StillCase{true, 4.0f, 3, true, "InTheAirAThinkEvery4s"},
                                           StillCase{true, 4.0f, 0, false, "InTheAirOneLongThinkAfterTheWayBegan"}),
                         [](const ::testing::TestParamInfo<StillCase>& info) { return std::string(info.param.what); });

}  // namespace
