// First-person view models: the name registry (case, the 64-name limit, one
// view only), the model files a mission start reads (plain stems only), the
// model a view shows and clearing it, the arms' animation by the owner's
// speed with the run bob, the stance motions, the arms drawn with their
// weapon, the cockpit's place by the vehicle and the vehicle controller's
// first-person value.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/SceneServices.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/StencilShadows.h"
#include "support/PixelShaderCard.h"
#include "Source/control/CameraManager.h"
#include "Source/control/Controller.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/FirstPersonRenderable.h"
#include "Source/world/EntityTerrain.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/vehicles/EntityWalker.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "SoldierWorld.h"
#include "support/CapturedLog.h"
#include "support/TestRedModels.h"
#include "tests/Source/soldier/SoldierAnimationFixture.h"

namespace {

using namespace soldier_test;
using R = FirstPersonViewState;

std::vector<std::string> s_read;
bool RecordRead(const char* path) {
    s_read.emplace_back(path);
    return true;
}

class FirstPersonModelsTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        CreateCameraManager(1);   // one view: first person is available
        ResetFirstPersonTable();
        ASSERT_TRUE(LoadSoldierSkeleton("humanfp"));
        ASSERT_TRUE(LoadSoldierClips("humanfp", {SoldierClip("humanfp_rifle_idle", 31), SoldierClip("humanfp_rifle_run", 21),
                                                 SoldierClip("humanfp_rifle_shoot", 6),
                                                 SoldierClip("humanfp_rifle_reload", 31),
                                                 SoldierClip("humanfp_tool_idle", 31)}));
        arms_ = LoadTestRedModel("tst_arms", Vector3(-0.3f, -0.3f, -0.3f), Vector3(0.3f, 0.3f, 0.3f));
        SetFrameStep(kDt);
        s_read.clear();
    }
    void TearDown() override {
        soldiers.clear();
        DestroyFirstPersonRenderable();
        ResetFirstPersonTable();
        SetFrameStep(0.0f);
        DestroyCameraManager();
        ClearModelTable();
        SoldierWorld::TearDown();
    }
    // A player's soldier moving at a speed, the model set up for it on view 0.
    EntitySoldier* Owner(float speed) {
        EntitySoldier* s = Spawn(Vector3(0, 0, 0), 0);
        s->SetVelocity(Vector3(0, 0, speed));
        return s;
    }
    RedModel* arms_ = nullptr;
};

TEST_F(FirstPersonModelsTest, NamesMatchWithoutCaseUpToSixtyFourWithOneViewOnly) {
    const int32_t a = RegisterFirstPersonModel("tst_trooper_fp;tst_arms");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(RegisterFirstPersonModel("TST_Trooper_FP;TST_ARMS"), a);
    for (int i = 1; i < kMaxFirstPersonModels; ++i)
        ASSERT_EQ(RegisterFirstPersonModel(("tst_fp" + std::to_string(i) + ";m").c_str()), i);
    EXPECT_EQ(RegisterFirstPersonModel("tst_one_too_many;m"), -1);
    EXPECT_EQ(RegisterFirstPersonModel("tst_trooper_fp;tst_arms"), a);   // known names still answer
    EXPECT_EQ(RegisterFirstPersonModel(""), -1);
    // Not exactly one renderer view (here none): no first person at all.
    ResetFirstPersonTable();
    DestroyCameraManager();
    ASSERT_EQ(GetViewCount(), 0);
    EXPECT_EQ(RegisterFirstPersonModel("tst_trooper_fp;tst_arms"), -1);
    EXPECT_FALSE(IsFirstPersonAvailable());
}

TEST_F(FirstPersonModelsTest, AMissionStartReadsPlainStemsOnly) {
    struct Case {
        const char* name;
        const char* file;   // null: refused
    };
    const std::string longStem(300, 'a');
    const Case cases[] = {
        {"tst_trooper_fp;tst_arms", "FPM\\tst_trooper_fp.lvl"},
        {"..;tst_arms", nullptr},
        {"a..b;tst_arms", nullptr},
        {"sub/tst;tst_arms", nullptr},
        {"sub\\tst;tst_arms", nullptr},
        {"c:tst;tst_arms", nullptr},
        {".hidden;tst_arms", nullptr},
        {";tst_arms", nullptr},
        {"no_model_part", nullptr},
    };
    for (const Case& c : cases) RegisterFirstPersonModel(c.name);
    RegisterFirstPersonModel((longStem + ";m").c_str());   // cut at 255 characters: no ';' left
    CapturedLog log;
    LoadFirstPersonModels(&RecordRead);
    ASSERT_EQ(s_read.size(), 1u);
    EXPECT_EQ(s_read[0], "FPM\\tst_trooper_fp.lvl");
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(cases)); ++i) {
        char path[256];
        EXPECT_EQ(GetFirstPersonModelFile(i, path, sizeof(path)), cases[i].file != nullptr) << cases[i].name;
    }
    EXPECT_TRUE(log.Contains("refused"));
}

TEST_F(FirstPersonModelsTest, MinusOneOrMinusTwoClearTheModelWithoutALookup) {
    SetUpFirstPersonData();
    ASSERT_TRUE(GetFirstPersonViewState(0).exists);
    const int32_t found = RegisterFirstPersonModel("tst_trooper_fp;tst_arms");
    const int32_t missing = RegisterFirstPersonModel("tst_trooper_fp;tst_no_such_model");
    EntitySoldier* s = Owner(0.0f);
    SetFirstPersonModel(0, 0, found, s, 0);
    EXPECT_EQ(GetFirstPersonModel(0), found);
    EXPECT_FALSE(GetFirstPersonViewState(0).modelMissing);
    ResetFirstPersonModel(0, true);
    EXPECT_TRUE(GetFirstPersonViewState(0).active);
    SetFirstPersonModel(0, 0, -1, s, 0);
    EXPECT_EQ(GetFirstPersonModel(0), -1);
    EXPECT_FALSE(GetFirstPersonViewState(0).modelMissing);   // no lookup happened
    SetFirstPersonModel(0, 0, -2, s, 0);
    EXPECT_EQ(GetFirstPersonModel(0), -2);
    // A model the table lacks hides the renderable.
    SetFirstPersonModel(0, 0, missing, s, 0);
    EXPECT_TRUE(GetFirstPersonViewState(0).modelMissing);
    EXPECT_FALSE(GetFirstPersonViewState(0).active);
}

TEST_F(FirstPersonModelsTest, TheArmsIdleStillRunWithoutBobBelowOneAndBobAbove) {
    SetUpFirstPersonData();
    ASSERT_NE(GetFirstPersonArmsAnimation(0), nullptr);
    EXPECT_EQ(GetFirstPersonArmsAnimation(3), GetFirstPersonArmsAnimation(22 * 0 + 22));   // none: the tool idle
    const int32_t index = RegisterFirstPersonModel("tst_trooper_fp;tst_arms");
    struct Case {
        float speed;   // m/s along z: speed squared = speed x speed
        int32_t animation;
        bool bob;
    };
    for (const Case c : {Case{0.0f, 0, false}, Case{0.5f, 1, false}, Case{0.95f, 1, false}, Case{2.0f, 1, true}}) {
        EntitySoldier* s = Owner(c.speed);
        ResetFirstPersonModel(0, true);
        // The activation's hands down holds idle for a second, then the speed decides.
        for (int i = 0; i < 40; ++i) {
            SetFirstPersonModel(0, 0, index, s, 0);
            SetFirstPersonViewMatrix(0, Matrix4::Identity());
        }
        EXPECT_EQ(GetFirstPersonViewState(0).animation, c.animation) << c.speed;
        EXPECT_EQ(IsFirstPersonMotionRunning(0), c.bob) << c.speed;
        ResetFirstPersonModel(0, false);
        soldiers.clear();
        SetFirstPersonModel(0, 0, -1, nullptr, 0);
    }
}

TEST_F(FirstPersonModelsTest, TheStanceMotionsHaveNoKeysAndStartNothing) {
    SetUpFirstPersonData();
    const int32_t index = RegisterFirstPersonModel("tst_trooper_fp;tst_arms");
    EntitySoldier* s = Owner(0.0f);
    ResetFirstPersonModel(0, true);
    SetFirstPersonModel(0, 0, index, s, 0);
    for (FirstPersonMotion m : {FirstPersonMotion::kStandUp, FirstPersonMotion::kLanding, FirstPersonMotion::kRollLeft}) {
        StartFirstPersonMotion(0, m);
        EXPECT_EQ(GetFirstPersonMotion(0), m);
        EXPECT_FALSE(IsFirstPersonMotionRunning(0));
        const Matrix4 eye = At(Vector3(1, 2, 3));
        SetFirstPersonViewMatrix(0, eye);
        EXPECT_EQ(GetFirstPersonViewMatrix(0).Row(3).y, 2.0f);
    }
    // The stand-up one drops the arms to hands down at once.
    StartFirstPersonMotion(0, FirstPersonMotion::kStandUp);
    EXPECT_EQ(GetFirstPersonViewState(0).animation, 9);
    EXPECT_EQ(GetFirstPersonViewState(0).blend, 0.0f);
}

}  // namespace

namespace {

// The cockpit (mode 1) sits at the smoothed view rotation itself: its model
// matrix's rotation shows the lag. With the class's view-lag rate k each frame
// turns the view from the eye's rotation toward the previous one by e^(-k dt);
// a rate of 0 follows the eye at once.
TEST_F(FirstPersonModelsTest, TheViewLagsBehindTheEyeByTheClassRate) {
    SetUpFirstPersonData();
    const int32_t index = RegisterFirstPersonModel("tst_trooper_fp;tst_arms");
    Matrix4 turned;
    D3DXMatrixRotationY(&turned, 1.2f);
    for (const float k : {0.0f, 4.0f}) {
        ASSERT_TRUE(trooper->SetProperty(0x104CD1B8u, k == 0.0f ? "0" : "4"));
        EntitySoldier* s = Owner(0.0f);
        SetFirstPersonViewMatrix(0, Matrix4::Identity());
        ResetFirstPersonModel(0, true);   // activation: the smoothed rotation is the identity
        SetFirstPersonModel(0, 1, index, s, 0);
        SetFirstPersonViewMatrix(0, turned);
        // Expected yaw after one frame: 1.2 x (1 - e^(-k dt)); the eye's own without a rate.
        const float yaw = k > 0.0f ? 1.2f * (1.0f - std::exp(-k * kDt)) : 1.2f;
        const Matrix4& m = GetFirstPersonModelMatrix(0);
        EXPECT_NEAR(std::atan2(-m.m[0][2], m.m[0][0]), yaw, 1e-4f) << k;
        // Held still, the lag runs out.
        for (int i = 0; i < 120; ++i) SetFirstPersonViewMatrix(0, turned);
        EXPECT_NEAR(std::atan2(-GetFirstPersonModelMatrix(0).m[0][2], GetFirstPersonModelMatrix(0).m[0][0]), 1.2f,
                    1e-3f) << k;
        ResetFirstPersonModel(0, false);
        soldiers.clear();
        SetFirstPersonModel(0, 0, -1, nullptr, 0);
    }
}

// A shot plays the shoot animation (2; 3 for a single-shot state) at once; a
// class that keeps the hands down while firing shows hands down (9) instead.
TEST_F(FirstPersonModelsTest, AShotPlaysShootUnlessTheClassKeepsTheHandsDown) {
    ArmWithFakeWeapon();
    SetUpFirstPersonData();
    const int32_t index = RegisterFirstPersonModel("tst_trooper_fp;tst_arms");
    for (const bool handsDown : {false, true}) {
        if (handsDown) weaponClass->classFlags2 |= WeaponClass::kFirstPersonFlag;
        EntitySoldier* s = Owner(0.0f);
        FakeWeapon* w = FakeWeaponOf(s);
        ASSERT_NE(w, nullptr);
        ResetFirstPersonModel(0, true);
        for (int i = 0; i < 40; ++i) {
            SetFirstPersonModel(0, 0, index, s, 0);
            SetFirstPersonViewMatrix(0, Matrix4::Identity());
        }
        ASSERT_EQ(GetFirstPersonViewState(0).animation, 0) << "idle before the shot";
        w->state = Weapon::kStateFiring;
        w->MarkShotFired();
        SetFirstPersonModel(0, 0, index, s, 0);
        EXPECT_EQ(GetFirstPersonViewState(0).animation, handsDown ? 9 : 2) << handsDown;
        ResetFirstPersonModel(0, false);
        soldiers.clear();
        SetFirstPersonModel(0, 0, -1, nullptr, 0);
    }
}

}  // namespace

namespace {

// A vehicle's pilot seat: the owner a cockpit view is set up for (its entity is the vehicle).
class PilotSeat : public Controllable {
public:
    explicit PilotSeat(GameObject* vehicle) : Controllable(nullptr, -1), vehicle_(vehicle) {}
    const Matrix4& GetMatrix() const override { return vehicle_->GetMatrix(); }
    GameObject* GetEntity() override { return vehicle_; }
    const GameObject* GetEntity() const override { return vehicle_; }
    void UpdateAI(float) override {}

private:
    GameObject* vehicle_;
};

// Modes 1 and 3 place the cockpit below and ahead of the eye: (0, -1.5, -1.5)
// for most vehicles; a flyer's moves from (0, -1.5, -1.7) at its class's
// minSpeed to (0, -1.4, -1.0) at the larger of maxSpeed and boostSpeed; a
// walker's adds a fifth of its eye bone's movement since the view was shown.
TEST_F(FirstPersonModelsTest, TheCockpitSitsByTheVehicleAFlyersBySpeedAWalkersWithItsEyeBone) {
    SetUpFirstPersonData();
    const int32_t index = RegisterFirstPersonModel("tst_trooper_fp;tst_arms");
    GameObjectClass vehicleClass(HashName("tst_fp_vehicle"));
    EntityHoverClass hoverClass(HashName("tst_fp_hover"));
    EntityHover hover(&hoverClass, EntityDesc());
    EntityFlyer flyer(&vehicleClass, EntityDesc());
    EntityWalkerClass walkerClass(HashName("tst_fp_walker"));
    EntityWalker walker(&walkerClass, EntityDesc());
    Matrix4 eyeBone = Matrix4::Identity();
    eyeBone.Row(3) = Vector3(0.0f, 3.0f, 0.5f);
    ASSERT_TRUE(walker.GetBoneMatrixTable().SetBone(EntityWalker::kEyeBone, eyeBone));
    struct Case {
        const char* what;
        GameObject* vehicle;
        int32_t mode;
        float speed, boost;   // the flyer's forward speed and boostSpeed (minSpeed 10, maxSpeed 30)
        Vector3 expected;
    };
    const Case cases[] = {
        {"a hover", &hover, 3, 0.0f, 0.0f, Vector3(0.0f, -1.5f, -1.5f)},
        {"a flyer below minSpeed", &flyer, 1, 4.0f, 0.0f, Vector3(0.0f, -1.5f, -1.7f)},
        {"a flyer halfway to maxSpeed", &flyer, 1, 20.0f, 0.0f, Vector3(0.0f, -1.45f, -1.35f)},
        {"a flyer past maxSpeed", &flyer, 1, 45.0f, 0.0f, Vector3(0.0f, -1.4f, -1.0f)},
        {"a flyer at maxSpeed a quarter to boostSpeed", &flyer, 1, 30.0f, 90.0f, Vector3(0.0f, -1.475f, -1.525f)},
        {"a walker whose eye bone moved (1, -0.5, 2)", &walker, 1, 0.0f, 0.0f, Vector3(0.2f, -1.6f, -1.1f)},
    };
    for (const Case& c : cases) {
        flyer.SetClassSpeeds(10.0f, 30.0f, c.boost);
        flyer.SetForwardSpeed(c.speed);
        eyeBone.Row(3) = Vector3(0.0f, 3.0f, 0.5f);
        PilotSeat seat(c.vehicle);
        SetFirstPersonModel(0, c.mode, index, &seat, 0);
        ResetFirstPersonModel(0, true);
        SetFirstPersonViewMatrix(0, Matrix4::Identity());   // the walker's bone as the view is shown
        eyeBone.Row(3) = Vector3(1.0f, 2.5f, 2.5f);
        SetFirstPersonViewMatrix(0, Matrix4::Identity());
        const Vector3 at = GetFirstPersonModelMatrix(0).Row(3);
        EXPECT_NEAR(at.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(at.y, c.expected.y, 1e-5f) << c.what;
        EXPECT_NEAR(at.z, c.expected.z, 1e-5f) << c.what;
        ResetFirstPersonModel(0, false);
        SetFirstPersonModel(0, c.mode, -2, nullptr, 0);
    }
    // An empty speed range (or one not finite) leaves the flyer's cockpit where it is at minSpeed.
    for (const float top : {10.0f, NAN}) {
        flyer.SetClassSpeeds(10.0f, top, 0.0f);
        flyer.SetForwardSpeed(25.0f);
        EXPECT_EQ(flyer.GetCockpitSpeedFraction(), 0.0f) << top;
    }
}

// Hiding a vehicle's first-person model sets the first-person value of its
// pilot's controller to -1; a soldier's controller keeps its value.
TEST_F(FirstPersonModelsTest, HidingAVehiclesModelClearsItsControllersFirstPersonValueButNotASoldiers) {
    SetUpFirstPersonData();
    const int32_t index = RegisterFirstPersonModel("tst_trooper_fp;tst_arms");
    GameObjectClass vehicleClass(HashName("tst_fp_vehicle"));
    EntityFlyer flyer(&vehicleClass, EntityDesc());
    PilotSeat seat(&flyer);
    seat.SetController(new Controller(&seat), false);
    EntitySoldier* s = Owner(0.0f);
    if (s->GetController() == nullptr) s->SetController(new Controller(s), false);
    struct Case {
        const char* what;
        Controllable* owner;
        int32_t mode;
        int32_t after;
    };
    for (const Case& c : {Case{"a flyer's pilot", &seat, 1, -1}, Case{"a soldier", s, 0, 7}}) {
        c.owner->GetController()->SetFirstPersonValue(7);
        SetFirstPersonModel(0, c.mode, index, c.owner, 0);
        ResetFirstPersonModel(0, true);
        EXPECT_EQ(c.owner->GetController()->GetFirstPersonValue(), 7) << c.what << ": showing keeps it";
        ResetFirstPersonModel(0, false);
        EXPECT_EQ(c.owner->GetController()->GetFirstPersonValue(), c.after) << c.what;
        EXPECT_FALSE(GetFirstPersonViewState(0).active) << c.what;
        SetFirstPersonModel(0, c.mode, -2, nullptr, 0);
    }
    // An owner deleted while its model shows is never asked (its soldier took no first-person view).
    SetFirstPersonModel(0, 0, index, s, 0);
    ResetFirstPersonModel(0, true);
    soldiers.clear();
    ResetFirstPersonModel(0, false);
    EXPECT_FALSE(GetFirstPersonViewState(0).active);
    SetFirstPersonModel(0, 0, -2, nullptr, 0);
}

// The arms draw on their own view only, never through the free camera. With
// stencil shadows on and a shadow-casting sun, a ray from the arms toward the
// sun decides the sun's weight while they draw: halfway toward 0 each frame
// the ground blocks it (the sun below), halfway back toward 1 when it is free;
// the weight is the sun's own again after the draw.
TEST_F(FirstPersonModelsTest, TheArmsDrawOnTheirViewAwayFromTheFreeCameraAndFadeInTheSunsShadow) {
    ArmWithFakeWeapon();
    SetUpFirstPersonData();
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    EntityTerrain terrain;
    LightsStartup();
    GetDefaultLight(0)->flags_ = kLightShadowCaster;
    SetDefaultLightWeight(0, 0.9f);
    const int32_t index = RegisterFirstPersonModel("tst_trooper_fp;tst_arms");
    EntitySoldier* s = Owner(0.0f);
    float drawnWeight = -1.0f;
    FakeWeaponOf(s)->onDraw = [&] { drawnWeight = GetDefaultLightWeight(0); };
    SetFirstPersonModel(0, 0, index, s, 0);
    ResetFirstPersonModel(0, true);
    SetFirstPersonViewMatrix(0, At(Vector3(0.0f, 1.7f, 0.0f)));
    SetCurrentViewIndex(0);
    const auto draw = [&] {
        SetFirstPersonModel(0, 0, index, s, 0);
        DrawLayer(FirstPersonRenderable::kLayer);
        return GetFirstPersonViewState(0);
    };
    // Stencil shadows off: the sun keeps its weight.
    ScopedPixelShaderCard card;
    SetStencilShadowsEnabled(false);
    EXPECT_EQ(draw().draws, 1u);
    EXPECT_FLOAT_EQ(drawnWeight, 0.9f);
    SetStencilShadowsEnabled(true);
    struct Step {
        Vector3 sun;       // the light's direction of travel
        float fade;        // after the frame
    };
    const Step steps[] = {{Vector3(0, 1, 0), 0.5f}, {Vector3(0, 1, 0), 0.25f}, {Vector3(0, -1, 0), 0.625f}};
    for (const Step& step : steps) {
        GetDefaultLight(0)->SetDirection(step.sun);
        const FirstPersonViewState v = draw();
        EXPECT_FLOAT_EQ(v.lightFade, step.fade) << step.sun.y;
        EXPECT_FLOAT_EQ(drawnWeight, step.fade) << "the sun's weight while the arms draw";
        EXPECT_FLOAT_EQ(GetDefaultLightWeight(0), 0.9f) << "and its own weight after";
    }
    const uint32_t drawn = GetFirstPersonViewState(0).draws;
    SetCurrentViewIndex(1);
    EXPECT_EQ(draw().draws, drawn) << "another view draws no arms of view 0";
    SetCurrentViewIndex(0);
    GetCameraManager()->UseFreeCamera();
    EXPECT_EQ(draw().draws, drawn) << "nor does the free camera";
    GetCameraManager()->UseChaseCamera();
    EXPECT_EQ(draw().draws, drawn + 1);
    FakeWeaponOf(s)->onDraw = nullptr;
    ResetFirstPersonModel(0, false);
    SetFirstPersonModel(0, 0, -1, nullptr, 0);
    SetStencilShadowsEnabled(false);
    LightsShutdown();
    soldiers.clear();
}

}  // namespace
