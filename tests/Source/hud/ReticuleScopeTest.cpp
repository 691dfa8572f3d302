// The reticule and scope displays of view 0 as the mission makes them
// (CreateMissionDisplays, SetupMissionDisplays), following a player's
// soldier on the chase camera: the reticule's height from the aim with x
// always at the centre, the positions it keeps; the scope of a zooming rifle
// with its four mirrored quads, the blur level and the feeders' scope state.
#include <gtest/gtest.h>

#include <cmath>

#include "Source/control/CameraManager.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/ScopeBlurEffect.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/ReticuleDisplay.h"
#include "Source/hud/ScopeDisplay.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "tests/Source/gamesound/GameSoundTestSupport.h"
#include "tests/Source/hud/HudTestFixture.h"
#include "tests/Source/objects/MissionRulesFixture.h"

namespace {

constexpr uint32_t kPropWeaponName = 0x2ce1a1d1u;   // the soldier class's weapon of slot 0
constexpr uint32_t kPropZoomMax = 0x2A96E8B4u;
constexpr uint32_t kPropZoomFirstPerson = 0x14EC7E1Du;

class ReticuleScope : public MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        rifle = std::make_unique<WeaponCannonClass>(HashName("tst_scope_rifle"));
        rifle->SetProperty(WeaponClass::kPropZoomMin, "2");   // two zoom steps, then out
        rifle->SetProperty(kPropZoomMax, "4");
        rifle->SetProperty(kPropZoomFirstPerson, "1");
        troopers[1]->SetProperty(kPropWeaponName, "tst_scope_rifle");
        CreateHudGameEvents();
        CreateCameraManager(1);
        CreateMissionDisplays();
        SetupMissionDisplays(1);
        BeginMission(3, 2);
        Frames(2.0f);
        // View 0 follows bot 1 of team 1 as the player of slot 1 on its chase camera.
        NetSetLocalSlot(0, 1);
        GetCharacter(1)->playerIndex = 1;
        unit = GetCharacter(1)->GetUnit();
        ASSERT_NE(unit, nullptr);
        GetCameraManager()->SetViewTarget(unit, 0);
        GetCameraManager()->UseChaseCamera();
        GetCameraManager()->Run(0.05f);
        reticule = ReticuleDisplayThread::Get();
        scope = ScopeDisplayThread::Get();
        ASSERT_NE(reticule, nullptr);
        ASSERT_NE(scope, nullptr);
        ASSERT_TRUE(slot1.Attach("player1.weapon1.reticule.position"));
        ASSERT_TRUE(slot2.Attach("player1.weapon2.reticule.position"));
    }
    void TearDown() override {
        if (IsGamePaused()) ResumeGame();
        for (int32_t i = 1; i < Character::GetCount(); ++i) GetCharacter(i)->playerIndex = -1;
        NetSetLocalSlot(0, 0);
        DestroyMissionDisplays();
        DestroyCameraManager();
        DeleteHudGameEvents();
        MissionRulesTest::TearDown();
        rifle.reset();
    }
    // Aims the unit from the camera's eye at a point given in the camera's own frame (x right, y up, -z ahead).
    void AimAt(const Vector3& inView) {
        const RedCamera& camera = GetCameraManager()->GetViewCamera(0)->renderCamera;
        Vector3 at;
        D3DXVec3TransformCoord(&at, &inView, &camera.GetWorldMatrix());
        const Vector3 eye = camera.GetPosition();
        Vector3 d = at - eye;
        D3DXVec3Normalize(&d, &d);
        unit->SetAim(eye, d);
    }
    static Vector3 Position(const HudProbe& p) {
        const float* v = static_cast<const float*>(p.last.GetPointer());
        return Vector3(v[0], v[1], v[2]);
    }
    std::unique_ptr<WeaponCannonClass> rifle;
    Controllable* unit = nullptr;
    ReticuleDisplayThread* reticule = nullptr;
    ScopeDisplayThread* scope = nullptr;
    HudProbe slot1, slot2;
};

TEST_F(ReticuleScope, TheReticuleFollowsTheAimsHeightOnlyAndKeepsItsPlaceForPointsItCannotProject) {
    EXPECT_TRUE(reticule->IsRunning());
    EXPECT_EQ(reticule->GetViewIndex(), 0);
    // A soldier holding a rifle that aims only through its scope shows no aim point until it zooms in.
    auto* soldier = static_cast<EntitySoldier*>(unit->GetEntity());
    AimAt(Vector3(0, 0, -1000));
    reticule->Run(0.05f);
    EXPECT_FALSE(reticule->IsOn());
    EXPECT_EQ(slot1.calls, 0);
    soldier->SetZoomStep(1);
    struct Case {
        Vector3 inView;
        float yLow, yHigh;   // where the height lands
    } cases[] = {
        {{0, 0, -2000}, 0.49f, 0.51f},      // ahead, beyond the far plane: the centre
        {{300, 0, -1000}, 0.49f, 0.51f},    // far to the right: still x 0.5
        {{-300, 200, -1000}, 0.0f, 0.45f},  // up and left: above the centre (y grows downward)
        {{0, -200, -1000}, 0.55f, 1.0f},    // below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inView.x * 10 + c.inView.y);
        AimAt(c.inView);
        const int before = slot1.calls;
        reticule->Run(0.05f);
        ASSERT_EQ(slot1.calls, before + 1);
        for (HudProbe* p : {&slot1, &slot2}) {
            const Vector3 v = Position(*p);
            EXPECT_EQ(v.x, 0.5f);
            EXPECT_GT(v.y, c.yLow);
            EXPECT_LT(v.y, c.yHigh);
            EXPECT_EQ(v.z, 0.0f);
        }
    }
    EXPECT_TRUE(reticule->IsOn());
    // Behind the eye (the projection flips) and a non-finite aim keep the last position: nothing fires.
    const int calls = slot1.calls;
    AimAt(Vector3(0, 100, 50));
    reticule->Run(0.05f);
    unit->SetAim(Vector3(NAN, 0, 0), Vector3(0, 0, 1));
    reticule->Run(0.05f);
    EXPECT_EQ(slot1.calls, calls);
    // Paused: nothing fires, yet the display stays on.
    AimAt(Vector3(0, 0, -1000));
    PauseGame();
    reticule->Run(0.05f);
    EXPECT_EQ(slot1.calls, calls);
    EXPECT_TRUE(reticule->IsOn());
    ResumeGame();
    reticule->Run(0.05f);
    EXPECT_EQ(slot1.calls, calls + 1);
    // Another camera than the chase camera: off.
    GetCameraManager()->UseFreeCamera();
    reticule->Run(0.05f);
    EXPECT_FALSE(reticule->IsOn());
    EXPECT_EQ(slot1.calls, calls + 1);
}

TEST_F(ReticuleScope, ZoomingTheRifleShowsTheMirroredScopeAndBlursTheViewUntilItZoomsOut) {
    auto* soldier = static_cast<EntitySoldier*>(unit->GetEntity());
    Weapon* w = soldier->GetCurrentWeapon();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->GetClass(), rifle.get());
    GameSoundScope sound;
    sound.Define({{"tst_scope_hold", true}, {"tst_scope_zoom_in"}, {"tst_scope_zoom_out"}});
    ScopeDisplay::SetEnterSound("tst_scope_hold");
    ScopeDisplay::SetZoomInSound("tst_scope_zoom_in");
    ScopeDisplay::SetZoomOutSound("tst_scope_zoom_out");
    EXPECT_TRUE(scope->IsRunning());
    scope->Run(0.05f);
    EXPECT_FALSE(scope->IsOn());
    EXPECT_EQ(ScopeBlurEffect::GetScopeStrength(0), 0u);
    // A press of the zoom button as EntitySoldier::UpdateZoom takes it, and the chase camera easing to the zoom.
    auto press = [&] {
        soldier->SetZoomStep(w->ToggleZoom(soldier->IsZoomed()) ? 1 : 0);
        for (int i = 0; i < 40; ++i) GetCameraManager()->Run(0.05f);
        scope->Run(0.05f);
    };
    press();
    ASSERT_GT(GetCameraManager()->GetViewCamera(0)->zoom, 1.0f);
    ASSERT_TRUE(scope->IsOn());
    EXPECT_TRUE(IsScopeDisplayOn(0));
    EXPECT_EQ(ScopeBlurEffect::GetScopeStrength(0), 255u);
    EXPECT_EQ(GameSoundScope::Playing("tst_scope_hold"), 1);
    EXPECT_EQ(GameSoundScope::Playing("tst_scope_zoom_in"), 1);
    EXPECT_EQ(GameSoundScope::Playing("tst_scope_zoom_out"), 0);
    EXPECT_TRUE(scope->Group().IsVisible());
    EXPECT_EQ(scope->GetTexture(), ScopeDisplayThread::kDefaultTexture) << "the rifle's scope texture is not loaded";
    const float mirrored[ScopeDisplayThread::kQuads][4] = {{0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 1, 0}, {1, 1, 0, 0}};
    float rects[ScopeDisplayThread::kQuads][4];
    for (int i = 0; i < ScopeDisplayThread::kQuads; ++i) {
        SCOPED_TRACE(i);
        const RedBitmapElement& q = scope->Quad(i);
        float uv[4];
        q.GetTexCoords(&uv[0], &uv[1], &uv[2], &uv[3]);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(uv[k], mirrored[i][k]);
        q.GetRect(&rects[i][0], &rects[i][1], &rects[i][2], &rects[i][3]);
    }
    // Each quad is one quarter at the centre: upper left ends at it, lower right starts from it.
    EXPECT_EQ(rects[0][2], 0.0f);
    EXPECT_EQ(rects[0][3], 0.0f);
    EXPECT_EQ(rects[3][0], 0.0f);
    EXPECT_EQ(rects[3][1], 0.0f);
    EXPECT_EQ(rects[1][0], 0.0f);
    EXPECT_EQ(rects[2][2], 0.0f);
    EXPECT_EQ(rects[0][2] - rects[0][0], rects[3][2] - rects[3][0]);
    // The feeders hide the read-outs while the scope is up.
    UpdateHudGameEvents();
    EXPECT_TRUE(GetHudPlayerFeed().scopeOn);

    press();   // the second step zooms further: still up
    EXPECT_TRUE(scope->IsOn());
    EXPECT_EQ(ScopeBlurEffect::GetScopeStrength(0), 255u);
    GameSoundScope::Step(1.5f);   // the zoom sounds end, the hold loops on
    press();   // and out: the zoom-out sound plays, the hold loop stops
    EXPECT_FALSE(scope->IsOn());
    EXPECT_EQ(GameSoundScope::Playing("tst_scope_hold"), 0);
    EXPECT_EQ(GameSoundScope::Playing("tst_scope_zoom_out"), 1);
    EXPECT_FALSE(scope->Group().IsVisible());
    EXPECT_EQ(ScopeBlurEffect::GetScopeStrength(0), 0u);
    UpdateHudGameEvents();
    EXPECT_FALSE(GetHudPlayerFeed().scopeOn);

    // The end of a mission closes an open scope.
    press();
    ASSERT_TRUE(scope->IsOn());
    CloseScopeDisplay();
    EXPECT_FALSE(scope->IsOn());
    EXPECT_EQ(ScopeBlurEffect::GetScopeStrength(0), 0u);
}

}  // namespace
