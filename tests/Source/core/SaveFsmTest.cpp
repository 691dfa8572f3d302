// The save state machine over the save storage in a scratch data folder:
// a profile saved and loaded, a missing save, a failed write that keeps the
// old save, refused names, the save list's kinds, the time-stamped names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Source/core/PlayerProfile.h"
#include "Source/core/SaveFsm.h"
#include "Source/core/StartupOptions.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"

namespace {

// The done callback takes no arguments, so it leaves its results in these two globals. SetUp
// clears them, and s_calls then counts over all operations of one test.
int s_calls = 0;
bool s_succeeded = false;
void OnDone() {
    ++s_calls;
    s_succeeded = SaveFsm::SaveOperationSucceeded();
}

// A file that is missing gives an empty vector just as an empty file does. The tests use this to
// check that a file was not made or is gone.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The states the machine went through, in order. The trace covers the latest run only: after a
// save and then a load it holds the load's states alone.
std::vector<int32_t> Entered() {
    std::vector<int32_t> states;
    for (int i = 0; i < SaveFsm::GetEnteredStateCount(); ++i) states.push_back(SaveFsm::GetEnteredState(i));
    return states;
}

std::u16string Text(const char16_t* t) { return t != nullptr ? std::u16string(t) : std::u16string(u"(null)"); }

// Each test drives the one global save machine over its own scratch folder. Options, queue,
// callback and environment outlive a test, so both SetUp and TearDown put them back.
class SaveFsmTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        // Kept because one test removes and then changes HOME; TearDown sets the old value again
        // if there was one.
        home_ = home != nullptr ? home : "";
        // The last argument overwrites an inherited value, so the saves go to the scratch folder
        // and not to the player's own.
        setenv("XDG_DATA_HOME", data_.Path().c_str(), 1);
        g_startupOptions = StartupOptions{};
        SaveFsm::Reset();
        SaveFsm::ClearQueue();
        s_calls = 0;
        s_succeeded = false;
        record_.Clear();
        record_.Reset(u"Ann");
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        if (!home_.empty()) setenv("HOME", home_.c_str(), 1);
        SaveFsm::ClearQueue();
        // The callback goes before the last update, so that update cannot count into the results
        // of a test.
        SaveFsm::SetDoneCallback(nullptr);
        SaveFsm::Update(0.0f);
        g_startupOptions = StartupOptions{};
        SaveFsm::Reset();
    }
    std::string Saves() const { return data_.Path() + "/skirmora2/SaveGames"; }
    // Makes both folders itself, since a test may call it before any save has created them; mkdir
    // on an existing folder just fails. The file gets one byte because an empty save is not
    // listed.
    void Touch(const std::string& name) {
        mkdir((data_.Path() + "/skirmora2").c_str(), 0700);
        mkdir(Saves().c_str(), 0700);
        std::ofstream(Saves() + "/" + name) << "x";
    }
    // Runs one save in a single update and leaves a failure popup open, so that the caller can
    // look at its message and at the state. The queue gets a pointer to the record, which must
    // stay alive through the update.
    void Save(const char16_t* name, PlayerProfile* record) {
        SaveFsm::ClearQueue();
        SaveFsm::QueueSave(name, kSaveKindProfile, record, sizeof(*record));
        SaveFsm::SetDoneCallback(&OnDone);
        SaveFsm::Update(0.016f);
    }
    // A load that ends without its popup: true when it succeeded.
    bool Load(const char16_t* name, PlayerProfile* record) {
        SaveFsm::ClearQueue();
        SaveFsm::QueueLoad(name, kSaveKindProfile, record, sizeof(*record));
        SaveFsm::SetDoneCallback(&OnDone);
        SaveFsm::Update(0.016f);
        // While the popup is up the callback has not run, and s_succeeded would still hold the
        // result of the operation before.
        if (SaveFsm::IsPopupShown()) {
            SaveFsm::SetPopupResult(1);
            SaveFsm::Update(0.016f);
        }
        return s_succeeded;
    }
    // A save whose failure popup is answered: true when it succeeded.
    bool SaveAndAnswer(const char16_t* name, PlayerProfile* record) {
        Save(name, record);
        if (SaveFsm::IsPopupShown()) {
            // The popup of a failed save is answered with button 2, that of a failed load with
            // button 1.
            SaveFsm::SetPopupResult(2);
            SaveFsm::Update(0.016f);
        }
        return s_succeeded;
    }
    // Needs an existing save folder, since directory_iterator throws without one. Sorted because a
    // directory has no fixed order.
    std::vector<std::string> FolderFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Saves())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Counts matches of the fragment, which equals the lines as long as a line holds it once.
    static size_t CountLines(const CapturedLog& log, const std::string& fragment) {
        size_t n = 0;
        const std::string all = log.All();
        for (size_t at = all.find(fragment); at != std::string::npos; at = all.find(fragment, at + 1)) ++n;
        return n;
    }

    TempFolder data_{"sk_saves"};
    std::string home_;
    PlayerProfile record_;
};

}  // namespace

TEST_F(SaveFsmTest, SavingAProfileIntoAnEmptyFolderRunsInOneFrameAndLoadsBack) {
    Save(u"Ann", &record_);
    // All nine states are passed within one update. State 16 appears when the file does not exist
    // yet; saving over an old file goes from 14 straight to 17. The closing 3 is the successful
    // end, while an answered failure ends in 4.
    EXPECT_EQ(Entered(), (std::vector<int32_t>{31, 14, 16, 17, 18, 19, 20, 31, 3}));
    EXPECT_EQ(s_calls, 1);
    EXPECT_TRUE(s_succeeded);
    EXPECT_FALSE(SaveFsm::IsPopupShown());

    const std::string path = Saves() + "/Ann.profile";
    const std::vector<uint8_t> file = ReadFile(path);
    ASSERT_EQ(file.size(), 4356u);
    const uint32_t crc = Crc32Block(&record_, sizeof(record_), 0);
    // The checksum is stored with its lowest byte first. The top byte is widened to unsigned
    // before the shift, since a value of 0x80 or more would not fit a signed int when shifted by
    // 24.
    EXPECT_EQ(file[0] | file[1] << 8 | file[2] << 16 | static_cast<uint32_t>(file[3]) << 24, crc);
    EXPECT_EQ(std::memcmp(file.data() + 4, &record_, sizeof(record_)), 0);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(Saves().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    PlayerProfile loaded;
    SaveFsm::ClearQueue();
    SaveFsm::QueueLoad(u"Ann", kSaveKindProfile, &loaded, sizeof(loaded));
    SaveFsm::SetDoneCallback(&OnDone);
    SaveFsm::Update(0.016f);
    // A load has its own states, 23 to 27, but ends through 31 in 3 just as a save does.
    EXPECT_EQ(Entered(), (std::vector<int32_t>{31, 23, 24, 25, 26, 27, 31, 3}));
    EXPECT_TRUE(s_succeeded);
    EXPECT_EQ(std::memcmp(&loaded, &record_, sizeof(loaded)), 0);
}

TEST_F(SaveFsmTest, AMissingSaveEndsInThePopupThatWaitsForItsButton) {
    // Starts as a copy of a valid record, so the comparison at the end shows if the failed load
    // wrote anything into it.
    PlayerProfile loaded = record_;
    SaveFsm::ClearQueue();
    SaveFsm::QueueLoad(u"Ann", kSaveKindProfile, &loaded, sizeof(loaded));
    SaveFsm::SetDoneCallback(&OnDone);
    SaveFsm::Update(0.016f);
    EXPECT_EQ(Entered(), (std::vector<int32_t>{31, 23, 28}));
    EXPECT_TRUE(SaveFsm::IsPopupShown());
    EXPECT_EQ(Text(SaveFsm::GetPopupMessage()), u"ifs.loadsave_pc.save17") << "an untranslated key shows as itself";
    EXPECT_EQ(Text(SaveFsm::GetPopupLabel(1)), u"ifs.loadsave_pc.ok");
    EXPECT_EQ(SaveFsm::GetPopupFlags(), 0x0101);
    // An update without an answer must neither leave state 28 nor call the callback.
    SaveFsm::Update(0.016f);
    EXPECT_EQ(SaveFsm::GetMachineState(), 28) << "waits";
    EXPECT_EQ(s_calls, 0);
    SaveFsm::SetPopupResult(1);
    SaveFsm::Update(0.016f);
    // State 4 is the failed end, reached only once the button is pressed; the callback runs then,
    // a single time.
    EXPECT_EQ(SaveFsm::GetMachineState(), 4);
    EXPECT_EQ(s_calls, 1);
    EXPECT_FALSE(s_succeeded);
    EXPECT_EQ(std::memcmp(&loaded, &record_, sizeof(loaded)), 0) << "the block is untouched";
}

TEST_F(SaveFsmTest, AFailedWriteKeepsTheOldSaveByteForByte) {
    Save(u"Ann", &record_);
    ASSERT_TRUE(s_succeeded);
    const std::vector<uint8_t> before = ReadFile(Saves() + "/Ann.profile");

    // The disk fills up 100 bytes into the next save.
    PlayerProfile changed = record_;
    // One changed field makes the new record differ from the saved one, so a replaced file would
    // show in the comparison.
    changed.musicVolume = 2;
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again. With 100 of 4356 bytes
    // allowed, the write begins and then breaks off.
    small.rlim_cur = 100;
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error that the save code can handle.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Save(u"Ann", &changed);
    // Put back before the checks, because the limit holds for every file this process writes, test
    // reports included.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    // No state 16, since Ann.profile exists already. The trace stops in 21, where the popup waits
    // for its button.
    EXPECT_EQ(Entered(), (std::vector<int32_t>{31, 14, 17, 18, 19, 20, 21}));
    EXPECT_EQ(Text(SaveFsm::GetPopupMessage()), u"ifs.loadsave_pc.save16");
    EXPECT_EQ(ReadFile(Saves() + "/Ann.profile"), before);
    EXPECT_TRUE(ReadFile(Saves() + "/Ann.profile.tmp").empty()) << "no temporary file is left";
    SaveFsm::SetPopupResult(2);
    SaveFsm::Update(0.016f);
    EXPECT_EQ(SaveFsm::GetMachineState(), 4);
    EXPECT_FALSE(s_succeeded);
}

// The file-size limit 0 fails the first write: no empty save is left to hide the next one.
TEST_F(SaveFsmTest, ASaveThatFailsAtItsFirstWriteLeavesNoFileAndSaysWhy) {
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit none = old;
    none.rlim_cur = 0;
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    CapturedLog log;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    const bool saved = SaveAndAnswer(u"Ann", &record_);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{}) << "neither the save nor its temporary file";
    // "File too large" is the system's text for the error of a write past the limit, so the log
    // has to pass on the real cause, and only once.
    EXPECT_EQ(CountLines(log, "save " + Saves() + "/Ann.profile failed: File too large"), 1u) << log.All();

    // With room again the next run saves and finds it.
    EXPECT_TRUE(SaveAndAnswer(u"Ann", &record_));
    PlayerProfile loaded;
    EXPECT_TRUE(Load(u"Ann", &loaded));
    EXPECT_EQ(std::memcmp(&loaded, &record_, sizeof(loaded)), 0);
}

// An empty save of an older run is no save: the listing skips it and the loader finds none.
TEST_F(SaveFsmTest, AnEmptySaveIsAbsentAndTheOlderSaveIsOffered) {
    uint8_t block[64] = {7};
    SaveFsm::ClearQueue();
    SaveFsm::QueueSave(u"camp_old", kSaveKindCampaign, block, sizeof(block));
    SaveFsm::SetDoneCallback(&OnDone);
    SaveFsm::Update(0.016f);
    ASSERT_TRUE(s_succeeded);
    // The temporary stream creates the file and closes it at the end of the statement, which
    // leaves a save of zero bytes.
    std::ofstream(Saves() + "/camp_new.rote");
    std::ofstream(Saves() + "/Ann.profile");
    // The two files were made without the save machine, so the list has to read the folder again
    // before it is asked.
    SaveFsm::GetSaveList().Scan();
    SaveFsm::RewindSaveList();
    std::vector<std::u16string> campaigns;
    while (const char16_t* name = SaveFsm::FindSaveOfKind(kSaveKindCampaign, nullptr)) campaigns.push_back(name);
    EXPECT_EQ(campaigns, std::vector<std::u16string>{u"camp_old"});
    PlayerProfile loaded;
    EXPECT_FALSE(Load(u"Ann", &loaded));
    // The same way as for a missing file: from 23 to the popup in 28, then 4 after the answer. The
    // reading states from 24 on are not entered.
    EXPECT_EQ(Entered(), (std::vector<int32_t>{31, 23, 28, 4})) << "not found, not read";
    EXPECT_TRUE(SaveAndAnswer(u"Ann", &record_));
    EXPECT_EQ(ReadFile(Saves() + "/Ann.profile").size(), 4356u);
}

// Thousands of files newer than the profile (most of them saves): the list is full of saves, the
// profile is still found by its name and one line says files were left out.
TEST_F(SaveFsmTest, AFullSaveFolderStillFindsTheProfileByItsName) {
    // Saved before the loop, so that the profile is the oldest file when the list runs out of
    // room.
    ASSERT_TRUE(SaveAndAnswer(u"Ann", &record_));
    for (int i = 0; i < 3000; ++i) {
        char name[32];
        // Every tenth file is a plain one without an extension, such as junk0010; the others are
        // saves, such as c0011.gc. That makes 300 plain files and 2700 saves.
        std::snprintf(name, sizeof name, "%s%04d%s", i % 10 == 0 ? "junk" : "c", i, i % 10 == 0 ? "" : ".gc");
        Touch(name);
    }
    CapturedLog log;
    PlayerProfile loaded;
    EXPECT_TRUE(Load(u"Ann", &loaded));
    EXPECT_EQ(std::memcmp(&loaded, &record_, sizeof(loaded)), 0);
    SaveList& list = SaveFsm::GetSaveList();
    list.Rewind();
    int others = 0;
    while (const SaveList::Entry* e = list.Next()) others += e->GetKind() == kSaveKindNone ? 1 : 0;
    // The saves alone are enough to fill the list, so a plain file in it would have taken the
    // place of a save.
    EXPECT_EQ(others, 0) << "saves are listed before other files";
    record_.musicVolume = 3;
    EXPECT_TRUE(SaveAndAnswer(u"Ann", &record_)) << "and saved over";
    EXPECT_TRUE(Load(u"Ann", &loaded));
    EXPECT_EQ(loaded.musicVolume, 3);
    EXPECT_EQ(SaveFsm::GetSaveList().GetCount(), SaveList::kCapacity);
    // Several loads and saves went over the full folder by now, yet the notice is logged only
    // once.
    EXPECT_EQ(CountLines(log, "left out of the list"), 1u) << log.All();
}

// A FIFO under the profile's name: refused at once with one line, never opened for blocking.
TEST_F(SaveFsmTest, AFifoAsAProfileIsRefusedWithOneLine) {
    // Also creates the save folder, without which mkfifo would fail.
    Touch("x.gc");
    // Opening a FIFO for reading blocks until a writer comes. None does here, so a loader that
    // simply opened it would hang the test.
    ASSERT_EQ(mkfifo((Saves() + "/Ann.profile").c_str(), 0600), 0);
    CapturedLog log;
    PlayerProfile loaded;
    EXPECT_FALSE(Load(u"Ann", &loaded));
    // The second load is there to show that the refusal is repeated but its log line is not.
    EXPECT_FALSE(Load(u"Ann", &loaded));
    EXPECT_EQ(CountLines(log, "save " + Saves() + "/Ann.profile is not a regular file and is refused"), 1u)
        << log.All();
}

// Two games on one data folder: a save never replaces what the other saved after this one read
// it, and a save waits for the other's lock, then says the folder is in use.
TEST_F(SaveFsmTest, TwoGamesOnOneFolderLoseNoSaveOfTheOther) {
    ASSERT_TRUE(SaveAndAnswer(u"Ann", &record_));
    PlayerProfile mine;
    ASSERT_TRUE(Load(u"Ann", &mine));
    // The other game loads, adds its visit and saves.
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    // The child has its own copy of the save machine and of the globals, so it acts as a second
    // game. What it sets in memory does not reach the parent; only the files and the exit code do.
    if (other == 0) {
        PlayerProfile theirs;
        bool ok = Load(u"Ann", &theirs);
        theirs.careerKills = 5;
        ok = ok && SaveAndAnswer(u"Ann", &theirs);
        // _exit runs no destructors and no exit handlers, so the child does not clean up or report
        // in the parent's place.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    CapturedLog log;
    mine.musicVolume = 2;
    // This record was read before the child saved and lacks its five kills. Writing it would wipe
    // them out, so the save has to fail until the profile is loaded again.
    EXPECT_FALSE(SaveAndAnswer(u"Ann", &mine)) << "no saved true whose data the other's save hides";
    EXPECT_TRUE(log.Contains("the profile is in use")) << log.All();
    PlayerProfile loaded;
    ASSERT_TRUE(Load(u"Ann", &loaded));
    EXPECT_EQ(loaded.careerKills, 5u) << "the other's visit is kept";
    loaded.musicVolume = 2;
    EXPECT_TRUE(SaveAndAnswer(u"Ann", &loaded)) << "read again, it saves";

    // The other game mid-save holds the lock: the save waits, then fails and says why.
    const int lock = open((data_.Path() + "/skirmora2/saves.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    // A flock belongs to the open file and not to the process, so a lock taken through this
    // descriptor also holds off the save code in the same process. LOCK_NB makes the test fail
    // instead of hang if the lock is taken.
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    const std::vector<uint8_t> before = ReadFile(Saves() + "/Ann.profile");
    loaded.musicVolume = 4;
    EXPECT_FALSE(SaveAndAnswer(u"Ann", &loaded));
    EXPECT_TRUE(log.Contains("the save folder is in use by another game"));
    EXPECT_EQ(ReadFile(Saves() + "/Ann.profile"), before);
    // Closing the descriptor drops the lock, and the same save now goes through.
    close(lock);
    EXPECT_TRUE(SaveAndAnswer(u"Ann", &loaded));
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"Ann.profile"});
}

TEST_F(SaveFsmTest, NamesThatAreNoFileNamesAreRefused) {
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    // The empty name, the two folder names, both kinds of slash, control characters, and half of a
    // surrogate pair, which has no valid UTF-8 form.
    const char16_t* refused[] = {u"", u".", u"..", u"a/b", u"a\\b", u"tab\there", u"x\x7F", lone};
    for (size_t i = 0; i < std::size(refused); ++i) {
        EXPECT_FALSE(IsStorableSaveName(refused[i], nullptr)) << i;
        EXPECT_EQ(SaveFsm::GetSaveList().CreateFile(refused[i], kSaveKindProfile), -1) << i;
    }
    // Taken literally, this name would put the file one folder above the saves, which is where the
    // check below looks. The popup stays unanswered; the next Save clears the queue and still
    // succeeds.
    Save(u"../escape", &record_);
    EXPECT_EQ(SaveFsm::GetMachineState(), 21);
    EXPECT_TRUE(ReadFile(data_.Path() + "/skirmora2/escape.profile").empty());

    std::string utf8;
    EXPECT_TRUE(IsStorableSaveName(u"J\u00F6rg \u4E2D", &utf8));
    // The name is stored as UTF-8: the o with two dots takes two bytes and the Chinese character
    // three.
    EXPECT_EQ(utf8, "J\xC3\xB6rg \xE4\xB8\xAD");
    Save(u"J\u00F6rg", &record_);
    EXPECT_TRUE(s_succeeded);
    EXPECT_EQ(ReadFile(Saves() + "/J\xC3\xB6rg.profile").size(), 4356u);
}

TEST_F(SaveFsmTest, TheListKnowsItsKindsByExactExtensionAndNamesByExactText) {
    // y.GC differs from a known extension only in case and counts as a plain file.
    // Bea.profile.tmp, a temporary file of a save, is not listed at all.
    for (const char* file : {"Ann.profile", "x.gc", "y.GC", "notes.txt", "readme", "Bea.profile.tmp"}) Touch(file);
    SaveList& list = SaveFsm::GetSaveList();
    EXPECT_EQ(list.Scan(), 0);
    std::vector<std::pair<std::u16string, int32_t>> found;
    list.Rewind();
    while (const SaveList::Entry* e = list.Next()) found.emplace_back(e->GetLookupName(), e->GetKind());
    std::sort(found.begin(), found.end());
    // Names lose their extension, so notes.txt becomes notes. Kind 1 is a profile, 2 a .gc save
    // and 0 any other file.
    EXPECT_EQ(found, (std::vector<std::pair<std::u16string, int32_t>>{
                         {u"Ann", 1}, {u"notes", 0}, {u"readme", 0}, {u"x", 2}, {u"y", 0}}));
    EXPECT_NE(list.FindSave(u"Ann", kSaveKindProfile), nullptr);
    EXPECT_EQ(list.FindSave(u"ann", kSaveKindProfile), nullptr) << "exact";
    EXPECT_FALSE(SaveFsm::IsSaveNameFree(u"ann", kSaveKindProfile)) << "the shell's check ignores case";
    // The name is taken only among profiles; another kind has another extension and so another
    // file.
    EXPECT_TRUE(SaveFsm::IsSaveNameFree(u"ann", kSaveKindMetagame));
    EXPECT_FALSE(SaveFsm::IsSaveNameFree(u"", kSaveKindProfile));
}

// Names the list would give to another file: "NAME.tmp." as "NAME.tmp", "NAME." as "NAME".
TEST_F(SaveFsmTest, NamesThatWouldLeadToAnotherFileAreNotListed) {
    for (const char* file : {"Ann.tmp.", "Bea.", "camp.tmp.gc", "x.gc"}) Touch(file);
    SaveList& list = SaveFsm::GetSaveList();
    list.Scan();
    std::vector<std::pair<std::u16string, int32_t>> found;
    list.Rewind();
    while (const SaveList::Entry* e = list.Next()) found.emplace_back(e->GetLookupName(), e->GetKind());
    EXPECT_EQ(found, (std::vector<std::pair<std::u16string, int32_t>>{{u"x", 2}}));
}

TEST_F(SaveFsmTest, AUniqueNameSkipsTheTakenNumbers) {
    Touch("Player 1.profile");
    Touch("Player 2.profile");
    SaveFsm::GetSaveList().Scan();
    char16_t pattern[256] = u"Player %d";
    // The search starts at the given number: 1 and 2 are taken, so 3 is returned. The name is
    // written over the pattern, which therefore has to be a writable buffer.
    EXPECT_EQ(SaveFsm::MakeUniqueSaveName(pattern, 1), 3);
    EXPECT_EQ(Text(pattern), u"Player 3");
    char16_t untouched[256] = u"Player %d";
    // A start of 10000 comes back unchanged and the pattern keeps its %d, so the returned number
    // alone does not prove that a name was made.
    EXPECT_EQ(SaveFsm::MakeUniqueSaveName(untouched, 10000), 10000);
    EXPECT_EQ(Text(untouched), u"Player %d");
}

TEST_F(SaveFsmTest, AnOldSaveIsDeletedBeforeTheNewOneIsWritten) {
    Touch("camp_old.gc");
    SaveFsm::GetSaveList().Scan();
    uint8_t block[512] = {1, 2, 3};
    SaveFsm::ClearQueue();
    SaveFsm::QueueSave(u"camp_new", kSaveKindMetagame, block, sizeof(block));
    // Queued after the save but carried out first: state 29 comes before the first save state in
    // the trace.
    SaveFsm::QueueDelete(u"camp_old", kSaveKindMetagame, true);
    SaveFsm::SetDoneCallback(&OnDone);
    SaveFsm::Update(0.016f);
    EXPECT_EQ(Entered(), (std::vector<int32_t>{31, 29, 31, 14, 16, 17, 18, 19, 20, 31, 3}));
    EXPECT_TRUE(s_succeeded);
    EXPECT_TRUE(ReadFile(Saves() + "/camp_old.gc").empty());
    // The block's 512 bytes after the four bytes of the checksum.
    EXPECT_EQ(ReadFile(Saves() + "/camp_new.gc").size(), 516u);
}

TEST_F(SaveFsmTest, WithoutAFolderStorageIsMissingAndNoSaveModeNeverTouchesIt) {
    // Both have to go, because HOME is used when XDG_DATA_HOME gives no folder.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(GetSaveStorageStatus(), -2);
    EXPECT_FALSE(SaveFsm::IsStoragePresent());
    SaveFsm::StartPreOperationCheck(&OnDone, false, 2048, 0, u"Ann", false, false, false, false);
    SaveFsm::Update(0.016f);
    EXPECT_EQ(Text(SaveFsm::GetPopupMessage()), u"ifs.loadsave_pc.save04");
    SaveFsm::SetPopupResult(2);
    SaveFsm::Update(0.016f);
    EXPECT_EQ(s_calls, 1);
    EXPECT_FALSE(s_succeeded);

    Save(u"Ann", &record_);
    // Without storage the save leaves state 14 for 22, its own popup state, and not for 21, where
    // a failed write ends.
    EXPECT_EQ(Entered(), (std::vector<int32_t>{31, 14, 22}));
    EXPECT_EQ(Text(SaveFsm::GetPopupMessage()), u"ifs.loadsave_pc.save04");
    SaveFsm::SetPopupResult(2);
    SaveFsm::Update(0.016f);
    EXPECT_FALSE(s_succeeded);

    // A relative XDG_DATA_HOME does not count; HOME then gives the folder.
    setenv("XDG_DATA_HOME", "relative/place", 1);
    setenv("HOME", "/home/tst_trooper", 1);
    EXPECT_EQ(GetSaveStorageFolder(), "/home/tst_trooper/.local/share/skirmora2");

    setenv("XDG_DATA_HOME", data_.Path().c_str(), 1);
    // In this mode a save reports success without writing a file, so the shell can go on as if it
    // had saved.
    g_startupOptions.noNewProfiles = true;
    SaveFsm::Reset();
    Save(u"Ann", &record_);
    // One call each from the storage check, the failed save and this one.
    EXPECT_EQ(s_calls, 3);
    EXPECT_TRUE(s_succeeded);
    EXPECT_TRUE(ReadFile(Saves() + "/Ann.profile").empty());
}

TEST(SaveTime, StampsPackIntoEightDigitsAndBack) {
    // The value counts seconds from the year 2000 with 32 days to a month and 13 months to a year,
    // so month 12 and day 31 fit without a carry. The first case is 24 * 35942400 + 3 * 2764800 +
    // 5 * 86400 + 14 * 3600 + 7 * 60 + 9 = 871394829.
    struct Case {
        int year, month, day, hour, minute, second;
        uint32_t value;
        const char16_t* text;
    } cases[] = {
        {2024, 3, 5, 14, 7, 9, 871394829u, u"33f06e0d"},
        {2000, 0, 0, 0, 0, 0, 0u, u"00000000"},
        {2099, 12, 31, 23, 59, 59, 99u * 35942400u + 12u * 2764800u + 31u * 86400u + 23u * 3600u + 59u * 60u + 59u,
         nullptr},
    };
    for (const Case& c : cases) {
        char16_t text[16];
        EXPECT_EQ(PackSaveTime(text, c.year, c.month, c.day, c.hour, c.minute, c.second), c.value);
        // The case without a text checks the value and the way back only; it is there for the
        // upper end of the range, which still fits 32 bits.
        if (c.text != nullptr) {
            EXPECT_EQ(Text(text), c.text);
        }
        int y, mo, d, h, mi, s;
        // Unpacks the text just written, so the digits have to carry all six fields.
        UnpackSaveTime(text, &y, &mo, &d, &h, &mi, &s);
        EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}),
                  std::vector<int>({c.year, c.month, c.day, c.hour, c.minute, c.second}));
    }
    // Null and empty names both give 0 and not the hash's start value, which appears only once
    // there is a character to mix in.
    EXPECT_EQ(HashWideName(nullptr), 0u);
    EXPECT_EQ(HashWideName(u""), 0u);
    EXPECT_EQ(HashWideName(u"a"), (0x811C9DC5u ^ 'a') * 16777619u);
}
