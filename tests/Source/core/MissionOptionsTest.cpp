// Session options the pause menu and option screens set: switching sides with
// and without a network game, the free camera and the controller options.
#include <gtest/gtest.h>

#include "Source/control/CameraManager.h"
#include "Source/control/OvInputManager.h"
#include "Source/control/RawControllerInputs.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"

namespace {

// Sets session options through free functions and reads them back through getters, the camera
// manager or the state of controller 0. The values are global and outlive a test, so the tests end
// by setting them again, destroying the camera manager or resetting the control mode. The helper
// here moves the pending and active flags together, so a table row is either wholly networked or
// not at all.
void SetNetworked(bool on) {
    SetNetGamePending(on);
    SetNetGameActive(on);
}

TEST(MissionOptions, SwitchingSidesFollowsAutoAssignmentOnlyInANetworkGame) {
    // With switching allowed and the side choice flag set, the answer is false without a network
    // game but true in one. That networked row is also the one that turns auto assignment off.
    struct Case {
        bool network;
        bool canSwitch;
        bool sideChoice;
        bool expected;
        bool autoAssign;   // the session setting afterwards
    } cases[] = {
        {false, true, false, true, true},  {false, true, true, false, true},  {false, false, false, false, true},
        {true, true, true, true, false},   {true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "network " << c.network << " switch " << c.canSwitch);
        // The fourth row ends with this setting false, so it goes back to true before each row.
        SetAutoAssignTeams(true);
        SetNetworked(c.network);
        SetSideChoiceFlag(c.sideChoice);
        SetCanSwitchSides(c.canSwitch);
        EXPECT_EQ(CanPlayerSwitchSides(), c.expected);
        EXPECT_EQ(GetAutoAssignTeams(), c.autoAssign);
    }
    SetNetworked(false);
    SetSideChoiceFlag(false);
    SetCanSwitchSides(true);
    SetAutoAssignTeams(true);
}

TEST(MissionOptions, PauseFreeCameraHandsViewZeroOverOnlyOnAChange) {
    // Two views, so that view 1 can show that only view 0 is handed over.
    CreateCameraManager(2);
    CameraManager* cameras = GetCameraManager();
    ASSERT_NE(cameras, nullptr);
    SetPauseFreeCamera(true);
    EXPECT_TRUE(cameras->IsFreeCameraCurrent(0));
    EXPECT_FALSE(cameras->IsFreeCameraCurrent(1));
    cameras->UseChaseCamera();   // given back elsewhere: the same value changes nothing
    SetPauseFreeCamera(true);
    EXPECT_FALSE(cameras->IsFreeCameraCurrent(0));
    // Going through false makes the next true a change again.
    SetPauseFreeCamera(false);
    SetPauseFreeCamera(true);
    EXPECT_TRUE(cameras->IsFreeCameraCurrent(0));
    SetPauseFreeCamera(false);
    EXPECT_FALSE(cameras->IsFreeCameraCurrent(0));
    DestroyCameraManager();
}

TEST(MissionOptions, ButtonFunctionsAndYFlipWorkOnThePausingController) {
    RawControllerInputs* state = OvInputManager::GetControllerState(0);
    ASSERT_NE(state, nullptr);
    const int mode = state->GetControlMode();
    state->ResetModeToDefaults(mode);
    EXPECT_TRUE(SetControllerButtonFunction(40, 7));
    EXPECT_EQ(GetControllerButtonFunction(40), 7);
    EXPECT_TRUE(SetControllerButtonFunction(41, 7));   // the slot now names the other button
    EXPECT_EQ(GetControllerButtonFunction(41), 7);
    EXPECT_NE(GetControllerButtonFunction(40), 7);
    // Each row has one bad value: a button below zero or at kRawInputs, or a function of -1 or 43.
    struct Bad {
        int32_t button, function;
    } bad[] = {{-1, 7}, {kRawInputs, 7}, {40, -1}, {40, 43}};
    for (const Bad& b : bad) EXPECT_FALSE(SetControllerButtonFunction(b.button, b.function));
    EXPECT_EQ(GetControllerButtonFunction(-1), -1);
    EXPECT_EQ(GetControllerAnalogFunction(3), 0);

    SetControllerYFlip(1);
    EXPECT_EQ(GetControllerYFlip(), 1);
    EXPECT_TRUE(state->GetInvertLook(mode));
    SetControllerYFlip(0);
    EXPECT_EQ(GetControllerYFlip(), 0);
    state->ResetModeToDefaults(mode);
}

}  // namespace
