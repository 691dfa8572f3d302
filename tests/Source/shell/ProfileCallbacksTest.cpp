// The profile callbacks through the shell: a shell script that makes and saves
// its profile on the first run and loads it on the next, into a scratch data
// folder; the stored copy leaves the account password out; a damaged save is
// repaired on loading.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ProfileShellFixture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/GameState.h"
#include "Source/core/LocalPlayerRecord.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/SaveFsm.h"
#include "Source/core/StartupOptions.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/script/LuaRuntime.h"
#include "sound/SoundFileThread.h"
#include "support/CapturedLog.h"

namespace {

// Loads the profile when a save carries its name, else makes and saves it.
const char* const kShellScript = R"(
profileName = ScriptCB_tounicode("Ann")
events = {}
function ifs_saveop_LoadProfileDone(ok) table.insert(events, "load " .. tostring(ok)) end
function ifs_saveop_SaveProfileDone(ok) table.insert(events, "save " .. tostring(ok)) end
if ScriptCB_IsUniqueLoginName(profileName) then
    table.insert(events, "add " .. tostring(ScriptCB_AddProfile(profileName)))
    ScriptCB_StartSaveProfile(1)
else
    ScriptCB_StartLoadProfile(profileName)
end
)";

// Each test starts with a shell level already written to the scratch folder, so RunShell() with no
// script plays the add-or-load script above. Which branch it takes depends only on whether a save
// for Ann exists: the first run gives "add 1, save true", a later one "load true".
class ProfileCallbacksTest : public ProfileShellTest {
protected:
    void SetUp() override {
        ProfileShellTest::SetUp();
        // The shell script goes last because a later Lua definition replaces an earlier one of the
        // same name, so its empty events table and its load and save handlers are the ones in
        // force.
        ASSERT_TRUE(WriteProfileShellLevel(std::string(kNoteCompletions) + kShellScript));
    }
    std::string SavePath() const { return SaveFolder() + "/Ann.profile"; }
};

}  // namespace

// Both branches of the shell script run here in turn, with the save file as the only link between
// the two runs.
TEST_F(ProfileCallbacksTest, TheFirstRunMakesAndSavesTheProfileTheNextLoadsIt) {
    {
        CapturedLog log;
        RunShell();
        EXPECT_EQ(Events(), "add 1, save true");
        EXPECT_TRUE(log.Contains("profile Ann saved to " + SavePath())) << "an INFORM line names the file";
        EXPECT_FALSE(log.Contains("stored checksum does not match")) << "a new profile is intact";
    }
    EXPECT_EQ(Eval("ScriptCB_ununicode(ScriptCB_GetCurrentProfileName())"), "Ann");
    EXPECT_EQ(GetProfile(0)->dirty, 0) << "a saved profile is clean";
    // The saved name is Ann, so a taken name is found whatever its case.
    EXPECT_EQ(Eval("tostring(ScriptCB_IsUniqueLoginName(ScriptCB_tounicode('ANN')))"), "false");
    EXPECT_EQ(Eval("tostring(ScriptCB_IsUniqueLoginName(ScriptCB_tounicode('Bea')))"), "true");
    // A call without a name gives nil, not false, so a script can tell a missing argument from a
    // taken name.
    EXPECT_EQ(Eval("tostring(ScriptCB_IsUniqueLoginName())"), "nil");
    // The record starts at byte 4 of the file; the damage test below counts its offsets from
    // there.
    EXPECT_EQ(ReadFileBytes(SavePath()).size(), 4356u);
    // A clean profile is not saved again: no completion comes.
    EXPECT_EQ(Eval("ScriptCB_StartSaveProfile(1)"), "nil");
    // One frame is enough for a save to complete, as the next test shows, so an unchanged event
    // list after it means that no save was started.
    ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(Events(), "add 1, save true");
    LeaveShell();

    // The next run finds the save and loads it.
    ResetProfiles();
    // The slots were emptied just before, so the name and volume checked below can come only from
    // the file. A fresh capture keeps the first run's lines out of the search.
    CapturedLog log;
    RunShell();
    EXPECT_EQ(Events(), "load true");
    EXPECT_TRUE(log.Contains("profile Ann loaded"));
    EXPECT_EQ(std::u16string(GetProfile(0)->name), u"Ann");
    // Nothing in this test sets the music volume: 7 is what a new profile starts with, and the
    // repair below falls back to it too.
    EXPECT_EQ(GetProfile(0)->musicVolume, 7);
    EXPECT_EQ(GetCurrentProfile(), GetProfile(0));
}

TEST_F(ProfileCallbacksTest, TheSavedCopyHoldsNoPasswordAndADamagedSaveIsRepaired) {
    RunShell();
    ASSERT_EQ(Events(), "add 1, save true");
    PlayerProfile* p = GetProfile(0);
    std::strcpy(p->accountText3, "hunter2");
    p->volumeB = 3;
    // Refreshing the checksum after an edit is what marks the profile dirty. Without it the save
    // would be skipped as clean and the third event would be missing.
    p->UpdateChecksum();
    ASSERT_EQ(Eval("ScriptCB_StartSaveProfile(1)"), "nil");
    ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(Events(), "add 1, save true, save true");
    EXPECT_STREQ(p->accountText3, "hunter2") << "memory keeps it";
    std::vector<uint8_t> file = ReadFileBytes(SavePath());
    ASSERT_EQ(file.size(), 4356u);
    // Built from the whole byte range, not from a C string, so the search does not stop at the
    // first zero byte of the record.
    const std::string text(file.begin(), file.end());
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    LeaveShell();

    // A music volume of 11 and a broken sound byte in the stored record.
    file[4 + offsetof(PlayerProfile, musicVolume)] = 11;
    // Both bytes change while the stored checksum stays as it was, so loading finds a mismatch.
    // 200 lies outside the volume's range, as 11 does for the music volume.
    file[4 + offsetof(PlayerProfile, voicePlayVolume)] = 200;
    std::ofstream(SavePath(), std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    ResetProfiles();
    CapturedLog log;
    RunShell();
    EXPECT_EQ(Events(), "load true");
    EXPECT_TRUE(log.Contains("profile Ann was damaged and is repaired"));
    // p still points at slot 0, which the reset and the load fill again in place. The repair works
    // field by field: music volume 11 becomes 7 and play volume 200 becomes 0, while the valid
    // volumeB of 3 survives.
    EXPECT_EQ(p->musicVolume, 7);
    EXPECT_EQ(p->voicePlayVolume, 0);
    EXPECT_EQ(p->volumeB, 3);
    // The repair also stores a new checksum, so the mended profile counts as intact from here on.
    EXPECT_TRUE(p->IsChecksumIntact());
}

// A file of another kind under the profile's name: no zero 16-bit unit anywhere, so the
// damaged line may name only what the repair left within the name field.
TEST_F(ProfileCallbacksTest, AGarbageProfileIsNamedWithinItsFieldAndTheShellRunsOn) {
    RunShell();
    ASSERT_EQ(Events(), "add 1, save true");
    LeaveShell();
    // The size is right, so only the content is wrong. Each 16-bit unit reads 0x4141, a character
    // that takes three bytes in UTF-8, which gives the longest name the log line can hold.
    WriteFileBytes(SavePath(), std::vector<uint8_t>(4356, 0x41));
    ResetProfiles();
    CapturedLog log;
    RunShell();
    EXPECT_EQ(Events(), "load true");
    const std::string all = log.All();
    const size_t at = all.find(" was damaged and is repaired");
    ASSERT_NE(at, std::string::npos) << all.substr(0, 400);
    // Searching backwards from the message finds the word just before the name. It is 8 characters
    // long with its space, so at - start - 8 is the length of the name in bytes: 15 characters
    // give 45.
    const size_t start = all.rfind("profile ", at);
    ASSERT_NE(start, std::string::npos);
    EXPECT_LE(at - start - 8, 45u) << "at most 15 characters of 3 bytes";
    EXPECT_LT(all.size(), 4000u) << "no line carries the slot";
    const PlayerProfile* p = GetProfile(0);
    EXPECT_NE(p->name[0], 0);
    Frames();
    EXPECT_TRUE(GameState::Frame()) << "the shell runs on";
}

TEST_F(ProfileCallbacksTest, PopupAnswersOutsideOneToThreeAreIgnored) {
    RunShell();
    PlayerProfile loaded;
    SaveFsm::ClearQueue();
    // No save has this name, so the load stops at a pop-up, state 28, and waits for an answer. The
    // queue keeps the address it is given, so the record has to outlive the load.
    SaveFsm::QueueLoad(u"Nobody", kSaveKindProfile, &loaded, sizeof(loaded));
    SaveFsm::SetDoneCallback(nullptr);
    ASSERT_TRUE(GameState::Frame());
    ASSERT_EQ(SaveFsm::GetMachineState(), 28);
    // The four calls cover one below the range, one above it, no argument and one argument too
    // many. The last holds a valid first answer, so the count of arguments is checked as well as
    // the value.
    for (const char* call : {"ScriptCB_LoadSavePopupResult(0)", "ScriptCB_LoadSavePopupResult(4)",
                             "ScriptCB_LoadSavePopupResult()", "ScriptCB_LoadSavePopupResult(1, 2)"}) {
        Eval(call);
        // The machine takes an answer up in a frame, so its state is read only after one has run.
        ASSERT_TRUE(GameState::Frame());
        EXPECT_EQ(SaveFsm::GetMachineState(), 28) << call;
    }
    // A valid answer moves the same pop-up on, which shows that it was open to answers all along
    // and that the calls above were refused.
    Eval("ScriptCB_LoadSavePopupResult(1)");
    ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(SaveFsm::GetMachineState(), 4);
}

// Each level load takes the display mode from the profile unless the command line gives a size;
// the shell ignores the profile's own size.
TEST_F(ProfileCallbacksTest, TheCommandLinesWindowWinsOverTheProfilesDisplayMode) {
    RunShell();   // the game systems start (the profiles are made once)
    LeaveShell();
    struct Case {
        // The first row sets a 1024x768 window on the command line against a profile that asks for
        // full screen, and the command line wins. The second gives no size: the window flag then
        // comes from the profile, but the size is the shell's 800x600, not the profile's
        // 1280x1024.
        bool commandLineWindow;
        int32_t width, height;
        uint8_t profileWindowed;
        UINT wantWidth, wantHeight;
        BOOL windowed;
    } cases[] = {{true, 1024, 768, 0, 1024, 768, TRUE}, {false, 0, 0, 1, 800, 600, TRUE}};
    for (const Case& c : cases) {
        // These options are global and outlive the test. The last row leaves them without a
        // command-line window, so a row added after it should do the same.
        g_startupOptions.windowed = c.commandLineWindow;
        g_startupOptions.windowWidth = c.width;
        g_startupOptions.windowHeight = c.height;
        PlayerProfile* p = GetProfile(0);
        // Set again for each row: the display mode is taken while the level loads, and the shell
        // script then loads Ann's save over the edited slot.
        p->screenWidth = 1280;
        p->screenHeight = 1024;
        p->windowed = c.profileWindowed;
        p->UpdateChecksum();
        RunShell();
        const D3DPRESENT_PARAMETERS& pp = GetPresentParameters();
        EXPECT_EQ(pp.BackBufferWidth, c.wantWidth) << c.commandLineWindow;
        EXPECT_EQ(pp.BackBufferHeight, c.wantHeight) << c.commandLineWindow;
        EXPECT_EQ(pp.Windowed, c.windowed) << c.commandLineWindow;
        LeaveShell();
    }
}

// Rows of the table with a saved, clean, current profile "Ann": what each answers.
TEST_F(ProfileCallbacksTest, TheProfileRowsAnswerForASavedCurrentProfile) {
    RunShell();
    ASSERT_EQ(Events(), "add 1, save true");
    EXPECT_STREQ(GetNetLoginName(0), "Ann") << "the new profile names the local network player";
    // select('#', ...) counts the returned values, so "0" means that the call returned nothing at
    // all, which plain nil would hide. Booleans go through tostring to be compared as text.
    const struct {
        const char* expression;
        const char* want;
    } cases[] = {
        {"select('#', ScriptCB_IsProfileDirty(2, true))", "0"},
        {"select('#', ScriptCB_GetProfileName(2))", "0"},
        {"select('#', ScriptCB_DoesProfileExistOnCard(2))", "0"},
        {"select('#', ScriptCB_MarkMemoryCard(1))", "0"},
        {"select('#', ScriptCB_SwapActiveProfileSlots())", "0"},
        {"ScriptCB_ununicode(ScriptCB_GetProfileName(1))", "Ann"},
        {"ScriptCB_ununicode(ScriptCB_GetCurrentProfileNetName())", "Ann"},
        {"ScriptCB_IsPlayerLoggedIn()", "1"},
        {"tostring(ScriptCB_DoesProfileExistOnCard(1))", "true"},
        {"tostring(ScriptCB_IsCurProfileDirty(true))", "false"},
        {"tostring(ScriptCB_IsProfileDirty(1, true))", "false"},
        {"tostring(ScriptCB_CheckMemoryCardMark())", "true"},
        {"tostring(ScriptCB_IsMemoryCardUnformatted())", "false"},
        {"tostring(ScriptCB_IsMemoryCardInsertted())", "true"},
        {"tostring(ScriptCB_InMemoryProfileMode())", "false"},
        {"tostring(ScriptCB_CheckIfOkToExitMemoryMode())", "true"},
        {"ScriptCB_GetCurrentPCTitleVersion()", "Halvorix Skirmora II v. 1.1"},
        {"ScriptCB_ununicode(ScriptCB_GetUniqueLoginName())", "Player 1"},
        {"ScriptCB_TrimLoginName('  ab  ')", "ab"},
        {"ScriptCB_TrimLoginName('\\tab c\\n')", "ab c"},
        {"tostring(ScriptCB_TrimLoginName('   '))", "false"},
        {"tostring(ScriptCB_TrimLoginName())", "false"},
        {"tostring(ScriptCB_TrimLoginName('a', 'b'))", "false"},
        {"#ScriptCB_TrimLoginName(string.rep('x', 120))", "99"},
    };
    // The trimming rows cut white space at the ends only: a tab, "ab c" and a newline give "ab c".
    // A blank name or a wrong number of arguments gives false, and 120 characters are cut to 99.
    for (const auto& c : cases) EXPECT_EQ(Eval(c.expression), c.want) << c.expression;
}

TEST_F(ProfileCallbacksTest, TheInitialCheckIsPendingOncePerRun) {
    RunShell();
    // Asking uses the pending check up, so the order of these three calls matters.
    EXPECT_EQ(Eval("tostring(ScriptCB_DoInitialMemcardCheck())"), "true");
    EXPECT_EQ(Eval("tostring(ScriptCB_DoInitialMemcardCheck())"), "false");
    EXPECT_EQ(Eval("tostring(ScriptCB_DoInitialMemcardCheck())"), "false");
}

TEST_F(ProfileCallbacksTest, DirtyTestsReportAChangeOnceAndNotDirtyClearsIt) {
    RunShell();
    PlayerProfile* p = GetProfile(0);
    p->musicVolume = 3;
    p->UpdateChecksum();
    ASSERT_EQ(p->dirty, 1);
    // With true the call reports the dirty state and uses nothing up, so the call with false after
    // it still sees the change.
    EXPECT_EQ(Eval("tostring(ScriptCB_IsCurProfileDirty(true))"), "true");
    EXPECT_EQ(Eval("tostring(ScriptCB_IsCurProfileDirty(false))"), "true") << "a new checksum is reported";
    EXPECT_EQ(Eval("tostring(ScriptCB_IsCurProfileDirty(false))"), "false") << "once";
    // Both functions share the checksum last reported: the call for the current profile has used
    // the change up, so this one finds nothing new.
    EXPECT_EQ(Eval("tostring(ScriptCB_IsProfileDirty(1, false))"), "false");
    EXPECT_EQ(Eval("tostring(ScriptCB_IsProfileDirty(1, true))"), "true");
    Eval("ScriptCB_SetProfileAsDefault()");
    p->volumeB = 9;   // not through UpdateChecksum
    // The dirty test also brings the working copy up to date. The copy was made before volumeB
    // became 9, and this call is what carries the 9 into it.
    EXPECT_EQ(Eval("tostring(ScriptCB_IsCurProfileDirty(true))"), "true");
    EXPECT_EQ(GetWorkingProfile()->volumeB, 9) << "the working copy follows the profile it names";
    // Clearing the dirty mark also refreshes the checksum, which the direct write to volumeB had
    // left stale.
    Eval("ScriptCB_SetProfileNotDirty(1)");
    EXPECT_EQ(p->dirty, 0);
    EXPECT_TRUE(p->IsChecksumIntact());
    EXPECT_EQ(Eval("tostring(ScriptCB_IsProfileDirty(1, true))"), "false");
    p->dirty = 1;
    // Both flags are set by hand to show which one wins: unnamed hides dirty.
    p->unnamed = 1;
    EXPECT_EQ(Eval("tostring(ScriptCB_IsProfileDirty(1, true))"), "false") << "a new profile is never dirty";
}

TEST_F(ProfileCallbacksTest, TheMarkedAndTheWorkingCopyBringTheProfileBack) {
    RunShell();
    PlayerProfile* p = GetProfile(0);
    Eval("ScriptCB_MarkCurrentProfile()");
    EXPECT_EQ(Eval("tostring(ScriptCB_HasProfileChanged())"), "false");
    p->musicVolume = 2;
    p->UpdateChecksum();
    EXPECT_EQ(Eval("tostring(ScriptCB_HasProfileChanged())"), "true");
    // The binding is cut on purpose, so the check below proves that the reload binds the profile
    // again and does not merely find the old pointer.
    GetLocalPlayerRecord(0)->profile = nullptr;
    Eval("ScriptCB_ReloadMarkedProfile()");
    EXPECT_EQ(p->musicVolume, 7);
    EXPECT_EQ(Eval("tostring(ScriptCB_HasProfileChanged())"), "false");
    EXPECT_EQ(GetCurrentProfile(), p);
    EXPECT_EQ(GetLocalPlayerRecord(0)->profile, p) << "bound to controller 0";

    Eval("ScriptCB_SetProfileAsDefault()");
    // No dirty test runs between this write and the restore. One would copy the 1 into the working
    // copy, and the restore would then bring back 1 instead of 7.
    p->musicVolume = 1;   // an edit the working copy does not see
    Eval("ScriptCB_RestoreDefaultProfile()");
    EXPECT_EQ(p->musicVolume, 7);
    EXPECT_EQ(std::u16string(p->name), u"Ann");
}

TEST_F(ProfileCallbacksTest, DeletingAProfileRemovesItsSave) {
    RunShell();
    ASSERT_EQ(ReadFileBytes(SavePath()).size(), 4356u);
    Eval("ScriptCB_StartDeleteProfile(ScriptCB_tounicode('Ann'))");
    Frames();
    EXPECT_EQ(Events(), "add 1, save true, delete true");
    EXPECT_TRUE(ReadFileBytes(SavePath()).empty());
    EXPECT_EQ(Eval("tostring(ScriptCB_DoesProfileExistOnCard(1))"), "false");
    // With its save gone the name is free again, so the next run of the shell script would take
    // the add branch.
    EXPECT_EQ(Eval("tostring(ScriptCB_IsUniqueLoginName(ScriptCB_tounicode('Ann')))"), "true");
    EXPECT_EQ(Eval("select('#', ScriptCB_StartDeleteProfile())"), "0") << "a name is required";

    // A save that is not there: the machine's pop-up, then the failure.
    Eval("ScriptCB_StartDeleteProfile(ScriptCB_tounicode('Ann'))");
    Frames();
    // A missing save stops a delete in state 30, where a load stops in 28. The failure is reported
    // only once the pop-up is answered.
    EXPECT_EQ(SaveFsm::GetMachineState(), 30);
    Eval("ScriptCB_LoadSavePopupResult(1)");
    Frames();
    EXPECT_EQ(Events(), "add 1, save true, delete true, delete false");
}

TEST_F(ProfileCallbacksTest, TheLoginListOffersTheUnsavedProfileAndEverySave) {
    RunShell();
    // The record is all zeros and holds no name, so the Bea row below can come only from the file
    // name. The text file beside it must not show up in the list.
    WriteFileBytes(SaveFolder() + "/Bea.profile", std::vector<uint8_t>(4356, 0));
    WriteFileBytes(SaveFolder() + "/notes.txt", {'x'});
    Eval("ScriptCB_AddProfile(ScriptCB_tounicode('Cid'))");
    // Rows turns each entry into name:memslot and sorts the text, because the order of the saves
    // in the folder is not fixed. It leaves the list itself alone, so logins[1] below is still the
    // first entry as listed.
    ASSERT_EQ(RunLua(R"(
        function Rows(t)
            local out = {}
            for i, r in ipairs(t) do table.insert(out, ScriptCB_ununicode(r.showstr) .. ":" .. r.memslot) end
            table.sort(out)
            return table.concat(out, " ")
        end)"),
              "");
    EXPECT_EQ(Eval("ScriptCB_GetLoginList('logins', true)"), "1024");
    // Memslot tells the two kinds apart: 0 for a save on disk, 1 for the profile that exists only
    // in memory.
    EXPECT_EQ(Eval("Rows(logins)"), "Ann:0 Bea:0 Cid:1");
    EXPECT_EQ(Eval("ScriptCB_ununicode(logins[1].showstr)"), "Cid") << "the unsaved profile comes first";
    EXPECT_EQ(GetProfileCount(), 3);
    EXPECT_EQ(Eval("ScriptCB_GetLoginList('logins')"), "1024");
    // Without the second argument only the saves are listed, so Cid drops out.
    EXPECT_EQ(Eval("Rows(logins)"), "Ann:0 Bea:0");
    EXPECT_EQ(Eval("select('#', ScriptCB_GetLoginList())"), "0");
    EXPECT_EQ(Eval("ScriptCB_ununicode(ScriptCB_GetUniqueLoginName())"), "Player 1");
    WriteFileBytes(SaveFolder() + "/player 1.profile", std::vector<uint8_t>(4356, 0));
    EXPECT_EQ(Eval("ScriptCB_ununicode(ScriptCB_GetUniqueLoginName())"), "Player 2") << "names compare without case";

    // A profile that has its save is listed once, as a save.
    Eval("ScriptCB_StartLoadProfile(ScriptCB_tounicode('Ann'))");
    Frames();
    ASSERT_EQ(Events(), "add 1, save true, load true");
    Eval("ScriptCB_GetLoginList('logins', true)");
    // Cid is gone as well: he was never saved, and loading Ann took his place in the slot.
    EXPECT_EQ(Eval("Rows(logins)"), "Ann:0 Bea:0 player 1:0");
}

TEST_F(ProfileCallbacksTest, MemoryModeKeepsTheProfileOffTheDiskUntilSaved) {
    RunShell();
    Eval("ScriptCB_SetMemoryProfileMode(true)");
    EXPECT_EQ(Eval("tostring(ScriptCB_InMemoryProfileMode())"), "true");
    EXPECT_EQ(Eval("ScriptCB_AddProfile(ScriptCB_tounicode('Mem'))"), "1");
    EXPECT_EQ(Eval("tostring(ScriptCB_IsUniqueLoginName(ScriptCB_tounicode('Mem')))"), "false");
    EXPECT_EQ(Eval("tostring(ScriptCB_IsUniqueLoginName(ScriptCB_tounicode('Ann')))"), "true") << "saves do not count";
    EXPECT_EQ(Eval("ScriptCB_GetLoginList('logins')"), "1");
    Eval("ScriptCB_StartLoadProfile(ScriptCB_tounicode('Mem'))");
    // No frame runs between the call and this check: in memory mode the completion handler is
    // called from inside the call itself. The delete below works the same way.
    EXPECT_EQ(Events(), "add 1, save true, load true") << "completes at once";
    Eval("ScriptCB_StartDeleteProfile(ScriptCB_tounicode('Mem'))");
    EXPECT_EQ(Events(), "add 1, save true, load true, delete true");
    EXPECT_EQ(Eval("tostring(ScriptCB_IsUniqueLoginName(ScriptCB_tounicode('Mem')))"), "true");

    // The delete freed the name but left the record in its slot, so it can still be saved. This
    // save goes to disk and needs frames to complete.
    Eval("ScriptCB_StartSaveProfile(1)");
    Frames();
    EXPECT_EQ(Events(), "add 1, save true, load true, delete true, save true");
    EXPECT_EQ(Eval("tostring(ScriptCB_InMemoryProfileMode())"), "false") << "a saved profile ends memory mode";
    EXPECT_EQ(ReadFileBytes(SaveFolder() + "/Mem.profile").size(), 4356u);
}

TEST_F(ProfileCallbacksTest, TheChecksCompleteAndMissingStorageFailsThePreOperation) {
    RunShell();
    Eval("ScriptCB_StartInitialMemcardCheck()");
    Frames();
    Eval("ScriptCB_StartPreOp(false, ScriptCB_tounicode('Ann'), false, false, false, false, false)");
    Frames();
    EXPECT_EQ(Events(), "add 1, save true, check true, preop true");

    // Copied into a string before the variable is removed, since the pointer from getenv may not
    // stay valid after that.
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    // Both variables have to go: by the XDG convention a missing data folder falls back to one
    // under HOME.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    Eval("ScriptCB_StartPreOp(false, ScriptCB_tounicode('Ann'), false, false, false, false, false)");
    Frames();
    // State and message are read before the answer closes the pop-up, and compared only after the
    // environment is back, so that no check runs without a data folder.
    const int32_t state = SaveFsm::GetMachineState();
    const std::u16string message = SaveFsm::GetPopupMessage();
    Eval("ScriptCB_LoadSavePopupResult(2)");
    Frames();
    if (!home.empty()) setenv("HOME", home.c_str(), 1);
    // Later steps must find the scratch folder again, not the user's own data folder, so this is
    // set whether or not HOME was.
    setenv("XDG_DATA_HOME", data_.Path().c_str(), 1);
    EXPECT_EQ(state, 9);
    EXPECT_EQ(message, u"ifs.loadsave_pc.save04");
    EXPECT_EQ(Events(), "add 1, save true, check true, preop true, preop false");
}

TEST_F(ProfileCallbacksTest, LogoutLeavesNoProfileCurrentAndFakeProfilesAreNamed) {
    RunShell();
    PlayerProfile* p = GetProfile(0);
    p->musicVolume = 4;
    p->UpdateChecksum();
    EXPECT_EQ(Eval("select('#', ScriptCB_Logout(1, 2))"), "0");
    EXPECT_EQ(p->dirty, 1) << "two arguments: nothing";
    Eval("ScriptCB_Logout()");
    // Logging out drops the dirty mark and leaves the checksum intact, but does not undo the edit
    // by itself. The record stays in its slot and merely stops being current.
    EXPECT_EQ(p->dirty, 0);
    EXPECT_TRUE(p->IsChecksumIntact());
    EXPECT_EQ(GetCurrentProfile(), nullptr);
    EXPECT_EQ(Eval("ScriptCB_IsPlayerLoggedIn()"), "nil");
    // With nobody logged in the two name calls differ: this one gives an empty string, the net
    // name gives nil.
    EXPECT_EQ(Eval("ScriptCB_GetCurrentProfileName()"), "");
    EXPECT_EQ(Eval("ScriptCB_GetCurrentProfileNetName()"), "nil");

    Eval("ScriptCB_MakeFakeProfiles(ScriptCB_tounicode('Fay'))");
    EXPECT_EQ(Eval("ScriptCB_ununicode(ScriptCB_GetCurrentProfileName())"), "Fay");
    EXPECT_EQ(Eval("ScriptCB_IsPlayerLoggedIn()"), "1");
}

// The made-up profile of an empty data folder's login list (memslot 2) needs a
// primary controller other than controller 0. Reporting a missing controller
// makes controller 0 primary again before any script runs, so the list of an
// empty folder stays empty and slot 0 keeps no name.
TEST_F(ProfileShellTest, AnEmptyFoldersLoginListMakesUpNoProfileWhileControllerZeroIsPrimary) {
    // The plain fixture is used with an empty script because the usual shell script would save
    // Ann, and the folder would no longer be empty.
    RunShell("");
    OvInputManager::ReportMissingController(1);
    // Everything below rests on this, so the test stops here if another controller is primary.
    ASSERT_EQ(OvInputManager::GetPrimaryController(), 0);
    EXPECT_EQ(Eval("ScriptCB_GetLoginList('logins', true)"), "1024");
    EXPECT_EQ(Eval("#logins"), "0");
    EXPECT_EQ(GetProfile(0)->name[0], u'\0');
    EXPECT_EQ(GetProfileCount(), 0);
}
