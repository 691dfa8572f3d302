// The profile slot (0), the working and marked copies, the current index and what the game asks of them.
#include <cstring>

#include "Source/control/OvInputManager.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Source/core/LevelHooks.h"
#include "Source/core/LocalPlayerRecord.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/ProfileServices.h"
#include "Source/core/SaveFsm.h"
#include "Source/objects/DamageServices.h"
#include "Source/shell/PauseMenu.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "sound/Engine.h"
#include "base/Log.h"
#include "base/WideString.h"

namespace {
// The slot is the record that gets applied to the game and queried by index; the working copy
// replaces it whole in StoreWorkingProfile. All three records have static storage and are changed
// in place, so a pointer handed out, such as the one InitProfiles puts in the local player record,
// stays valid for the whole run.
PlayerProfile s_slot;
PlayerProfile s_working;
PlayerProfile s_marked;
int32_t s_current = 0;
int32_t s_count = 0;
// The checksum HasChangedSinceLastCheck last reported, kept so that one change is reported once.
uint32_t s_lastSeenChecksum = 0;
// Copied into local player record 0 by InitProfiles, so a value set after that call does not reach
// the record until InitProfiles runs again.
int32_t s_skillSetting = 2;
int32_t s_teamSetting = 1;
}  // namespace

PlayerProfile* GetProfile(int index) { return index == 0 ? &s_slot : nullptr; }
PlayerProfile* GetCurrentProfile() { return GetProfile(s_current); }
int32_t GetCurrentProfileIndex() { return s_current; }
PlayerProfile* GetWorkingProfile() { return &s_working; }
PlayerProfile* GetMarkedProfile() { return &s_marked; }
const char16_t* GetWorkingProfileName() { return s_working.name; }
int32_t GetProfileCount() { return s_count; }
void SetProfileCount(int32_t count) { s_count = count; }

bool SetCurrentProfile(int32_t index) {
    // Any index is stored unchecked. After SetCurrentProfile(2) the result is true, but
    // GetCurrentProfile yields null until index 0 is set again or the profiles are reset.
    s_current = index;
    if (index != 0) return true;
    // Judged before applying: what Apply itself adjusts (the sound output found, the voice
    // switches of the shell) is no damage.
    const bool intact = s_slot.IsChecksumIntact();
    s_slot.Apply();
    return intact;
}

void ResetProfiles() {
    s_slot.Clear();
    // Written after Clear so that, whatever Clear leaves in the flag, a freshly reset slot does
    // not count as changed.
    s_slot.dirty = 0;
    s_current = 0;
    s_count = 0;
}

void InitProfiles() {
    ResetProfiles();
    if (LocalPlayerRecord* r = GetLocalPlayerRecord(0)) {
        // Reset comes before the assignments so that it cannot undo them.
        r->Reset();
        r->teamChoice = s_teamSetting;
        r->difficulty = s_skillSetting;
        r->characterIndex = 0;
        r->viewportIndex = 0;
        r->profileIndex = 0;
        r->profile = GetProfile(0);
    }
}

// The comparison is exact, so an empty name finds a slot that has no name;
// FindProfileMatchingWorking rules that case out first.
int32_t FindProfileByName(const char16_t* name) {
    return name != nullptr && WideStringCompare(s_slot.name, name) == 0 ? 0 : -1;
}

int32_t FindProfileMatchingWorking() {
    if (s_working.name[0] == 0) return -1;
    return s_slot.MatchesWorkingName() ? 0 : -1;
}

PlayerProfile* StoreWorkingProfile(int32_t index, const char16_t* newName) {
    if (index != 0 || s_working.name[0] == 0) return nullptr;
    // The whole record is copied, career totals, dirty flag and checksum included. The rename has
    // to follow, because the copy would overwrite the new name.
    s_slot = s_working;
    if (newName != nullptr) s_slot.Rename(newName);
    return &s_slot;
}

// Only the slot can report a change; the working and marked copies yield false. With flagOnly the
// call just reads the dirty flag and can be repeated freely. Without it the call consumes the
// change: a dirty slot with checksum A yields true once, then false until the checksum becomes
// something other than A.
bool PlayerProfile::HasChangedSinceLastCheck(bool flagOnly) {
    if (this != &s_slot || SaveFsm::IsNoSaveMode()) return false;
    if (flagOnly) return dirty != 0;
    if (dirty == 0 || checksum == s_lastSeenChecksum) return false;
    s_lastSeenChecksum = checksum;
    return true;
}

void ApplyCurrentProfileDisplayMode() {
    PlayerProfile* p = GetCurrentProfile();
    (p != nullptr ? *p : s_slot).ApplyDisplayMode();
}

void FillProfileVideoSettingsFromHardware() {
    PlayerProfile* p = GetCurrentProfile();
    // Only a profile not yet in use gets the defaults; one in use keeps its stored PC options.
    if (p != nullptr && p->inUse == 0) p->ResetPcOptions();
    // The live settings take the detected hardware's lighting level, as a fresh profile does.
    const HardwareProfile* hardware = GetHardwareProfile();
    if (hardware != nullptr && hardware->detected) {
        // The live settings are read, changed in one field and written back, so the other video
        // settings survive.
        VideoSettings v = GetVideoSettings();
        v.lightingLevel = hardware->recommended.lightingLevel;
        SetVideoSettings(v);
    }
}

int ShadowDetailConsoleCommand(Console*, uint32_t, const char* arguments) {
    const char* text = arguments != nullptr ? arguments : "";
    while (*text == ' ' || *text == '\t') ++text;
    // The first character is tested before the second is read, so empty text is refused without
    // reading past its end. "2" and "2 x" are accepted, since only the character right after the
    // digit is checked; "12" and "3" are refused.
    if (text[0] < '0' || text[0] > '2' || (text[1] != 0 && text[1] != ' ' && text[1] != '\t')) {
        SK_LOG(LOG_WARNING, "render.ShadowDetail: \"%s\" is not 0, 1 or 2, ignored", text);
        return 0;
    }
    const uint32_t detail = static_cast<uint32_t>(text[0] - '0');
    VideoSettings v = GetVideoSettings();
    v.shadowDetail = detail;
    SetVideoSettings(v);
    if (PlayerProfile* p = GetCurrentProfile()) p->video.shadowDetail = detail;
    return 0;
}

void ApplyProfileToController0() {
    if (OvInputManager::IsDeviceConnected(0)) s_slot.Apply();
}

namespace {
// A signed amount added to an unsigned counter, held within 0 and its width.
uint32_t AddSaturating(uint32_t total, int32_t amount) {
    // The sum is taken in 64 bits so that it cannot wrap before the check: 5 with -8 gives -3 and
    // is held at 0, while 4294967290 with 10 gives 4294967300 and is held at 4294967295.
    const int64_t sum = static_cast<int64_t>(total) + amount;
    return sum < 0 ? 0u : (sum > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(sum));
}

// Copies `from` into the profile's `to` and renews the checksum only when any element differs.
template <class T, size_t N>
bool StoreWhenChanged(PlayerProfile* profile, T (&to)[N], const T (&from)[N]) {
    // Comparing first leaves checksum and dirty flag alone when nothing is new. `to` must be an
    // array inside `profile`, since that is the record whose checksum is renewed.
    bool differs = false;
    for (size_t i = 0; i < N; ++i) differs = differs || to[i] != from[i];
    if (!differs) return false;
    for (size_t i = 0; i < N; ++i) to[i] = from[i];
    profile->UpdateChecksum();
    return true;
}
}  // namespace

bool GetProfileMedals(const PlayerProfile* profile, uint16_t (&medals)[9]) {
    // Without a profile the caller's array is left untouched, unlike GetProfileToolTips, which
    // zeroes its counts.
    if (profile == nullptr) return false;
    for (int i = 0; i < 9; ++i) medals[i] = profile->medals[i];
    return true;
}

bool StoreProfileMedals(PlayerProfile* profile, const uint16_t (&medals)[9]) {
    return profile != nullptr && StoreWhenChanged(profile, profile->medals, medals);
}

bool GetProfileToolTips(int index, uint8_t (&counts)[32], bool* allOn, bool* allOff) {
    const PlayerProfile* profile = GetProfile(index);
    for (int i = 0; i < 32; ++i) counts[i] = profile != nullptr ? profile->toolTipFlags[i] : 0;
    // Either flag pointer may be null. Only the value 1 counts as set; any other nonzero byte
    // reads as false.
    if (allOn != nullptr) *allOn = profile != nullptr && profile->toolTipsOn == 1;
    if (allOff != nullptr) *allOff = profile != nullptr && profile->toolTipsOff == 1;
    return profile != nullptr;
}

bool StoreProfileToolTipCounts(int index, const uint8_t (&counts)[32]) {
    PlayerProfile* profile = GetProfile(index);
    return profile != nullptr && StoreWhenChanged(profile, profile->toolTipFlags, counts);
}

void AddProfileCareerTotals(PlayerProfile* profile, int32_t points, int32_t kills, int32_t deaths) {
    if (profile == nullptr) return;
    profile->careerPoints = AddSaturating(profile->careerPoints, points);
    profile->careerKills = AddSaturating(profile->careerKills, kills);
    profile->careerDeaths = AddSaturating(profile->careerDeaths, deaths);
    // Renewed once, after all three totals are in place, so the checksum covers them together.
    profile->UpdateChecksum();
}

bool AreProfileHeroesOn() {
    const PlayerProfile* p = GetCurrentProfile();
    return p == nullptr || p->GetHeroesOn();
}

bool IsProfileObjectiveDetailsOn() {
    const PlayerProfile* p = GetProfile(0);
    // Slot 0 exists even when no profile is counted, so the count decides: after ResetProfiles
    // this is false whatever the option holds.
    return GetProfileCount() > 0 && p != nullptr && p->objectiveDetails != 0;
}

uint32_t GetProfileNameHash(int index) {
    const PlayerProfile* p = GetProfile(index);
    // Hashes the name stored in the record, not the result of GetDisplayName, so an online persona
    // name does not enter.
    return p != nullptr ? HashWideName(p->name) : 0;
}

float GetProfileReticuleAlpha(const PlayerProfile* profile) { return profile != nullptr ? profile->reticuleAlpha : 1.0f; }

bool GetProfileFirstPerson(const PlayerProfile* profile, bool vehicle) {
    if (profile == nullptr) return false;
    return vehicle ? profile->GetFlyerFirstPerson() : profile->GetFirstPerson();
}

int32_t GetProfileDifficulty(int index) {
    const PlayerProfile* p = GetProfile(index);
    return p != nullptr ? p->GetDifficulty() : 2;
}

int32_t GetProfileSkillSetting() { return s_skillSetting; }
// Out-of-range values go to the nearest end, 0 to 1 and 7 to 3, whereas
// PlayerProfile::GetDifficulty reads them as 2.
void SetProfileSkillSetting(int32_t skill) { s_skillSetting = skill < 1 ? 1 : (skill > 3 ? 3 : skill); }
int32_t GetProfileTeamSetting() { return s_teamSetting; }
void SetProfileTeamSetting(int32_t team) { s_teamSetting = team; }

int32_t GetProfileFriendlyDamagePercent() {
    const LocalPlayerRecord* r = GetLocalPlayerRecord(0);
    // The profile linked to local player 0 comes first, the current profile is the fallback, and
    // with neither the result is 100.
    const PlayerProfile* p = r != nullptr && r->profile != nullptr ? r->profile : GetCurrentProfile();
    return p != nullptr ? p->friendlyFire : 100;
}

void SetProfileFriendlyDamagePercent(int32_t percent) {
    // Clamped before narrowing to a byte; otherwise 300 would be stored as 44.
    s_slot.friendlyFire = static_cast<uint8_t>(percent < 0 ? 0 : (percent > 255 ? 255 : percent));
    s_slot.UpdateChecksum();
}

bool GetPausingProfileSound(ProfileSoundGroup* out) {
    *out = ProfileSoundGroup();
    // The pausing joystick's number serves as the profile index, so any joystick but 0 finds no
    // profile and the caller gets the zeroed group.
    const PlayerProfile* p = GetProfile(PauseMenu::GetPausingJoystick());
    if (p == nullptr) return false;
    out->music = p->musicVolume;
    out->second = p->volumeB;
    out->third = p->volumeC;
    out->fourth = p->volumeD;
    out->master = p->masterVolume;
    out->speakerMode = p->speakerMode;
    out->outputType = p->outputType;
    out->effects = p->effectsOn;
    out->bass = p->bassManagement;
    return true;
}

void StorePausingProfileSound(const ProfileSoundGroup& group) {
    PlayerProfile* p = GetProfile(PauseMenu::GetPausingJoystick());
    if (p == nullptr) return;
    p->musicVolume = group.music;
    p->volumeB = group.second;
    p->volumeC = group.third;
    p->volumeD = group.fourth;
    p->masterVolume = group.master;
    p->bassManagement = group.bass;
    // A silent run's output is not the profile's: the next run with sound starts the stored one.
    if (!GetSoundStartSettings().silent) {
        // The effects byte comes from the running engine, not from the group.
        p->effectsOn = Snd::IsEffectsAvailable() ? 1 : 0;
        const int type = Snd::GetOutputType(), mode = Snd::GetSpeakerMode();
        // The engine's value is taken only if it is positive and fits a byte. A type of 0 falls
        // back to the group's value, and so does 256, which would otherwise narrow to 0.
        p->outputType = static_cast<uint8_t>(type > 0 && type < 256 ? type : group.outputType);
        p->speakerMode = static_cast<uint8_t>(mode > 0 && mode < 256 ? mode : group.speakerMode);
    }
    // Has to follow the last field written, or the stored checksum would not match the new sound
    // options.
    p->UpdateChecksum();
    p->ApplySoundOptions();
}
