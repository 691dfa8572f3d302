// The player controller on a small controllable: record slots to input words
// and axes, mode choice, hero offers; and the whole chain from SDL events.
#include "Source/control/InputTestFixture.h"

#include "Source/control/ControlRecord.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/control/PlayerController.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/hud/ObjectiveDisplayServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/HeroOffer.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetObjectiveServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/PlayerInput.h"
#include "Source/objects/Character.h"
#include "Source/objects/TestControllable.h"
#include "Source/weapons/Weapon.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Feeds a control record to a PlayerController and checks what comes out on the controllable. Most
// tests write axes and bits into player 0's record, run Step() and read the input words, axes and
// values; others also look at the pop-up, chatter, hero offer or network records. The record and
// those services are global, so the fixture starts from a cleared record and resets them
// afterwards. The last test fills the record from SDL events instead: poll a frame, store the
// local input, then update the controllers, in that order.
constexpr float kDt = 1.0f / 30.0f;

// The strafe speed is a parameter because the control mode of a flyer depends on it: 0 and 5 give
// different modes.
struct StrafingFlyer : GameObject {
    explicit StrafingFlyer(float strafe) : GameObject(HashName("EntityFlyer")), strafe(strafe) {}
    float GetMaxStrafeSpeed() const override { return strafe; }
    float strafe;
};

struct MeleeWeapon : Weapon {
    // Adds the melee kind and passes other ids on, so the object still answers to the kinds of a
    // plain Weapon.
    bool IsKindOf(uint32_t typeId) const override { return typeId == HashName("WeaponMelee") || Weapon::IsKindOf(typeId); }
};

// Lets a test set the weapon and state number that the controller sees. The weapon is a borrowed
// pointer, found on channel 0 alone; tests clear it before their local weapon goes away.
struct ArmedControllable : TestControllable {
    using TestControllable::TestControllable;
    Weapon* GetWeapon(int32_t channel) override { return channel == 0 ? weapon : nullptr; }
    int32_t GetStateNumber() const override { return state; }
    Weapon* weapon = nullptr;
    int32_t state = 0;
};

// An object of a given kind whose own controllable is the test's.
struct KindObject : GameObject {
    KindObject(uint32_t type, int32_t kind, Controllable* c) : GameObject(type), kind(kind), c(c) {}
    int32_t GetObjectKind() const override { return kind; }
    Controllable* GetControllable() override { return c; }
    // Returns the member itself, so a test can change the speed between two steps.
    const Vector3& GetVelocity() const override { return velocity; }
    // The run test moves at 5, equal to this maximum, for running and at 1 for walking.
    float GetMaxSpeed() const override { return 5.0f; }
    int32_t kind;
    Controllable* c;
    Vector3 velocity{0, 0, 0};
};

// An AI unit that hears messages and accepts one kind.
struct ListeningUnit : UnitController {
    ListeningUnit(Controllable* c, int32_t accepts) : UnitController(c), accepts(accepts) {}
    using UnitController::HandleMessage;
    // Notes the kind before it decides, so refused messages show up in heard as well. A return of
    // 1 means the message was taken.
    int HandleMessage(UnitMessage& message) override {
        heard.push_back(message.kind);
        return message.kind == accepts ? 1 : 0;
    }
    int32_t accepts;
    std::vector<int32_t> heard;
};

class PlayerControl : public ::testing::Test {
protected:
    // The registry comes first, then the controller that the steps will update. The record is
    // shared by all tests, so buttons left over from an earlier one must not count as held here;
    // bits is zeroed separately so that nothing rests on its default.
    void SetUp() override {
        ControllerRegistry::Create();
        c_.entity = &soldier_;
        controller_ = new PlayerController(&c_);
        c_.SetController(controller_, false);
        In() = ControlRecord{};
        In().bits = 0;
    }
    // The controller is detached while the registry still exists. The rest puts back global
    // switches and records that single tests change, such as the host flag or hero offers.
    void TearDown() override {
        c_.ClearController();
        ControllerRegistry::Clear();
        *GetPlayerInput(0) = ControlRecord{};
        SetHeroOffersOn(false);
        SetNetGameActive(false);
        SetNetGamePending(false);
        NetSetAmHost(false);
        ResetNetControllerServices();
        ResetPlayerHudServices();
        ResetControllerAIServices();
        ResetUnitChatter();
    }
    // The record stays as written from one step to the next: a bit left set is a held button, and
    // a release needs a step with the bit cleared.
    static ControlRecord& In() { return *GetPlayerInput(0); }
    // One step is 1/30 s, so 30 steps make a second for the controller's timers.
    void Step() { UpdateControllers(kDt); }
    uint32_t Word(int n) const { return c_.GetInput(n); }

    GameObject soldier_{HashName("EntitySoldier")};
    ArmedControllable c_{nullptr, 0};
    PlayerController* controller_ = nullptr;
};

TEST_F(PlayerControl, SmallStickDeflectionsMoveAtAThirdAndMakeNoTaps) {
    for (int i = 0; i < 4; ++i) {
        // The stick goes 0.1, 0, 0.1, 0, a rhythm that would be a double tap at full deflection.
        // The small value must move the soldier at 0.3 and still leave both tap flags clear.
        In().axes[1] = (i % 2 == 0) ? 0.1f : 0.0f;
        Step();
        if (i % 2 == 0) {
            EXPECT_FLOAT_EQ(c_.GetForwardAxis(), 0.3f);
        }
        EXPECT_EQ(Word(Controllable::kInputForward) & (Controllable::kButtonTap | Controllable::kButtonDoubleTap), 0u)
            << i;
    }
    // A full key press leaves the word free: a double tap reaches the soldier.
    for (float v : {1.0f, 0.0f, 1.0f}) {
        // Press, release and press within three steps, a tenth of a second in all.
        In().axes[1] = v;
        Step();
    }
    EXPECT_NE(Word(Controllable::kInputForward) & Controllable::kButtonDoubleTap, 0u);
}

// Slots 0 and 1 are the move, 2 and 3 yaw and pitch. In the joystick row 3.0 is first clamped to
// 1, then (1, 0.9) is divided by its length 1.34536, giving 0.74329 and 0.66896. Clamping after
// normalising would give other numbers.
TEST_F(PlayerControl, AxesAndValuesTable) {
    struct Case {
        const char* name;
        float axes[4];
        uint32_t bits;
        GameObject* object;
        float yaw, pitch, strafe, forward;
    } cases[] = {
        {"mouse-look soldier: look unnormalised up to 16", {0, 0, 20.0f, -3.0f}, kControlSourceMouse, &soldier_,
         16.0f, -3.0f, 0, 0},
        {"joystick soldier: look clamped, then normalised", {0, 0, 3.0f, 0.9f}, 0, &soldier_, 0.7432941f, 0.6689647f, 0, 0},
        {"mouse-look non-soldier: clamped", {0, 0, 20.0f, 0}, kControlSourceMouse, nullptr, 1.0f, 0, 0, 0},
        {"diagonal move normalised", {1.0f, 1.0f, 0, 0}, 0, &soldier_, 0, 0, 0.70710677f, 0.70710677f},
        {"non-finite axes read as 0", {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()},
         kControlSourceMouse, &soldier_, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A null object takes the non-soldier path: its mouse look is clamped to 1 instead of 16.
        c_.entity = k.object;
        // The same controller serves all rows, so the four axes and the bits are overwritten in
        // full and no row inherits input from the one before.
        for (int i = 0; i < 4; ++i) In().axes[i] = k.axes[i];
        In().bits = k.bits;
        Step();
        EXPECT_FLOAT_EQ(c_.GetYawInput(), k.yaw);
        EXPECT_FLOAT_EQ(c_.GetPitchInput(), k.pitch);
        EXPECT_FLOAT_EQ(c_.GetStrafeAxis(), k.strafe);
        EXPECT_FLOAT_EQ(c_.GetForwardAxis(), k.forward);
        // The throttle outlives a step, so a NaN that got into it could stay; the non-finite row
        // checks that it does not.
        EXPECT_TRUE(std::isfinite(controller_->GetThrottle()));
    }
}

TEST_F(PlayerControl, ThrottleClampsAndWeaponCycleHoldsItsValue) {
    // Two steps at 0.8 must end at 1.0, neither at 0.8 nor at the sum 1.6.
    In().axes[2] = 0.8f;
    Step();
    Step();
    EXPECT_FLOAT_EQ(controller_->GetThrottle(), 1.0f);
    In().axes[2] = 0.0f;
    // Bits 13 and 14 share input value 0 and set it to 1 and -1; bit 15 sets value 1.
    In().bits = 1u << 13;
    Step();
    EXPECT_FLOAT_EQ(c_.GetInputValue(0), 1.0f);
    In().bits = 0;
    Step();
    In().bits = 1u << 14;
    Step();
    EXPECT_FLOAT_EQ(c_.GetInputValue(0), -1.0f);
    In().bits = 1u << 15;
    Step();
    EXPECT_FLOAT_EQ(c_.GetInputValue(1), 1.0f);
}

// A button already down at the controller's first step does not count as a press. Three held steps
// give nothing, one step with the bit clear arms the button, and the next press goes through.
TEST_F(PlayerControl, FireHeldAtSpawnFiresOnlyAfterARelease) {
    In().bits = 1u << 0;
    for (int i = 0; i < 3; ++i) {
        Step();
        EXPECT_EQ(Word(Controllable::kInputFire0) & Controllable::kButtonDown, 0u) << i;
    }
    In().bits = 0;
    Step();
    In().bits = 1u << 0;
    Step();
    EXPECT_NE(Word(Controllable::kInputFire0) & Controllable::kButtonDown, 0u);
    EXPECT_TRUE(controller_->GetActivity());
    In().bits = 0;
    Step();
    EXPECT_TRUE(controller_->GetActivity()) << "kept until the noise step hears it";
}

// Mode 1 is what remains when no other rule fits: the prop, no object at all, and a flyer that can
// strafe. A soldier has mode 0 unless he holds a melee weapon, which makes it 3.
// SelectControlMode() is asked directly, so no step is needed between rows.
TEST_F(PlayerControl, ControlModeByObject) {
    StrafingFlyer flyer(0.0f), strafer(5.0f);
    GameObject turret(HashName("MountedTurret")), building(HashName("EntityBuildingArmed")), other(HashName("Prop"));
    MeleeWeapon melee;
    struct Case {
        GameObject* object;
        Weapon* weapon;
        int mode;
    } cases[] = {{&flyer, nullptr, 2}, {&strafer, nullptr, 1}, {&soldier_, &melee, 3}, {&turret, nullptr, 4},
                 {&building, nullptr, 4}, {&soldier_, nullptr, 0}, {&other, nullptr, 1}, {nullptr, nullptr, 1}};
    for (const Case& k : cases) {
        c_.entity = k.object;
        c_.weapon = k.weapon;
        EXPECT_EQ(controller_->SelectControlMode(), k.mode);
    }
    // melee ends with this test while c_ lives on into TearDown.
    c_.weapon = nullptr;
}

TEST_F(PlayerControl, HeroOfferIsAcceptedOrDeclinedByItsCharacter) {
    Character character;
    character.team = 1;
    c_.Seat(&character, 0);
    SetHeroOffersOn(true);
    // The offer goes to team 1 and names one character. Its answer reads 0 while open, 1 when
    // accepted and -1 when declined.
    SetHeroOffer(1, character.GetIndex());
    In().bits = 1u << 10;
    Step();
    EXPECT_EQ(GetHeroOfferAnswer(1), 0) << "a character without a unit is not asked";
    character.SetUnit(&c_);
    struct Case {
        int bit;
        int answer;
        bool removed;
    } cases[] = {{11, -1, false}, {10, 1, true}};
    // Declining comes first because accepting removes the soldier for good. The bits go from 10 to
    // 11 and back to 10, so the answering bit was up in the step before and counts as a new press.
    for (const Case& k : cases) {
        SetHeroOffer(1, character.GetIndex());
        In().bits = 1u << k.bit;
        Step();
        EXPECT_EQ(GetHeroOfferAnswer(1), k.answer) << k.bit;
        // Accepting removes the unit without a death: not alive, removed.
        EXPECT_EQ((soldier_.GetDamageFlags() & GameObject::kFlagRemoved) != 0, k.removed) << k.bit;
        EXPECT_EQ((soldier_.GetDamageFlags() & GameObject::kFlagAlive) == 0, k.removed) << k.bit;
    }
    character.SetUnit(nullptr);
    SetHeroOffer(1, character.GetIndex() + 1);   // offered to someone else
    In().bits = 1u << 10;
    Step();
    EXPECT_EQ(GetHeroOfferAnswer(1), 0);
    // The character is a local and c_ outlives it, so the link is cut here.
    c_.SetCharacter(nullptr);
}

TEST_F(PlayerControl, NetworkedUseWaitsAfterAControlChangeUnlessFireIsPressed) {
    Character character;
    character.team = 1;
    c_.Seat(&character, 0);
    // Starts the delay during which use is held back.
    character.SetVehicle(nullptr);   // a control change now
    SetNetGameActive(true);
    // With the host flag set this is a network game but not a client, so the use request is
    // decided here.
    SetNetGamePending(true);
    NetSetAmHost(true);
    ASSERT_TRUE(IsNetworkGame());
    ASSERT_FALSE(IsMultiplayerClient());
    In().bits = 1u << 8;
    Step();
    EXPECT_EQ(Word(Controllable::kInputUse) & Controllable::kButtonDown, 0u) << "use waits out the delay";
    EXPECT_EQ(NetGetReliableEventCount(13), 0u);
    // Bit 8 has been down since the last step; adding bit 1, a fire button, ends the wait. The
    // time since the control change jumps past the delay, one reliable event 13 is sent, and use
    // goes down in the same step.
    In().bits = (1u << 8) | (1u << 1);
    Step();
    EXPECT_EQ(NetGetReliableEventCount(13), 1u);
    EXPECT_GT(character.GetTimeSinceControlChange(), NetGetUseDelay());
    EXPECT_NE(Word(Controllable::kInputUse) & Controllable::kButtonDown, 0u);
    // The host's per-player check still holds it.
    NetSetUseAllowed(0, false);
    // Released and pressed anew, so that the refusal meets a fresh press and not the old hold.
    In().bits = 0;
    Step();
    In().bits = 1u << 8;
    Step();
    EXPECT_EQ(Word(Controllable::kInputUse) & Controllable::kButtonDown, 0u);
    c_.SetCharacter(nullptr);
}

TEST_F(PlayerControl, AMaskedPlayerHasEveryInputReleased) {
    In().axes[1] = 1.0f;
    In().bits = 1u << 4;
    Step();
    ASSERT_FLOAT_EQ(c_.GetForwardAxis(), 1.0f);
    // The record still holds the full axis and bit 4, yet the controllable must see both released.
    // Once enabled again, the held axis comes through without a new push.
    NetSetPlayerInputEnabled(0, false);
    Step();
    EXPECT_FLOAT_EQ(c_.GetForwardAxis(), 0.0f);
    EXPECT_EQ(Word(Controllable::kInputCrouch) & Controllable::kButtonDown, 0u);
    NetSetPlayerInputEnabled(0, true);
    Step();
    EXPECT_FLOAT_EQ(c_.GetForwardAxis(), 1.0f);
}

// An objective list whose active objective has a target.
class ActiveTargetList : public NetObjectiveList {
public:
    int32_t GetListId() const override { return 0; }
    void AddObjective(uint32_t, uint32_t, int32_t) override {}
    int32_t GetObjectiveState(uint32_t) const override { return 2; }
    void SetObjectiveState(uint32_t, int32_t) override {}
    // Not zero, which is what hint mode needs to have an objective to show.
    uint32_t GetActiveTarget() const override { return HashName("level.tst_objective.popup"); }
};

TEST_F(PlayerControl, HintModeGivesUseAndSlot12ToTheHud) {
    ClearObjectiveLists();
    RegisterObjectiveList(new ActiveTargetList);
    ASSERT_NE(GetActiveObjectiveTarget(), 0u);
    SetHudHintState(0, true);
    In().bits = 1u << 8;
    Step();
    // In hint mode use belongs to the HUD, so the soldier's own input word stays up even while the
    // bit is set.
    EXPECT_EQ(Word(Controllable::kInputUse) & Controllable::kButtonDown, 0u);
    EXPECT_EQ(GetTextPopupRecord().count, 0) << "use was held before hint mode: no release yet";
    In().bits = 0;
    Step();
    // The step before showed the button released, so this press counts and opens the objective
    // pop-up, kind 2.
    In().bits = 1u << 8;
    Step();
    EXPECT_EQ(GetTextPopupRecord().count, 1);
    EXPECT_EQ(GetTextPopupRecord().kind, 2);
    // With the pop-up open nothing more opens and slot 12 stays released.
    In().bits = 1u << 12;
    Step();
    EXPECT_EQ(GetTextPopupRecord().count, 1);
    EXPECT_EQ(Word(Controllable::kInputSlot12) & Controllable::kButtonDown, 0u);
    CloseTextPopup();
    // Bit 12 is still down from the step with the pop-up open. The first step after the close
    // opens the kind 1 pop-up from that same hold.
    Step();
    EXPECT_EQ(GetTextPopupRecord().kind, 1);
    CloseTextPopup();
    SetHudHintState(0, false);
    // The same bit with hint mode off goes to the soldier again.
    In().bits = 1u << 12;
    Step();
    EXPECT_NE(Word(Controllable::kInputSlot12) & Controllable::kButtonDown, 0u);
    ClearObjectiveLists();
}

// Return is both the pop-up's Accept and use: the press that closes a pop-up opens no other. The game is paused
// while a pop-up shows, so no controller step sees it open.
TEST_F(PlayerControl, ThePressThatClosesAPopupInHintModeOpensNoOther) {
    ClearObjectiveLists();
    RegisterObjectiveList(new ActiveTargetList);
    ResetObjectiveDisplays();
    // Gives slot 12 a hint to show; its pop-up is kind 1, while use opens kind 2.
    AddMissionHint(HashName("tst.hint"));
    SetHudHintState(0, true);
    // Later checks compare with this count, so pop-ups opened earlier do not matter.
    const int before = GetTextPopupRecord().count;
    // A step with all buttons up, so that the press of bit 12 that follows is seen as new.
    In().bits = 0;
    Step();
    In().bits = 1u << 12;
    Step();
    ASSERT_EQ(GetTextPopupRecord().count, before + 1);
    ASSERT_EQ(GetTextPopupRecord().kind, 1);
    CloseTextPopup();
    // Use is first seen down right after the close, as if the same key press had closed the
    // pop-up. Without the rule this would look like a new press and open the objective pop-up.
    In().bits = 1u << 8;
    // Several steps, because the hold must stay ignored until its release and not just for one
    // step.
    for (int frame = 0; frame < 3; ++frame) Step();
    EXPECT_EQ(GetTextPopupRecord().count, before + 1) << "the closing press held on";
    EXPECT_FALSE(IsTextPopupOpen());
    // A fresh press after its release opens the objective pop-up.
    In().bits = 0;
    Step();
    In().bits = 1u << 8;
    Step();
    EXPECT_EQ(GetTextPopupRecord().count, before + 2);
    EXPECT_EQ(GetTextPopupRecord().kind, 2);
    CloseTextPopup();
    SetHudHintState(0, false);
    ResetObjectiveDisplays();
    ClearObjectiveLists();
}

TEST_F(PlayerControl, MeleeTipAndNearbyEventChatter) {
    MeleeWeapon melee;
    c_.weapon = &melee;
    // Bit 7 with a melee weapon in hand shows tip 21.
    In().bits = 1u << 7;
    Step();
    EXPECT_EQ(GetPlayerHudRecord().lastTip, 21);
    c_.weapon = nullptr;
    Character character;
    character.team = 1;
    c_.Seat(&character, 0);
    // Four enemy events within 8 s fill the group's memory: the fifth is the call.
    for (int i = 0; i < 4; ++i) controller_->OnNearbyEvent(2, 2);
    EXPECT_EQ(GetUnitChatterRecord().count, 0u);
    // No step runs between the five calls, so no time passes and all of them fall inside the 8 s.
    controller_->OnNearbyEvent(2, 2);
    EXPECT_EQ(GetUnitChatterRecord().count, 1u);
    EXPECT_EQ(GetUnitChatterRecord().lastType, 36);
    c_.SetCharacter(nullptr);
}

TEST_F(PlayerControl, AVehicleComingToRestSetsItsDriverBeside) {
    KindObject vehicle(HashName("EntityHover"), 5, &c_);
    c_.entity = &vehicle;
    SetExitPoint(true, Vector3(4, 0, 2));
    // The move hangs on the change from state 3 to state 0, so a step has to see state 3 first.
    // The next one, in state 0, puts the entity at the exit point (4, 0, 2).
    c_.state = 3;
    Step();
    c_.state = 0;
    Step();
    EXPECT_EQ(vehicle.GetMatrix().Row(3), Vector3(4, 0, 2));
    // No second move without passing state 3 again.
    SetExitPoint(true, Vector3(9, 0, 9));
    Step();
    EXPECT_EQ(vehicle.GetMatrix().Row(3), Vector3(4, 0, 2));
}

TEST_F(PlayerControl, RunWarningReachesTheUnitsAhead) {
    KindObject runner(HashName("EntitySoldier"), 1, &c_);
    runner.SetTeam(1);
    // At full speed along +z. One unit stands straight ahead at 25, the other at the same distance
    // but 3 to the side.
    runner.velocity = Vector3(0, 0, 5);
    c_.entity = &runner;
    TestControllable aheadBody(nullptr, -1), asideBody(nullptr, -1);
    GameObject ahead(HashName("EntitySoldier")), aside(HashName("EntitySoldier"));
    ahead.SetTeam(1);
    aside.SetTeam(1);
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(0, 0, 25);
    ahead.SetMatrix(m);
    m.Row(3) = Vector3(3, 0, 25);
    aside.SetMatrix(m);
    aheadBody.entity = &ahead;
    asideBody.entity = &aside;
    // Both would accept kind 17, so the second stays silent because the first took it, not because
    // it refused.
    auto* first = new ListeningUnit(&aheadBody, 17);
    auto* second = new ListeningUnit(&asideBody, 17);
    aheadBody.SetController(first, true);
    asideBody.SetController(second, true);
    int frames = 0;
    // The limit of 200 steps, 6.7 s, ends the loop if no warning comes.
    while (first->heard.empty() && frames < 200) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 120, 1) << "4 s of running";
    // Kind 15 is offered first and refused, then 17 is taken. 120 steps of 1/30 s are the 4 s.
    EXPECT_EQ(first->heard, (std::vector<int32_t>{15, 17}));
    EXPECT_TRUE(second->heard.empty()) << "the first that takes kind 17 ends the warning";
    // The warning sets the timer back from 4 to about 3 instead of to 0. The tolerance is a little
    // more than one step.
    EXPECT_NEAR(controller_->GetRunTimer(), 3.0f, 0.04f);
    // Walking lets the timer run down four times as fast.
    runner.velocity = Vector3(0, 0, 1);
    // 30 steps are one second, enough to take 4 off a timer at 3; it has to stop at 0 and not go
    // below.
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_NEAR(controller_->GetRunTimer(), 0.0f, 1e-3f);
    // The two bodies are locals, so their controllers are detached before the bodies go.
    aheadBody.ClearController();
    asideBody.ClearController();
}

// SDL events through the input manager to the controllable's inputs.
class ControlChain : public InputFixture {};

TEST_F(ControlChain, PushedEventsSteerTheControllable) {
    // This fixture sets up input alone, so the test makes and clears the controller registry
    // itself.
    ControllerRegistry::Create();
    GameObject soldier(HashName("EntitySoldier"));
    TestControllable c(nullptr, 0);
    c.entity = &soldier;
    c.SetController(new PlayerController(&c), false);
    Key(SDL_SCANCODE_W, true);
    Motion(20, 0);
    Frame(kDt);
    // Hands the polled input on to the player record that the controllers read; without it the
    // update would still see the old record.
    NetStoreLocalInput();
    UpdateControllers(kDt);
    EXPECT_FLOAT_EQ(c.GetForwardAxis(), 1.0f);
    EXPECT_NE(c.GetInput(Controllable::kInputForward) & Controllable::kButtonDown, 0u);
    // A motion of 20 works out at 20 * 0.0146484375. It stays below 1, so no clamp hides the
    // scale.
    EXPECT_FLOAT_EQ(c.GetYawInput(), 0.29296875f);
    Key(SDL_SCANCODE_W, false);
    Frame(kDt);
    Frame(kDt);
    NetStoreLocalInput();
    UpdateControllers(kDt);
    EXPECT_FLOAT_EQ(c.GetForwardAxis(), 0.0f);
    c.ClearController();
    ControllerRegistry::Clear();
    *GetPlayerInput(0) = ControlRecord{};
}

}  // namespace
