// What the hover does with the one who drives it: the aim rates of mouse-style
// input, the use button of a seat and of a remotely controlled hover, the
// local driver's aim-assist record, first-person model and motion blur through
// UpdateView, its hiding from its own zoomed view, the engine's loudness as its
// noise, its hull drawn with its shadow and its suspension bones placed, and
// an AI driver backing out of a way it is stuck on.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/LightRecord.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/StencilShadows.h"
#include "support/PixelShaderCard.h"
#include "HoverWorld.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/UnitController.h"
#include "Source/control/ControlRecord.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/TargetTracker.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/PlayerInput.h"
#include "Source/objects/Character.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/PlayerView.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "support/TestRedModels.h"

namespace {

using namespace hover_test;

// Tests here drive a hover from local player slot 0 or with a bot, and check what its run leaves
// behind. The cannon and the game model belong to the fixture, while the hover class and the game
// model table are handed plain pointers to them, so teardown order matters.
class HoverDriver : public HoverWorld {
protected:
    void SetUp() override {
        HoverWorld::SetUp();
        SetNetGameActive(false);
        ResetPlayerHudServices();
        trooper->SetProperty(ControllableClass::kPropAnimationBankD, "tst_bank");   // CanUseVehicles
    }
    void TearDown() override {
        *GetPlayerInput(0) = ControlRecord{};
        if (PlayerView* v = GetPlayerView(0)) v->SetFirstPerson(0, false);
        SetNetGameActive(false);
        MotionBlurEffect::Cancel(0);
        // The world goes first, because hoverClass still points at cannon_ through weaponClasses
        // until then.
        HoverWorld::TearDown();
        // The table is emptied while its entry still exists, and only when a test filled model_.
        if (model_ != nullptr) ClearGameModelTable();
        model_.reset();
        cannon_.reset();
    }
    // A player-driven hover at (0, 1, 0).
    EntityHover* PlayerHover() {
        EntityHover* h = MakeHover(Vector3(0, 1, 0));
        player_ = Rider(Vector3(3, 0, 0), true, 0);
        // EXPECT is used because a gtest ASSERT can't stand in a function that returns a value, so
        // a failed boarding is reported and the caller goes on.
        EXPECT_TRUE(player_->BoardVehicle(h));
        EXPECT_GE(h->GetLocalViewSlot(), 0);
        return h;
    }
    // A cannon with a second zoom level on weapon 0.
    void GiveZoomingCannon() {
        // The weapon is named on the class, so a test calls this before it makes its hover.
        cannon_ = std::make_unique<WeaponCannonClass>(HashName("tst_hover_gun"));
        cannon_->zoomMin = 1.0f;
        cannon_->zoomMax = 3.0f;
        cannon_->Finish();
        hoverClass->weaponClasses[0] = cannon_.get();
        hoverClass->weaponCount = 1;
    }

    EntitySoldier* player_ = nullptr;
    std::unique_ptr<WeaponCannonClass> cannon_;
    std::unique_ptr<GameModel> model_;
};

TEST_F(HoverDriver, MouseStyleInputAimsUpAndDownAtTheFullRate) {
    hoverClass->aimTurnRate = 2.0f;
    hoverClass->slowTurnRate = 0.5f;
    // The limits lie far outside the small steps measured here, so neither case is cut short by
    // the pitch range.
    hoverClass->pitchMin = -1.5f;
    hoverClass->pitchMax = 1.5f;
    EntityHover* h = PlayerHover();
    struct Case {
        const char* input;
        uint32_t sourceBits;
        float rate;
    } cases[] = {{"gamepad", 0u, 0.5f}, {"mouse", 0x40000000u, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        GetPlayerInput(0)->bits = c.sourceBits;
        // Checks that the source bits really chose the mode; otherwise the two cases would not
        // tell the two rates apart.
        ASSERT_EQ(IsPlayerInputModeSet(0), c.sourceBits != 0);
        HoverFrame(h);
        const float before = h->GetAimPitch();
        // The look input is set by hand and the scheduler run directly, so the pitch read
        // afterwards comes from exactly one frame of this input.
        h->SetLookInput(0.0f, 0.5f);
        RunThreadSchedules(false, false, kDt);
        // With frames of 1/30 s, 30 * kDt is 1 and the step is rate * 0.5 / 30: about 0.0083 for
        // the gamepad's slow rate of 0.5 and 0.0333 for the mouse's full rate of 2. The tolerance
        // is far smaller than the gap between them.
        EXPECT_NEAR(h->GetAimPitch() - before, c.rate * 0.5f * 30.0f * kDt * kDt, 5e-4f);
        h->SetLookInput(0.0f, -0.5f);
        RunThreadSchedules(false, false, kDt);   // back
    }
    player_->LeaveVehicle(false, false);
}

TEST_F(HoverDriver, TheUseButtonPutsASeatsRiderOutButOnlyHandsARemoteHoverBack) {
    // A seat (kind 2) whose rider uses its own weapons, and a remotely controlled hover (kind 3).
    hoverClass->RiderUsesWeapons = true;
    EntityHover* seat = MakeHover(Vector3(0, 1, 0));
    EntitySoldier* rider = Rider(Vector3(3, 0, 0), false, 4);
    ASSERT_TRUE(rider->BoardVehicle(seat));
    HoverFrame(seat);   // boarding leaves the words consumed
    HoldHover(Controllable::kInputUse);
    HoverFrame(seat);
    HoldHover(Controllable::kInputUse, false);
    EXPECT_EQ(seat->GetDriver(), nullptr);
    EXPECT_EQ(rider->GetCharacter()->GetVehicle(), nullptr) << "the rider is out";

    auto remoteClass = std::unique_ptr<EntityHoverClass>(
        static_cast<EntityHoverClass*>(root->CreateDerivedClass(HashName("tst_hover_drone"))));
    remoteClass->controlKind = Controllable::kControlRemote;
    EntityHover* drone = MakeHover(Vector3(20, 1, 0), remoteClass.get());
    ASSERT_EQ(drone->GetControlKind(), Controllable::kControlRemote);
    EntitySoldier* pilot = Rider(Vector3(23, 0, 0), false, 5);
    ASSERT_TRUE(pilot->BoardVehicle(seat)) << "the pilot sits in the seat while it flies the drone";
    // The pilot now holds two things at once, the seat as its vehicle and the drone as its
    // remote-controlled unit. The use button pressed on the drone must end only the second.
    ASSERT_TRUE(pilot->BeginRemoteControl(drone));
    ASSERT_EQ(drone->GetDriver(), pilot);
    // A frame without the button comes first, so that the press in the next one counts as new.
    HoverFrame(drone);
    HoldHover(Controllable::kInputUse);
    HoverFrame(drone);
    HoldHover(Controllable::kInputUse, false);
    EXPECT_EQ(pilot->GetCharacter()->GetRemoteControlled(), nullptr) << "the drone is handed back";
    EXPECT_EQ(drone->GetDriver(), nullptr);
    EXPECT_EQ(seat->GetDriver(), pilot) << "and its pilot stays in its seat";
    pilot->LeaveVehicle(false, false);
    // The drone's class is a local that dies when this test returns, before the fixture's
    // teardown, so the drone has to be deleted here. Clearing its handle leaves teardown nothing
    // to delete a second time.
    for (KtlHandleRef<GameObject>& ref : hovers)
        if (ref.Get() == drone) {
            delete drone;
            ref.Set(nullptr);
        }
}

TEST_F(HoverDriver, TheLocalDriversAimAssistRecordIsItsTrackerOnlyWhileItDrives) {
    SetTargetTrackerPresent(0, true);
    EntityHover* bare = MakeHover(Vector3(20, 1, 0));
    EXPECT_EQ(bare->GetAimAssistRecord(), nullptr) << "nobody drives";
    EntityHover* h = PlayerHover();
    // The tracker's settings are written during the hover's run, so one frame has to pass before
    // the search range can be read.
    HoverFrame(h);
    EXPECT_EQ(h->GetAimAssistRecord(), static_cast<void*>(GetTargetTracker(0)));
    EXPECT_EQ(GetTargetTracker(0)->GetSettings().searchRange, 2000.0f) << "filled by the hover's run";
    player_->LeaveVehicle(false, false);
    // No frame runs between leaving and this check, so the record must go with the driver at once
    // and not at the hover's next run.
    EXPECT_EQ(h->GetAimAssistRecord(), nullptr);
    SetTargetTrackerPresent(0, false);
}

TEST_F(HoverDriver, UpdateViewPlacesTheFirstPersonModelAndInANetworkGameAsksTheBlur) {
    EntityHover* h = PlayerHover();
    HoverFrame(h);
    GetPlayerView(0)->SetFirstPerson(0, true);
    ASSERT_TRUE(IsFirstPersonView(0));
    // The checks compare against the count found here, so updates made before this point don't
    // matter.
    const int32_t updates = GetFirstPersonMatrixUpdates(0);
    h->UpdateView(kDt);
    EXPECT_EQ(GetFirstPersonMatrixUpdates(0), updates + 1) << "the first-person model follows the hull";
    GetPlayerView(0)->SetFirstPerson(0, false);
    h->UpdateView(kDt);
    EXPECT_EQ(GetFirstPersonMatrixUpdates(0), updates + 1) << "not in the chase view";
    // The chase view asks the blur itself outside a network game; in one UpdateView does.
    hoverClass->motionBlur = 0.3f;
    hoverClass->motionBlurSpeedFraction = 0.1f;
    // Full speed is well over the 0.1 fraction set above, so a missing blur can't be put down to
    // the hover being too slow.
    h->SetVelocity(Vector3(0, 0, hoverClass->maxSpeed));
    h->UpdateView(kDt);
    EXPECT_FALSE(MotionBlurEffect::IsRequested(0));
    SetAmHost(true);   // a host that shows its own players
    SetSingleWorldNet(true);
    SetNetGameActive(true);
    h->UpdateView(kDt);
    // Speed and class settings are the same as in the check before, which leaves the network flags
    // as the only difference.
    EXPECT_TRUE(MotionBlurEffect::IsRequested(0));
    SetNetGameActive(false);
    SetSingleWorldNet(false);
    SetAmHost(false);
    SetNetGamePending(false);
    player_->LeaveVehicle(false, false);
}

TEST_F(HoverDriver, ZoomedItHidesFromItsOwnDriversViewOnly) {
    GiveZoomingCannon();
    EntityHover* h = PlayerHover();
    ASSERT_NE(h->GetWeapon(0), nullptr);
    // Visible before the zoom, so that the zoom alone accounts for the change below.
    EXPECT_TRUE(h->IsVisibleTo(0));
    HoverFrame(h);
    HoldHover(Controllable::kInputSlot5);
    HoverFrame(h);
    HoldHover(Controllable::kInputSlot5, false);
    ASSERT_TRUE(h->IsZoomed());
    EXPECT_FALSE(h->IsVisibleTo(0)) << "the driver looks through the zoomed sight";
    EXPECT_TRUE(h->IsVisibleTo(1)) << "others see it";
    // No frame is run after the kill, because the scheduler ends dead hovers and h could not be
    // used any more.
    h->Kill(nullptr, false);   // its rider goes with it
    EXPECT_TRUE(h->IsVisibleTo(0)) << "a dead hover is seen";
}

TEST_F(HoverDriver, ItsNoiseIsTheEnginesLoudness) {
    EntityHover* h = PlayerHover();
    for (int i = 0; i < 10; ++i) HoverFrame(h, 1.0f);
    // The engine has to be running first, as with it off the comparison below could hold with
    // nothing but zeros on both sides.
    ASSERT_TRUE(h->VehicleEngine::IsOn());
    // The engine's audible range is the hover's noise.
    EXPECT_EQ(h->GetNoiseRadius(), std::fmax(h->VehicleEngine::GetMuteDistance(), 0.0f));
    player_->LeaveVehicle(false, false);
}

TEST_F(HoverDriver, ItsHullIsDrawnWithItsShadowAndItsSuspensionBonesPlaced) {
    // A hull with a hub under its centre and two arms out to its sides, and a stencil shadow.
    ScopedPixelShaderCard card;
    // All three bones hang 0.5 up in the hull, with the arms 1 to either side of the hub. The
    // expected positions below are worked out from these places.
    const Matrix4 hubAt = At(Vector3(0, 0.5f, 0)), leftAt = At(Vector3(-1, 0.5f, 0)), rightAt = At(Vector3(1, 0.5f, 0));
    RedModel* red = LoadTestRedModel("tst_hover_hull", Vector3(-1, 0, -2), Vector3(1, 1, 2),
                                     {{"tst_hull", "", Matrix4::Identity()},
                                      {"tst_hub", "tst_hull", hubAt},
                                      {"tst_arm_l", "tst_hull", leftAt},
                                      {"tst_arm_r", "tst_hull", rightAt}},
                                     true);
    ASSERT_NE(red, nullptr);
    model_ = std::make_unique<GameModel>();
    model_->name = HashName("tst_hover_hull");
    model_->firstModel = red;
    model_->models[0] = red;
    ASSERT_TRUE(AddGameModel(model_.get()));
    ASSERT_TRUE(hoverClass->SetProperty(EntityGeometryClass::kPropGeometry, "tst_hover_hull"));
    hoverClass->suspensionRest = -0.2f;
    hoverClass->suspensionMin = -0.5f;
    ASSERT_TRUE(hoverClass->SetProperty(0xE534C2CBu, "tst_hub"));
    ASSERT_TRUE(hoverClass->SetProperty(0xABB24116u, "tst_arm_l"));
    ASSERT_TRUE(hoverClass->SetProperty(0x580B459Fu, "tst_arm_r"));
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    LightsStartup();
    GetDefaultLight(0)->flags_ = kLightShadowCaster;
    GetDefaultLight(0)->SetDirection(Vector3(0.6f, -0.8f, 0));
    SetStencilShadowsEnabled(true);
    // Set to zero beforehand, so that an extrusion of 6 or more can only come from the render that
    // follows.
    SetStencilShadowExtrusion(0.0f);
    h->Render(0, 1.0f, 0);
    EXPECT_GE(GetStencilShadowExtrusion(), 6.0f) << "the hull's stencil volume was set up";
    // The hub sits lowered by the suspension; the arms lean from their places toward the centre line.
    const Matrix4* hub = h->GetBones().Find(HashNameCrc("tst_hub"));
    ASSERT_NE(hub, nullptr);
    // The resting suspension of -0.2 lowers the hub from 0.5 to 0.3.
    EXPECT_NEAR(hub->Row(3).y, 0.5f - 0.2f, 1e-4f);
    for (const auto& [name, x] : {std::pair{"tst_arm_l", -1.0f}, std::pair{"tst_arm_r", 1.0f}}) {
        SCOPED_TRACE(name);
        const Matrix4* arm = h->GetBones().Find(HashNameCrc(name));
        ASSERT_NE(arm, nullptr);
        // This is the line from the arm to the lowered hub. For the left arm, from (-1, 0.5) to
        // (0, 0.3) gives (1, -0.2), or about (0.98, -0.20) at unit length; the right arm mirrors
        // it in x.
        const Vector3 along = Normalized(Vector3(-x, -0.2f, 0.0f));
        EXPECT_NEAR(Dot(arm->Row(2), along), 1.0f, 1e-4f);
        // The arm only turns: its own place at the side of the hull is kept.
        EXPECT_NEAR(arm->Row(3).x, x, 1e-4f);
    }
    // Both are global state, so they are switched back for the tests that follow.
    SetStencilShadowsEnabled(false);
    LightsShutdown();
}

TEST_F(HoverDriver, AnAIDriverStuckOnItsWayBacksOutTurningThenDrivesOnAndPlansAfresh) {
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    EntitySoldier* bot = Rider(Vector3(3, 0, 0), false, 4);
    ASSERT_TRUE(bot->BoardVehicle(h));
    UnitController* unit = UnitController::Cast(h->GetController());
    ASSERT_NE(unit, nullptr);
    AIUnitControl& control = unit->GetControl();
    float now = 100.0f;
    SetMissionTimeForTests(now);
    // Runs only the AI step and reads the axes it left. The scheduler is never run here, so the
    // hull stays where the test puts it.
    auto drive = [&] {
        h->UpdateAI(kDt);
        return std::make_pair(h->GetForwardAxis(), h->GetYawInput());
    };
    control.MoveAlong(Vector3(0, 1, 40), 0);
    ASSERT_FALSE(control.IsFollowerStuck());
    EXPECT_GT(drive().first, 0.0f) << "on its way";
    // The hull does not move for over 3 s: its follower reports it stuck.
    for (int i = 0; i < 100 && !control.IsFollowerStuck(); ++i) control.Update(kDt);
    ASSERT_TRUE(control.IsFollowerStuck());
    const auto back = drive();
    EXPECT_EQ(back.first, -1.0f) << "backing out";
    EXPECT_EQ(back.second, 0.5f) << "turning";
    // Once it faces away from where it was stuck it drives forward, still turning, for 3 s.
    Matrix4 m = h->GetMatrix();
    // Negating the side and forward rows is a half turn about the vertical axis; the matrix stays
    // a proper rotation and the position row is untouched.
    m.Row(0) = -m.Row(0);
    m.Row(2) = -m.Row(2);
    h->SetMatrix(m);
    const auto on = drive();
    EXPECT_EQ(on.first, 1.0f);
    EXPECT_EQ(on.second, 0.5f);
    // The 3 s count from the first forward drive at time 100, so at 102.9 the manoeuvre still
    // runs.
    SetMissionTimeForTests(now += 2.9f);
    EXPECT_EQ(drive().first, 1.0f);
    // At 103.1 the 3 s are over, and the next AI step ends the manoeuvre and drops the navigator.
    SetMissionTimeForTests(now += 0.2f);
    drive();
    EXPECT_EQ(control.GetNavigator(), nullptr) << "its way is planned afresh";
    // Stuck again within 15 s of the last manoeuvre: no new one.
    control.MoveAlong(Vector3(0, 1, -40), 0);
    for (int i = 0; i < 100 && !control.IsFollowerStuck(); ++i) control.Update(kDt);
    ASSERT_TRUE(control.IsFollowerStuck());
    // The clock still reads 103.1, far inside the 15 s. Only the full reverse of a new manoeuvre
    // is ruled out; what else the AI does with the axis is left open.
    EXPECT_NE(drive().first, -1.0f);
    SetMissionTimeForTests(-1.0f);
    bot->LeaveVehicle(false, false);
}

}  // namespace
