// The boarding agent on real soldiers: a vehicle whose seats the team has all
// claimed ends it at once; it gives up 30 s after setting out (a new
// approach keeps that time) or 10 s beside the vehicle, and at once when the
// vehicle is deleted on the way, releasing its seat claim each time; beside
// the vehicle it asks for the entry; a moving vehicle is followed over the
// sample graph, a parked one walked to; a grenade warning on a quiet way is
// ignored, with an enemy on the way it is handled.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "BoardingWorld.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AiChunkReaders.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ConnectivityGraph.h"
#include "Source/ai/UnitBoardAgent.h"
#include "Source/ai/UnitCommand.h"
#include "Source/ai/UnitMessage.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"

namespace {

using namespace boarding_test;

class BoardAgent : public BoardingWorld {
protected:
    // The bot told to board the vehicle, after one think (null when it has no boarding agent then).
    static UnitBoardAgent* Board(EntitySoldier* bot, GameObject* vehicle) {
        UnitController* ai = AI(bot);
        UnitCommand board;
        UnitCommand::InitBoard(board, -1, vehicle, vehicle->GetHandleId());
        ai->SetCommand(board);
        ai->Think(GetMissionTime());
        UnitAgent* a = ai->GetAgent();
        return a != nullptr && a->IsKindOf(UnitBoardAgent::kTypeId) ? static_cast<UnitBoardAgent*>(a) : nullptr;
    }
    // The agent thinks at the mission time; true while it still boards.
    static bool BoardsAt(UnitBoardAgent* a, float now) {
        SetMissionTimeForTests(now);
        a->Step(now - a->GetEntryTime(), false);
        return !a->IsFinished();
    }
    static bool HasSeatClaim(EntitySoldier* bot) { return ClaimRegistry::GetClaimedTarget(bot) != nullptr; }
};

TEST_F(BoardAgent, ItEndsAtOnceWhenTheTeamHoldsEverySeatClaimElseItClaimsOneAndSetsOut) {
    Vehicle* full = Car("EntityHover", Vector3(0, 0, 30), 1, 2);
    ClaimSeats(&full->body, 1, 3, 20);   // two seats: three claims leave no place
    ASSERT_EQ(ClaimRegistry::FreePlaces(&full->body, 1, ClaimRegistry::kSeat), 0);
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    UnitBoardAgent* a = Board(bot, &full->body);
    EXPECT_TRUE(a == nullptr || a->IsFinished()) << "ended in its first think";
    EXPECT_FALSE(ClaimRegistry::Has(bot, &full->body, ClaimRegistry::kSeat));

    Vehicle* free = Car("EntityHover", Vector3(0, 0, -30), 1, 2);
    EntitySoldier* other = Bot(Vector3(2, 0, 0), 1, 2);
    UnitBoardAgent* b = Board(other, &free->body);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetState(), UnitBoardAgent::kGoTo);
    EXPECT_STREQ(b->GetTypeName(), "UnitBoardAgent");
    EXPECT_FALSE(b->AcceptsCommands(UnitMessage{}));
    EXPECT_TRUE(ClaimRegistry::Has(other, &free->body, ClaimRegistry::kSeat));
    EXPECT_FALSE(b->IsFollowing()) << "a parked vehicle is walked to";
}

TEST_F(BoardAgent, ItGivesUpAfter30sOnTheWayOr10sBesideTheVehicleAndWhenTheVehicleIsDeleted) {
    const float start = GetMissionTime();
    {   // Never arriving (the unit does not move): every think starts a new approach, the first time holds.
        Vehicle* v = Car("EntityHover", Vector3(0, 0, 60), 1, 2);
        EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
        UnitBoardAgent* a = Board(bot, &v->body);
        ASSERT_NE(a, nullptr);
        for (float t = 1.0f; t < 29.5f; t += 1.0f) ASSERT_TRUE(BoardsAt(a, start + t)) << t;
        EXPECT_EQ(a->GetState(), UnitBoardAgent::kGoTo);
        EXPECT_FLOAT_EQ(a->GetEntryTime(), start);
        EXPECT_TRUE(HasSeatClaim(bot));
        EXPECT_FALSE(BoardsAt(a, start + 30.5f));
        EXPECT_FALSE(HasSeatClaim(bot)) << "its claim goes with it";
    }
    {   // Beside it, never inside: the entry is asked each think, for 10 s.
        SetMissionTimeForTests(start);
        Vehicle* v = Car("EntityHover", Vector3(100, 0, 1.5f), 1, 2);
        EntitySoldier* bot = Bot(Vector3(100, 0, 0), 1, 2);
        UnitBoardAgent* a = Board(bot, &v->body);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(BoardsAt(a, start + 0.5f));
        ASSERT_EQ(a->GetState(), UnitBoardAgent::kGetIn);
        const float beside = a->GetEntryTime();
        ASSERT_TRUE(BoardsAt(a, beside + 1.0f));
        AIUnitControl& control = AI(bot)->GetControl();
        EXPECT_TRUE(control.IsEnterRequested());
        EXPECT_EQ(control.GetRequestedVehicle(), &v->body);
        EXPECT_FALSE(control.IsNavigating());
        EXPECT_TRUE(BoardsAt(a, beside + 9.5f));
        EXPECT_FALSE(BoardsAt(a, beside + 10.5f));
        EXPECT_FALSE(HasSeatClaim(bot));
    }
    {   // The vehicle deleted on the way.
        SetMissionTimeForTests(start);
        Vehicle* v = Car("EntityHover", Vector3(-100, 0, 60), 1, 2);
        EntitySoldier* bot = Bot(Vector3(-100, 0, 0), 1, 3);
        UnitBoardAgent* a = Board(bot, &v->body);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(HasSeatClaim(bot));
        vehicles.pop_back();
        EXPECT_FALSE(BoardsAt(a, start + 1.0f));
        EXPECT_EQ(a->GetVehicle(), nullptr);
        EXPECT_FALSE(HasSeatClaim(bot));
    }
}

TEST_F(BoardAgent, AQuietWayIgnoresAGrenadeWarningAnEnemyOnTheWayIsHandled) {
    Vehicle* v = Car("EntityHover", Vector3(0, 0, 40), 1, 2);
    EntitySoldier* bot = Listed(Bot(Vector3(0, 0, 0), 1, 1));
    UnitBoardAgent* a = Board(bot, &v->body);
    ASSERT_NE(a, nullptr);
    UnitMessage warning;
    UnitMessage::InitWithPosition(warning, 2, Vector3(3, 0, 3));
    EXPECT_EQ(a->HandleMessage(warning), 0);
    EXPECT_EQ(warning.command.kind, UnitCommand::kEmpty);

    EntitySoldier* enemy = Listed(Bot(Vector3(1, 0, 20), 2, 2));
    ASSERT_NE(enemy, nullptr);
    enemy->SetDisguiseTeam(2);   // as a spawn sets it
    UnitMessage again;
    UnitMessage::InitWithPosition(again, 2, Vector3(3, 0, 3));
    EXPECT_EQ(a->HandleMessage(again), 1);
    EXPECT_EQ(again.command.kind, UnitCommand::kCombat) << "the blast is evaded";

    // An offer of a nearer vehicle goes to the base (a seat offer); a farther one is ignored.
    Vehicle* farther = Car("EntityHover", Vector3(0, 0, 80), 1, 2);
    UnitMessage offer;
    UnitMessage::Init(offer, 1, &farther->body);
    EXPECT_EQ(a->HandleMessage(offer), 0);
    EXPECT_EQ(offer.command.kind, UnitCommand::kEmpty);
}

TEST_F(BoardAgent, AMovingVehicleIsFollowedOverTheGraphAParkedOneWalkedTo) {
    const std::string path = std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tst1.lvl";
    struct stat st;
    if (stat(path.c_str(), &st) != 0) GTEST_SKIP() << "no sample data built";
    FileStream s;
    ASSERT_TRUE(s.Open(path.c_str(), false, false, true));
    FileChunk root, child;
    ASSERT_TRUE(root.Open(s, "tst1.lvl"));
    while (root.NextChild(child))
        if (child.Tag() == ChunkTag("plan")) ReadPlanningGraph(child);
    s.Close();
    ASSERT_NE(GetConnectivityGraph(0x1), nullptr);

    const struct {
        const char* what;
        const char* kind;
        Vector3 velocity;
        bool follows;
    } cases[] = {
        {"a moving tank", "EntityHover", Vector3(4, 0, 0), true},
        {"a parked tank", "EntityHover", Vector3(0, 0, 0), false},
        {"a creeping tank", "EntityHover", Vector3(0.05f, 0, 0), false},
    };
    int32_t character = 1;
    for (const auto& c : cases) {
        Vehicle* v = Car(c.kind, Vector3(0, 0, -40), 1, 2);
        v->body.velocity = c.velocity;
        EntitySoldier* bot = Bot(Vector3(0, 0, -80), 1, character++);
        UnitBoardAgent* a = Board(bot, &v->body);
        ASSERT_NE(a, nullptr) << c.what;
        EXPECT_EQ(a->IsFollowing(), c.follows) << c.what;
    }
    ForgetPlanningGraph();
}

}  // namespace
