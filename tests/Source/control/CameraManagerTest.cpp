// The camera manager and the game cameras: views, shakes, shots, fields of
// view, the chase camera's blend, jump and pull-in, the death camera's turn
// to the killer, the free camera's speed steps, the map camera's zoom blend
// and the task's schedule.
#include "support/ObjectWorldTest.h"

#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/control/CameraManager.h"
#include "Source/effects/ScreenTransition.h"
#include "Source/control/ChaseCamera.h"
#include "Source/control/DeathCamera.h"
#include "Source/control/FreeCamera.h"
#include "Source/control/MapCamera.h"
#include "Source/control/OvInputManager.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/TestControllable.h"

#include <cmath>

namespace {

// A trackable whose desired camera sits at a set place, looking along +z.
struct PlacedTarget : Trackable {
    // Read again on every ComputeCameraMatrix call, so the camera's goal follows whatever the test
    // last stored here.
    Vector3 place{0, 0, 0};
    float zoom = 1.0f;
    // Not owned. It stays null unless a test needs the target to have a body, as the wall and
    // death camera tests do.
    GameObject* entity = nullptr;
    // The view and time arguments are ignored. The rotation stays identity, so row 3 alone decides
    // where the camera should end up.
    void ComputeCameraMatrix(Matrix4* out, int32_t, float) override {
        *out = Matrix4::Identity();
        out->Row(3) = place;
    }
    void GetZoom(float* out) override { *out = zoom; }
    GameObject* GetEntity() override { return entity; }
    const GameObject* GetEntity() const override { return entity; }
};

// Has file scope because the ray cast hook is a plain function pointer and cannot carry test
// state. At 1.0 the whole segment is free.
float s_wallFraction = 1.0f;
// Answers every cast with the same fraction of the segment and leaves the object and vector
// outputs unwritten, so a caller gets nothing but the fraction from it.
float ScriptedWall(const Vector3&, const Vector3&, float, CollisionObject**, Vector3*, GameObject* const*, int, uint32_t,
                   bool) {
    return s_wallFraction;
}

class Cameras : public ObjectWorldTest {
protected:
    // The hook, the fraction and the map tables outlive a single test, so they are put back here
    // before the base class tears down the world.
    void TearDown() override {
        ChaseCamera::SetRayCast(nullptr);
        s_wallFraction = 1.0f;
        MapCamera::ResetTables();
        ObjectWorldTest::TearDown();
    }
    // Looks the manager up on each call instead of keeping a reference, since some tests destroy
    // and recreate it. It dereferences the result, so a manager must exist.
    CameraManager& M() { return *GetCameraManager(); }
    Vector3 ViewPosition(int view = 0) { return M().GetViewCamera(view)->matrix.Row(3); }
};

TEST_F(Cameras, TwoViewsSplitTheScreenWithHalfTheAspect) {
    M().SetViewCount(2);
    const float aspect = GetScreenAspect();
    // One row per view, stacked one above the other: the second starts at 0.5 and both are 0.5
    // high. The aspect halves together with the height while the width stays 1.
    const float expected[2][4] = {{0, 0, 1, 0.5f}, {0, 0.5f, 1, 0.5f}};
    for (int v = 0; v < 2; ++v) {
        const ViewCamera* c = M().GetViewCamera(v);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(c->viewport[i], expected[v][i]) << v << " " << i;
        EXPECT_FLOAT_EQ(c->aspect, aspect * 0.5f);
        EXPECT_FLOAT_EQ(c->nearDistance, 0.7f);
        EXPECT_FLOAT_EQ(c->farDistance, 120.0f);
    }
    M().SetViewCount(1);
    EXPECT_FLOAT_EQ(M().GetViewCamera(0)->viewport[3], 1.0f);
    EXPECT_FLOAT_EQ(M().GetViewCamera(0)->aspect, aspect);
}

TEST_F(Cameras, TheFirstViewIsTheRenderersWithItsSceneOffUntilTheMissionRuns) {
    ASSERT_EQ(GetViewCount(), 1);
    RenderView* view = GetView(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->camera, M().GetRenderCamera(0));
    EXPECT_EQ(view->sceneOn, 0);
    M().SetViewsEnabled(true);
    EXPECT_EQ(view->sceneOn, 1);
    M().SetViewCount(2);   // the renderer draws one view
    EXPECT_EQ(GetView(0)->camera, M().GetRenderCamera(0));
    EXPECT_EQ(GetView(0)->sceneOn, 0);
    // M() must not be used after this, as there is no manager left to dereference.
    DestroyCameraManager();
    EXPECT_EQ(GetViewCount(), 0);   // no camera of a gone manager stays drawn
}

TEST_F(Cameras, FieldOfViewAndSmoothedDistance) {
    EXPECT_FLOAT_EQ(GetDefaultFieldOfView(), 0.83775806f);
    // The expected value equals 2 * atan(0.75 * tan(fov / 2)): half the angle is 24 degrees, its
    // tangent 0.44523, three quarters of that 0.33392, and twice the arctangent 0.64456.
    EXPECT_NEAR(AdjustFieldOfView(0.83775806f), 0.64456f, 1e-4f);
    // The rows run in order on view 0 and build on each other. Growth is held back, so 0.5 and 0.6
    // come out as 0.4 and 0.475, while the drop from 1.0 to 0.2 is taken at once. With a step of
    // 1.0 the value 1.0 is reached in one call.
    struct Step {
        float value, step, expected;
    } steps[] = {{0.4f, 0.1f, 0.4f}, {0.5f, 0.1f, 0.4f}, {0.6f, 0.1f, 0.475f}, {1.0f, 1.0f, 1.0f}, {0.2f, 0.1f, 0.2f}};
    for (const Step& s : steps) EXPECT_FLOAT_EQ(M().SmoothDistance(0, s.value, s.step), s.expected) << s.value;
}

TEST_F(Cameras, AFifthShakeIsIgnoredAndShakesDecayLinearly) {
    ChaseCamera* chase = M().GetChaseCamera(0);
    // Strength 1 over 2 seconds, so what remains is 1 - t / 2: 0.75 at 0.5 s, 0.25 at 1.5 s, and
    // at 2 s the shakes are removed from the list.
    for (int i = 0; i < 5; ++i) M().AddShake(1.0f, 2.0f);
    EXPECT_EQ(chase->GetShakeCount(), 4);
    chase->Update(0.5f);
    EXPECT_FLOAT_EQ(chase->GetShakeStrength(0), 0.75f);
    chase->Update(1.0f);
    EXPECT_FLOAT_EQ(chase->GetShakeStrength(0), 0.25f);
    chase->Update(0.5f);
    EXPECT_EQ(chase->GetShakeCount(), 0);
}

TEST_F(Cameras, TwoShotsAlternateAndNoShotPlacesNothing) {
    // With no shots stored both calls must return without touching the view, which therefore stays
    // at the origin.
    M().PlaceRandomShot(0);
    M().PlaceLastShot(0);
    EXPECT_EQ(ViewPosition(), Vector3(0, 0, 0));
    M().AddShot(Quaternion(0, 0, 0, 1), Vector3(1, 0, 0));
    M().AddShot(Quaternion(0, 0, 0, 1), Vector3(2, 0, 0));
    // Neither shot has x = 0, so the first pass cannot fail by chance; from then on each placement
    // must differ from the one before it.
    float last = 0.0f;
    for (int i = 0; i < 4; ++i) {
        M().PlaceRandomShot(0);
        const float x = ViewPosition().x;
        EXPECT_NE(x, last) << i;
        last = x;
    }
    // The last shot is the one added last, whichever of the two the random placement used most
    // recently.
    M().PlaceLastShot(0);
    EXPECT_EQ(ViewPosition(), Vector3(2, 0, 0));
}

TEST_F(Cameras, APlacedShotOutlastsTheCamerasRunAndItsRotationIsNormalised) {
    // A rotation of twice the unit length is the same turn; one of no length, or an unplaced one, is no shot.
    M().AddShot(Quaternion(0, 0, 0, 0), Vector3(1, 2, 3));
    M().AddShot(Quaternion(0, 0, 0, 1), Vector3(NAN, 0, 0));
    EXPECT_EQ(M().GetShotCount(), 0);
    // Normalised to (0, 1, 0, 0), this gives diagonal terms such as 1 - 2 * 1 = -1 for x and z.
    // Used at its raw length the same term would be 1 - 2 * 4 = -7.
    M().AddShot(Quaternion(0, 2, 0, 0), Vector3(18, 14, -112));   // half a turn about y
    ASSERT_EQ(M().GetShotCount(), 1);
    M().PlaceLastShot(0);
    // The first pass checks the placement itself, before any Run; the next two check what Run left
    // in the renderer's camera.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const Matrix4& m = M().GetRenderCamera(0)->GetWorldMatrix();
        EXPECT_EQ(m.Row(3), Vector3(18, 14, -112));
        EXPECT_NEAR(m.m[2][2], -1.0f, 1e-5f);
        EXPECT_NEAR(m.m[0][0], -1.0f, 1e-5f);
        EXPECT_NEAR(m.m[1][1], 1.0f, 1e-5f);
        M().Run(1.0f / 30.0f);   // the chase camera, without a target, keeps the placement
    }
}

TEST_F(Cameras, ChaseCameraBlendsJumpsAndPullsIn) {
    PlacedTarget target;
    target.place = Vector3(10, 0, 0);
    M().SetViewTarget(&target, 0);
    const float dt = 0.1f;
    // Starts at the full distance from the origin to the target, so the very first Run must
    // already move the camera.
    float lastGap = 10.0f;
    for (int i = 0; i < 4; ++i) {
        M().Run(dt);
        const float gap = 10.0f - ViewPosition().x;
        EXPECT_LT(gap, lastGap) << i;
        EXPECT_GT(gap, 0.0f) << "still blending at " << (i + 1) * dt;
        lastGap = gap;
    }
    M().Run(dt);
    EXPECT_EQ(ViewPosition(), Vector3(10, 0, 0)) << "the blend ends after 0.5 s";

    PlacedTarget far;
    far.place = Vector3(45, 0, 0);   // 35 away
    // Kept as a baseline, so the checks below count only the fades that this test causes.
    const uint32_t fades = ScreenTransition::GetFadeCount(0);
    M().SetViewTarget(&far, 0);
    M().Run(dt);
    EXPECT_EQ(ViewPosition(), Vector3(45, 0, 0));
    EXPECT_EQ(ScreenTransition::GetFadeCount(0), fades) << "a player's jump cuts without a fade";
    // A spectator's jump dissolves the view from its last image and sets the camera back twice its forward axis.
    PlacedTarget next;
    next.place = Vector3(85, 0, 0);
    ChaseCamera* chase = M().GetChaseCamera(0);
    ASSERT_NE(chase, nullptr);
    // Set before the target changes and cleared right after the Run, so the later steps are again
    // those of a player. The target is 40 away, and the identity rotation has +z as its forward
    // axis, which puts the camera at z = 0 - 2.
    chase->SetSpectator(true);
    M().SetViewTarget(&next, 0);
    M().Run(dt);
    chase->SetSpectator(false);
    EXPECT_EQ(ScreenTransition::GetFadeCount(0), fades + 1);
    EXPECT_EQ(ScreenTransition::GetFadeCount(1), 0u);
    EXPECT_EQ(ViewPosition(), Vector3(85, 0, -2));

    PlacedTarget zoomed;
    zoomed.place = Vector3(50, 0, 0);
    zoomed.zoom = 2.0f;
    M().SetViewTarget(&zoomed, 0);
    M().Run(dt);
    EXPECT_EQ(ViewPosition(), Vector3(50, 0, 0)) << "a zoomed target is never blended to";

    // A wall halfway between the target's eye and the camera.
    auto wallOwner = Make(1);
    PlacedTarget walled;
    walled.entity = wallOwner.get();
    walled.place = Vector3(50, 1.5f, 8);   // 8 behind the eye at (50, 1.5, 0)
    Matrix4 at = Matrix4::Identity();
    at.Row(3) = Vector3(50, 0, 0);
    wallOwner->SetMatrix(at);
    ChaseCamera::SetRayCast(&ScriptedWall);
    // Half of the 8 units between eye and camera leaves 4, the upper bound checked below; the
    // camera may come closer than that.
    s_wallFraction = 0.5f;
    M().SetViewTarget(&walled, 0);
    M().Run(dt);
    const Vector3 eye(50, 1.5f, 0);
    const Vector3 d = ViewPosition() - eye;
    EXPECT_LE(D3DXVec3Length(&d), 4.0f + 1e-3f);
    EXPECT_TRUE(std::isfinite(ViewPosition().x));
    // The targets are locals and are gone before TearDown runs, so the view has to let go of them
    // here.
    M().SetViewTarget(nullptr, 0);
}

TEST_F(Cameras, DeathCameraTurnsToTheKillerAfterItsDelay) {
    auto body = Make(1);
    Matrix4 at = Matrix4::Identity();
    body->SetMatrix(at);
    PlacedTarget dead;
    dead.entity = body.get();
    M().SetViewTarget(&dead, 0);
    Character killer;
    TestControllable killerUnit;
    killerUnit.matrix.Row(3) = Vector3(20, 0.8f, 0);
    killer.SetUnit(&killerUnit);
    // Passing a killer is what switches this view to the death camera, as the next check confirms.
    M().SetViewTargetBlended(&dead, 0, &killer);
    ASSERT_TRUE(M().IsDeathCameraCurrent(0));
    DeathCamera* camera = M().GetDeathCamera(0);
    for (int i = 0; i < 14; ++i) M().Run(0.1f);   // 1.4 s: still on the body
    const Vector3 before = camera->GetMatrix().Row(2);
    EXPECT_LT(before.x, 0.5f);
    // Brings the total to 4.4 s, enough for the turn to finish after the delay.
    for (int i = 0; i < 30; ++i) M().Run(0.1f);
    const Vector3 after = camera->GetMatrix().Row(2);
    EXPECT_LT(after.x, -0.9f) << "row 2 points back from the view: the camera looks toward the killer at +x";
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(camera->GetMatrix().m[r][c]));
    // killerUnit was declared after killer and so is destroyed first; detaching it keeps killer
    // from holding a pointer to a dead unit.
    killer.SetUnit(nullptr);
    M().SetViewTarget(nullptr, 0);
}

TEST_F(Cameras, FreeCameraSpeedStepsOnRelease) {
    M().UseFreeCamera();
    ASSERT_TRUE(M().IsFreeCameraCurrent(0));
    FreeCamera* camera = M().GetFreeCamera();
    InterfaceControlRecord* ui = OvInputManager::GetControllerAnalog(0);
    // Speeds carry over from row to row: 22 raises the move speed to 1.25 and 24 brings it back to
    // 1, then 23 and 25 do the same for the turn speed.
    struct Step {
        int control;
        float move, turn;
    } steps[] = {{22, 1.25f, 1.0f}, {24, 1.0f, 1.0f}, {23, 1.0f, 1.25f}, {25, 1.0f, 1.0f}};
    for (const Step& s : steps) {
        // Written straight into the control record in place of a device. One update sees the
        // control down and the next sees it up, which together make one step.
        ui->output[s.control] = 1.0f;
        camera->Update(0.1f);
        ui->output[s.control] = 0.0f;
        camera->Update(0.1f);
        EXPECT_FLOAT_EQ(camera->GetMoveSpeed(), s.move) << s.control;
        EXPECT_FLOAT_EQ(camera->GetTurnSpeed(), s.turn) << s.control;
    }
    M().UseChaseCamera();
}

// Levels 0 and 1 end at their offset (level 1 from the target) and look
// along the normalised offset.
TEST_F(Cameras, MapZoomBlendEndsAtTheLevelsOffsetLookingAlongIt) {
    M().UseMapCamera();
    MapCamera* map = M().GetMapCamera();
    // Done once, before the loop, so level 1 blends from wherever level 0 ended.
    map->SetMatrix(Matrix4::Identity());
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        map->SetZoomLevel(level);
        // The cap of 50 updates, 5 seconds, makes a blend that never ends fail the next check
        // instead of hanging the test.
        for (int i = 0; i < 50 && map->IsZoomBlending(); ++i) map->Update(0.1f);
        EXPECT_FALSE(map->IsZoomBlending());
        const Vector3 offset = level == 0 ? Vector3(0, 400, 100) : Vector3(0, 100, 150);
        const Vector3 p = map->GetMatrix().Row(3);
        EXPECT_NEAR(p.x, offset.x, 1e-3f);
        EXPECT_NEAR(p.y, offset.y, 1e-3f);
        EXPECT_NEAR(p.z, offset.z, 1e-3f);
        Vector3 along;
        D3DXVec3Normalize(&along, &offset);
        const Vector3 forward = map->GetMatrix().Row(2);
        // Both vectors have unit length, so a dot product of 1 means the same direction. For level
        // 1 that is (0, 100, 150) / 180.28, about (0, 0.555, 0.832).
        EXPECT_NEAR(D3DXVec3Dot(&forward, &along), 1.0f, 1e-4f);
    }
    M().UseChaseCamera();
}

// Locally at 1 in group 0; a network game's client view, which is smoothed,
// at -99 in group 2 (a host drawing its own world, a dedicated server and the
// frame lock, locally); a session switch at -99 in group 1.
TEST_F(Cameras, TheTaskRunsLocallyAtOneInGroupZeroAndNetworkedAtMinus99) {
    EXPECT_EQ(M().GetThreadPriority(), 1);
    EXPECT_EQ(M().GetThreadGroup(), 0);
    RestartCameraManager();
    EXPECT_EQ(M().GetThreadPriority(), -99);
    EXPECT_EQ(M().GetThreadGroup(), 1);
    DestroyCameraManager();
    RestartCameraManager();   // no manager: nothing
    // Rows that differ in one flag show what decides: the two plain host rows differ only in
    // oneWorld, the two client rows only in frameLock.
    struct Case {
        const char* role;
        bool host, oneWorld, dedicated, frameLock;
        int priority, group;
    } cases[] = {
        {"client", false, true, false, false, -99, 2},
        {"host", true, true, false, false, 1, 0},
        {"host with a client world", true, false, false, false, -99, 2},
        {"dedicated server", true, true, true, false, 1, 0},
        {"client, frame lock", false, true, false, true, 1, 0},
    };
    SetNetGameActive(true);
    SetNetGamePending(true);   // in the shell or in the mission
    for (const Case& c : cases) {
        NetSetAmHost(c.host);
        SetSingleWorldNet(c.oneWorld);
        SetDedicated(c.dedicated);
        SetNetFrameLock(c.frameLock);
        // Created after the roles are set and destroyed at the end of each pass, so every row
        // reads the schedule of a fresh manager.
        CreateCameraManager(1);
        EXPECT_EQ(M().GetThreadPriority(), c.priority) << c.role;
        EXPECT_EQ(M().GetThreadGroup(), c.group) << c.role;
        DestroyCameraManager();
    }
    // These flags are global and would leak into later tests. Clearing them also sets up the
    // offline case below.
    NetSetAmHost(false);
    SetSingleWorldNet(true);
    SetDedicated(false);
    SetNetFrameLock(false);
    SetNetGameActive(false);
    SetNetGamePending(false);
    // Offline, whatever the roles.
    CreateCameraManager(1);
    EXPECT_EQ(M().GetThreadPriority(), 1);
    EXPECT_EQ(M().GetThreadGroup(), 0);
}

}  // namespace
