// The player controller on a small controllable: record slots to input words
// and axes, mode choice, hero offers; and the whole chain from SDL events.
#include "Source/control/InputTestFixture.h"

#include "Source/control/ControlRecord.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/control/PlayerController.h"
#include "Source/net/HeroOffer.h"
#include "Source/net/PlayerInput.h"
#include "Source/objects/Character.h"
#include "Source/objects/TestControllable.h"
#include "Source/weapons/Weapon.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kDt = 1.0f / 30.0f;

struct StrafingFlyer : GameObject {
    explicit StrafingFlyer(float strafe) : GameObject(HashName("EntityFlyer")), strafe(strafe) {}
    float GetMaxStrafeSpeed() const override { return strafe; }
    float strafe;
};

struct MeleeWeapon : Weapon {
    bool IsKindOf(uint32_t typeId) const override { return typeId == HashName("WeaponMelee") || Weapon::IsKindOf(typeId); }
};

struct ArmedControllable : TestControllable {
    using TestControllable::TestControllable;
    Weapon* GetWeapon(int32_t channel) override { return channel == 0 ? weapon : nullptr; }
    Weapon* weapon = nullptr;
};

class PlayerControl : public ::testing::Test {
protected:
    void SetUp() override {
        ControllerRegistry::Create();
        c_.entity = &soldier_;
        controller_ = new PlayerController(&c_);
        c_.SetController(controller_, false);
        In() = ControlRecord{};
        In().bits = 0;
    }
    void TearDown() override {
        c_.ClearController();
        ControllerRegistry::Clear();
        *GetPlayerInput(0) = ControlRecord{};
        SetHeroOffersOn(false);
    }
    static ControlRecord& In() { return *GetPlayerInput(0); }
    void Step() { UpdateControllers(kDt); }
    uint32_t Word(int n) const { return c_.GetInput(n); }

    GameObject soldier_{HashName("EntitySoldier")};
    ArmedControllable c_{nullptr, 0};
    PlayerController* controller_ = nullptr;
};

TEST_F(PlayerControl, SmallStickDeflectionsMoveAtAThirdAndMakeNoTaps) {
    for (int i = 0; i < 4; ++i) {
        In().axes[1] = (i % 2 == 0) ? 0.1f : 0.0f;
        Step();
        if (i % 2 == 0) EXPECT_FLOAT_EQ(c_.GetForwardAxis(), 0.3f);
        EXPECT_EQ(Word(Controllable::kInputForward) & (Controllable::kButtonTap | Controllable::kButtonDoubleTap), 0u)
            << i;
    }
    // A full key press leaves the word free: a double tap reaches the soldier.
    for (float v : {1.0f, 0.0f, 1.0f}) {
        In().axes[1] = v;
        Step();
    }
    EXPECT_NE(Word(Controllable::kInputForward) & Controllable::kButtonDoubleTap, 0u);
}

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
        c_.entity = k.object;
        for (int i = 0; i < 4; ++i) In().axes[i] = k.axes[i];
        In().bits = k.bits;
        Step();
        EXPECT_FLOAT_EQ(c_.GetYawInput(), k.yaw);
        EXPECT_FLOAT_EQ(c_.GetPitchInput(), k.pitch);
        EXPECT_FLOAT_EQ(c_.GetStrafeAxis(), k.strafe);
        EXPECT_FLOAT_EQ(c_.GetForwardAxis(), k.forward);
        EXPECT_TRUE(std::isfinite(controller_->GetThrottle()));
    }
}

TEST_F(PlayerControl, ThrottleClampsAndWeaponCycleHoldsItsValue) {
    In().axes[2] = 0.8f;
    Step();
    Step();
    EXPECT_FLOAT_EQ(controller_->GetThrottle(), 1.0f);
    In().axes[2] = 0.0f;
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
}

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
    c_.weapon = nullptr;
}

TEST_F(PlayerControl, HeroOfferIsAcceptedOrDeclinedByItsCharacter) {
    Character character;
    character.team = 1;
    c_.Seat(&character, 0);
    SetHeroOffersOn(true);
    struct Case {
        int bit;
        int answer;
    } cases[] = {{10, 1}, {11, -1}};
    for (const Case& k : cases) {
        SetHeroOffer(1, character.GetIndex());
        In().bits = 1u << k.bit;
        Step();
        EXPECT_EQ(GetHeroOfferAnswer(1), k.answer) << k.bit;
    }
    SetHeroOffer(1, character.GetIndex() + 1);   // offered to someone else
    In().bits = 1u << 10;
    Step();
    EXPECT_EQ(GetHeroOfferAnswer(1), 0);
    c_.SetCharacter(nullptr);
}

// SDL events through the input manager to the controllable's inputs.
class ControlChain : public InputFixture {};

TEST_F(ControlChain, PushedEventsSteerTheControllable) {
    ControllerRegistry::Create();
    GameObject soldier(HashName("EntitySoldier"));
    TestControllable c(nullptr, 0);
    c.entity = &soldier;
    c.SetController(new PlayerController(&c), false);
    Key(SDL_SCANCODE_W, true);
    Motion(20, 0);
    Frame(kDt);
    NetStoreLocalInput();
    UpdateControllers(kDt);
    EXPECT_FLOAT_EQ(c.GetForwardAxis(), 1.0f);
    EXPECT_NE(c.GetInput(Controllable::kInputForward) & Controllable::kButtonDown, 0u);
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
