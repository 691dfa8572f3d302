// The player profile: one fixed 4,352-byte record of everything the player
// sets and earns outside a mission (name, game options, five controller
// slots, sound, online and voice options, tool tips, career totals, PC video
// options). It is saved and loaded byte for byte (little-endian, offsets
// fixed below) and carries its CRC-32 in its last word. There is one slot
// (0), a working copy the profile screens edit and a marked copy.
//
//   PlayerProfile* p = GetProfile(0);          // never null; any other index is
//   p->Clear(); p->Reset(u"Ann");              // a new, dirty profile named Ann
//   p->musicVolume = 5; p->UpdateChecksum();   // every writer renews the checksum
//   p->Validate(); SetCurrentProfile(0);       // a loaded record repaired and applied
//
// Main thread only; nothing here allocates.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "Graphics/PC/VideoSettings.h"

static_assert(std::endian::native == std::endian::little, "the record is stored as it lies in memory");

constexpr int kProfileBytes = 4352;
constexpr int kProfileNameUnits = 16;   // the 16th is always 0
constexpr int kProfileControllerSlots = 5;
constexpr int kProfileBindingBytes = 258;
// The localized default profile name and its numbered pattern ("Player", "Player %d").
constexpr uint32_t kDefaultProfileNameKey = 0x62A0AFC0u;
constexpr uint32_t kDefaultProfileNamePatternKey = 0x3802F15Bu;

class PlayerProfile {
public:
    PlayerProfile();

    // Group resets: each sets its group's defaults and touches nothing else.
    void ResetGameOptions();
    // The slot's per-controller options and its default binding table, which the
    // pausing viewport's controller also takes; true.
    bool ResetControllerOptions(int slot);
    void ResetAllControllers();
    void ResetSoundOptions();
    void ResetOnlineOptions();
    void ResetToolTips();
    void ResetCareerTotals();
    void ResetPcOptions();
    // Speaker mode of the system (or 3), output type 1, effects off.
    void ResetSoundOutput();
    // The PC group's defaults with 800 x 600 and the safe detail levels.
    void ResetPcVideoSafe();

    // Medals and progress cleared, then every group's defaults.
    void ResetGroups();
    // All 4,352 bytes zeroed, then every group's defaults; no name.
    void Clear();
    // A new profile (name may be null, at most 15 characters kept); true when it is named.
    bool Reset(const char16_t* name);
    // Clear, then the localized default name.
    void ResetToDefaultName();
    void Rename(const char16_t* name);
    // Repair of a loaded record (clamps, group resets, a wipe for a broken guard or tail).
    void Validate();

    uint32_t ComputeChecksum() const;
    // Checksum renewed; dirty when it changed; the working copy follows a named profile.
    void UpdateChecksum();
    // True when the stored checksum matches the content taken with the dirty byte 0.
    bool IsChecksumIntact() const;
    // Y-flip and turn-assist bytes taken from the pausing viewport's controller; true on a change.
    bool SyncControlFlags();
    bool UpdateControlsDirty();
    bool HasChangedSinceLastCheck(bool flagOnly);
    bool MatchesWorkingName() const;
    // The profile's name, or the online persona name when signed in (one static buffer).
    const char16_t* GetDisplayName() const;
    bool IsUnlocked(int item) const { return item >= 0 && item < 32 && (unlocked >> item & 1u) != 0; }
    void Unlock(int item);
    // Difficulty 1..3; any other stored value reads as 2.
    int32_t GetDifficulty() const { return difficulty >= 1 && difficulty <= 3 ? difficulty : 2; }

    // Pushing the settings into the running game.
    void Apply();
    void ApplyGameOptions(int localPlayer);
    void ApplySoundOptions();
    void ApplyVoiceOptions();
    void ApplyVideoDetail();
    void ApplyDisplayMode();

    // The copies between slot and working copy.
    void CopyToWorking();

    // Readers kept by the mission code.
    uint8_t GetMasterVolume() const { return masterVolume; }
    bool GetFirstPerson() const { return firstPerson != 0; }
    void SetFirstPerson(bool on) { firstPerson = on ? 1 : 0; }
    bool GetFlyerFirstPerson() const { return firstPersonFlyer != 0; }
    void SetFlyerFirstPerson(bool on) { firstPersonFlyer = on ? 1 : 0; }
    bool GetHintsOn() const { return soldierHints != 0; }
    void SetHintsOn(bool on) { soldierHints = on ? 1 : 0; }
    bool GetHeroesOn() const { return heroes != 0; }
    void SetHeroesOn(bool on) { heroes = on ? 1 : 0; }
    uint32_t GetCareerPoints() const { return careerPoints; }
    uint32_t GetCareerKills() const { return careerKills; }
    uint32_t GetCareerDeaths() const { return careerDeaths; }

    // Header.
    uint8_t inUse;
    uint8_t reserved0001;
    char16_t name[kProfileNameUnits];
    uint16_t reserved0022;
    uint32_t guard0024;
    uint32_t reserved0028;
    uint8_t unnamed;
    uint8_t reserved002D[3];
    // Game options.
    uint8_t option0030;
    uint8_t rumble;
    uint8_t autoAim;
    uint8_t option0033;
    uint8_t option0034;
    uint8_t heroes;
    uint8_t firstPerson;
    uint8_t firstPersonFlyer;
    uint8_t allMaps;
    uint8_t objectiveDetails;
    uint8_t reserved003A[2];
    int32_t difficulty;
    uint8_t yFlip[kProfileControllerSlots];
    uint8_t turnAssist[kProfileControllerSlots];
    uint8_t bindings[kProfileControllerSlots][kProfileBindingBytes];
    float mouseSensitivity[kProfileControllerSlots];
    uint8_t joystickSensitivity0[kProfileControllerSlots];
    uint8_t joystickSensitivity1[kProfileControllerSlots];
    uint8_t deadZone;
    uint8_t reserved0573;
    float reticuleAlpha;
    uint16_t medals[9];
    uint8_t progress[16];
    uint8_t controlScale0[kProfileControllerSlots];
    uint8_t controlScale1[kProfileControllerSlots];
    uint8_t friendlyFire;
    uint8_t reserved05A5[3];
    uint32_t unlocked;
    uint8_t aimAssist;
    uint8_t stickyReticule;
    uint8_t flyerRolling;
    uint8_t movieSubtitles;
    uint8_t soldierHints;
    uint8_t reserved05B1[61];
    uint8_t reserved05EE[2];
    // Sound (volumes 0..10).
    uint8_t musicVolume;
    uint8_t volumeB;
    uint8_t volumeC;
    uint8_t speakerMode;
    uint8_t outputType;
    uint8_t effectsOn;
    uint8_t masterVolume;
    uint8_t bassManagement;
    uint8_t volumeD;
    uint8_t soundZero[63];
    // Online.
    uint8_t appearOffline;
    uint8_t voiceMask;
    uint8_t tvVoiceVolume;
    uint8_t reserved063B;
    char accountText1[32];
    uint32_t guard065C;
    char accountText2[64];
    uint32_t guard06A0;
    char accountText3[32];   // never stored: the saved copy holds zeros
    uint32_t guard06C4;
    uint8_t accountFlags;
    uint8_t reserved06C9;
    uint8_t voiceRecordVolume;
    uint8_t voicePlayVolume;
    uint8_t playersSupported;
    uint8_t turnsPerSecond;
    uint8_t onlineIcon;
    uint8_t voiceChat;
    uint8_t allRegions;
    uint8_t accountOption;
    uint8_t filter1;
    uint8_t reserved06D3;
    uint16_t filter4;
    uint16_t filter2;
    uint8_t filter3;
    uint8_t filter5;
    char filterText[32];
    uint8_t reserved06FA[2];
    uint32_t guard06FC;
    uint16_t reserved0700;
    uint8_t reserved0702;
    uint8_t reserved0703[2049];
    uint8_t onlineZero[64];
    // Tool tips: (on, off) = (1, 0) always, (0, 1) never, (0, 0) by the per-tip flags.
    uint8_t toolTipFlags[32];
    uint8_t toolTipsOn;
    uint8_t toolTipsOff;
    uint8_t toolTipZero[32];
    uint8_t reserved0F86[2];
    // Career totals.
    uint32_t careerPoints;
    uint32_t careerKills;
    uint32_t careerDeaths;
    // PC options.
    uint8_t joystickEnabled;
    uint8_t reserved0F95;
    uint16_t screenWidth;
    uint16_t screenHeight;
    uint8_t windowed;
    uint8_t vsync;
    uint32_t multisampleType;
    uint32_t multisampleQuality;
    VideoSettings video;
    char joinAddress[32];
    uint32_t guard100C;
    uint8_t pcZero[128];
    // Tail.
    uint8_t tailZero[96];
    uint8_t reserved10F0[8];
    uint8_t dirty;
    uint8_t reserved10F9[3];
    uint32_t checksum;
};

static_assert(sizeof(PlayerProfile) == kProfileBytes);
static_assert(offsetof(PlayerProfile, name) == 0x0002 && offsetof(PlayerProfile, guard0024) == 0x0024 &&
              offsetof(PlayerProfile, unnamed) == 0x002C && offsetof(PlayerProfile, option0030) == 0x0030 &&
              offsetof(PlayerProfile, difficulty) == 0x003C && offsetof(PlayerProfile, yFlip) == 0x0040 &&
              offsetof(PlayerProfile, bindings) == 0x004A && offsetof(PlayerProfile, mouseSensitivity) == 0x0554 &&
              offsetof(PlayerProfile, deadZone) == 0x0572 && offsetof(PlayerProfile, reticuleAlpha) == 0x0574 &&
              offsetof(PlayerProfile, medals) == 0x0578 && offsetof(PlayerProfile, progress) == 0x058A &&
              offsetof(PlayerProfile, controlScale0) == 0x059A && offsetof(PlayerProfile, friendlyFire) == 0x05A4 &&
              offsetof(PlayerProfile, unlocked) == 0x05A8 && offsetof(PlayerProfile, soldierHints) == 0x05B0);
static_assert(offsetof(PlayerProfile, musicVolume) == 0x05F0 && offsetof(PlayerProfile, volumeD) == 0x05F8 &&
              offsetof(PlayerProfile, soundZero) == 0x05F9 && offsetof(PlayerProfile, appearOffline) == 0x0638 &&
              offsetof(PlayerProfile, accountText1) == 0x063C && offsetof(PlayerProfile, guard065C) == 0x065C &&
              offsetof(PlayerProfile, accountText2) == 0x0660 && offsetof(PlayerProfile, accountText3) == 0x06A4 &&
              offsetof(PlayerProfile, guard06C4) == 0x06C4 && offsetof(PlayerProfile, accountFlags) == 0x06C8 &&
              offsetof(PlayerProfile, voiceRecordVolume) == 0x06CA && offsetof(PlayerProfile, filter4) == 0x06D4 &&
              offsetof(PlayerProfile, filterText) == 0x06DA && offsetof(PlayerProfile, guard06FC) == 0x06FC &&
              offsetof(PlayerProfile, reserved0703) == 0x0703 && offsetof(PlayerProfile, onlineZero) == 0x0F04);
static_assert(offsetof(PlayerProfile, toolTipFlags) == 0x0F44 && offsetof(PlayerProfile, toolTipsOn) == 0x0F64 &&
              offsetof(PlayerProfile, toolTipZero) == 0x0F66 && offsetof(PlayerProfile, careerPoints) == 0x0F88 &&
              offsetof(PlayerProfile, joystickEnabled) == 0x0F94 && offsetof(PlayerProfile, screenWidth) == 0x0F96 &&
              offsetof(PlayerProfile, windowed) == 0x0F9A && offsetof(PlayerProfile, multisampleType) == 0x0F9C &&
              offsetof(PlayerProfile, video) == 0x0FA4 && offsetof(PlayerProfile, joinAddress) == 0x0FEC &&
              offsetof(PlayerProfile, guard100C) == 0x100C && offsetof(PlayerProfile, pcZero) == 0x1010 &&
              offsetof(PlayerProfile, tailZero) == 0x1090 && offsetof(PlayerProfile, dirty) == 0x10F8 &&
              offsetof(PlayerProfile, checksum) == 0x10FC);

// Slot 0's profile; null for any other index.
PlayerProfile* GetProfile(int index);
// The current index's profile (null when it is not 0).
PlayerProfile* GetCurrentProfile();
int32_t GetCurrentProfileIndex();
// Index 0: applies slot 0 and yields whether its checksum is intact; any other index: true.
bool SetCurrentProfile(int32_t index);
// Slot 0 cleared (dirty 0), current index 0, profile count 0.
void ResetProfiles();
int32_t GetProfileCount();
void SetProfileCount(int32_t count);
// The slot whose name equals `name` exactly, else -1.
int32_t FindProfileByName(const char16_t* name);
int32_t FindProfileMatchingWorking();
PlayerProfile* GetWorkingProfile();
PlayerProfile* GetMarkedProfile();
const char16_t* GetWorkingProfileName();
// Index 0 and a named working copy only: the working copy into the slot (renamed when
// `newName` is given); null when nothing was done.
PlayerProfile* StoreWorkingProfile(int32_t index, const char16_t* newName);
// The mouse multiplier of a sensitivity / 10: 1.3 x 5^((x - 5) / 5).
double MouseSensitivityCurve(double x);
// The copy of a record that goes to storage: account text 3 zeroed, checksum recomputed.
void MakeStoredProfileCopy(const PlayerProfile& profile, PlayerProfile* out);
