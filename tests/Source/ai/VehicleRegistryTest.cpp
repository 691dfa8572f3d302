// The AI vehicle registry and the pilot's seat offers: the squad button of a
// 3-seat vehicle's pilot calls the two best-placed friendly bots ahead (kind
// 19; the event, the text and the lines), a full vehicle's AI passengers are
// each sent out (kind 20), one claimed to the last seat makes its claimer
// answer; the frame's sweep offers a parked vehicle once in 31 frames and
// never a moving, full, destroyed or deleted one; the list ignores a second Add, an
// unknown Remove and a 1,201st vehicle, and the client view keeps its own;
// the pick-up request and the command-kind predicate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BoardingWorld.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/UnitCommand.h"
#include "Source/ai/UnitMessage.h"
#include "Source/control/PlayerController.h"
#include "Source/hud/MessageDisplay.h"
#include "Source/net/NetPlayerServices.h"
#include "support/CapturedLog.h"

namespace {

using namespace boarding_test;

// Tests the two ways in which a vehicle's free seats reach bots: the pilot's button, which gives
// orders to chosen bots, and the registry's sweep, which sends messages to units near a parked
// vehicle. The button tests seat a human pilot with character 0, place bots around the vehicle,
// press once and compare the commands, the script events, the posted texts and the spoken lines.
// The sweep tests swap the bot's controller for one that records message kinds, and count them
// over whole rounds of 31 frames. The list and its notify radius are static state, so tests that
// depend on them call Reset first.
class VehicleRegistry : public BoardingWorld {
protected:
    // The local slot and the player count are global, so they are saved before being set to one
    // local player in slot 0 and put back in TearDown.
    void SetUp() override {
        BoardingWorld::SetUp();
        MessageDisplay::ResetAll();
        slot = NetGetLocalSlot(0);
        locals = GetLocalPlayerCount();
        NetSetLocalSlot(0, 0);
        SetLocalPlayerCount(1);
    }
    void TearDown() override {
        // Takes player 0 off the characters the test used, so that a later test does not find them
        // still tied to a local player. This happens before the base class clears its world.
        for (Character* c : humans) c->Setup(c->GetTeamIndex(), u"tst_pilot", -1);
        NetSetLocalSlot(0, slot);
        SetLocalPlayerCount(locals);
        BoardingWorld::TearDown();
    }
    // A human player's soldier with the first free character (the local player's, 0).
    EntitySoldier* Human(const Vector3& at, int32_t team) {
        // The character and the soldier are linked in both directions, since the tests go from a
        // seat's character to its unit and from a soldier to its character.
        EntitySoldier* s = Spawn(at);
        // The first free record is character 0 only while nobody has taken it. The bots therefore
        // use numbers from 1 up, and the event strings below rely on the pilot being 0.
        Character* c = Character::TakeFreeRecord();
        c->Setup(team, u"tst_pilot", 0);
        c->SetUnit(s);
        s->SetCharacter(c);
        s->SetTeam(team);
        humans.push_back(c);
        return s;
    }
    // A bot with an agent to answer (it waits), in the team unit registry.
    EntitySoldier* Waiting(const Vector3& at, int32_t team, int32_t character) {
        EntitySoldier* bot = Listed(Bot(at, team, character));
        WaitingAgent(bot);
        return bot;
    }
    // A vehicle of `seats` on team 1 at the origin facing +z, its pilot the human of character 0.
    Vehicle* Piloted(int32_t seats) {
        Vehicle* v = Car("EntityHover", Vector3(0, 0, 0), 1, seats);
        Character* c = Human(Vector3(0, 0, 0), 1)->GetCharacter();
        // The pilot sits in seat 0 under a PlayerController for player 0, which leaves seats - 1
        // places for bots.
        v->Sit(0, c, 0, new PlayerController(&v->seats[0], 0));
        return v;
    }
    std::vector<Character*> humans;
    int slot = -1, locals = 1;
};

TEST_F(VehicleRegistry, ThePilotsButtonCallsTheTwoBestPlacedFriendlyBotsAheadIntoTheFreeSeats) {
    ASSERT_EQ(Run("orders = '' OnCharacterIssueAICommand(function(c, k) orders = orders .. c .. ':' .. k .. ';' end)"), "");
    Vehicle* v = Piloted(3);
    // Scores (1.5 - cos) x distance from the vehicle: 7, 7.5, 20, 35; the far one and the neutral are not asked.
    EntitySoldier* ahead = Waiting(Vector3(0, 0, 14), 1, 1);
    EntitySoldier* aside = Waiting(Vector3(6, 0, 10), 1, 2);
    EntitySoldier* behind = Waiting(Vector3(0, 0, -8), 1, 3);
    EntitySoldier* wide = Waiting(Vector3(30, 0, 15), 1, 4);
    EntitySoldier* far = Waiting(Vector3(0, 0, 80), 1, 5);
    GameObject::SetTeamRelation(1, 3, 0);
    GameObject::SetTeamRelation(3, 1, 0);
    // By the same formula this one would score about 6.2 and beat both called bots, so only its
    // team's neutral relation keeps it out.
    EntitySoldier* neutral = Waiting(Vector3(2, 0, 12), 3, 6);
    // The button belongs to the local player, so the pilot has to be that player's character
    // before the press.
    ASSERT_EQ(GetLocalPlayerCharacter(0), v->seats[0].GetCharacter());
    ResetUnitChatter();
    AIOfferVehicleSeats(&v->body, &v->seats[0]);
    // A reference to the live record, not a copy, so after the later reset the same name shows the
    // lines of the second press.
    const UnitChatterRecord& chatter = GetUnitChatterRecord();
    ASSERT_EQ(chatter.count, 3u) << "each called bot's boarding call (29), then the pilot's (28)";
    EXPECT_EQ(chatter.lines[0].type, 29);
    EXPECT_EQ(chatter.lines[2].type, 28);
    EXPECT_EQ(chatter.lines[2].speaker, v->seats[0].GetCharacter()->GetUnit()->GetEntity());
    // Each bot thinks once before its command is read. The ones that should not be called think
    // too, so that their result is just as meaningful.
    for (EntitySoldier* s : {ahead, aside, behind, wide, far, neutral}) AI(s)->Think(GetMissionTime());
    for (EntitySoldier* s : {ahead, aside})
        EXPECT_EQ(AI(s)->GetCurrentCommand().kind, UnitCommand::kBoard) << s->GetCharacter()->GetIndex();
    for (EntitySoldier* s : {behind, wide, far, neutral})
        EXPECT_NE(AI(s)->GetCurrentCommand().kind, UnitCommand::kBoard) << s->GetCharacter()->GetIndex();
    EXPECT_EQ(AI(ahead)->GetCurrentCommand().targetA.StoredObject(), &v->body);
    EXPECT_STREQ(AI(ahead)->GetAgent()->GetTypeName(), "UnitBoardAgent");
    // One event covers the whole call, even though two bots were ordered: character 0, kind 19.
    EXPECT_EQ(Global("orders"), "0:19;");
    const MessageDisplay* display = MessageDisplay::GetInstance(0, 0);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetPostCount(), 1u);
    EXPECT_EQ(display->GetLastColour(), 0xFF20DFDFu);

    // Both on their way: one more press finds no claim left and the first claimer answers (line 30).
    ASSERT_TRUE(ClaimRegistry::Has(ahead, &v->body, ClaimRegistry::kSeat));
    ClaimSeats(&v->body, 1, 1, 20);
    // Every place is now claimed, yet nobody has sat down. The press therefore finds neither a
    // place to offer nor a passenger to send out, and is left with the claimer's answer.
    ASSERT_EQ(ClaimRegistry::FreePlaces(&v->body, 1, ClaimRegistry::kSeat), 0);
    ResetUnitChatter();
    AIOfferVehicleSeats(&v->body, &v->seats[0]);
    EXPECT_EQ(chatter.lastType, 30);
    EXPECT_EQ(chatter.lines[0].speaker, ahead);
    // The answer is delayed by 0.2 to 0.6 s after the press instead of starting at once.
    EXPECT_GE(chatter.lines[0].startTime, GetMissionTime() + 0.2f);
    EXPECT_LT(chatter.lines[0].startTime, GetMissionTime() + 0.6f);
    EXPECT_EQ(Global("orders"), "0:19;") << "no second call";
    EXPECT_NE(AI(behind)->GetCurrentCommand().kind, UnitCommand::kBoard);
}

TEST_F(VehicleRegistry, AFullVehiclesTwoAIPassengersAreEachSentOutAOneSeatVehicleIgnoresTheButton) {
    ASSERT_EQ(Run("orders = '' OnCharacterIssueAICommand(function(c, k) orders = orders .. c .. ':' .. k .. ';' end)"), "");
    Vehicle* v = Piloted(3);
    RecordingUnit* passengers[2];
    for (int32_t i = 1; i <= 2; ++i) {
        EntitySoldier* s = Bot(Vector3(0, 0, 0), 1, i);
        // The recording controller keeps the kind of each message it gets, so the order to leave
        // can be checked without the bot acting on it.
        passengers[i - 1] = new RecordingUnit(&v->seats[i]);
        v->Sit(i, s->GetCharacter(), -1, passengers[i - 1]);
    }
    AIOfferVehicleSeats(&v->body, &v->seats[0]);
    for (RecordingUnit* p : passengers) EXPECT_EQ(p->kinds, std::vector<int>{20});
    // Unlike the call for boarders, sending out raises one event for each passenger, and below
    // also one text for each.
    EXPECT_EQ(Global("orders"), "0:20;0:20;");
    EXPECT_EQ(MessageDisplay::GetInstance(0, 0)->GetPostCount(), 2u);
    const UnitChatterRecord& chatter = GetUnitChatterRecord();
    ASSERT_EQ(chatter.count, 3u);
    // The first line is about the passenger in seat 1; after it each passenger answers for itself,
    // in seat order, 0.5 to 1.2 s after the press.
    EXPECT_EQ(chatter.lines[0].type, 31);
    EXPECT_EQ(chatter.lines[0].about, v->seats[1].GetCharacter()->GetUnit()->GetEntity());
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(chatter.lines[i].type, 32);
        EXPECT_EQ(chatter.lines[i].speaker, v->seats[i].GetCharacter()->GetUnit()->GetEntity());
        EXPECT_GE(chatter.lines[i].startTime, GetMissionTime() + 0.5f);
        EXPECT_LT(chatter.lines[i].startTime, GetMissionTime() + 1.2f);
    }

    Vehicle* single = Car("EntityHover", Vector3(50, 0, 0), 1, 1);
    // This bot stands 10 m straight ahead, which would score 5 by the formula for boarders, so its
    // position is not what keeps it from being called.
    EntitySoldier* bot = Waiting(Vector3(50, 0, 10), 1, 7);
    ResetUnitChatter();
    AIOfferVehicleSeats(&single->body, &single->seats[0]);
    EXPECT_NE(AI(bot)->GetCurrentCommand().kind, UnitCommand::kBoard);
    EXPECT_EQ(chatter.count, 0u);
}

TEST_F(VehicleRegistry, TheSweepOffersAParkedVehicleOnceIn31FramesNeverAMovingFullOrDeletedOne) {
    EntitySoldier* bot = Listed(Bot(Vector3(0, 0, 0), 1, 1));
    // The bot's own controller is removed before the recording one takes its place. The bot stays
    // in the team's unit list, so offers can still reach it.
    bot->ClearController();
    auto* unit = new RecordingUnit(bot);
    bot->SetController(unit, true);
    const struct {
        const char* what;
        Vector3 velocity;
        bool full, destroyed;
        // 62 frames are two full rounds of 31, so a vehicle that may be offered is offered exactly
        // twice, wherever the round begins.
        int offers;   // in 62 frames
    } cases[] = {
        {"parked", Vector3(0, 0, 0), false, false, 2},
        {"rolling at 2.9", Vector3(2.9f, 0, 0), false, false, 2},
        {"moving at 3.1", Vector3(0, 0, 3.1f), false, false, 0},
        {"every seat taken", Vector3(0, 0, 0), true, false, 0},
        {"destroyed, not yet deleted", Vector3(0, 0, 0), false, true, 0},
    };
    for (const auto& c : cases) {
        AIVehicleRegistry::Reset();
        Vehicle* v = Car("EntityHover", Vector3(10, 0, 0), 1, 2);
        v->body.velocity = c.velocity;
        if (c.full)
            for (auto& seat : v->seats) seat.SetOccupant(&seat);
        if (c.destroyed) v->body.SetHealth(0.0f, true);
        ASSERT_EQ(v->body.IsAlive(), !c.destroyed) << c.what;
        AIVehicleRegistry::Add(&v->body);
        // One recorder serves all the cases, so it is emptied before the frames of this case are
        // run.
        unit->kinds.clear();
        for (int frame = 0; frame < 62; ++frame) AIVehicleRegistry::Update();
        // Only messages of kind 1, the offers, are counted; other kinds would not disturb the
        // result.
        EXPECT_EQ(std::count(unit->kinds.begin(), unit->kinds.end(), 1), c.offers) << c.what;
        vehicles.pop_back();
    }
    // Beyond the notify radius (here 8 m), or deleted without leaving the list: nothing, and the entry goes.
    AIVehicleRegistry::Reset();
    // The vehicle stands 10 m from the bot: inside the default radius of 50 m, outside this one.
    AIVehicleRegistry::SetNotifyRadius(8.0f);
    Vehicle* v = Car("EntityHover", Vector3(10, 0, 0), 1, 2);
    AIVehicleRegistry::Add(&v->body);
    unit->kinds.clear();
    for (int frame = 0; frame < 31; ++frame) AIVehicleRegistry::Update();
    EXPECT_EQ(std::count(unit->kinds.begin(), unit->kinds.end(), 1), 0);
    // Destroys the vehicle while it is still listed. One more round of 31 frames has to notice
    // that and drop the entry without sending an offer.
    vehicles.pop_back();
    for (int frame = 0; frame < 31; ++frame) AIVehicleRegistry::Update();
    EXPECT_EQ(AIVehicleRegistry::GetCount(), 0);
    EXPECT_EQ(std::count(unit->kinds.begin(), unit->kinds.end(), 1), 0);
}

TEST_F(VehicleRegistry, TheListKeepsEachVehicleOnceDropsAFullListsNewcomerAndTheClientViewKeepsItsOwn) {
    AIVehicleRegistry::Reset();
    Vehicle* a = Car("EntityHover", Vector3(0, 0, 0), 1, 2);
    Vehicle* b = Car("EntityHover", Vector3(30, 0, 0), 1, 2);
    AIVehicleRegistry::Add(&a->body);
    AIVehicleRegistry::Add(&a->body);
    AIVehicleRegistry::Add(nullptr);
    EXPECT_EQ(AIVehicleRegistry::GetCount(), 1);
    AIVehicleRegistry::Remove(&b->body);
    AIVehicleRegistry::Remove(nullptr);
    EXPECT_EQ(AIVehicleRegistry::GetCount(), 1);
    AIVehicleRegistry::Add(&b->body);
    GameObject* near[4];
    // The second vehicle is exactly 30 m away, so a radius of 30 misses it and 30.5 finds it. With
    // room for one result the call returns 1, not the number in range.
    EXPECT_EQ(AIVehicleRegistry::FindNear(Vector3(0, 0, 0), 30.0f, near, 4), 1) << "strictly within";
    EXPECT_EQ(AIVehicleRegistry::FindNear(Vector3(0, 0, 0), 30.5f, near, 4), 2);
    EXPECT_EQ(AIVehicleRegistry::FindNear(Vector3(0, 0, 0), 30.5f, near, 1), 1);

    AIVehicleRegistry::UseClientViewList();
    EXPECT_EQ(AIVehicleRegistry::GetCount(), 0);
    AIVehicleRegistry::Add(&b->body);
    // The client view is in use here, so removing the first vehicle must not touch the host list,
    // which still holds both afterwards.
    AIVehicleRegistry::Remove(&a->body);
    AIVehicleRegistry::UseHostList();
    EXPECT_EQ(AIVehicleRegistry::GetCount(), 2);
    AIVehicleRegistry::Remove(&a->body);
    EXPECT_FALSE(AIVehicleRegistry::Contains(&a->body));
    EXPECT_TRUE(AIVehicleRegistry::Contains(&b->body));

    std::vector<std::unique_ptr<PlainObject>> many;
    // Starts at 1 because one vehicle is already listed: 1 + 1199 new objects make the capacity of
    // 1200.
    for (int32_t i = 1; i < AIVehicleRegistry::kCapacity; ++i) {
        many.push_back(Make(1));
        AIVehicleRegistry::Add(many.back().get());
    }
    ASSERT_EQ(AIVehicleRegistry::GetCount(), AIVehicleRegistry::kCapacity);
    CapturedLog log;
    AIVehicleRegistry::Add(&a->body);
    EXPECT_EQ(AIVehicleRegistry::GetCount(), AIVehicleRegistry::kCapacity);
    EXPECT_FALSE(AIVehicleRegistry::Contains(&a->body));
    EXPECT_TRUE(log.Contains("ai vehicle registry full (1200)")) << log.All();
    // The objects are taken out one by one, which leaves only the vehicle that was there before
    // the fill.
    for (auto& o : many) AIVehicleRegistry::Remove(o.get());
    EXPECT_EQ(AIVehicleRegistry::GetCount(), 1);

    // The notify radius: held to 0..1000, a value that is not finite ignored; 50 again after Reset.
    const struct {
        // The order of the rows matters: NAN and INFINITY are expected to read 0 because the row
        // before them left 0 in place, not because they are turned into 0.
        float set, kept;
    } radii[] = {{20.0f, 20.0f}, {5000.0f, 1000.0f}, {-4.0f, 0.0f}, {NAN, 0.0f}, {INFINITY, 0.0f}};
    for (const auto& r : radii) {
        AIVehicleRegistry::SetNotifyRadius(r.set);
        EXPECT_EQ(AIVehicleRegistry::GetNotifyRadius(), r.kept) << r.set;
    }
    AIVehicleRegistry::Reset();
    EXPECT_EQ(AIVehicleRegistry::GetNotifyRadius(), AIVehicleRegistry::kDefaultNotifyRadius);
    EXPECT_EQ(AIVehicleRegistry::GetCount(), 0);
}

TEST_F(VehicleRegistry, APickupRequestWaitsUntilItsCharacterSitsInAVehicle) {
    Vehicle* v = Car("EntityHover", Vector3(0, 0, 0), 1, 2);
    // The body of a second vehicle serves as the object the request starts out with, so it can be
    // told apart from the vehicle the character later sits in.
    GameObject* post = &Car("EntityHover", Vector3(40, 0, 0), 1, 1)->body;
    Character* c = Bot(Vector3(5, 0, 0), 1, 1)->GetCharacter();
    AIPickupRequest request;
    request.Init(c, post);
    request.Update();
    EXPECT_EQ(request.state, AIPickupRequest::kWaiting);
    EXPECT_EQ(request.time, GetMissionTime());
    EXPECT_EQ(request.object.Get(), post);
    // Sitting in any seat is enough, here the second. The request then changes its object from the
    // starting one to the vehicle's body.
    c->SetVehicle(&v->seats[1]);
    request.Update();
    EXPECT_EQ(request.state, AIPickupRequest::kPickedUp);
    EXPECT_EQ(request.object.Get(), &v->body);
    c->SetVehicle(nullptr);
    request.Update();
    EXPECT_EQ(request.state, AIPickupRequest::kPickedUp) << "once picked up, for good";

    // Runs one past the last kind, so that a number outside the known commands is also shown to be
    // neither follow nor hold.
    for (int32_t kind = 0; kind <= UnitCommand::kLastKind + 1; ++kind)
        EXPECT_EQ(IsFollowOrHoldCommand(kind), kind == UnitCommand::kFollow || kind == UnitCommand::kHold) << kind;
}

}  // namespace
