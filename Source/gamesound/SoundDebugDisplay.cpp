/*
 * Draws a text overlay of live sound state, one page at a time, and registers the console commands
 * that steer it. The page, filter and bus commands write s_settings and pass the value to the
 * display if there is one; a new display copies the settings, so a choice made before it exists
 * still counts. Each Run clears the lines, then the current page's Show method rebuilds them
 * through AddLine. Page 0 stops the stepping and hides the group, and SetPage starts it again for
 * another page.
 */
#include "Source/gamesound/SoundDebugDisplay.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "Graphics/scene/RenderViews.h"
#include "Source/control/CameraServices.h"
#include "Source/gamesound/GameMusic.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/net/NetServices.h"
#include "Source/objects/GameObject.h"
#include "Source/vehicles/VehicleLevelServices.h"
#include "base/Console.h"
#include "base/ConsoleEntry.h"
#include "base/NameHash.h"
#include "sound/Bus.h"
#include "sound/Listener.h"
#include "sound/ReverbPreset.h"
#include "sound/SoundDefinitions.h"
#include "sound/Space.h"
#include "sound/Voice.h"

namespace {

constexpr float kBackgroundWidth = 600.0f;
constexpr uint32_t kBackgroundColour = 0x80000000u;
constexpr const char* kVoiceHeader = "voice, pri., dist., 3d gain, play pos., min, max, roll";

// Null while no display exists; the commands work in that state too, so they test it before each
// use.
SoundDebugDisplay* s_display = nullptr;

// The developer's choices, kept across missions: each display starts from them.
struct Settings {
    int page = 0;
    uint32_t busFilter = 0;
    uint32_t selectedBus = 0;
} s_settings;

// Serves both the state and the request column, since the play, stop and pause requests (2, 4, 6)
// have the same numbers as the playing, stopped and paused states.
const char* MusicStateName(int state) {
    switch (state) {
        case 0:
        case 6: return "Paused ";
        case 1: return "Starting";
        case 2: return "Playing";
        case 3: return "Stopping";
        case 4: return "Stopped ";
        case 5: return "Pausing";
        default: return "";
    }
}

// A node that does not exist shows "off".
const char* PlayStateName(int state) {
    switch (state) {
        case 1: return "ply";
        case 2: return "psg";
        case 3: return "psd";
        case 4: return "stp";
        default: return "off";
    }
}

// The caller passes the labels, so send and receive states share one test; a state that is neither
// playing nor ended reads as done.
const char* TalkerStateName(int state, const char* playing, const char* ended, const char* done) {
    return state == VoiceChatInTalkerView::kPlaying ? playing : state == VoiceChatInTalkerView::kEnded ? ended : done;
}

// A console argument: none (false), a hexadecimal "0x..." or decimal number, else a name's hash.
bool ParseHashArgument(const char* text, uint32_t* out) {
    // When the result is false, *out is left untouched, so a command can pass its setting directly
    // and still print the old value.
    if (text == nullptr) return false;
    while (*text == ' ' || *text == '\t') ++text;
    if (*text == 0) return false;
    char word[64];
    size_t n = 0;
    // Only the first word counts, cut to 63 characters to leave room for the terminator.
    while (text[n] != 0 && text[n] != ' ' && text[n] != '\t' && n + 1 < sizeof word) {
        word[n] = text[n];
        ++n;
    }
    word[n] = 0;
    char* end = nullptr;
    if ((word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) || std::isdigit(static_cast<unsigned char>(word[0]))) {
        // Base 0 makes strtoul go by the prefix: "0x10" and "16" both give 16, while "010" is read
        // as octal and gives 8.
        const unsigned long value = std::strtoul(word, &end, 0);
        // The whole word must be a number; "2d_hum" stops at the d and goes on to be hashed as a
        // name.
        if (end != nullptr && *end == 0) {
            *out = static_cast<uint32_t>(value);
            return true;
        }
    }
    *out = HashName(word);
    return true;
}

int PageCommand(Console* console, uint32_t, const char* arguments) {
    uint32_t page = 0;
    if (!ParseHashArgument(arguments, &page)) {
        if (console != nullptr) console->Printf("snd_debugpage = %d\n", s_settings.page);
        return 1;
    }
    // Capped while still unsigned, so a large number or a name's hash cannot turn negative in the
    // cast: 300 becomes 255, a page without lines.
    s_settings.page = static_cast<int>(std::min<uint32_t>(page, 255));
    if (s_display != nullptr) s_display->SetPage(s_settings.page);
    return 1;
}

int FilterCommand(Console* console, uint32_t, const char* arguments) {
    // A value of 0 turns the filter off. Only page 1 applies it.
    if (!ParseHashArgument(arguments, &s_settings.busFilter)) {
        if (console != nullptr) console->Printf("snd_debugfilter = 0x%08x\n", s_settings.busFilter);
        return 1;
    }
    if (s_display != nullptr) s_display->SetBusFilter(s_settings.busFilter);
    return 1;
}

int BusCommand(Console* console, uint32_t, const char* arguments) {
    // The hash is not checked here; ShowVoices looks the bus up when page 5 is drawn.
    if (!ParseHashArgument(arguments, &s_settings.selectedBus)) {
        if (console != nullptr) console->Printf("snd_debugbus = 0x%08x\n", s_settings.selectedBus);
        return 1;
    }
    if (s_display != nullptr) s_display->SetSelectedBus(s_settings.selectedBus);
    return 1;
}

int VoiceCommand(Console* console, uint32_t, const char* arguments) {
    uint32_t hash = 0;
    if (!ParseHashArgument(arguments, &hash)) {
        if (console != nullptr) console->Printf("snd_debugvoice = 0x%08x\n", Snd::GetDisplayedSound());
        return 1;
    }
    // Unlike the other choices this one is handed to the sound library and not kept in s_settings;
    // page 2 then asks each voice through IsDisplayed.
    Snd::SetDisplayedSound(hash);
    return 1;
}

// The commands are registered as a side effect of initialising this constant; the sum only joins
// the four calls into one expression.
const int s_commandsRegistered = ConsoleRegisterCommand("snd_debugpage", &PageCommand) +
                                 ConsoleRegisterCommand("snd_debugfilter", &FilterCommand) +
                                 ConsoleRegisterCommand("snd_debugbus", &BusCommand) +
                                 ConsoleRegisterCommand("snd_debugvoice", &VoiceCommand);

uint32_t BusHashOf(Snd::Voice& voice) {
    const Snd::Bus* bus = voice.GetBusLink().GetBus();
    // A voice linked to no bus counts as being on the master bus, so filtering page 1 by the
    // master hash lists it too.
    return bus != nullptr ? bus->GetNameHash() : Snd::Bus::kMasterHash;
}

}  // namespace

SoundDebugDisplay::SoundDebugDisplay() {
    (void)s_commandsRegistered;
    group_.AddChild(&background_);
    background_.SetColor(kBackgroundColour);
    background_.SetSizeAligned(kBackgroundWidth, 0.0f, 0, 0);
    background_.SendToBack();
    for (int i = 0; i < kLines; ++i) {
        // Line i has its fixed place at i * kLineHeight and stays hidden until AddLine reaches it.
        text_[i].SetPositionXY(4.0f, kLineHeight * static_cast<float>(i));
        text_[i].SetVisible(false);
        group_.AddChild(&text_[i]);
    }
    AddScreenElement(&group_, 0.0f, 0.0f, false);
    Setup();
    page_ = s_settings.page;
    busFilter_ = s_settings.busFilter;
    selectedBus_ = s_settings.selectedBus;
    // With page 0 stored, the display is built but stays hidden until SetPage receives another
    // page.
    group_.SetVisible(page_ != 0);
}

SoundDebugDisplay::~SoundDebugDisplay() {
    // CreateSoundDebugDisplay deletes the old display while s_display still points at it, so the
    // pointer is cleared here.
    if (s_display == this) s_display = nullptr;
    // The group is part of this object, so it has to leave the screen list before the object goes.
    if (group_.IsListed()) RemoveScreenElement(&group_);
}

SoundDebugDisplay* SoundDebugDisplay::Instance() { return s_display; }

// Runs from the constructor and again through SetupSoundDebugDisplay on a live display; it renews
// the shading state, font and scale and leaves the page and lines as they are.
void SoundDebugDisplay::Setup() {
    background_.CreateShadingState();
    for (RedTextElement& t : text_) {
        t.SetFont("systemfont");
        t.SetTextScale(kTextScale, kTextScale);
    }
}

void SoundDebugDisplay::SetPage(int page) {
    page_ = page;
    // Page 0 is only stored here: the next Run with a non-zero time step does the stopping and
    // hiding.
    if (page_ == 0) return;
    group_.SetVisible(true);
    if (!IsRunning()) Start(0, 2);
}

void SoundDebugDisplay::ClearLines() {
    for (RedTextElement& t : text_) t.SetVisible(false);
    lineCount_ = 0;
    background_.SetSizeAligned(kBackgroundWidth, 0.0f, 0, 0);
}

void SoundDebugDisplay::AddLine(const char* format, ...) {
    // Lines beyond kLines are dropped, so the Show methods add theirs without checking for room.
    if (lineCount_ >= kLines) return;
    char line[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0) return;
    // vsnprintf returns the length the full text would have had: for 300 characters the buffer
    // holds 255, so the length is cut to what was stored.
    size_t length = std::min<size_t>(static_cast<size_t>(n), sizeof line - 1);
    while (length > 0 && line[length - 1] == '\n') line[--length] = 0;   // each element is one line
    // Every minus sign or hyphen is shown as N, so -1.50 appears as N1.50.
    std::replace(line, line + length, '-', 'N');
    RedTextElement& t = text_[lineCount_++];
    t.SetTextAscii(line, false);
    t.SetVisible(true);
    // The background grows with the text: after three lines it is 3 * kLineHeight high.
    background_.SetSizeAligned(kBackgroundWidth, kLineHeight * static_cast<float>(lineCount_), 0, 0);
}

bool SoundDebugDisplay::Run(float timeStep) {
    ClearLines();
    // A zero step leaves the display empty and postpones a switch to page 0. It also keeps a zero
    // divisor away from ShowEngine, which divides by timeStep.
    if (timeStep == 0.0f) return true;
    switch (page_) {
        case 0:
            // SetPage tests IsRunning, so stopping here is what lets a later non-zero page start
            // the stepping again.
            if (IsRunning()) Stop();
            ClearLines();
            group_.SetVisible(false);
            break;
        case 1:
        case 2:
        case 5: ShowVoices(page_); break;
        case 3: ShowEngine(timeStep); break;
        case 4: ShowMusic(); break;
        case 6: ShowVoiceChat(); break;
        case 8: ShowSpace(); break;
        // A number without a case, such as 7 or 255, leaves no lines and a background of zero
        // height.
        default: break;
    }
    return true;
}

void SoundDebugDisplay::ShowVoices(int page) {
    const Snd::Bus* selected = nullptr;
    if (page == 5) {
        selected = Snd::FindBus(selectedBus_);
        // An unknown bus resets the stored settings as well as this display, so the next display
        // does not open on page 5 again; the group itself is hidden by the following Run.
        if (selected == nullptr) {
            selectedBus_ = s_settings.selectedBus = 0;
            page_ = s_settings.page = 0;
            return;
        }
    }
    AddLine("%s", kVoiceHeader);
    // Voice handles count from 1, hence the inclusive upper bound.
    for (int h = 1; h <= Snd::kVoiceCount; ++h) {
        Snd::Voice& v = *Snd::VoiceFromHandle(static_cast<uint16_t>(h));
        if (!v.IsActive() || !v.IsPositional()) continue;
        if (page == 1 && busFilter_ != 0 && BusHashOf(v) != busFilter_) continue;
        if (page == 2 && !v.IsDisplayed()) continue;
        // Compares the bus itself and not its hash, so a voice without a bus is left out here even
        // when the master bus is selected.
        if (page == 5 && v.GetBusLink().GetBus() != selected) continue;
        // The properties that properties_ points to take precedence; properties_3d_ is shown only
        // when that pointer is null.
        const Snd::Source3D::Properties& p = v.properties_ != nullptr ? *v.properties_ : v.properties_3d_;
        const uint32_t name = v.GetDefinition() != nullptr ? v.GetDefinition()->nameHash : 0;
        AddLine("0x%08x, %.02f, %.02f, %.02f, 0x%08x, %.02f, %.02f, %.02f", name,
                static_cast<double>(v.GetCachedPriority()), static_cast<double>(v.distance_),
                static_cast<double>(v.DistanceGain()), v.GetPosition(), static_cast<double>(p.minDistance),
                static_cast<double>(p.maxDistance), static_cast<double>(p.rollOff));
    }
}

void SoundDebugDisplay::ShowEngine(float timeStep) {
    const GameObject* object = GetChaseCameraObject(0);
    if (object == nullptr) {
        // Forgetting the object means the first step after a gap has no earlier speed to compare
        // with.
        lastObject_ = nullptr;
        return;
    }
    const float speed = D3DXVec3Length(&object->GetVelocity());
    float acceleration = 0.0f;
    AddLine("Speed %03.03f", static_cast<double>(speed));
    // lastObject_ is compared and never dereferenced, so the object of the previous step need not
    // exist any more. A change of object skips the acceleration, as the two speeds would belong to
    // different objects.
    if (object == lastObject_) {
        // Going from speed 10 to 12 in a step of 0.5 gives 4.
        acceleration = (speed - lastSpeed_) / timeStep;
        AddLine("Acceleration %03.03f", static_cast<double>(acceleration));
    }
    lastObject_ = object;
    lastSpeed_ = speed;
    VehicleEngineDebugInputs in;
    if (!GetVehicleEngineDebugInputs(object, &in)) return;
    // footStates packs three flags for each foot, one in each of its low three bytes: foot 2 uses
    // bits 2, 10 and 18.
    for (int foot = 0; foot < in.footCount; ++foot)
        AddLine("FH %d %d %d %03.03f", static_cast<int>((in.footStates >> foot) & 1u),
                static_cast<int>((in.footStates >> (foot + 8)) & 1u), static_cast<int>((in.footStates >> (foot + 16)) & 1u),
                static_cast<double>(in.footValues[foot]));
    if (in.hasEngineSpeed) {
        // A maximum of 0 is replaced by 1 to avoid dividing by zero, and the ratio is then the
        // plain acceleration.
        const float max = in.maxAcceleration != 0.0f ? in.maxAcceleration : 1.0f;
        AddLine("Engine speed %03.03f", static_cast<double>(in.speed));
        AddLine("Acceleration ratio %03.03f", static_cast<double>(acceleration / max));
    }
    if (in.hasHeight) AddLine("Height %03.03f", static_cast<double>(1.0f - in.height));
}

void SoundDebugDisplay::ShowMusic() {
    AddLine("Active  , Cur. PS, Des. PS, Pos., Inact., Play, Pri.");
    MusicTrackView tracks[kLines];
    const int count = GetActiveMusicTracks(tracks, kLines);
    for (int i = 0; i < count; ++i) {
        const MusicTrackView& t = tracks[i];
        // Both remaining times stop at 0: a replayDelay of 30 with a timeSinceStop of 12 shows 18,
        // and with 45 it shows 0.
        AddLine("0x%08x, %s, %s, 0x%08x, %02.02f, %02.02f, %02.02f", t.nameHash, MusicStateName(t.state),
                MusicStateName(t.request), t.resumePosition,
                static_cast<double>(std::max(t.replayDelay - t.timeSinceStop, 0.0f)),
                static_cast<double>(std::max(t.minPlayTime - t.elapsed, 0.0f)), static_cast<double>(t.sortKey));
    }
}

void SoundDebugDisplay::ShowVoiceChat() {
    VoiceChatDebugView chat;
    GetVoiceChatDebugView(&chat);
    // The counts are limited before they index the view's arrays; a negative count becomes 0 and
    // its loop is skipped.
    const int headsets = std::clamp(chat.headsetCount, 0, VoiceChatDebugView::kMaxHeadsets);
    const int outs = std::clamp(chat.outCount, 0, VoiceChatDebugView::kMaxTalkers);
    const int ins = std::clamp(chat.inCount, 0, VoiceChatDebugView::kMaxTalkers);
    for (int i = 0; i < headsets; ++i) AddLine("Headset %d (player id=%d)\n", i, chat.headsetPlayerIds[i]);
    float total = 0.0f;
    for (int i = 0; i < outs; ++i) {
        const VoiceChatOutTalkerView& t = chat.out[i];
        AddLine("out %2d, dsc %04d, dst %04.02f, tsc %04d, tst %04.02f, drp %3d, kps %02.02f : %02.02f\n", t.id, t.dsc,
                static_cast<double>(t.dst), t.tsc, static_cast<double>(t.tst), t.drp, static_cast<double>(t.kps),
                static_cast<double>(t.kpsLast));
        // Adds up the second number of each kps pair, not the first.
        total += t.kpsLast;
    }
    if (outs > 0) AddLine("total out %2.02f\n", static_cast<double>(total));
    for (int i = 0; i < ins; ++i) {
        const VoiceChatInTalkerView& t = chat.in[i];
        AddLine("in  %2d, bfd %2d:%2d, %s, %s, ltc %04.02f, sfq %04.02f, sct %2d, seq %2d %s %s, dec %2d\n", t.id,
                t.buffered, t.bufferCapacity, t.active ? "act" : "dis", t.starved ? "stv" : "ok ",
                static_cast<double>(t.ltc), static_cast<double>(t.sfq), t.sct, t.seq,
                TalkerStateName(t.sendState, "sp", "se", "sd"), TalkerStateName(t.receiveState, "rp", "re", "rd"), t.dec);
    }
    if (outs == 0) AddLine("No other players connected\n");
    AddLine("capture: src %s, agc %s, vad %s, enc %s", PlayStateName(chat.captureState), PlayStateName(chat.gainState),
            PlayStateName(chat.activityState), PlayStateName(chat.encoderState));
    AddLine("render : mix %s, aux %s %s %2d:%2d\n", PlayStateName(chat.mixState), PlayStateName(chat.auxState),
            PlayStateName(chat.auxInputState), chat.auxQueued, chat.auxCapacity);
}

void SoundDebugDisplay::ShowSpace() {
    const Snd::Listener& listener = Snd::g_listeners[0];
    const Snd::Space* space = listener.space_;
    // Only the first listener is examined; while it is disabled or has no space, the page stays
    // empty.
    if (!listener.IsEnabled() || space == nullptr) return;
    using V = Snd::SourceI3DL2;
    AddLine("Space\n");
    AddLine("Name : 0x%08x %s\n", space->name_hash_, space == Snd::GetDefaultSpace() ? "Default" : "");
    AddLine("DirectGain : %f\n", static_cast<double>(space->Get(V::kDirectGain)));
    AddLine("DirectHFGain : %f\n", static_cast<double>(space->Get(V::kDirectHFGain)));
    AddLine("ObstructionHFGain : %f\n", static_cast<double>(space->Get(V::kObstructionHFGain)));
    AddLine("ObstructionLFRatio : %f\n", static_cast<double>(space->Get(V::kObstructionLFRatio)));
    AddLine("OcclusionHFGain : %f\n", static_cast<double>(space->Get(V::kOcclusionHFGain)));
    AddLine("OcclusionLFRatio : %f\n", static_cast<double>(space->Get(V::kOcclusionLFRatio)));
    AddLine("Priority : %f\n", static_cast<double>(space->priority_));
    AddLine("RoomGain : %f\n", static_cast<double>(space->Get(V::kRoomGain)));
    AddLine("RoomHFGain : %f\n", static_cast<double>(space->Get(V::kRoomHFGain)));
    AddLine("RoomRollOff : %f\n", static_cast<double>(space->Get(V::kRoomRollOff)));
    // A space without an environment shows the preset as 0x00000000.
    AddLine("ReverbPreset : 0x%08x\n", space->environment_ != nullptr ? space->environment_->nameHash : 0u);
}

void CreateSoundDebugDisplay() {
    // The old display goes first, so its group has left the screen before the new one adds its
    // own.
    delete s_display;
    s_display = new SoundDebugDisplay();
    // Started even when page 0 is stored; the first Run with a non-zero step then stops it again.
    s_display->Start(0, 2);
}

void DeleteSoundDebugDisplay() {
    SoundDebugDisplay* display = s_display;
    // Cleared before the delete, so Instance already returns null while the destructor runs.
    s_display = nullptr;
    delete display;
}

void SetupSoundDebugDisplay() {
    if (s_display != nullptr) s_display->Setup();
}
