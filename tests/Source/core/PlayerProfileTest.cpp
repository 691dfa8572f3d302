// The player profile record: making a profile, its checksum and dirty byte,
// the repair of a loaded record, the stored copy, the slot rules and the
// display mode a level load takes from it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/core/GameState.h"
#include "Source/core/LevelHooks.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/StartupOptions.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "sound/SoundFileThread.h"
#include "support/FuzzSeedFiles.h"
#include "support/RecordingRenderDevice.h"
#include "support/TempFolder.h"

namespace {

// Drives profile records through reset, damage, repair and storage, and reads the outcome from
// their fields and checksum. Tests use slot 0 or a local record from Loaded, which imitates
// damaged storage by overwriting a byte after Reset has set the checksum; Validate must then bring
// back legal values and a matching checksum. Slots, working profile, locale and startup options
// are global, so the fixture puts them back after each of its tests.
std::u16string Name(const PlayerProfile& p) { return std::u16string(p.name); }

// The default profile name as a level's locale gives it.
void LoadDefaultName(const char16_t* text) {
    ChunkWriter w;
    w.Begin("Locl");
    w.StringChunk("NAME", "english");
    w.Begin("BODY").LocaleRecord(kDefaultProfileNameKey, text).LocaleRecord(kDefaultProfileNamePatternKey, u"Player %d");
    w.End();
    w.End();
    // Static, so the memory the stream is opened on outlives this call. The next call replaces the
    // contents, which is why SetUp clears the locale before loading again.
    static std::vector<uint8_t> bytes;
    bytes = w.Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    // A failed ASSERT returns from this helper only, not from the test that called it, and it
    // needs the void return type.
    ASSERT_TRUE(root.Open(stream, "locale.lvl"));
    ReadLocaleChunk(root);
}

class PlayerProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLanguageSelection();
        SetLanguageOverride(LANGUAGE_ENGLISH);
        ClearLocale();
        LoadDefaultName(u"Player");
        ResetProfiles();
        *GetWorkingProfile() = PlayerProfile();
    }
    void TearDown() override {
        ClearLocale();
        ResetLanguageSelection();
        ResetProfiles();
        *GetWorkingProfile() = PlayerProfile();
        // Without this, the safe startup flag set by one test would change what Validate does in
        // the next.
        g_startupOptions = StartupOptions{};
    }
    // A record as it comes from storage: made, then damaged at one byte.
    static PlayerProfile Loaded(size_t offset, uint8_t value) {
        // The byte is written last and the checksum is not renewed, so the record arrives the way
        // damaged data would. The offset must lie inside the record.
        PlayerProfile p;
        p.Clear();
        p.Reset(u"Ann");
        reinterpret_cast<uint8_t*>(&p)[offset] = value;
        return p;
    }
};

}  // namespace

TEST_F(PlayerProfileTest, ResetMakesANamedDirtyProfileWithItsChecksum) {
    PlayerProfile& p = *GetProfile(0);
    EXPECT_TRUE(p.Reset(u"Ann"));
    EXPECT_EQ(p.inUse, 1);
    EXPECT_EQ(p.unnamed, 0);
    EXPECT_EQ(p.dirty, 1);
    // The checksum is taken with the dirty byte as zero, so marking or clearing that byte does not
    // make the record look damaged. The copy leaves the profile itself untouched.
    PlayerProfile copy = p;
    copy.dirty = 0;
    EXPECT_EQ(p.checksum, Crc32Block(&copy, 4348, 0));
    EXPECT_TRUE(p.IsChecksumIntact());
    p.UpdateChecksum();
    EXPECT_EQ(p.dirty, 1) << "no change keeps the dirty byte";
    // Clearing the byte by hand shows the other half of the rule: UpdateChecksum without a change
    // does not set it, and with musicVolume moved to 3 it does.
    p.dirty = 0;
    p.UpdateChecksum();
    EXPECT_EQ(p.dirty, 0);
    p.musicVolume = 3;
    p.UpdateChecksum();
    EXPECT_EQ(p.dirty, 1) << "a changed field marks it";

    // Defaults of the groups.
    EXPECT_EQ(p.musicVolume, 3);
    EXPECT_EQ(p.volumeC, 9);
    EXPECT_EQ(p.friendlyFire, 100);
    EXPECT_EQ(p.GetDifficulty(), 2);
    EXPECT_EQ(p.yFlip[2], 1);
    EXPECT_EQ(p.yFlip[0], 0);
    EXPECT_FLOAT_EQ(p.mouseSensitivity[4], 50.0f);
    EXPECT_EQ(p.turnsPerSecond, 20);
    EXPECT_EQ(p.accountFlags, 0x11);
    EXPECT_STREQ(p.joinAddress, "127.0.0.1");
}

TEST_F(PlayerProfileTest, AnUnnamedProfileIsNeverDirtyAndNamesKeepFifteenCharacters) {
    PlayerProfile& p = *GetProfile(0);
    EXPECT_FALSE(p.Reset(nullptr));
    EXPECT_EQ(Name(p), u"");
    EXPECT_EQ(p.unnamed, 1);
    EXPECT_EQ(p.dirty, 0);
    // The same kind of change marks a named profile dirty; here the missing name keeps the byte at
    // 0.
    p.masterVolume = 2;
    p.UpdateChecksum();
    EXPECT_EQ(p.dirty, 0);
    p.Unlock(3);
    EXPECT_TRUE(p.IsUnlocked(3));
    EXPECT_EQ(p.dirty, 0);

    // Twenty letters go in; a to o, fifteen of them, stay, and index 15 holds the terminator.
    EXPECT_TRUE(p.Reset(u"abcdefghijklmnopqrst"));
    EXPECT_EQ(Name(p), u"abcdefghijklmno");
    EXPECT_EQ(p.name[15], 0);
}

TEST_F(PlayerProfileTest, ValidateRepairsALoadedRecord) {
    // In the first four rows the damaged byte is the field that is checked. In the last three a
    // reserved or guard byte is damaged and a neighbouring field is checked, because such damage
    // resets the whole group: volumeC goes from 2 back to 9.
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
        uint8_t PlayerProfile::*field;
        uint8_t expected;
    } cases[] = {
        {"music 11", offsetof(PlayerProfile, musicVolume), 11, &PlayerProfile::musicVolume, 7},
        {"master 99", offsetof(PlayerProfile, masterVolume), 99, &PlayerProfile::masterVolume, 8},
        {"voice play 200", offsetof(PlayerProfile, voicePlayVolume), 200, &PlayerProfile::voicePlayVolume, 0},
        {"television voice 11", offsetof(PlayerProfile, tvVoiceVolume), 11, &PlayerProfile::tvVoiceVolume, 0},
        {"sound reserved byte", offsetof(PlayerProfile, soundZero) + 5, 1, &PlayerProfile::volumeC, 9},
        {"online guard", offsetof(PlayerProfile, guard06A0), 1, &PlayerProfile::turnsPerSecond, 20},
        {"tool-tip reserved byte", offsetof(PlayerProfile, toolTipZero), 4, &PlayerProfile::toolTipsOn, 0},
    };
    for (const Case& c : cases) {
        PlayerProfile p = Loaded(c.offset, c.value);
        // These values differ from the defaults and are set after the damage, so a group that was
        // not reset would keep them and fail its row.
        p.volumeC = 2;   // a group reset shows as the default coming back
        p.turnsPerSecond = 5;
        p.toolTipsOn = 1;
        p.Validate();
        EXPECT_EQ(p.*c.field, c.expected) << c.what;
        EXPECT_EQ(Name(p), u"Ann") << c.what;
        EXPECT_TRUE(p.IsChecksumIntact()) << c.what;
    }

    // A byte in the tail or the header guard wipes the record to the default name.
    for (size_t offset : {offsetof(PlayerProfile, tailZero), offsetof(PlayerProfile, guard0024)}) {
        PlayerProfile p = Loaded(offset, 1);
        // A nonzero count far from the damaged byte shows that the whole record was wiped, not
        // just one group.
        p.careerKills = 9;
        p.Validate();
        EXPECT_EQ(Name(p), u"Player") << offset;
        EXPECT_EQ(p.careerKills, 0u) << offset;
        EXPECT_EQ(p.tailZero[0], 0) << offset;
    }

    // Out-of-range factors are held in range, a name without terminator is cut.
    PlayerProfile p = Loaded(0, 1);
    p.video.colorCurve0 = 3.0f;
    p.video.viewDistance = -1.0f;
    std::memset(p.accountText2, 'x', sizeof(p.accountText2));
    // The name has no terminator from here until Validate has run, so Name must not be called in
    // between; it would read past the array.
    for (char16_t& c : p.name) c = u'z';
    p.Validate();
    EXPECT_FLOAT_EQ(p.video.colorCurve0, 0.8f);
    EXPECT_FLOAT_EQ(p.video.viewDistance, 0.0f);
    // The text was filled to its last byte, so a length of 63 proves that Validate wrote a
    // terminator.
    EXPECT_EQ(std::strlen(p.accountText2), 63u);
    EXPECT_EQ(Name(p).size(), 15u);
}

TEST_F(PlayerProfileTest, AnEmptyNameTakesTheLocalizedDefaultOrA) {
    PlayerProfile p = Loaded(0, 1);
    std::memset(p.name, 0, sizeof(p.name));
    p.Validate();
    EXPECT_EQ(Name(p), u"Player");
    // With the locale gone there is no default text to look up, and the repair falls back to the
    // fixed name.
    ClearLocale();
    std::memset(p.name, 0, sizeof(p.name));
    p.Validate();
    EXPECT_EQ(Name(p), u"A");
    // A reset late in the repair, with no default-name text, still leaves a name.
    p = Loaded(offsetof(PlayerProfile, tailZero), 1);
    // The damaged tail wipes the name during the repair itself, so the fallback has to apply after
    // the wipe as well.
    p.Validate();
    EXPECT_EQ(Name(p), u"A");
    EXPECT_TRUE(p.IsChecksumIntact());
}

// The profile fuzz target's finding: a damaged tail with no default-name text.
TEST(ProfileFuzzSeeds, CommittedRegressionsMatchTheirMaker) {
    // All bytes are zero up to the tail, and the input stops right after the first tail byte,
    // which is set to 1.
    std::vector<uint8_t> tail(offsetof(PlayerProfile, tailZero) + 1, 0);
    tail.back() = 1;
    CheckFuzzSeedFiles({{"profile", "regress-tail-reset-no-default-name.bin", tail}});
}

TEST_F(PlayerProfileTest, SafeStartupResetsSoundOutputAndVideo) {
    // Validate reads this flag, so it has to be set before the call. The values below are all
    // moved away from the expected ones, such as 1920 by 1080 against 800 by 600.
    g_startupOptions.safeStartup = true;
    PlayerProfile p = Loaded(0, 1);
    p.screenWidth = 1920;
    p.screenHeight = 1080;
    p.outputType = 2;
    p.effectsOn = 1;
    p.video.textureDetail = 2;
    p.Validate();
    EXPECT_EQ(p.screenWidth, 800);
    EXPECT_EQ(p.screenHeight, 600);
    EXPECT_EQ(p.outputType, 1);
    EXPECT_EQ(p.effectsOn, 0);
    EXPECT_EQ(p.video.textureDetail, 0u);
    EXPECT_EQ(p.video.specularLevel, 1u);
}

// Applying the video detail switches the particle renderer's screen
// distortion on only when the device copies the screen into a texture and the
// record's scene copy is on.
TEST_F(PlayerProfileTest, TheVideoDetailSwitchesDistortionOnlyWithAScreenCopy) {
    struct Case {
        bool stretchFromTextures;
        uint8_t sceneCopy;
        bool distortion;
    } cases[] = {{true, 1, true}, {true, 0, false}, {false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stretchFromTextures << " " << int(c.sceneCopy));
        // Whether the device can copy from textures is fixed when it is opened, so each row opens
        // its own device and closes it again.
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction().WithStretchRectFromTextures(c.stretchFromTextures));
        PlayerProfile p;
        p.video.sceneCopy = c.sceneCopy;
        // Starts from the opposite of the expected state, so an ApplyVideoDetail that did nothing
        // would fail in every row.
        SetScreenDistortionEnabled(!c.distortion);
        p.ApplyVideoDetail();
        EXPECT_EQ(IsScreenDistortionEnabled(), c.distortion);
        CloseRenderDevice();
    }
    SetScreenDistortionEnabled(false);
}

TEST_F(PlayerProfileTest, TheStoredCopyLeavesTheAccountPasswordOut) {
    PlayerProfile& p = *GetProfile(0);
    p.Reset(u"Ann");
    std::strcpy(p.accountText3, "hunter2");
    p.UpdateChecksum();
    PlayerProfile stored;
    MakeStoredProfileCopy(p, &stored);
    EXPECT_STREQ(p.accountText3, "hunter2") << "memory keeps it";
    // Compares all 32 bytes by length. A C string comparison would stop at the first zero and miss
    // text left behind it.
    EXPECT_EQ(std::string(stored.accountText3, sizeof(stored.accountText3)), std::string(32, '\0'));
    EXPECT_TRUE(stored.IsChecksumIntact());
    EXPECT_EQ(stored.dirty, p.dirty);
}

TEST_F(PlayerProfileTest, OnlySlotZeroExists) {
    EXPECT_NE(GetProfile(0), nullptr);
    EXPECT_EQ(GetProfile(1), nullptr);
    EXPECT_EQ(GetProfile(-1), nullptr);
    // The result tells only of a damaged checksum: selecting a slot that does not exist still
    // returns true, and the current profile is then null.
    EXPECT_TRUE(SetCurrentProfile(1));
    EXPECT_EQ(GetCurrentProfile(), nullptr);
    EXPECT_EQ(StoreWorkingProfile(1, nullptr), nullptr);
    GetProfile(0)->Reset(u"Ann");
    EXPECT_TRUE(SetCurrentProfile(0));
    EXPECT_EQ(GetCurrentProfile(), GetProfile(0));
    GetProfile(0)->masterVolume = 1;   // changed without a new checksum
    EXPECT_FALSE(SetCurrentProfile(0)) << "a damaged checksum is reported";
    // The lookup still finds the profile while its checksum is stale, and it is case sensitive.
    EXPECT_EQ(FindProfileByName(u"Ann"), 0);
    EXPECT_EQ(FindProfileByName(u"ann"), -1);
}

TEST_F(PlayerProfileTest, TheWorkingCopyFollowsTheNamedProfileItShadows) {
    PlayerProfile& p = *GetProfile(0);
    p.Reset(u"Ann");
    // SetUp left the working profile as a fresh record, so no slot matches it yet.
    EXPECT_EQ(FindProfileMatchingWorking(), -1);
    p.CopyToWorking();
    EXPECT_EQ(FindProfileMatchingWorking(), 0);
    p.volumeD = 4;
    // While the working copy matches this profile, UpdateChecksum carries the change over to it,
    // so the two stay equal byte for byte.
    p.UpdateChecksum();
    EXPECT_EQ(GetWorkingProfile()->volumeD, 4);
    EXPECT_EQ(std::memcmp(GetWorkingProfile(), &p, sizeof(p)), 0);
    PlayerProfile* stored = StoreWorkingProfile(0, u"Bea");
    // The returned pointer is the slot itself, now renamed, not a separate record.
    ASSERT_EQ(stored, &p);
    EXPECT_EQ(Name(p), u"Bea");
}

TEST(MouseSensitivity, TheCurveRunsThroughTheDefault) {
    // Compared exactly, as the default setting 5.0 must give 1.3 without rounding error; the two
    // ends of the range get a tolerance.
    EXPECT_EQ(MouseSensitivityCurve(5.0), 1.3);
    EXPECT_NEAR(MouseSensitivityCurve(0.1), 0.27, 0.005);
    EXPECT_NEAR(MouseSensitivityCurve(10.0), 6.5, 1e-9);
}
