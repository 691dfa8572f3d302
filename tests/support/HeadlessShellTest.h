// A fixture that runs the game's own shell state headless in a folder of its
// own: the file thread, the headless start-up options and a shell level
// holding the given "shell_interface" script; the tear-down leaves no state.
//
//   class MyShellTest : public HeadlessShellTest {
//       const char* ShellScript() const override { return "shell_ran = true"; }
//   };
#pragma once

#include <gtest/gtest.h>

#include "Source/core/GameState.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/StartupOptions.h"
#include "Source/net/NetSettings.h"
#include "sound/SoundFileThread.h"
#include "support/ShellLevel.h"
#include "support/TempFolder.h"

class HeadlessShellTest : public ::testing::Test {
protected:
    explicit HeadlessShellTest(const char* folderPrefix) : folder_(folderPrefix, TempFolder::kEnterAsLevelRoot) {}
    virtual const char* ShellScript() const = 0;
    void SetUp() override {
        ASSERT_TRUE(folder_.Entered());
        ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
        g_startupOptions.headless = true;
        g_startupOptions.soundOff = true;
        g_startupOptions.fixedFrameRate = 10.0f;
        g_startupOptions.noPresentPause = true;
        ASSERT_TRUE(WriteShellLevel(ShellScript()));
    }
    void TearDown() override {
        GameState::SetState(0);
        GameState::Frame();
        GameState::ResetStateMachine();
        StopSoundFileThread();
        g_startupOptions = StartupOptions{};
        ResetNetSettings();
        MissionList::SetTeamNames(0, 0);
    }

    TempFolder folder_;
};
