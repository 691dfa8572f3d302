// The flying agent of a bot-piloted flyer: a landed flyer waits until its
// departure time and then takes off toward a post; with no landing hint
// within 80 m it keeps flying from post to post; the landing hints it takes
// on each leg; a transport's outbound and inbound legs; message answers.
#include <gtest/gtest.h>

#include <memory>

#include "FlyerWorld.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitFlyAgent.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/MissionSession.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/CommandPostClass.h"
#include "Source/vehicles/EntityFlyer.h"

namespace {

using namespace flyer_test;

class FlyAgent : public FlyerWorld {
protected:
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
    Matrix4 m = Matrix4::Identity();
    home.SetMatrix(m);
    m.Row(3) = Vector3(0, 0, 300);
    away.SetMatrix(m);
    home.SetTeam(1);
    away.SetTeam(1);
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
    Matrix4 m = Matrix4::Identity();
    home.SetMatrix(m);
    m.Row(3) = Vector3(0, 0, 300);
    away.SetMatrix(m);
    home.SetTeam(1);
    away.SetTeam(1);
    ASSERT_NE(CreateCommandPost(&home, &spawning), nullptr);
    ASSERT_NE(CreateCommandPost(&away, &bare), nullptr);
    EntityFlyer* f = nullptr;
    UnitFlyAgent* a = Piloted(&f);
    ASSERT_NE(a, nullptr);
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
            while (a->IsOutbound() != outbound) {   // a landed leg's end turns a transport round
                flyerClass->SetProperty(0x5233B817u, "transport");
                a->SetNextState(UnitFlyAgent::kLanded);
                a->Step(0.1f, false);
            }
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

// Landed at the post its team cannot spawn at, the transport turns inbound: it leaves at its next think (no 10 s
// wait) for the post its team spawns at, and landed there it turns outbound again.
TEST_F(FlyAgent, ATransportLandedOutboundHeadsBackToAPostItsTeamSpawnsAt) {
    InitCommandPostTables();
    CommandPostClass spawning, bare;
    spawning.spawnPointCount = 1;
    PlainObject home(cls.get(), EntityDesc()), away(cls.get(), EntityDesc());
    Matrix4 m = Matrix4::Identity();
    home.SetMatrix(m);
    m.Row(3) = Vector3(0, 0, 300);
    away.SetMatrix(m);
    home.SetTeam(1);
    away.SetTeam(1);
    ASSERT_NE(CreateCommandPost(&home, &spawning), nullptr);
    ASSERT_NE(CreateCommandPost(&away, &bare), nullptr);
    flyerClass->SetProperty(0x5233B817u, "transport");
    EntityFlyer* f = nullptr;
    UnitFlyAgent* a = Piloted(&f);
    ASSERT_NE(a, nullptr);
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
    a->SetNextState(UnitFlyAgent::kLanded);
    a->Step(0.1f, false);
    EXPECT_FALSE(a->IsOutbound()) << "inbound now";
    ASSERT_EQ(a->GetState(), UnitFlyAgent::kWait);
    EXPECT_FLOAT_EQ(a->GetNextDeparture(), 4.0f) << "no wait for riders on the way back";
    SetMissionTimeForTests(12.0f);
    a->Step(0.1f, false);
    a->Step(0.1f, false);
    ASSERT_EQ(a->GetState(), UnitFlyAgent::kFlyToPost);
    EXPECT_NEAR(a->GetPostTarget().z, 0.0f, 1.0f) << "the post its team spawns at";
    EXPECT_NEAR(a->GetPostTarget().y, 20.0f, 1.0f);
    // Landed there, it turns outbound and waits for its riders again.
    Matrix4 back = f->GetMatrix();
    back.Row(3) = Vector3(0, 1, 0);
    f->SetMatrix(back);
    f->InitAsLanded();
    a->SetNextState(UnitFlyAgent::kLanded);
    a->Step(0.1f, false);
    EXPECT_TRUE(a->IsOutbound());
    EXPECT_EQ(a->GetState(), UnitFlyAgent::kWait);
    EXPECT_FLOAT_EQ(a->GetNextDeparture(), 22.0f);
    agent.reset();
    DeleteCommandPosts();
    SetMissionTimeForTests(-1.0f);
}

}  // namespace
