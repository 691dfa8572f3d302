/*
 * Fills, checks and applies a player's fixed-layout profile record. The reset functions write
 * defaults group by group, Validate repairs groups whose guard words or zero areas hold anything
 * else, and the apply functions hand the stored settings to input, sound, voice and video. Several
 * resets clear a range of neighbouring fields at once, so the field order of the class matters
 * here. The checksum is taken over raw bytes with dirty at 0; UpdateChecksum uses it to detect
 * changes and also mirrors a named profile into the working profile of the same name.
 */
#include "Source/core/PlayerProfile.h"

#include <cmath>
#include <cstring>

#include "Graphics/PC/HardwareDetection.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/control/OvInputManager.h"
#include "Source/control/RawControllerInputs.h"
#include "Source/core/LevelHooks.h"
#include "Source/core/LocalPlayerRecord.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/ProfileServices.h"
#include "Source/core/StartupOptions.h"
#include "Source/effects/ColorControl.h"
#include "Source/effects/HDREffect.h"
#include "Source/effects/ParticleLod.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/VoiceTalker.h"
#include "Source/objects/DamageRules.h"
#include "Graphics/interface/MovieSubtitles.h"
#include "Source/shell/PauseMenu.h"
#include "Source/world/PropSettings.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/WideString.h"
#include "sound/Engine.h"

namespace {
// The bytes checksummed: everything before the checksum word.
constexpr uint32_t kChecksummedBytes = offsetof(PlayerProfile, checksum);
// Stops the build when a change to the fields ahead of the checksum word moves it, because that
// offset decides how many bytes are summed.
static_assert(kChecksummedBytes == 4348);

// The array length is deduced, so the whole area is scanned. Validate uses this on areas that must
// stay zero, where one other byte marks the group as damaged.
template <size_t N>
bool AnyNonZero(const uint8_t (&bytes)[N]) {
    for (uint8_t b : bytes)
        if (b != 0) return true;
    return false;
}

// A renderer record with the values a constructed profile holds.
VideoSettings ConstructedVideoSettings() {
    VideoSettings v{};
    v.textureFormat = 2;
    v.textureDetail = 1;
    v.waterDetail = 1;
    v.particleDetail = 1;
    v.shadowDetail = 1;
    v.colorCurve1 = v.colorCurve0 = v.viewDistance = v.farViewDistance = 0.5f;
    v.width = 800;
    v.height = 600;
    v.preset = 1;
    v.lightingLevel = 1;
    v.perPixelLighting = 1;
    v.specularLevel = 1;
    v.terrainDetail = 1;
    return v;
}

// The recommended settings of the detected hardware; without a detection (the headless
// mode) the settings the renderer runs with.
VideoSettings HardwareVideoSettings() {
    VideoSettings v = GetVideoSettings();
    const HardwareProfile* hardware = GetHardwareProfile();
    // Only the lighting level comes from the detected recommendation; the other fields stay as the
    // renderer has them.
    if (hardware != nullptr && hardware->detected) v.lightingLevel = hardware->recommended.lightingLevel;
    return v;
}

float Clamp(float v, float low, float high) {
    // Infinity and NaN both give the low bound, so positive infinity becomes low and not high.
    // Without this test NaN would fail both comparisons below and pass through.
    if (!std::isfinite(v)) return low;
    return v < low ? low : (v > high ? high : v);
}

bool LanguageShowsSubtitles() {
    const int language = GetLanguage();
    return language == 1 || language == 2;
}

int SystemSpeakerMode() {
    const int mode = IsSoundRunning() ? Snd::GetSpeakerMode() : 0;
    // Mode 0, also used here when sound is not running, and modes above 7 become 3.
    return mode >= 1 && mode <= 7 ? mode : 3;
}

void AssignName(char16_t (&name)[kProfileNameUnits], const char16_t* text) {
    // The whole field is cleared first so that no rest of a longer old name stays behind the
    // terminator. For the same reason the text must not point into the field itself. Null text
    // leaves an empty name.
    std::memset(name, 0, sizeof(name));
    if (text != nullptr) WideStringCopy(name, text, kProfileNameUnits);
    name[kProfileNameUnits - 1] = 0;
}

// The default binding table of a slot: the input layer's defaults of that mode.
RawControllerInputs* PausingController() { return OvInputManager::GetControllerState(PauseMenu::GetPausingJoystick()); }
}  // namespace

PlayerProfile::PlayerProfile() {
    // Clears padding as well as fields, since the checksum reads the record as raw bytes. The
    // option groups stay at zero until Reset or Clear fills them.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    video = ConstructedVideoSettings();
    reserved0028 = 1;
    // While this is set, UpdateChecksum keeps dirty at 0 and does not touch the working profile.
    unnamed = 1;
}

void PlayerProfile::ResetGameOptions() {
    option0030 = 1;
    rumble = 1;
    autoAim = 0;
    option0033 = LanguageShowsSubtitles() ? 1 : 0;
    option0034 = 0;
    heroes = 1;
    // Third person: no first-person arms are drawn yet, so a first-person start shows no soldier.
    firstPerson = 0;
    firstPersonFlyer = 0;
    allMaps = 0;
    objectiveDetails = 1;
    difficulty = GetProfileSkillSetting();
    deadZone = 5;
    reticuleAlpha = 0.5f;
    // A percentage: ApplyGameOptions divides it by 100, so this default gives a scale of 1.0.
    friendlyFire = 100;
    unlocked = 0;
    aimAssist = 0;
    stickyReticule = 0;
    flyerRolling = 1;
    movieSubtitles = LanguageShowsSubtitles() ? 1 : 0;
    soldierHints = 0;
    std::memset(reserved05B1, 0, sizeof(reserved05B1));
}

bool PlayerProfile::ResetControllerOptions(int slot) {
    if (slot < 0 || slot >= kProfileControllerSlots) return false;
    // Slot 2 is the only one that starts with the look axis flipped.
    yFlip[slot] = slot == 2 ? 1 : 0;
    turnAssist[slot] = 1;
    mouseSensitivity[slot] = 50.0f;
    joystickSensitivity0[slot] = joystickSensitivity1[slot] = 4;
    controlScale0[slot] = controlScale1[slot] = 4;
    // With a pausing controller its live bindings go back to the defaults too, not just the
    // record. Without one, a temporary controller supplies the default table, so the record is
    // filled either way.
    if (RawControllerInputs* c = PausingController()) {
        c->ResetModeToDefaults(slot);
        c->WriteBindingTable(slot, bindings[slot]);
    } else {
        RawControllerInputs defaults;
        defaults.ResetModeToDefaults(slot);
        defaults.WriteBindingTable(slot, bindings[slot]);
    }
    return true;
}

void PlayerProfile::ResetAllControllers() {
    bool changed = false;
    // The call stands left of ||, so a true result from an earlier slot cannot skip the reset of a
    // later one.
    for (int slot = 0; slot < kProfileControllerSlots; ++slot) changed = ResetControllerOptions(slot) || changed;
    dirty |= changed ? 1 : 0;
}

void PlayerProfile::ResetSoundOptions() {
    // Volumes are steps from 0 to 10, which ApplySoundOptions multiplies by 0.1: 7 becomes 0.7.
    musicVolume = 7;
    volumeB = 7;
    volumeC = 9;
    speakerMode = static_cast<uint8_t>(SystemSpeakerMode());
    outputType = 1;
    effectsOn = 1;
    masterVolume = 8;
    bassManagement = 0;
    volumeD = 10;
    std::memset(soundZero, 0, sizeof(soundZero));
}

// Leaves the volumes alone and, unlike ResetSoundOptions, turns effects off. Validate uses it for
// the safe start.
void PlayerProfile::ResetSoundOutput() {
    speakerMode = static_cast<uint8_t>(SystemSpeakerMode());
    outputType = 1;
    effectsOn = 0;
}

void PlayerProfile::ResetOnlineOptions() {
    uint8_t* first = &appearOffline;
    // Clears everything laid out from appearOffline up to toolTipFlags, so a field inserted
    // between them joins this group. The defaults other than zero must be written after this line.
    std::memset(first, 0, offsetof(PlayerProfile, toolTipFlags) - offsetof(PlayerProfile, appearOffline));
    reserved063B = 0xFF;
    accountFlags = 0x11;
    voiceRecordVolume = 10;
    voicePlayVolume = 10;
    turnsPerSecond = 20;
    onlineIcon = 1;
    reserved0700 = 0xFFFF;
    reserved0702 = 0xFF;
}

void PlayerProfile::ResetToolTips() {
    // Works by position as well: everything from toolTipFlags up to careerPoints is cleared.
    std::memset(toolTipFlags, 0, offsetof(PlayerProfile, careerPoints) - offsetof(PlayerProfile, toolTipFlags));
}

void PlayerProfile::ResetCareerTotals() { careerPoints = careerKills = careerDeaths = 0; }

void PlayerProfile::ResetPcOptions() {
    joystickEnabled = 1;
    video = HardwareVideoSettings();
    // The screen size is taken from the settings just loaded, so video must be assigned first.
    screenWidth = static_cast<uint16_t>(video.width);
    screenHeight = static_cast<uint16_t>(video.height);
    windowed = 0;
    vsync = 0;
    multisampleType = multisampleQuality = 0;
    std::memset(joinAddress, 0, sizeof(joinAddress));
    std::strcpy(joinAddress, "127.0.0.1");
    guard100C = 0;
    std::memset(pcZero, 0, sizeof(pcZero));
}

void PlayerProfile::ResetPcVideoSafe() {
    // The full reset comes first because it would overwrite the reduced values set below.
    ResetPcOptions();
    screenWidth = 800;
    screenHeight = 600;
    video.textureDetail = video.waterDetail = video.particleDetail = video.shadowDetail = 0;
    video.postEffects = video.sceneCopy = 0;
    video.hdr = 0;
    video.lightingLevel = 0;
    video.perPixelLighting = 0;
    video.specularLevel = 1;
    video.terrainDetail = 0;
}

void PlayerProfile::ResetGroups() {
    // One memset covers two arrays, which requires progress to follow medals directly in the
    // class.
    std::memset(medals, 0, sizeof(medals) + sizeof(progress));
    ResetGameOptions();
    // Sets dirty as a side effect. Reset clears the flag again afterwards; Clear leaves it set.
    ResetAllControllers();
    ResetSoundOptions();
    ResetOnlineOptions();
    ResetToolTips();
    ResetCareerTotals();
    ResetPcOptions();
}

void PlayerProfile::Clear() {
    // This also zeroes unnamed, so a cleared record counts as named, unlike a freshly constructed
    // one. ResetToDefaultName relies on Clear for everything but the name.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    inUse = 0;
    ResetGroups();
    std::memset(name, 0, sizeof(name));
}

bool PlayerProfile::Reset(const char16_t* newName) {
    inUse = 1;
    // Null and an empty text are treated alike: the record is filled with defaults but stays
    // unnamed, and the function returns false.
    const bool named = newName != nullptr && newName[0] != 0;
    AssignName(name, named ? newName : nullptr);
    unnamed = named ? 0 : 1;
    ResetGroups();
    guard0024 = 0;
    dirty = 0;
    // The sum is taken with dirty at 0, as IsChecksumIntact expects; a named profile is marked
    // dirty only afterwards.
    checksum = ComputeChecksum();
    if (named) dirty = 1;
    return named;
}

void PlayerProfile::ResetToDefaultName() {
    Clear();
    AssignName(name, Localize(kDefaultProfileNameKey, true));
}

void PlayerProfile::Rename(const char16_t* newName) { AssignName(name, newName); }

// Repairs the record in place. Most checks replace one value or reset one group, while a damaged
// header or tail resets the whole record. The name is settled after all of these resets, and the
// checksum comes last so that it covers every repair.
void PlayerProfile::Validate() {
    if (guard0024 != 0) {
        SK_LOG(LOG_WARNING, "profile: damaged header, the profile is reset");
        ResetToDefaultName();
    }
    name[kProfileNameUnits - 1] = 0;

    // A volume out of range returns to its default instead of being cut to 10: a stored 12 becomes
    // 7 here.
    if (musicVolume > 10) musicVolume = 7;
    if (volumeB > 10) volumeB = 7;
    if (volumeC > 10) volumeC = 9;
    if (masterVolume > 10) masterVolume = 8;
    if (volumeD > 10) volumeD = 10;
    if (AnyNonZero(soundZero)) {
        SK_LOG(LOG_WARNING, "profile: damaged sound options, reset");
        ResetSoundOptions();
    }

    // The guards are fields that should be zero. One of them being set means the neighbouring
    // online values cannot be relied on either, so the group is reset as a whole.
    if (guard065C != 0 || guard06A0 != 0 || guard06C4 != 0 || guard06FC != 0) {
        SK_LOG(LOG_WARNING, "profile: damaged online options, reset");
        ResetOnlineOptions();
    }
    // Voice volumes out of range become 0, not the default of 10 that ResetOnlineOptions gives the
    // record and play volumes.
    if (tvVoiceVolume > 10) tvVoiceVolume = 0;
    if (voiceRecordVolume > 10) voiceRecordVolume = 0;
    if (voicePlayVolume > 10) voicePlayVolume = 0;
    if (AnyNonZero(onlineZero)) {
        SK_LOG(LOG_WARNING, "profile: damaged online options, reset");
        ResetOnlineOptions();
    }
    // The texts are read as terminated texts of their field length.
    accountText1[sizeof(accountText1) - 1] = 0;
    accountText2[sizeof(accountText2) - 1] = 0;
    accountText3[sizeof(accountText3) - 1] = 0;
    filterText[sizeof(filterText) - 1] = 0;

    if (AnyNonZero(toolTipZero)) {
        SK_LOG(LOG_WARNING, "profile: damaged tool-tip options, reset");
        ResetToolTips();
    }

    if (guard100C != 0) {
        SK_LOG(LOG_WARNING, "profile: damaged video options, reset");
        ResetPcOptions();
    }
    // The colour curves are held between 0.2 and 0.8: 0.9 becomes 0.8, and NaN becomes 0.2.
    video.colorCurve1 = Clamp(video.colorCurve1, 0.2f, 0.8f);
    video.colorCurve0 = Clamp(video.colorCurve0, 0.2f, 0.8f);
    video.viewDistance = Clamp(video.viewDistance, 0.0f, 1.0f);
    video.farViewDistance = Clamp(video.farViewDistance, 0.0f, 1.0f);
    if (AnyNonZero(pcZero)) {
        SK_LOG(LOG_WARNING, "profile: damaged video options, reset");
        ResetPcOptions();
    }
    joinAddress[sizeof(joinAddress) - 1] = 0;
    reticuleAlpha = Clamp(reticuleAlpha, 0.0f, 1.0f);
    for (float& s : mouseSensitivity) s = Clamp(s, 1.0f, 100.0f);

    // The safe values are written into the record itself, so the apply functions need no special
    // case for this start option.
    if (g_startupOptions.safeStartup) {
        ResetSoundOutput();
        ResetPcVideoSafe();
    }
    if (AnyNonZero(tailZero)) {
        SK_LOG(LOG_WARNING, "profile: damaged record, reset to the default name");
        ResetToDefaultName();
    }
    // After every reset: a reset with no default-name text leaves the name empty.
    if (name[0] == 0) AssignName(name, Localize(kDefaultProfileNameKey, true));
    // The last resort when there is no localized text either. MatchesWorkingName rejects an empty
    // name, so such a profile would not be mirrored into the working one.
    if (name[0] == 0) {
        name[0] = u'A';
        name[1] = 0;
    }
    UpdateChecksum();
}

uint32_t PlayerProfile::ComputeChecksum() const { return Crc32Block(this, kChecksummedBytes, 0); }

bool PlayerProfile::IsChecksumIntact() const {
    // Works on a copy because dirty must be 0 for the sum and this method may not change the
    // record.
    PlayerProfile copy = *this;
    copy.dirty = 0;
    return copy.ComputeChecksum() == checksum;
}

// Recomputes the sum and works out dirty from it. A new sum sets dirty to 1; an equal sum keeps
// the old flag, so an earlier change still marked is not forgotten. An unnamed profile ends with 0
// in both cases.
void PlayerProfile::UpdateChecksum() {
    const uint8_t oldDirty = dirty;
    const uint32_t oldChecksum = checksum;
    dirty = 0;
    checksum = ComputeChecksum();
    dirty = checksum != oldChecksum ? 1 : oldDirty;
    if (unnamed != 0) dirty = 0;
    // The working profile receives the complete record, including the new checksum and dirty flag.
    // When this object is the working profile there is nothing to copy.
    if (unnamed == 0 && MatchesWorkingName()) {
        PlayerProfile* working = GetWorkingProfile();
        if (working != this) *working = *this;
    }
}

// Copies the flip and turn-assist flags from the pausing controller back into the record.
// SetControllerYFlip, for example, changes only the live controller, so the record learns of it
// here. Returns whether any slot differed; without a controller the record stays as it is.
bool PlayerProfile::SyncControlFlags() {
    const RawControllerInputs* c = PausingController();
    if (c == nullptr) return false;
    bool changed = false;
    for (int slot = 0; slot < kProfileControllerSlots; ++slot) {
        const uint8_t flip = c->GetInvertLook(slot) ? 1 : 0;
        const uint8_t assist = c->GetTurnAssist(slot) ? 1 : 0;
        // The comparison must come before the two assignments below, which overwrite the old
        // values.
        changed = changed || flip != yFlip[slot] || assist != turnAssist[slot];
        yFlip[slot] = flip;
        turnAssist[slot] = assist;
    }
    return changed;
}

bool PlayerProfile::UpdateControlsDirty() {
    const bool changed = SyncControlFlags();
    dirty |= changed ? 1 : 0;
    return changed;
}

bool PlayerProfile::MatchesWorkingName() const {
    const PlayerProfile* working = GetWorkingProfile();
    return name[0] != 0 && WideStringCompare(name, working->name) == 0;
}

const char16_t* PlayerProfile::GetDisplayName() const {
    // With direct sockets, or when there is no persona name, the profile's own name is shown.
    const char* persona = NetUsesDirectSockets() ? nullptr : GetOnlinePersonaName();
    if (persona == nullptr) return name;
    // The online persona name, at most 31 characters, in one buffer the next call overwrites.
    static char16_t shown[40];
    std::memset(shown, 0, sizeof shown);
    AsciiToWide(shown, persona, 32);
    return shown;
}

void PlayerProfile::Unlock(int item) {
    // The range test keeps the shift below within the 32 bits of the mask. An item already
    // unlocked returns early, which saves the checksum pass.
    if (item < 0 || item >= 32 || IsUnlocked(item)) return;
    unlocked |= 1u << item;
    UpdateChecksum();
}

void PlayerProfile::CopyToWorking() {
    // An unnamed profile does not replace the working one.
    if (unnamed == 0) *GetWorkingProfile() = *this;
}

// --- Applying -------------------------------------------------------------

void PlayerProfile::Apply() {
    if (this == GetProfile(0)) {
        // The local player whose record uses profile slot 0 (-1: none).
        const LocalPlayerRecord* record = GetLocalPlayerRecord(0);
        // With -1, ApplyGameOptions still sets friendly fire and subtitles but skips rumble and
        // soldier hints.
        ApplyGameOptions(record != nullptr && record->profileIndex == 0 ? 0 : -1);
    }
    ApplySoundOptions();
    ApplyVoiceOptions();
    ApplyVideoDetail();
}

// Exponential: every 5 steps of x multiply the result by 5. The caller passes the stored 1 to 100
// divided by 10, so the default 50 gives x = 5 and 1.3, 100 gives 6.5, and 1 gives about 0.27.
double MouseSensitivityCurve(double x) { return 1.3 * std::pow(5.0, (x - 5.0) / 5.0); }

void PlayerProfile::ApplyGameOptions(int localPlayer) {
    // In a network game the friendly-fire scale is left as it is.
    if (!IsNetworkGame()) DamageRules::SetFriendlyFireScale(static_cast<float>(friendlyFire) / 100.0f);
    RawControllerInputs* c = OvInputManager::GetControllerState(localPlayer);
    for (int slot = 0; slot < kProfileControllerSlots; ++slot) {
        // A stored scale of 0 is replaced in the record itself, and before the null test, so this
        // happens even without a controller.
        if (controlScale0[slot] == 0) controlScale0[slot] = 4;
        if (controlScale1[slot] == 0) controlScale1[slot] = 4;
        if (c == nullptr) continue;
        c->ApplyBindingTable(slot, bindings[slot], kProfileBindingBytes);
        c->SetLookSensitivity(slot, joystickSensitivity0[slot], joystickSensitivity1[slot]);
        c->SetInvertLook(slot, yFlip[slot] != 0);
        c->SetTurnAssist(slot, turnAssist[slot] != 0);
        c->SetMouseScale(slot, MouseSensitivityCurve(Clamp(mouseSensitivity[slot], 1.0f, 100.0f) / 10.0));
        c->SetJoystickDeadZone(deadZone);
    }
    if (localPlayer >= 0) OvInputManager::SetRumbleEnabled(localPlayer, rumble != 0);
    if (localPlayer >= 0) SetSoldierHintsEnabled(localPlayer, soldierHints != 0);
    SetSubtitlesEnabled(movieSubtitles != 0);
}

void PlayerProfile::ApplySoundOptions() {
    // A run started silent ("nosound") stays silent whatever the profile asks.
    // Its output is then not the profile's either: the stored type and mode stay for a run with sound.
    const bool silent = GetSoundStartSettings().silent;
    // Type 0 asks for no particular output. The sound is restarted only when the type or the
    // effects setting differs from what the engine runs with.
    if (outputType != 0 && !silent && IsSoundRunning()) {
        const bool effects = effectsOn == 1;
        if (outputType != Snd::GetOutputType() || effects != Snd::IsEffectsAvailable())
            RestartSound(outputType, effects);
    }
    if (IsSoundRunning()) {
        // Reads back the type the engine really runs with, which may differ from the request. The
        // range test keeps the value within the one-byte field and leaves the stored type alone
        // when the engine reports none.
        if (!silent && Snd::GetOutputType() > 0 && Snd::GetOutputType() < 256)
            outputType = static_cast<uint8_t>(Snd::GetOutputType());
        // A stored mode of 0 leaves the engine's speaker mode unchanged.
        if (speakerMode != 0 && speakerMode != Snd::GetSpeakerMode()) Snd::SetSpeakerMode(speakerMode);
        if (!silent && Snd::GetSpeakerMode() > 0 && Snd::GetSpeakerMode() < 256)
            speakerMode = static_cast<uint8_t>(Snd::GetSpeakerMode());
        Snd::SetBassManagement(bassManagement == 1);
    }
    SetSoundVolumes(volumeB * 0.1f, musicVolume * 0.1f, volumeC * 0.1f, volumeD * 0.1f, masterVolume * 0.1f);
}

void PlayerProfile::ApplyVoiceOptions() {
    // Profiles are numbered like input devices: slot 0's is device 0's.
    constexpr int kProfileIndex = 0;
    const bool shell = IsShellStateCurrent();
    const bool shellOrNetwork = shell || IsNetworkGame();
    int slot = kProfileIndex;
    // In the shell, slot 0 is used directly. In a mission the device is followed to its controller
    // and on to the local player slot; -1 at either step skips the talker block.
    if (!shell) {
        const int controller = OvInputManager::GetControllerOfDevice(kProfileIndex);
        slot = controller >= 0 ? GetLocalPlayerSlot(controller) : -1;
    }
    if (VoiceTalker* talker = GetLocalVoiceTalker(); talker != nullptr && slot >= 0) {
        SetVoiceInputVolume(talker->GetInputDevice(), voiceRecordVolume / 10.0f);
        SetVoiceOutputVolume(talker->GetOutputDevice(), voicePlayVolume / 10.0f, 0);
        // Slot 255 stands for no voice player, so switching voice chat off or playing alone
        // releases the talker.
        if (talker->IsActive()) SetLocalVoicePlayer(shellOrNetwork && voiceChat != 0 ? slot : 255);
        const bool headset = IsVoiceInputPresent(talker->GetInputDevice());
        // Without a headset the other players are heard through the speakers.
        if (voiceChat != 0 && !headset) tvVoiceVolume = 10;
        // The second voice output is set only when more than one output device exists.
        if (GetVoiceOutputDeviceCount() > 1) SetVoiceOutputVolume(talker->GetOutputDevice(), tvVoiceVolume / 10.0f, 1);
        // With chat on and no headset the volume was just raised to 10, so this applies only when
        // chat is off: nothing could be heard, and the talker is released.
        if (tvVoiceVolume == 0 && !headset) SetLocalVoicePlayer(255);
        // A slot other than 255 means voice is in use and the record keeps its values. Otherwise
        // the code below turns voice off in the record, but only in the shell or a network game; a
        // mission played alone keeps the stored options.
        if (talker->GetPlayerSlot() != 255) return;
    }
    if (shellOrNetwork) {
        tvVoiceVolume = 0;
        voiceChat = 0;
    }
}

void PlayerProfile::ApplyVideoDetail() {
    SetVideoSettings(video);
    // Distortion batches sample a copy of the screen: on only when the device can make one and the record allows it.
    SetScreenDistortionEnabled((GetDeviceCaps().DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES) != 0 &&
                               video.sceneCopy != 0);
    // Maps the stored 0 to 1 onto 0 to 1.7; the default 0.5 gives 0.85.
    SetPropDistanceScale(video.viewDistance * 1.7f);
    // Particle detail 1 gives the effects' distance test a bias of 40, 2 of 80.
    SetParticleDetailOption(static_cast<int>(video.particleDetail));
    if (ColorControl* color = GetColorControl()) {
        color->SetParameter(video.colorCurve0, 0);
        color->SetParameter(video.colorCurve1, 1);
        color->Update(0.0f);
    }
    if (HDREffect* hdr = GetHDREffect()) hdr->UpdateDetail();
}

// Picks a size in steps: the start options, then the profile's size outside the shell, then a
// fallback. Until the fallback is reached, a width of 0 means that no usable size is known.
// Full-screen sizes must pass both the mode cache and the display's list; windowed sizes skip
// these two tests.
void PlayerProfile::ApplyDisplayMode() {
    SetVideoSettings(video);
    const bool win = g_startupOptions.windowed || windowed != 0;
    int type = static_cast<int>(multisampleType), quality = static_cast<int>(multisampleQuality);
    int width = 0, height = 0;
    // Both start values must be above 0; giving only one has no effect.
    if (g_startupOptions.windowWidth > 0 && g_startupOptions.windowHeight > 0) {
        width = g_startupOptions.windowWidth;
        height = g_startupOptions.windowHeight;
    } else if (!IsShellStateCurrent() && screenWidth != 0 && screenHeight != 0) {
        width = screenWidth;
        height = screenHeight;
    }
    // The multisample values belong to the stored size and are dropped when that size is not used.
    if (width == 0) type = quality = 0;
    DisplayModeEntry modes[50];
    const int n = ListDisplayModes(modes, 50, 640, 480);
    // Captures by reference, so each call tests the width and height as they stand at that moment.
    const auto confirmed = [&](int t, int q) {
        return GetCachedVideoModeResult(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                        static_cast<uint32_t>(t), static_cast<uint32_t>(q));
    };
    if (!win && width != 0 && !confirmed(type, quality)) {
        // The mode cache refuses it: without multisampling, else not at all.
        type = quality = 0;
        // For example, a 1024 by 768 mode refused with multisampling is asked for again without
        // it; only a second refusal gives up the size.
        if (!confirmed(0, 0)) width = height = 0;
    }
    if (!win && width != 0) {
        // A full-screen mode must be one the display lists.
        bool listed = false;
        for (int i = 0; i < n; ++i)
            listed = listed || (static_cast<int>(modes[i].width) == width && static_cast<int>(modes[i].height) == height);
        if (!listed) {
            type = quality = 0;
            width = height = 0;
        }
    }
    if (width == 0) {
        width = 800;
        height = 600;
        bool found = false;
        // Looks for 800 by 600 first, then 640 by 480. When neither is listed, full screen takes
        // the first listed mode, while a window or an empty list keeps 800 by 600.
        for (int want = 0; want < 2 && !found; ++want) {
            const int w = want == 0 ? 800 : 640, h = want == 0 ? 600 : 480;
            for (int i = 0; i < n && !found; ++i)
                if (static_cast<int>(modes[i].width) == w && static_cast<int>(modes[i].height) == h) {
                    width = w;
                    height = h;
                    found = true;
                }
        }
        if (!found && n > 0 && !win) {
            width = static_cast<int>(modes[0].width);
            height = static_cast<int>(modes[0].height);
        }
    }
    pcSetDisplayMode(width, height, win, vsync != 0, type, quality);
}

// Makes a copy whose accountText3 is emptied, so the sum must be computed again or
// IsChecksumIntact would fail on the copy. The sum is taken with dirty at 0, and the flag is then
// put back as it was in the source.
void MakeStoredProfileCopy(const PlayerProfile& profile, PlayerProfile* out) {
    *out = profile;
    std::memset(out->accountText3, 0, sizeof(out->accountText3));
    const uint8_t dirty = out->dirty;
    out->dirty = 0;
    out->checksum = out->ComputeChecksum();
    out->dirty = dirty;
}
