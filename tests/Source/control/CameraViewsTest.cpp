// The camera manager's views beyond placement: the sound listener of each
// view, the point-in-view test on the renderer camera, the smoothing between network ticks, the
// weapon view bound to a view, and spectator cycling of the chase camera.
#include "support/ObjectWorldTest.h"

#include "Source/control/CameraInterpolator.h"
#include "Source/control/CameraManager.h"
#include "Source/control/ChaseCamera.h"
#include "Source/control/DeathCamera.h"
#include "Source/control/GameCamera.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetTickLoop.h"
#include "Source/objects/Team.h"
#include "Source/objects/TestControllable.h"
#include "Source/world/CameraRegionServices.h"
#include "Source/world/RumbleRegionManager.h"
#include "base/ThreadScheduler.h"
#include "sound/Listener.h"
#include "support/NetSmoothingRoles.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kWeaponView = 1u;

// A trackable whose desired camera sits 5 behind and 2 above its object, looking along +z.
struct Followed : TestControllable {
    Followed() : TestControllable(nullptr, -1) {}
    void ComputeCameraMatrix(Matrix4* out, int32_t, float) override {
        *out = Matrix4::Identity();
        out->Row(3) = entity != nullptr ? entity->GetCurrentMatrix().Row(3) + Vector3(0, 2, -5) : Vector3(0, 0, 0);
    }
    void GetWeaponView(uint32_t* out) override { *out = kWeaponView; }
};

class CameraViews : public ObjectWorldTest {
protected:
    void TearDown() override {
        ResetNetControllerServices();
        SetNetTickFraction(0.0f);
        ResetCameraRegionRecord();
        GameCamera::SetAttractMode(false);
        CameraInterpolator::Get().Store(nullptr, nullptr);
        CameraInterpolator::Get().Stop();
        ObjectWorldTest::TearDown();
    }
    CameraManager& M() { return *GetCameraManager(); }
    std::unique_ptr<PlainObject> At(int team, const Vector3& p) {
        auto o = Make(team);
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = p;
        o->SetMatrix(m);
        return o;
    }
};

TEST_F(CameraViews, EachViewHoldsAListenerUntilReleased) {
    const int before = Snd::g_enabledListeners;
    ASSERT_NE(M().GetListener(0), nullptr);
    M().SetViewCount(2);
    EXPECT_EQ(Snd::g_enabledListeners, before + 1);
    EXPECT_NE(M().GetListener(1), nullptr);
    EXPECT_EQ(M().GetListener(1)->position_, &M().GetListenerPosition(1));
    M().SetViewCount(1);
    EXPECT_EQ(Snd::g_enabledListeners, before);
    DestroyCameraManager();
    EXPECT_EQ(Snd::g_enabledListeners, before - 1);
    CreateCameraManager(1);
}

TEST_F(CameraViews, TheListenerSitsAheadOfTheCameraOrOfTheObjectInFirstPerson) {
    const uint32_t rumbleUpdates = GetRumbleTimerUpdates();
    auto object = At(1, Vector3(100, 0, 200));   // far enough for the camera to jump there
    Followed target;
    target.entity = object.get();
    M().SetViewTarget(&target, 0);
    SetPlayerViewTarget(&target, 0);
    Team* team = Team::GetByIndex(1);
    if (team != nullptr) {
        team->SetStartingReinforcements(200);
        team->SetReinforcementCount(50);
    }
    M().Run(1.0f / 30.0f);
    const Vector3 camera = M().GetViewCamera(0)->matrix.Row(3);
    EXPECT_EQ(camera, Vector3(100, 2, 195));
    EXPECT_EQ(M().GetListenerPosition(0), camera + Vector3(0, 0, 2));
    EXPECT_EQ(M().GetListenerMode(0), 1);
    EXPECT_EQ(GetCameraRegionRecord().triggerTests, 1u);
    EXPECT_EQ(GetCameraRegionRecord().lastTriggerPosition, Vector3(100, 0, 200));
    // The sound trigger regions hear the object's team and that team's share of its reinforcements.
    EXPECT_EQ(GetCameraRegionRecord().lastTriggerIndex, 1);
    EXPECT_FLOAT_EQ(GetCameraRegionRecord().lastTriggerValue, team != nullptr ? 0.25f : 1.0f);
    if (team != nullptr) team->SetStartingReinforcements(0);
    EXPECT_EQ(GetRumbleTimerUpdates(), rumbleUpdates + 1);

    GetPlayerView(0)->SetFirstPerson(0, true);
    M().Run(1.0f / 30.0f);
    EXPECT_EQ(M().GetListenerPosition(0), Vector3(100, 0, 207));
    EXPECT_EQ(M().GetListenerMode(0), 0);
    // A step of 0 (shell, mission start) keeps the camera's own position.
    M().Run(0.0f);
    EXPECT_EQ(M().GetListenerPosition(0), M().GetViewCamera(0)->matrix.Row(3));
    // Frozen: nothing runs.
    NetSetCameraFrozen(true);
    M().Run(1.0f / 30.0f);
    EXPECT_EQ(GetRumbleTimerUpdates(), rumbleUpdates + 3);
    GetPlayerView(0)->SetFirstPerson(0, false);
    ClearPlayerViewTargets();
    M().SetViewTarget(nullptr, 0);
}

TEST_F(CameraViews, PointsInAnyViewAskTheRendererCamera) {
    ViewCamera* v = M().GetViewCamera(0);
    v->matrix = Matrix4::Identity();   // at the origin, the eye looking down -z
    v->fieldOfView = 1.5707964f;       // 45 degrees to each side
    v->aspect = 0.75f;
    SyncRenderCamera(*v);
    ASSERT_EQ(M().GetRenderCamera(0), &v->renderCamera);
    struct Case {
        const char* what;
        float radius, range;
        Vector3 point;
        bool seen;
    } cases[] = {
        {"ahead", 0, 50, {0, 0, -30}, true},
        {"behind", 0, 50, {0, 0, 30}, false},
        {"nearer than the near plane", 0, 50, {0, 0, -0.5f}, false},
        {"beyond range + 8 x the camera's size of 4", 0, 50, {0, 0, -84}, false},
        {"within it", 0, 50, {0, 0, -80}, true},
        {"beyond the far plane whatever the range", 0, 500, {0, 0, -130}, false},
        {"outside the side", 0, 50, {35, 0, -30}, false},
        {"a sphere reaching in from the side", 4, 50, {32, 0, -30}, true},
        {"above the narrower vertical field", 0, 50, {0, 25, -30}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(M().IsPointInAnyView(c.radius, c.range, c.point), c.seen) << c.what;
    // A zoomed camera is larger: it sees farther.
    v->zoom = 2.0f;
    SyncRenderCamera(*v);
    EXPECT_TRUE(M().IsPointInAnyView(0, 50, Vector3(0, 0, -100)));
    v->zoom = 1.0f;
    M().SetViewCount(2);
    ViewCamera* front = M().GetViewCamera(0);
    front->matrix = Matrix4::Identity();
    SyncRenderCamera(*front);
    ViewCamera* rear = M().GetViewCamera(1);
    D3DXMatrixRotationY(&rear->matrix, 3.14159265f);
    SyncRenderCamera(*rear);
    int which = -1;
    EXPECT_TRUE(M().IsPointInAnyView(0, 50, Vector3(0, 0, 30), &which));
    EXPECT_EQ(which, 1);
    // Nothing non-finite reaches the renderer camera.
    rear->matrix.m[3][0] = std::nanf("");
    SyncRenderCamera(*rear);
    EXPECT_TRUE(std::isfinite(M().GetRenderCamera(1)->GetPosition().x));
}

TEST_F(CameraViews, TheInterpolatorPlacesTheCameraAtTheTickFraction) {
    CameraInterpolator& smoother = CameraInterpolator::Get();
    ViewCamera view;
    smoother.Store(nullptr, nullptr);
    view.matrix.Row(3) = Vector3(0, 0, 0);
    smoother.Store(&view, nullptr);
    smoother.Run(0.0f);
    EXPECT_EQ(view.matrix.Row(3), Vector3(0, 0, 0)) << "one sample: nothing to smooth";
    Matrix4 turned;
    D3DXMatrixRotationY(&turned, 1.0f);
    turned.Row(3) = Vector3(4, 0, 8);
    view.matrix = turned;
    smoother.Store(&view, nullptr);
    SetNetTickFraction(0.25f);
    smoother.Run(0.0f);
    EXPECT_NEAR(view.matrix.m[3][0], 1.0f, 1e-5f);
    EXPECT_NEAR(view.matrix.m[3][2], 2.0f, 1e-5f);
    EXPECT_NEAR(std::atan2(view.matrix.m[2][0], view.matrix.m[2][2]), 0.25f, 1e-4f);
    // A third sample replaces the oldest.
    view.matrix = Matrix4::Identity();
    view.matrix.Row(3) = Vector3(8, 0, 0);
    smoother.Store(&view, nullptr);
    SetNetTickFraction(0.5f);
    smoother.Run(0.0f);
    EXPECT_NEAR(view.matrix.m[3][0], 6.0f, 1e-5f);
    EXPECT_NEAR(view.matrix.m[3][2], 4.0f, 1e-5f);
    // Two views stored in turn (split screen) are each drawn between their own samples.
    smoother.Store(nullptr, nullptr);
    ViewCamera top, bottom;
    for (float x : {0.0f, 10.0f}) {
        top.matrix = Matrix4::Identity();
        top.matrix.Row(3) = Vector3(x, 0, 0);
        bottom.matrix = Matrix4::Identity();
        bottom.matrix.Row(3) = Vector3(0, 0, -x);
        smoother.Store(&top, nullptr);
        smoother.Store(&bottom, nullptr);
    }
    EXPECT_EQ(smoother.GetSampleCount(&top), 2);
    EXPECT_EQ(smoother.GetSampleCount(&bottom), 2);
    SetNetTickFraction(0.25f);
    smoother.Run(0.0f);
    EXPECT_EQ(top.matrix.Row(3), Vector3(2.5f, 0, 0));
    EXPECT_EQ(bottom.matrix.Row(3), Vector3(0, 0, -2.5f));
    smoother.Store(nullptr, nullptr);
}

TEST_F(CameraViews, AClientsCameraStoresEachRunUnlessInterpolationIsForbidden) {
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    CreateCameraManager(1);
    M().Run(1.0f / 30.0f);
    M().Run(1.0f / 30.0f);
    EXPECT_EQ(CameraInterpolator::Get().GetSampleCount(), 2);
    EXPECT_TRUE(CameraInterpolator::Get().IsRunning());
    NetSetForbidViewInterpolation(true);
    M().Run(1.0f / 30.0f);
    EXPECT_EQ(CameraInterpolator::Get().GetSampleCount(), 2);
    // A manager going away takes its views from the interpolator.
    DestroyCameraManager();
    EXPECT_EQ(CameraInterpolator::Get().GetSampleCount(), 0);
    EXPECT_FALSE(CameraInterpolator::Get().IsRunning());
    SetNetGamePending(false);
    SetNetGameActive(false);
    CreateCameraManager(1);
}

// Moves its object 1 unit along x each tick (20 units a second at 20 ticks a second).
struct TickMover : Thread {
    GameObject* object = nullptr;
    bool Run(float dt) override {
        Matrix4 m = object->GetMatrix();
        m.m[3][0] += 20.0f * dt;
        object->SetMatrix(m);
        return true;
    }
};

// As a mission runs its frames: a client's camera, moved into the extra schedule at the session's start,
// places the view on its ticks and the frame's secondary pass draws it between the last two ticks' views;
// a host's view and a client's under the frame lock are where their cameras put them.
TEST_F(CameraViews, AClientsViewIsDrawnBetweenItsLastTwoTicksAndAHostsWhereItsCameraPutIt) {
    const ThreadSchedulerHooks saved = GetThreadSchedulerHooks();
    ThreadSchedulerHooks hooks = saved;
    hooks.isNetworkGame = IsNetworkGame;
    hooks.isMultiplayerClient = IsMultiplayerClient;
    SetThreadSchedulerHooks(hooks);
    auto object = At(1, Vector3(100, 0, 200));   // far: the camera jumps to it at its first run
    Followed target;
    target.entity = object.get();
    struct Frame {
        int ticks;
        float fraction;
    } frames[] = {{1, 0.0f}, {1, 0.1f}, {0, 0.4f}, {0, 0.9f}, {2, 0.3f}, {0, 0.7f}, {1, 0.2f}, {0, 0.95f}};
    for (const NetSmoothingRole& k : kNetSmoothingRoles) {
        SCOPED_TRACE(k.role);
        EnterNetSmoothingRole(k);
        SetNetClientSimulation([](float seconds, bool newTick) { RunThreadSchedules(false, newTick, seconds); });
        uint32_t local = 100;
        SetLocalNetTick(local);
        Matrix4 start = Matrix4::Identity();
        start.Row(3) = Vector3(100, 0, 200);
        object->SetMatrix(start);
        CreateCameraManager(1);
        if (!k.host) {
            // The session's start on a machine that steps like a client.
            SelectClientViewThreadSchedules();
            RestartCameraManager();
            SelectMainThreadSchedules();
        }
        M().SetViewTarget(&target, 0);
        TickMover mover;
        mover.object = object.get();
        mover.Start(10, 2);
        // A host's ticks or a client's re-stepping, then the frame's secondary pass.
        const auto runFrame = [&](const Frame& f) {
            if (k.host)
                for (int t = 0; t < f.ticks; ++t) RunThreadSchedules(false, false, 0.05f);
            SetLocalNetTick(local += static_cast<uint32_t>(f.ticks));
            SetNetTickFraction(f.fraction);
            if (!k.host) NetClientPredict();
            RunThreadSchedules(true, false, 1.0f / 60.0f);
        };
        float previous = 0.0f, last = 0.0f;
        for (size_t i = 0; i < std::size(frames); ++i) {
            const Frame& f = frames[i];
            runFrame(f);
            if (f.ticks > 0) {
                previous = last;
                last = object->GetMatrix().m[3][0];
            }
            if (i == 0) continue;   // one tick's view: nothing to draw between
            const float x = k.smoothed ? previous + (last - previous) * f.fraction : last;
            const Vector3 drawn = M().GetRenderCamera(0)->GetPosition();
            EXPECT_NEAR(drawn.x, x, 1e-4f) << "frame " << i;
            EXPECT_NEAR(drawn.y, 2.0f, 1e-4f) << "frame " << i;
            EXPECT_NEAR(drawn.z, 195.0f, 1e-4f) << "frame " << i;
            EXPECT_EQ(M().GetViewCamera(0)->matrix.Row(3), drawn);
        }
        EXPECT_NEAR(last, 105.0f, 1e-4f) << "five ticks";
        EXPECT_EQ(CameraInterpolator::Get().IsRunning(), k.smoothed);
        EXPECT_EQ(CameraInterpolator::Get().GetSampleCount() > 0, k.smoothed);
        // Cuts are not drawn on the way: the spawn display's camera shot, then a far new target.
        mover.Stop();
        const Vector3 shot(-40, 9, 10);
        M().AddShot(Quaternion(0, 0, 0, 1), shot);
        M().PlaceLastShot(0);
        runFrame({0, 0.5f});
        EXPECT_EQ(M().GetRenderCamera(0)->GetPosition(), k.host ? Vector3(105, 2, 195) : shot)
            << "a client's camera keeps the shot until its next tick; a host's follows its target at once";
        M().SetViewTarget(nullptr, 0);
        M().PlaceLastShot(0);
        Frame cut[] = {{0, 0.5f}, {1, 0.5f}, {0, 0.8f}};
        for (const Frame& f : cut) {
            runFrame(f);
            EXPECT_EQ(M().GetRenderCamera(0)->GetPosition(), shot) << "the shot at " << f.fraction;
        }
        auto far = At(1, Vector3(-300, 0, 0));
        Followed other;
        other.entity = far.get();
        M().SetViewTarget(&other, 0);
        bool ticked = false;
        for (const Frame& f : cut) {
            runFrame(f);
            ticked = ticked || f.ticks > 0;
            // A host's camera runs every frame, a client's on its ticks.
            const Vector3 at = k.host || ticked ? Vector3(-300, 2, -5) : shot;
            EXPECT_EQ(M().GetRenderCamera(0)->GetPosition(), at) << "the new target at " << f.fraction;
        }
        M().SetViewTarget(nullptr, 0);
    }
    SetNetClientSimulation(nullptr);
    SetNetFrameLock(false);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    SetNetGamePending(false);
    SetNetGameActive(false);
    SetThreadSchedulerHooks(saved);
    CreateCameraManager(1);
}

TEST_F(CameraViews, TheViewShowsTheChaseTargetsWeaponViewOnly) {
    auto object = At(1, Vector3(0, 0, 0));
    Followed target;
    target.entity = object.get();
    M().SetViewTarget(&target, 0);
    M().Run(1.0f / 30.0f);
    EXPECT_EQ(M().GetWeaponView(0), kWeaponView);
    M().SetViewTargetBlended(&target, 0, nullptr);
    M().Run(1.0f / 30.0f);
    EXPECT_EQ(M().GetWeaponView(0), 0u);
    M().SetViewTarget(nullptr, 0);
}

class Spectating : public CameraViews {
protected:
    void SetUp() override {
        CameraViews::SetUp();
        CreateTeams();
    }
    void TearDown() override {
        M().SetViewTarget(nullptr, 0);
        bodies.clear();
        objects.clear();
        DestroyTeams();
        CameraViews::TearDown();
    }
    // A member of the team whose unit stands at x (dead ones have no live object).
    void AddMember(int team, float x, bool alive = true) {
        Character* member = Team::GetByIndex(team)->AddMember(u"m", -1);
        ASSERT_NE(member, nullptr);
        objects.push_back(At(team, Vector3(x, 0, 0)));
        if (!alive) objects.back()->SetHealth(0.0f, false);
        bodies.push_back(std::make_unique<Followed>());
        bodies.back()->entity = objects.back().get();
        member->SetUnit(bodies.back().get());
    }
    float TargetX() {
        Trackable* t = M().GetChaseTarget(0);
        return t != nullptr && t->GetEntity() != nullptr ? t->GetEntity()->GetCurrentMatrix().m[3][0] : -1.0f;
    }
    std::vector<std::unique_ptr<PlainObject>> objects;
    std::vector<std::unique_ptr<Followed>> bodies;
};

TEST_F(Spectating, KeysWalkTeamsOneAndTwoAndSkipTheDead) {
    AddMember(1, 10);
    AddMember(1, 11, false);
    AddMember(2, 20);
    ChaseCamera* chase = M().GetChaseCamera(0);
    const float expected[] = {20, 10, 20, 10};   // 11 is dead; from team 2 back to team 1
    for (float x : expected) {
        chase->RequestSpectatorStep(1);
        M().Run(1.0f / 30.0f);
        EXPECT_FLOAT_EQ(TargetX(), x);
    }
    chase->RequestSpectatorStep(-1);
    M().Run(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(TargetX(), 20);
}

TEST_F(Spectating, NoMembersNoCandidateAndRandomDrawsFindLiveUnits) {
    ChaseCamera* chase = M().GetChaseCamera(0);
    chase->RequestSpectatorStep(1);
    M().Run(1.0f / 30.0f);
    EXPECT_EQ(M().GetChaseTarget(0), nullptr);
    chase->SetSpectator(true);
    M().Run(1.0f / 30.0f);
    EXPECT_EQ(M().GetChaseTarget(0), nullptr) << "no unit in the character table";
    AddMember(1, 10);
    int runs = 0;
    while (M().GetChaseTarget(0) == nullptr && runs < 500) {
        M().Run(ChaseCamera::kSpectatorPeriod);
        ++runs;
    }
    EXPECT_FLOAT_EQ(TargetX(), 10);
    chase->SetSpectator(false);
}

}  // namespace
