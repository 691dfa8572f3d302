// The soldier as a view target: the posture blend of its camera, the first-person eye, the dead soldier's
// camera and field of view, the motion blur of its player's view, and the local-player queries.
#include <gtest/gtest.h>

#include <cmath>

#include "SoldierFrameWorld.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/CameraSettings.h"
#include "Source/objects/Character.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/PlayerView.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/weapons/WeaponClass.h"
#include "base/VectorMath.h"

namespace {

using namespace soldier_frame;
using C = Controllable;

float Distance(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return D3DXVec3Length(&d);
}

bool Near(const Matrix4& a, const Matrix4& b, float eps = 1e-4f) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!(std::fabs(a.m[i][j] - b.m[i][j]) <= eps)) return false;
    return true;
}

// The angle (radians) of the rotation between two frames.
float AngleBetween(const Matrix4& a, const Matrix4& b) {
    Quaternion qa, qb;
    D3DXQuaternionRotationMatrix(&qa, &a);
    D3DXQuaternionRotationMatrix(&qb, &b);
    const float dot = std::fabs(qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w);
    return 2.0f * std::acos(std::min(dot, 1.0f));
}

// A seat of a vehicle (what a rider's character sits in).
class VehicleSeat : public Controllable {
public:
    VehicleSeat(GameObject* vehicle, const ControllableClass* cls) : Controllable(cls, -1), vehicle_(vehicle), class_(cls) {}
    const Matrix4& GetMatrix() const override { return vehicle_->GetMatrix(); }
    GameObject* GetEntity() override { return vehicle_; }
    const GameObject* GetEntity() const override { return vehicle_; }
    ControllableClass* GetControllableClass() override { return const_cast<ControllableClass*>(class_); }
    const ControllableClass* GetControllableClass() const override { return class_; }
    void UpdateAI(float) override {}

private:
    GameObject* vehicle_;
    const ControllableClass* class_;
};

class SoldierView : public SoldierFrameWorld {
protected:
    void SetUp() override {
        SoldierFrameWorld::SetUp();
        FlatGround();
        // Stand and crouch entries that differ in where the eye hangs.
        trooper->PostureAim[0].eyeOffset = Vector3(0.0f, 2.0f, -4.0f);
        trooper->PostureAim[2].eyeOffset = Vector3(0.0f, 1.0f, -2.0f);
        MotionBlurEffect::Cancel(0);
    }
    void TearDown() override {
        if (GetPlayerView(0) != nullptr) GetPlayerView(0)->SetFirstPerson(0, false);
        SetNetGamePending(false);
        SetNetGameActive(false);
        NetSetAmHost(true);
        MotionBlurEffect::Cancel(0);
        SoldierFrameWorld::TearDown();
    }
    // Player 0's soldier, the target of player 0's view, after a few frames standing.
    EntitySoldier* Player() {
        EntitySoldier* s = Spawn(Vector3(0, 0, 0), 0);
        s->BecomeViewOf(0);
        for (int i = 0; i < 3; ++i) Frame(s);
        return s;
    }
    static Matrix4 EyeOf(const CameraSettings& settings, EntitySoldier* s) {
        Matrix4 m;
        settings.ComputeEyeMatrix(&m, s->GetCurrentMatrix(), s->GetAimDirection());
        return m;
    }
    static Matrix4 BlendedEyeOf(const CameraSettings& to, float t, const CameraSettings& from, EntitySoldier* s) {
        Matrix4 m;
        CameraSettings::ComputeBlendedEyeMatrix(to, t, from, &m, s->GetCurrentMatrix(), s->GetAimDirection());
        return m;
    }
    static Matrix4 View(EntitySoldier* s) {
        Matrix4 m;
        s->ComputeViewMatrix(&m);
        return m;
    }
    void PressCrouch(EntitySoldier* s) {
        Hold(C::kInputCrouch);
        Frame(s);
        Release(C::kInputCrouch);
    }
};

TEST_F(SoldierView, CrouchingBlendsTheCameraForThreeQuartersOfASecondAndAChangeBackBlendsAgain) {
    EntitySoldier* s = Player();
    const CameraSettings& stand = trooper->PostureAim[0];
    const CameraSettings& crouch = trooper->PostureAim[2];
    EXPECT_TRUE(Near(View(s), EyeOf(stand, s)));
    PressCrouch(s);
    ASSERT_EQ(s->GetPosture(), 1);
    EXPECT_TRUE(Near(View(s), EyeOf(stand, s)));   // the blend starts at the stand entry
    for (int i = 0; i < 10; ++i) Frame(s);
    const float t = s->GetEyeBlendTime() / trooper->GetPostureBlendTime(1);
    ASSERT_NEAR(t, 10 * kDt / 0.75f, 1e-4f);
    EXPECT_TRUE(Near(View(s), BlendedEyeOf(crouch, t, stand, s)));
    // The chase camera takes the same blend (a far camera snaps to it).
    Matrix4 far = Matrix4::Identity(), expected;
    far.Row(3) = Vector3(500, 500, 500);
    expected = far;
    UpdateBlendedChaseCamera(crouch, t, stand, &expected, s->GetCurrentMatrix(), s->GetCameraAim(), kDt, 1.0f, 1.0f, s);
    s->ComputeCameraMatrix(&far, 0, kDt);
    EXPECT_TRUE(Near(far, expected));
    // Back to stand within the blend (the release stands it up): it blends again, now from the crouch entry.
    PressCrouch(s);
    Frame(s);
    ASSERT_EQ(s->GetPosture(), 0);
    EXPECT_TRUE(Near(View(s), EyeOf(crouch, s)));
    for (int i = 0; i < 23; ++i) Frame(s);   // 0.77 s > 0.75 s: done
    EXPECT_TRUE(Near(View(s), EyeOf(stand, s)));
}

TEST_F(SoldierView, TheFirstPersonEyeSitsBehindTheEyePointZoomedOrNot) {
    frameWeapons->classFlags |= WeaponClass::kZoomFirstPerson;
    Arm({0});
    struct Case {
        const char* what;
        bool zoomed, firstPersonView;
        float back;
    } cases[] = {
        {"zoomed with a weapon that zooms in first person", true, false, 0.6f},
        {"first-person view, not zoomed", false, true, 0.3f},
    };
    for (const Case& c : cases) {
        EntitySoldier* s = Player();
        GetPlayerView(0)->SetFirstPerson(0, c.firstPersonView);
        s->SetZoomStep(c.zoomed ? 1 : 0);
        ASSERT_TRUE(s->LooksInFirstPerson()) << c.what;
        const Matrix4 view = View(s);
        EXPECT_NEAR(Distance(view.Row(3), s->GetAimOrigin()), c.back, 1e-4f) << c.what;
        EXPECT_NEAR(Distance(view.Row(3) + s->GetAimDirection() * c.back, s->GetAimOrigin()), 0.0f, 1e-4f) << c.what;
        // The camera: from the posture's eye (1.7 m up standing), the same distance back along its aim.
        const int32_t updates = GetFirstPersonMatrixUpdates(0);
        Matrix4 camera = Matrix4::Identity();
        s->ComputeCameraMatrix(&camera, 0, kDt);
        const Vector3 eye = Transform(Vector3(0.06f, 1.7f, 0.0f), s->GetCurrentMatrix());
        EXPECT_NEAR(Distance(camera.Row(3) + s->GetCameraAim() * c.back, eye), 0.0f, 1e-4f) << c.what;
        // Only the unzoomed eye of a local first-person player sets the first-person view matrix.
        EXPECT_EQ(GetFirstPersonMatrixUpdates(0), updates + (c.zoomed ? 0 : 1)) << c.what;
        if (!c.zoomed) {
            EXPECT_TRUE(Near(GetFirstPersonViewMatrix(0), camera)) << c.what;
        }
        GetPlayerView(0)->SetFirstPerson(0, false);
        s->SetZoomStep(0);
        EXPECT_FALSE(s->LooksInFirstPerson()) << c.what;
    }
}

TEST_F(SoldierView, FieldsOfViewAndADeadSoldiersSlowChaseCamera) {
    trooper->fieldOfView = 1.0f;
    trooper->secondFieldOfView = 0.9f;
    for (CameraSettings& entry : trooper->PostureAim) entry.rotationStiffness = 30.0f;
    EntitySoldier* s = Player();
    float fov = 0.0f;
    s->GetFieldOfView(&fov, 1.0f);
    EXPECT_FLOAT_EQ(fov, 1.0f);
    GetPlayerView(0)->SetFirstPerson(0, true);
    s->GetFieldOfView(&fov, 1.0f);
    EXPECT_FLOAT_EQ(fov, 0.9f);
    GetPlayerView(0)->SetFirstPerson(0, false);
    for (float bad : {0.0f, NAN}) {
        trooper->fieldOfView = bad;
        s->GetFieldOfView(&fov, 1.0f);
        EXPECT_FLOAT_EQ(fov, GetDefaultFieldOfView());
    }
    trooper->fieldOfView = 1.0f;
    GetPlayerView(0)->SetFirstPerson(0, true);
    s->Kill(nullptr, false);
    ASSERT_FALSE(s->IsAlive());
    EXPECT_FALSE(s->LooksInFirstPerson());
    s->GetFieldOfView(&fov, 1.0f);
    EXPECT_NEAR(fov, 48.0f * 3.14159265f / 180.0f, 1e-6f);
    // The chase camera turns at a tenth of its rate: a far camera snaps, then one turned 0.5 rad closes
    // exp(-k x 0.1 x dt) of the gap instead of exp(-k x dt).
    Matrix4 camera = Matrix4::Identity();
    camera.Row(3) = Vector3(500, 500, 500);
    s->ComputeCameraMatrix(&camera, 0, kDt);
    const Matrix4 settled = camera;
    Matrix4 turn;
    D3DXMatrixRotationY(&turn, 0.5f);
    Matrix4 turned;
    D3DXMatrixMultiply(&turned, &settled, &turn);
    turned.Row(3) = settled.Row(3);
    s->ComputeCameraMatrix(&turned, 0, kDt);
    const float k = s->GetCameraSettings()->rotationStiffness;
    ASSERT_LT(k * kDt, 10.0f);
    EXPECT_NEAR(AngleBetween(turned, settled), 0.5f * std::exp(-k * 0.1f * kDt), 2e-3f);
}

TEST_F(SoldierView, MotionBlurOfThePlayersView) {
    trooper->MaxSpeed = 7.0f;
    trooper->SprintBlur = 1.0f;
    Arm({0});
    struct Case {
        const char* what;
        SoldierState state;
        float speed, sprintScale;
        bool zoomed;
        float blur;   // 0: no request
    } cases[] = {
        {"sprinting at 9.625 m/s (run 7, sprint 10.5)", SoldierState::Sprint, 9.625f, 1.5f, false, 0.5f},
        {"falling as fast", SoldierState::Fall, 9.625f, 1.5f, false, 0.5f},
        {"sprinting below the middle speed", SoldierState::Sprint, 8.5f, 1.5f, false, 0.0f},
        {"standing", SoldierState::Stand, 9.625f, 1.5f, false, 0.0f},
        {"a sprint no faster than the run", SoldierState::Sprint, 9.625f, 1.0f, false, 0.0f},
        {"zoomed with a zoom weapon", SoldierState::Stand, 0.0f, 1.5f, true, 0.6f},
    };
    for (const Case& c : cases) {
        trooper->StateSpeedScale[3] = c.sprintScale;
        EntitySoldier* s = Player();
        static_cast<FrameFakeWeapon*>(s->GetWeapon(0))->zoomFactor = 4.0f;
        if (c.state != SoldierState::Stand) {
            ASSERT_TRUE(s->SetState(c.state)) << c.what;
        }
        s->SetVelocity(s->GetCurrentMatrix().Row(2) * c.speed);
        s->SetZoomStep(c.zoomed ? 1 : 0);
        MotionBlurEffect::Request(0, 0.25f);   // cancelled first
        Matrix4 camera = Matrix4::Identity();
        s->ComputeCameraMatrix(&camera, 0, kDt);
        EXPECT_EQ(MotionBlurEffect::IsRequested(0), c.blur > 0.0f) << c.what;
        EXPECT_NEAR(MotionBlurEffect::GetAmount(0), c.blur, 1e-5f) << c.what;
    }
}

TEST_F(SoldierView, ARiderOfABlurringHoverBlursAndANetworkedGameAsksInTheViewUpdate) {
    EntitySoldier* s = Player();
    EntityHoverClass hoverClass(HashName("tst_hover"));
    EntityHover hover(&hoverClass, EntityDesc());
    ControllableClass seatClass;
    VehicleSeat seat(&hover, &seatClass);
    Character* c = Character::Get(0);
    c->playerIndex = 0;
    s->SetCharacter(c);
    c->SetVehicle(&seat);
    Matrix4 camera = Matrix4::Identity();
    s->ComputeCameraMatrix(&camera, 0, kDt);
    EXPECT_FALSE(MotionBlurEffect::IsRequested(0));   // a hover without a blur value
    hoverClass.motionBlur = 0.3f;
    s->ComputeCameraMatrix(&camera, 0, kDt);
    EXPECT_FLOAT_EQ(MotionBlurEffect::GetAmount(0), 0.8f);
    // On a multiplayer client the camera step asks nothing; the view update does.
    MotionBlurEffect::Cancel(0);
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    ASSERT_TRUE(IsMultiplayerClient());
    s->ComputeCameraMatrix(&camera, 0, kDt);
    EXPECT_FALSE(MotionBlurEffect::IsRequested(0));
    s->UpdateView(kDt);
    EXPECT_FLOAT_EQ(MotionBlurEffect::GetAmount(0), 0.8f);
    c->SetVehicle(nullptr);
    s->SetCharacter(nullptr);
}

TEST_F(SoldierView, LocalPlayerQueriesVisibilityAndTheMeleeRefusal) {
    frameWeapons->classFlags |= WeaponClass::kZoomFirstPerson;
    Arm({0});
    EntitySoldier* s = Player();
    EntitySoldier* bot = Spawn(Vector3(5, 0, 0));
    EXPECT_EQ(s->GetLocalPlayerIndex(), 0);
    EXPECT_EQ(bot->GetLocalPlayerIndex(), -1);
    EXPECT_EQ(s->GetFirstPersonPlayerIndex(), -1);
    GetPlayerView(0)->SetFirstPerson(0, true);
    EXPECT_EQ(s->GetFirstPersonPlayerIndex(), 0);
    GetPlayerView(0)->SetFirstPerson(0, false);
    // A host of separate worlds does not present its players: no local player.
    const bool single = IsSingleWorldNet();
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(true);
    SetSingleWorldNet(false);
    ASSERT_FALSE(IsMultiplayerClient());
    EXPECT_EQ(s->GetLocalPlayerIndex(), -1);
    SetSingleWorldNet(single);
    SetNetGamePending(false);
    SetNetGameActive(false);
    // Zoomed through a first-person scope its own view does not draw it; dead it is drawn.
    EXPECT_TRUE(s->IsVisibleTo(0));
    s->SetZoomStep(1);
    EXPECT_FALSE(s->IsVisibleTo(0));
    // The view follows the trackable it is bound to.
    EXPECT_EQ(s->GetView(), GetPlayerView(0));
    bot->BecomeViewOf(0);
    EXPECT_EQ(s->GetView(), nullptr);
    EXPECT_EQ(bot->GetView(), GetPlayerView(0));
    // A melee weapon in a channel keeps the view in third person (the first-person toggle is refused).
    EXPECT_FALSE(s->ForcesThirdPerson());
    WeaponOf(s, 0)->melee = true;
    EXPECT_TRUE(s->ForcesThirdPerson());
    EXPECT_FALSE(s->WantsFirstPerson(0));
    s->Kill(nullptr, false);
    EXPECT_TRUE(s->IsVisibleTo(0));
}

}  // namespace
