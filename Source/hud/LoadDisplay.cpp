/*
 * Draws the loading screen and reads the files that describe it. One display object stands behind
 * the static calls, which do nothing while it does not exist. ShowNow resets the settings, works
 * out the name keys, reads the load files and lays the groups out, in that order, since the keys
 * select which settings apply and the settings feed the layout. UpdateNow then redraws at a
 * limited rate, and HideNow draws a last frame and deletes the listed textures. The shuffle bags,
 * the clock and the owned texture names are kept outside the object and outlast it.
 */
#include "Source/hud/LoadDisplay.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderChunkReaders.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/TextureReader.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/scene/InterfaceLightSet.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RenderFrame.h"
#include "Source/core/AddOnServices.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/MissionSession.h"
#include "Source/control/CameraManager.h"
#include "Source/effects/HDREffect.h"
#include "Source/effects/OvEffect.h"
#include "Source/effects/ScreenTransition.h"
#include "Source/shell/ShellServices.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PlatformInfo.h"
#include "base/SinCosTable.h"
#include "platform/win32/Win32.h"

namespace {

LoadDisplay* s_display = nullptr;
// The heap that was current when the display was created, -1 without one. UpdateNow selects it
// while it draws.
int s_displayHeap = -1;
// Time in seconds of the last drawn frame, or of the first update after a Show. UpdateNow measures
// its step from here.
double s_lastDraw = 0.0;
double (*s_clock)() = nullptr;
LoadShuffleBag s_hintBag(static_cast<uint32_t>(std::time(nullptr)));
// Multiplied so that the two bags, seeded from the same clock, do not start from the same number.
LoadShuffleBag s_variantBag(static_cast<uint32_t>(std::time(nullptr)) * 2654435761u);
bool s_discardHookAdded = false;
// Names of the textures the load files brought (released at every Hide).
uint32_t s_ownedNames[LoadDisplay::kMaxTextures] = {};
int s_ownedCount = 0;

constexpr char kLoadFile[] = "Load\\load.lvl";
constexpr uint32_t kIdentityTexture = HashName("white");
constexpr uint32_t kLoadingKey = HashName("common.loading");

// Records of the general scope.
constexpr uint32_t kFillTime = 0x31A6BC76u;
constexpr uint32_t kEmblemSpin = 0x26455A06u;
constexpr uint32_t kIndicatorTexture = 0x0925227Bu;
constexpr uint32_t kSegmentGap = 0x4D649461u;
constexpr uint32_t kLightColour = 0x664A1F44u;
constexpr uint32_t kIndicatorColour = 0x533F1E37u;
constexpr uint32_t kHintInterval = 0x55C13372u;
constexpr uint32_t kAmbientColour = 0x627EBB4Au;
constexpr uint32_t kSegmentWidth = 0xC53B850Cu;
constexpr uint32_t kBackground = 0x93C0F4F7u;
constexpr uint32_t kHintBorder = 0x6C30ED87u;
constexpr uint32_t kSegmentHeight = 0x836CA5FBu;
constexpr uint32_t kDimLevel = 0x904A07EDu;
constexpr uint32_t kVariantFile = 0x97D04FA8u;
constexpr uint32_t kCycleColours = 0xA6FB2870u;
constexpr uint32_t kCycleColour = 0x3D7E6258u;
constexpr uint32_t kCycleRate = 0xDFE9346Cu;
constexpr uint32_t kHints = 0xC5AD880Fu;
constexpr uint32_t kHintColour = 0xD1EB1B5Au;
constexpr uint32_t kEmblemModel = 0xD6C2B5F9u;
constexpr uint32_t kLightDirection = 0xE1907CF6u;
constexpr uint32_t kSegmentCount = 0xEE4CCFC3u;
// Records of a map scope.
constexpr uint32_t kBriefingMode = 0x001DE6B9u;
constexpr uint32_t kBriefingTitle = 0xD169EAF8u;

double Now() {
    // A clock set through SetClockForTests replaces the performance counter altogether.
    if (s_clock != nullptr) return s_clock();
    LARGE_INTEGER counter{}, frequency{};
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart > 0 ? static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart)
                                  : 0.0;
}

// Nothing is drawn in the platform's modes 1 and 2 or with the headless renderer.
bool Drawless() {
    // ShowNow, UpdateNow and HideNow all ask this, as does the constructor, so in such a mode no
    // texts are set up and no files are read.
    const uint32_t mode = GetPlatformInfo(0)->mode;
    return mode == 1 || mode == 2 || IsRenderDeviceHeadless();
}

// Value n as a finite float, or false.
bool FiniteValue(const PropertyRecord& r, uint32_t n, float* out) {
    if (n >= r.valueCount || r.IsTextValue(n)) return false;
    const float v = r.GetFloat(n);
    // Infinity and NaN are refused here, so the settings and the conversions to integers further
    // on see finite numbers only. On failure the output keeps its value, which lets callers leave
    // a default in place.
    if (!std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Clamps, then drops the fraction: -4 gives 0, 300 gives 255 and 127.9 gives 127. The value must
// not be NaN, which would slip past both comparisons into an undefined conversion.
uint32_t ColourByte(float v) { return static_cast<uint32_t>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v); }

// Values 0..2 (and 3 when `withAlpha` and present) as 0xAARRGGBB; false when a channel is missing or not finite.
bool ReadColour(const PropertyRecord& r, bool withAlpha, uint32_t* out) {
    // Alpha starts at 255, so three values make an opaque colour: 200, 100, 0 becomes 0xFFC86400.
    // The output is written only once every channel has been read.
    float c[4] = {0.0f, 0.0f, 0.0f, 255.0f};
    for (uint32_t i = 0; i < 3; ++i)
        if (!FiniteValue(r, i, &c[i])) return false;
    if (withAlpha && r.valueCount > 3 && !FiniteValue(r, 3, &c[3])) return false;
    *out = ColourByte(c[3]) << 24 | ColourByte(c[0]) << 16 | ColourByte(c[1]) << 8 | ColourByte(c[2]);
    return true;
}

uint32_t TextHash(const PropertyRecord& r) {
    // A record without text gives 0, which the users of the result treat as "none".
    const char* t = r.GetText(0);
    return t != nullptr ? HashName(t) : 0;
}

uint32_t BlendColour(uint32_t a, uint32_t b, float f) {
    uint32_t out = 0;
    // Blends each of the four bytes on its own, alpha included: a channel going from 0 to 200
    // stands at 50 for f = 0.25.
    for (int shift = 0; shift < 32; shift += 8) {
        const float x = static_cast<float>((a >> shift) & 0xFFu), y = static_cast<float>((b >> shift) & 0xFFu);
        out |= ColourByte(x + (y - x) * f) << shift;
    }
    return out;
}

Vector4 ColourVector(uint32_t c) {
    // Reorders 0xAARRGGBB to red, green, blue, alpha in 0..1; a byte of 200 becomes about 0.784.
    return Vector4(static_cast<float>((c >> 16) & 0xFFu) / 255.0f, static_cast<float>((c >> 8) & 0xFFu) / 255.0f,
                   static_cast<float>(c & 0xFFu) / 255.0f, static_cast<float>(c >> 24) / 255.0f);
}

void SetLocalizedText(RedTextElement& text, uint32_t key) {
    // Key 0 or a key without a translation empties the text, so nothing from an earlier Show stays
    // on screen.
    const char16_t* t = key != 0 ? Localize(key, true) : nullptr;
    text.SetText(t != nullptr ? t : u"", false);
}

// Forgets a display that lived in a heap being discarded.
void OnLevelDiscard(const void* begin, const void* end) {
    // Only the pointer is dropped. The destructor is not run, as the object's memory goes with the
    // heap being discarded; a later delete through s_display would touch memory that is gone.
    if (s_display != nullptr && LiesInSpan(s_display, begin, end)) {
        s_display = nullptr;
        s_displayHeap = -1;
    }
}

}  // namespace

bool LoadDisplay::Exists() { return s_display != nullptr; }
bool LoadDisplay::IsShown() { return s_display != nullptr && s_display->shown_; }
LoadDisplay* LoadDisplay::Get() { return s_display; }
void LoadDisplay::Create() { CreateLoadDisplay(); }

void LoadDisplay::Show() {
    if (s_display != nullptr) s_display->ShowNow();
}
void LoadDisplay::Hide() {
    if (s_display != nullptr) s_display->HideNow();
}
void LoadDisplay::Update() {
    if (s_display != nullptr) s_display->UpdateNow();
}

void LoadDisplay::SetClockForTests(double (*now)()) { s_clock = now; }

void CreateLoadDisplay() {
    // The flag takes the result of the call, so a failed registration is tried again at the next
    // creation and a successful one is not repeated.
    if (!s_discardHookAdded) s_discardHookAdded = MemHeapAddLevelDiscardHook(&OnLevelDiscard);
    // There is at most one display, so an existing one goes first. Pointers obtained from Get()
    // before this call are no longer valid.
    DestroyLoadDisplay();
    s_displayHeap = MemHeapGetCurrent();
    s_display = new LoadDisplay();
}

void DestroyLoadDisplay() {
    delete s_display;
    s_display = nullptr;
    s_displayHeap = -1;
}

int LoadDisplay::GetSideEmblemIndex(uint32_t sideHash) {
    // The index selects one of the four emblem elements. -1 stands for an unknown side, and both
    // Layout and the emblem record skip it.
    switch (sideHash) {
    case HashName("oru"): return 0;
    case HashName("arv"): return 1;
    case HashName("tav"): return 2;
    case HashName("ulm"): return 3;
    default: return -1;
    }
}

void LoadDisplay::SetupTextDefaults(RedTextElement& text) {
    text.SetVisible(true);
    text.SetFontByHash(HashName("gamefont_small"));
    text.SetTextScale(1.0f, 1.0f);
    text.SetIntercharacterSpacing(0);
    text.SetColor(0xFFC8C8FFu);
    text.SetJustify(0, 0);
    text.SetStyle(0);
    text.SetPositionXY(0.0f, 0.0f);
}

// Copies the screen's size and viewport into root_. The text boxes and the layout are computed
// from root_, so this has to come before them.
void LoadDisplay::TakeScreenSize() {
    const RedInterface& screen = RedInterface::Screen();
    float w, h, x, y;
    screen.GetViewport(&w, &h, &x, &y);
    root_.SetScreenSize(screen.Width(), screen.Height());
    root_.SetViewport(w, h, x, y);
}

LoadDisplay::LoadDisplay() {
    indicatorTexture_ = kIdentityTexture;
    // Without drawing, the groups stay empty and only the indicator texture has a value.
    if (Drawless()) return;
    // Has to precede SetupHintBox and SetupBriefing, which take fractions of the root's width and
    // height.
    TakeScreenSize();
    SetupTextDefaults(loadingText_);
    loadingText_.SetFontByHash(HashName("gamefont_large"));
    loadingText_.SetJustify(0, 1);
    SetLocalizedText(loadingText_, kLoadingKey);
    loadingGroup_.AddChild(&loadingText_);
    SetupTextDefaults(mapNameText_);
    mapNameText_.SetColor(0xFFC8C8C8u);
    mapNameText_.SetFontByHash(HashName("gamefont_large"));
    mapNameText_.SetJustify(0, 0);
    mapNameGroup_.AddChild(&mapNameText_);
    SetupTextDefaults(modeNameText_);
    modeNameText_.SetColor(0xFFC8C8C8u);
    modeNameText_.SetFontByHash(HashName("gamefont_large"));
    modeNameText_.SetJustify(1, 0);
    modeNameGroup_.AddChild(&modeNameText_);
    for (Red3DModelElement& e : emblems_) {
        e.SetVisible(false);
        e.SetColor(0xFFFFFFFFu);
        e.SetDepth(0.2f);
        e.SetScale(1.0f);
        e.SetPositionXY(0.0f, 0.0f);
        // Each emblem gets its own transform; Layout then moves it sideways and gives it its spin.
        e.SetOwnTransform(true);
    }
    loadingGroup_.AddChild(&indicator_);
    SetupHintBox();
    SetupBriefing();
}

LoadDisplay::~LoadDisplay() {
    // The groups leave the root before their children go.
    root_.RemoveAll();
    delete camera_;
}

void LoadDisplay::SetupHintBox() {
    SetupTextDefaults(hintText_);
    // Both sizes are fractions of the screen, cut to whole pixels. Layout moves the hint group but
    // does not compute this box again.
    hintText_.SetTextBox(static_cast<int>(0.525f * static_cast<float>(root_.Width())),
                         static_cast<int>(0.64f * static_cast<float>(root_.Height())));
    hintText_.SetTextBreak(1);
    hintGroup_.AddChild(&hintBorder_);
    hintGroup_.AddChild(&hintText_);
}

void LoadDisplay::SetupBriefing() {
    const float w = static_cast<float>(root_.Width()), h = static_cast<float>(root_.Height());
    SetupTextDefaults(briefingTitle_);
    briefingTitle_.SetJustify(2, 2);
    briefingTitle_.SetFontByHash(HashName("gamefont_large"));
    briefingTitle_.SetPositionXY(0.637f * w, 0.245f * h);
    briefingTitle_.SetColor(0xFFC8C8C8u);
    SetupTextDefaults(briefingText_);
    briefingText_.SetFontByHash(HashName("gamefont_medium"));
    briefingText_.SetPositionXY(0.41f * w, 0.34f * h);
    briefingText_.SetColor(0xFFC8C8C8u);
    briefingText_.SetTextBox(static_cast<int>(0.515f * w), static_cast<int>(0.6f * h));
    briefingText_.SetTextBreak(1);
    briefingGroup_.AddChild(&briefingTitle_);
    briefingGroup_.AddChild(&briefingText_);
}

// Puts back the defaults before each Show, so values read for one map do not carry over to the
// next. It has to run before LoadAssets, whose records overwrite only what the files name.
void LoadDisplay::ResetSettings() {
    time_ = 0.0f;
    emblemSpin_ = 0.6f;
    cycleRate_ = 1.0f;
    cycleColourCount_ = 0;
    // All entries are set to white, so CycleColourAt yields white when the files list no colours.
    for (uint32_t& c : cycleColours_) c = 0xFFFFFFFFu;
    // The largest float: unless a file sets an interval, the countdown does not run out and the
    // first hint stays up.
    hintInterval_ = 3.4028235e38f;
    s_hintBag.Reset();
    s_variantBag.Reset();
    indicatorColour_ = 0xFFC8C8C8u;
    indicatorTexture_ = kIdentityTexture;
    indicatorFillTime_ = 10.0f;
    segmentHeight_ = 10.0f;
    segmentWidth_ = 5.0f;
    segmentGap_ = 5.0f;
    segmentCount_ = 20;
    dimLevel_ = 0.5f;
    variantFile_[0] = 0;
    backgroundTexture_ = 0;
    briefingMode_ = false;
    briefingTitleKey_ = 0;
    variantsAdded_ = 0;
}

// Derives the keys that ReadSettings compares scope names with and the text keys that Layout
// shows. In the shell there is no mission, so a fixed screen key takes the place of both names.
void LoadDisplay::ChooseNames() {
    if (IsShellStateCurrent()) {
        mapKey_ = kShellScreenKey;
        // In a training mission the plain shell key stays. Otherwise the metagame flag is asked
        // before the campaign flag, and each has separate keys for a saved and a new game.
        if (!IsInTrainingMission()) {
            if (GetMetagameRulesFlag())
                mapKey_ = HasSavedMetagameState() ? kMetagameKey : kMetagameNewKey;
            else if (GetCampaignFlag())
                mapKey_ = HasSavedMetagameState() ? kCampaignKey : kCampaignNewKey;
        }
        missionKey_ = mapKey_;
        emblemA_ = emblemB_ = -1;
        missionName_[0] = mapName_[0] = 0;
        briefingTitleKey_ = 0;
        return;
    }
    // A null name becomes the empty string, so the steps below always work on terminated text.
    const char* mission = ::GetMissionName();
    std::snprintf(missionName_, sizeof missionName_, "%s", mission != nullptr ? mission : "");
    std::snprintf(mapName_, sizeof mapName_, "%s", missionName_);
    missionKey_ = HashName(missionName_);
    char mode[kNameCapacity] = {};
    // The first underscore divides map and mode: "abc1c_con" leaves "abc1c" in mapName_ and "con"
    // in mode, and the step below shortens the map to "abc1". missionName_ keeps the whole name,
    // so a scope can be meant for the map in every mode or for one mission alone. Without an
    // underscore the mode is empty.
    if (char* cut = std::strchr(mapName_, '_')) {
        std::snprintf(mode, sizeof mode, "%s", cut + 1);
        *cut = 0;
    }
    // The last character is the era letter.
    const size_t length = std::strlen(mapName_);
    // A name of a single character is left alone, as cutting it would leave nothing to look up.
    if (length >= 2) mapName_[length - 1] = 0;
    mapKey_ = HashName(mapName_);
    char key[160];
    // Under the metagame rules, maps that begin with "spa" take their title from the current
    // world, so the key ends in that world's name instead of the map's.
    if (GetMetagameRulesFlag() && std::strncmp(mapName_, "spa", 3) == 0) {
        char world[4] = {};
        GetMissionSetupWorld(world);
        std::snprintf(key, sizeof key, "mapname.name.spa_%s", world);
    } else {
        std::snprintf(key, sizeof key, "mapname.name.%s", mapName_);
    }
    mapNameKey_ = HashName(key);
    // The mode "eli" shares the title of "ass"; every other mode uses its own suffix, so "con"
    // gives "modename.name.con".
    std::snprintf(key, sizeof key, "modename.name.%s", std::strcmp(mode, "eli") == 0 ? "ass" : mode);
    modeNameKey_ = HashName(key);
    uint32_t team1 = 0, team2 = 0;
    // Both start at -1, so no emblem is added when the team names cannot be had.
    emblemA_ = emblemB_ = -1;
    if (MissionList::GetTeamNames(&team1, &team2)) {
        emblemA_ = GetSideEmblemIndex(team1);
        emblemB_ = GetSideEmblemIndex(team2);
    }
}

// Adds the hints "prefix.1", "prefix.2" and so on to the bag and stops at the first number without
// a translation: with 1, 2 and 4 present, only 1 and 2 are added. Hints have to be numbered from 1
// without gaps.
void LoadDisplay::AddHintLines(const char* prefix) {
    if (prefix == nullptr) return;
    char key[256];
    for (int n = 1; n <= kMaxHintsPerPrefix; ++n) {
        // snprintf returns the length it needed, so a key that would be cut is noticed here
        // instead of being hashed in its short form.
        if (std::snprintf(key, sizeof key, "%s.%d", prefix, n) >= static_cast<int>(sizeof key)) return;
        const uint32_t hash = HashName(key);
        if (Localize(hash, true) == nullptr) return;
        s_hintBag.Add(0, hash);
    }
}

void LoadDisplay::ClearHintBag() { s_hintBag.Clear(); }

// Applies the records of the general scope to the settings. Records may come in any order; a later
// one replaces an earlier one, except for cycle colours and hints, which add up. A value that is
// missing or not finite leaves the setting as it was.
void LoadDisplay::ReadGeneralSettings(ChunkCursor& scope) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.PeekTag() == ChunkTag("SCOP")) {
            // A nested scope that no record claimed is stepped over, otherwise it would be read as
            // a property.
            scope.SkipChild();
            continue;
        }
        if (scope.ReadProperty(r) == nullptr) return;
        float v = 0.0f;
        switch (r.nameHash) {
        case kFillTime:
            if (FiniteValue(r, 0, &v)) indicatorFillTime_ = v;
            break;
        case kEmblemSpin:
            if (FiniteValue(r, 0, &v)) emblemSpin_ = v;
            break;
        case kIndicatorTexture: indicatorTexture_ = TextHash(r); break;
        case kSegmentGap:
            if (FiniteValue(r, 0, &v)) segmentGap_ = v;
            break;
        case kLightColour: ReadColour(r, false, &lightColour_); break;
        case kIndicatorColour: ReadColour(r, true, &indicatorColour_); break;
        case kHintInterval:
            if (FiniteValue(r, 0, &v)) hintInterval_ = v;
            break;
        case kAmbientColour: ReadColour(r, false, &ambientColour_); break;
        case kSegmentWidth:
            if (FiniteValue(r, 0, &v)) segmentWidth_ = v;
            break;
        case kBackground: backgroundTexture_ = TextHash(r); break;
        case kHintBorder: {
            float bx = 0.0f, by = 0.0f;
            // The border widths are values 1 and 2, behind the texture name. If either is missing,
            // the whole record is dropped and the old border stays.
            if (!FiniteValue(r, 1, &bx) || !FiniteValue(r, 2, &by)) break;
            const uint32_t texture = TextHash(r);
            hintBorder_.SetTexture(texture);
            borderX_ = bx;
            borderY_ = by;
            const RedTexture* t = RedTexture::Find(texture);
            // The border's share of the texture: 16 units on a texture 64 wide give 0.25. The
            // texture is looked up at this moment, so its chunk has to come before the settings
            // for the division to be used; until then a quarter is assumed.
            const float u = t != nullptr && t->width > 0 ? bx / static_cast<float>(t->width) : 0.25f;
            const float w = t != nullptr && t->height > 0 ? by / static_cast<float>(t->height) : 0.25f;
            hintBorder_.SetTexCoords(0.0f, 0.0f, 1.0f, 1.0f, u, w, 0);
            break;
        }
        case kSegmentHeight:
            if (FiniteValue(r, 0, &v)) segmentHeight_ = v;
            break;
        case kDimLevel:
            if (FiniteValue(r, 0, &v)) dimLevel_ = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
            break;
        case kVariantFile:
            // A name too long for the buffer is ignored rather than cut, as a cut name would point
            // to another file.
            if (const char* t = r.GetText(0); t != nullptr && std::strlen(t) < kNameCapacity)
                std::snprintf(variantFile_, sizeof variantFile_, "%s", t);
            break;
        case kCycleColours: {
            ChunkCursor colours;
            // The colours sit in the scope right behind this record. If something else follows, it
            // is left in place for the outer loop.
            if (!scope.HasMore() || scope.PeekTag() != ChunkTag("SCOP") || !scope.EnterScope(colours)) break;
            PropertyRecord c;
            while (colours.HasMore()) {
                if (colours.PeekTag() == ChunkTag("SCOP")) {
                    colours.SkipChild();
                    continue;
                }
                if (colours.ReadProperty(c) == nullptr) break;
                uint32_t colour = 0;
                // The count is tested before the colour is read, so colours beyond
                // kMaxCycleColours are dropped and cannot run over the table.
                if (c.nameHash == kCycleColour && cycleColourCount_ < kMaxCycleColours && ReadColour(c, true, &colour))
                    cycleColours_[cycleColourCount_++] = colour;
            }
            break;
        }
        case kCycleRate:
            if (FiniteValue(r, 0, &v)) cycleRate_ = v;
            break;
        case kHints: AddHintLines(r.GetText(0)); break;
        case kHintColour: {
            uint32_t colour = 0;
            if (ReadColour(r, true, &colour)) hintText_.SetColor(colour);
            break;
        }
        case kEmblemModel: {
            const int side = GetSideEmblemIndex(TextHash(r));
            const char* model = r.GetText(1);
            // The side comes from the text in value 0 and the model name from value 1; an unknown
            // side or a missing name changes nothing.
            if (side >= 0 && model != nullptr) emblems_[side].SetModelByName(model);
            break;
        }
        case kLightDirection: {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            if (!FiniteValue(r, 0, &x) || !FiniteValue(r, 1, &y) || !FiniteValue(r, 2, &z)) break;
            const float length = std::sqrt(x * x + y * y + z * z);
            // Stored with length 1: (0, 3, 4) becomes (0, 0.6, 0.8). A zero vector has no
            // direction and an overflowing length cannot be divided by, so both keep the previous
            // direction.
            if (length > 0.0f && std::isfinite(length)) lightDirection_ = Vector3(x / length, y / length, z / length);
            break;
        }
        case kSegmentCount:
            if (FiniteValue(r, 0, &v))
                segmentCount_ = v < 0.0f ? 0 : v > ProgressIndicator::kMaxSegments ? ProgressIndicator::kMaxSegments
                                                                                   : static_cast<int32_t>(v);
            break;
        default: break;
        }
    }
}

// Overrides a few of the general settings for one map or mission. The scopes are applied in file
// order, so a general scope placed behind this one would overwrite the shared values again.
void LoadDisplay::ReadMapSettings(ChunkCursor& scope) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.PeekTag() == ChunkTag("SCOP")) {
            scope.SkipChild();
            continue;
        }
        if (scope.ReadProperty(r) == nullptr) return;
        float v = 0.0f;
        switch (r.nameHash) {
        case kBackground: backgroundTexture_ = TextHash(r); break;
        case kBriefingMode:
            // The value is clamped and cut first, so anything from 1 up to but not including 2
            // turns the briefing on; 0 and 2 turn it off.
            if (FiniteValue(r, 0, &v)) briefingMode_ = ColourByte(v) == 1;
            break;
        case kFillTime:
            if (FiniteValue(r, 0, &v)) indicatorFillTime_ = v;
            break;
        case kHintInterval:
            if (FiniteValue(r, 0, &v)) hintInterval_ = v;
            break;
        case kVariantFile:
            if (const char* t = r.GetText(0); t != nullptr && std::strlen(t) < kNameCapacity)
                std::snprintf(variantFile_, sizeof variantFile_, "%s", t);
            break;
        case kHints:
            // The map's hints replace those gathered so far instead of joining them. With two such
            // records in a scope, only the lines of the last one remain.
            ClearHintBag();
            AddHintLines(r.GetText(0));
            break;
        case kBriefingTitle: briefingTitleKey_ = TextHash(r); break;
        default: break;
        }
    }
}

// Walks the top level, where a record names a scope and the scope itself follows as the next
// child. General scopes are always read; world and map scopes only when their name matches a key
// from ChooseNames, which must have run before.
void LoadDisplay::ReadSettings(FileChunk& chunk) {
    ChunkCursor top(0, chunk);
    PropertyRecord r;
    while (top.HasMore()) {
        if (top.PeekTag() == ChunkTag("SCOP")) {
            top.SkipChild();
            continue;
        }
        if (top.ReadProperty(r) == nullptr) return;
        const bool general = r.nameHash == kGeneralScope;
        bool map = false;
        if (r.nameHash == kWorldScope || r.nameHash == kMapScope) {
            const uint32_t name = TextHash(r);
            // Hash 0 means the record had no text; without this test it could match a key that is
            // itself 0.
            map = name != 0 && (name == mapKey_ || name == missionKey_);
        }
        // A record with no scope behind it is passed over, and whatever follows is read as the
        // next item.
        if (!top.HasMore() || top.PeekTag() != ChunkTag("SCOP")) continue;
        if (!general && !map) {
            top.SkipChild();
            continue;
        }
        ChunkCursor scope;
        if (!top.EnterScope(scope)) return;
        if (general)
            ReadGeneralSettings(scope);
        else
            ReadMapSettings(scope);
    }
}

void LoadDisplay::ReadChunk(FileChunk& chunk) {
    switch (chunk.Tag()) {
    case ChunkTag("tex_"): {
        if (textureCount_ >= kMaxTextures) {
            SK_LOG(LOG_WARNING, "loading screen: more than %d textures; the rest are not read", kMaxTextures);
            return;
        }
        // Only a texture new to the table, or one these files brought before,
        // is listed (and released at Hide): a name the level already holds stays.
        const uint32_t before = RedTexture::TableCount();
        RedTexture* t = LoadTextureChunk(chunk);
        if (t == nullptr) return;
        // A grown table means the name was new. A name brought by an earlier Show counts as owned
        // even if the table did not grow, so it is released again. Any other texture was there
        // already and is left out of the list.
        bool owned = RedTexture::TableCount() != before;
        for (int i = 0; i < s_ownedCount && !owned; ++i) owned = s_ownedNames[i] == t->name;
        if (!owned) return;
        // The same texture may come twice, from the common file and from a variant; it is listed
        // once so that ReleaseAssets deletes its name once.
        for (int i = 0; i < textureCount_; ++i)
            if (textures_[i] == t) return;
        textures_[textureCount_++] = t;
        bool known = false;
        for (int i = 0; i < s_ownedCount && !known; ++i) known = s_ownedNames[i] == t->name;
        if (!known && s_ownedCount < kMaxTextures) s_ownedNames[s_ownedCount++] = t->name;
        return;
    }
    case ChunkTag("modl"):
        if (modelCount_ >= kMaxModels) return;
        if (RedModel* m = LoadModel(chunk)) models_[modelCount_++] = m;
        return;
    case ChunkTag("skel"):
        if (skeletonCount_ >= kMaxSkeletons) return;
        if (ModelSkeleton* s = LoadSkeleton(chunk)) skeletons_[skeletonCount_++] = s;
        return;
    case ChunkTag("load"): ReadSettings(chunk); return;
    default: return;
    }
}

// Reads the chunks directly under root. "lvl_" children hold variants: they are passed over unless
// `variants` is set, and then the first entry whose tag equals `variant` is read and the walk
// ends.
void LoadDisplay::ReadLoadFile(FileChunk& root, bool variants, uint32_t variant) {
    FileChunk child;
    while (root.HasMoreChildren()) {
        if (!root.NextChild(child)) return;
        if (child.Tag() != ChunkTag("lvl_")) {
            ReadChunk(child);
            continue;
        }
        if (!variants) continue;
        FileChunk entry;
        while (child.HasMoreChildren()) {
            if (!child.NextChild(entry)) return;
            if (entry.Tag() != variant) continue;
            // Called with variants off, so a "lvl_" chunk nested in the entry is passed over and
            // the recursion goes one level deep.
            ReadLoadFile(entry, false, 0);
            return;
        }
    }
}

// Picks one of the file's variants and reads it, in two walks: the first only puts the entry tags
// into the bag, the second reads the entry that was drawn. Returns the tag drawn, or 0 when the
// file does not open or nothing was drawn.
uint32_t LoadDisplay::LoadVariant(FileStream& stream, uint32_t fileHash) {
    FileChunk root;
    if (!root.Open(stream, variantFile_)) return 0;
    FileChunk child, entry;
    int listed = 0;
    while (root.HasMoreChildren() && root.NextChild(child)) {
        if (child.Tag() != ChunkTag("lvl_")) continue;
        while (child.HasMoreChildren() && child.NextChild(entry)) {
            // Ends only the inner loop. Later "lvl_" chunks are still visited, but the limit stops
            // them at their first entry.
            if (listed >= kMaxVariants) break;
            s_variantBag.Add(fileHash, entry.Tag());
            ++listed;
        }
    }
    variantsAdded_ = listed;
    const uint32_t v = s_variantBag.Draw();
    if (v == 0) return 0;
    // The listing walk has moved through the stream, so the position is set again and a new root
    // chunk opened for the reading walk.
    stream.Seek(0, 1);
    FileChunk again;
    if (!again.Open(stream, variantFile_)) return 0;
    ReadLoadFile(again, true, v);
    return v;
}

void LoadDisplay::LoadAssets() {
    // The lists start empty at each Show; the readers below append to them up to their limits.
    modelCount_ = textureCount_ = skeletonCount_ = 0;
    auto readFile = [this](const char* name, bool variant) {
        char path[260];
        if (!BuildScriptDataPath(name, path, sizeof path)) return 0u;
        FileStream stream;
        bool opened;
        {
            // The temporary heap is selected for the opening only and put back before any chunk is
            // read, so the textures and models are loaded with the caller's heap selected.
            const int previous = MemHeapGetTempHeap() >= 0 ? MemHeapSelect(MemHeapGetTempHeap()) : -1;
            opened = stream.Open(path, false, false, true, true);
            if (previous >= 0) MemHeapSelect(previous);
        }
        if (!opened) {
            // A missing file is no error: the defaults from ResetSettings stay and the screen
            // appears without its art.
            SK_LOG(LOG_VERBOSE, "loading screen: '%s' not found; plain screen", name);
            return 0u;
        }
        uint32_t answer = 0;
        if (variant) {
            answer = LoadVariant(stream, HashName(name));
        } else {
            FileChunk root;
            if (root.Open(stream, path)) ReadLoadFile(root, false, 0);
        }
        stream.Close();
        return answer;
    };
    readFile(kLoadFile, false);
    // Comes second because the common file's settings name the variant file. The tag drawn doubles
    // as the name hash of the background texture; if the variant cannot be read, the result 0
    // replaces any background set before and none is drawn.
    if (variantFile_[0] != 0) backgroundTexture_ = readFile(variantFile_, true);
}

// Arranges the groups from the settings and keys of this Show. It starts from an empty root and
// emblem group, so repeated calls do not add the same children again.
void LoadDisplay::Layout() {
    TakeScreenSize();
    const float aspect = root_.Width() > 0 ? static_cast<float>(root_.Height()) / static_cast<float>(root_.Width()) : 0.75f;
    root_.RemoveAll();
    briefingGroup_.SetAnchor(0.0f, 0.0f);
    // Screens wider than 4:3 use scaled space for the briefing: 1920 by 1080 gives 0.5625 and is
    // scaled, 1024 by 768 gives exactly 0.75 and is not.
    briefingGroup_.SetScreenFlags(aspect < 0.75f ? RedScreenGroupElement::kScaledSpace : 0);
    hintGroup_.SetAnchor(0.35f, 0.18f);
    hintGroup_.SetScreenFlags(0);
    struct Anchor {
        RedScreenGroupElement* group;
        float x, y;
    } const anchors[] = {{&mapNameGroup_, 0.0f, 0.0f},
                         {&modeNameGroup_, 1.0f, 0.0f},
                         {&loadingGroup_, 0.0f, 1.0f},
                         {&emblemGroup_, 1.0f, 1.0f}};
    for (const Anchor& a : anchors) {
        a.group->SetAnchor(a.x, a.y);
        a.group->SetScreenFlags(RedScreenGroupElement::kAnchorInSafeArea);
    }
    for (RedScreenGroupElement* g : {&briefingGroup_, &hintGroup_, &mapNameGroup_, &modeNameGroup_, &loadingGroup_,
                                     &emblemGroup_}) {
        g->SetZOrder(0);
        root_.AddGroup(g);
    }
    emblemGroup_.RemoveAllChildren();
    const struct {
        int index;
        // The two sides stand 100 units left and right of the group's origin and turn in opposite
        // directions.
        float spin, x;
    } sides[] = {{emblemA_, emblemSpin_, -100.0f}, {emblemB_, -emblemSpin_, 100.0f}};
    for (const auto& s : sides) {
        if (s.index < 0 || s.index > 3) continue;
        Red3DModelElement& e = emblems_[s.index];
        e.SetVisible(false);
        e.SetSpinRate(s.spin);
        e.SetTranslation(Vector3(s.x, 0.0f, 0.0f));
        emblemGroup_.AddChild(&e);
    }
    SetLocalizedText(mapNameText_, mapNameKey_);
    SetLocalizedText(modeNameText_, modeNameKey_);
    indicator_.SetSegmentSize(segmentWidth_, segmentHeight_);
    // Segments per second, so that the bar fills in indicatorFillTime_ seconds: 20 segments over
    // 10 seconds give 2. A fill time of 0 or less would divide by zero or run backwards, so a very
    // high speed is used instead.
    const float speed = indicatorFillTime_ > 0.0f ? static_cast<float>(segmentCount_) / indicatorFillTime_
                                                  : static_cast<float>(segmentCount_) * 1000.0f;
    indicator_.Setup(segmentCount_, indicatorTexture_, indicatorColour_, segmentGap_, speed, dimLevel_);
    indicator_.SetVisible(true);
    float l, t, r, b;
    loadingText_.GetDisplayRect(&l, &t, &r, &b);
    // Starts 10 units to the right of the loading text, whose width is r - l: a text 120 wide puts
    // it at 130. The text has to be set by then, as its translated length decides the place.
    indicator_.SetPositionXY(r - l + 10.0f, -10.0f);
    hintText_.SetZOrder(0);
    laidOut_ = true;
}

void LoadDisplay::FrameHint() {
    float l, t, r, b;
    hintText_.GetDisplayRect(&l, &t, &r, &b);
    // Grows the text's rectangle by the border width on each side, so it has to be called again
    // whenever the hint changes.
    hintBorder_.SetRect(l - borderX_, t - borderY_, r + borderX_, b + borderY_, borderX_, borderY_);
}

void LoadDisplay::ShowNextHint() {
    // An empty bag leads to key 0, which shows an empty hint.
    hintKey_ = s_hintBag.Draw();
    SetLocalizedText(hintText_, hintKey_);
    FrameHint();
}

void LoadDisplay::ShowNow() {
    if (Drawless()) return;
    // The order of these steps matters: the defaults come first so that the files can override
    // them, and the keys come before the files because they decide which map scopes are read.
    ResetSettings();
    ChooseNames();
    LoadAssets();
    for (RedScreenGroupElement* g : {&emblemGroup_, &loadingGroup_, &modeNameGroup_, &mapNameGroup_})
        g->SetVisible(true);
    hintGroup_.SetVisible(false);
    briefingGroup_.SetVisible(false);
    Layout();
    // The shell and campaign screens show neither hint nor briefing. The metagame screens are not
    // excluded and go on to the choice below.
    if (mapKey_ != kShellScreenKey && mapKey_ != kCampaignNewKey && mapKey_ != kCampaignKey) {
        if (briefingMode_) {
            briefingGroup_.SetVisible(true);
            SetLocalizedText(briefingTitle_, briefingTitleKey_);
            char key[96];
            // Uses the whole mission name, mode included, so each mode of a map can have a
            // briefing of its own.
            std::snprintf(key, sizeof key, "ifs.briefing.%s", missionName_);
            SetLocalizedText(briefingText_, HashName(key));
        } else {
            hintGroup_.SetVisible(true);
            ShowNextHint();
        }
    }
    hintTimer_ = hintInterval_;
    // The camera of an earlier Show is replaced. The new one starts as a copy of the current
    // camera where there is one, then gets an identity matrix and its own near and far distances,
    // so the scene does not depend on where the game camera stood.
    delete camera_;
    const RedCamera* current = GetCurrentCamera();
    camera_ = current != nullptr ? new RedCamera(*current) : new RedCamera();
    cameraMatrix_ = Matrix4::Identity();
    camera_->SetMatrix(cameraMatrix_);
    camera_->SetNearFar(0.1f, 3000.0f);
    shown_ = true;
    firstUpdate_ = true;
    UpdateNow();
    UpdateNow();
}

uint32_t LoadDisplay::CycleColourAt(float seconds) const {
    const int count = cycleColourCount_ < 0 ? 0 : cycleColourCount_ > kMaxCycleColours ? kMaxCycleColours
                                                                                        : cycleColourCount_;
    // Sweeps back and forth through the colours cycleRate_ times a second. With three colours, a
    // sine of 0 gives u = 1, the middle colour; 0.5 gives 1.5, halfway between the second and
    // third; 1 gives 2, the last.
    const float s = FastSin(cycleRate_ * 6.2831853f * seconds);
    float u = (0.5f * s + 0.5f) * static_cast<float>(count - 1);
    // Count 0 (or a sine of 1 with one colour) would index -1 or past the table: held to it.
    if (!(u >= 0.0f)) u = 0.0f;
    const float last = static_cast<float>(count > 1 ? count - 1 : 0);
    if (u > last) u = last;
    const int i = static_cast<int>(u);
    // At the end of the table the neighbour is the entry itself. At the last listed colour the
    // fraction is 0, so the entry behind it adds nothing.
    const int j = i + 1 < kMaxCycleColours ? i + 1 : i;
    return BlendColour(cycleColours_[i], cycleColours_[j], u - static_cast<float>(i));
}

void LoadDisplay::SetCycleColours(const uint32_t* colours, int count) {
    // The count is clamped before copying, so extra colours are ignored and a count of 0 or less
    // leaves the pointer unread.
    cycleColourCount_ = count < 0 ? 0 : count > kMaxCycleColours ? kMaxCycleColours : count;
    for (int i = 0; i < cycleColourCount_; ++i) cycleColours_[i] = colours[i];
}

void LoadDisplay::UpdateNow() {
    if (!shown_ || Drawless()) return;
    const double now = Now();
    // The first update after a Show only sets the time base. Without it, the step would include
    // all the time since the previous loading screen.
    if (firstUpdate_) {
        firstUpdate_ = false;
        s_lastDraw = now;
        return;
    }
    const float dt = static_cast<float>(now - s_lastDraw);
    // Returns without moving s_lastDraw, so short steps add up until a frame is due. The negated
    // test also returns when dt is NaN.
    if (!(dt >= kFrameInterval)) return;
    // The caller may have any heap selected. The display's own is used for the work below, so what
    // is allocated there lives as long as the display, and the caller's choice is put back at the
    // end.
    const int previous = s_displayHeap >= 0 ? MemHeapSelect(s_displayHeap) : -1;
    s_lastDraw = now;
    time_ += dt;
    hintTimer_ -= dt;
    if (hintTimer_ <= 0.0f) {
        // Restarts from the full interval instead of carrying the remainder, so a long stall
        // brings one new hint, not several.
        hintTimer_ = hintInterval_;
        if (hintGroup_.IsVisible()) ShowNextHint();
    }
    ScreenTransition::Update(dt);
    loadingText_.SetColor(CycleColourAt(time_));
    indicator_.Update(dt);
    RenderScene();
    if (previous >= 0) MemHeapSelect(previous);
}

void LoadDisplay::RenderScene() {
    // The camera, interface light, ambient colours, view count, bloom and effects are shared with
    // the rest of the game. All are saved first and put back after the pass; a new early return in
    // between would leave them changed.
    RedCamera* savedCamera = GetCurrentCamera();
    RedDirectionalLight& light = GetInterfaceLight(0);
    const Vector3 savedDirection = light.direction_;
    const Vector4 savedColour = light.Color();
    const LightSet* set = GetInterfaceLightSet();
    // Copied by value, since SetInterfaceAmbient below changes the set that `set` points to.
    const Vector4 savedTop = set->ambient.topColour, savedBottom = set->ambient.bottomColour;
    if (camera_ != nullptr) SetCurrentCamera(camera_);
    const Vector4 ambient = ColourVector(ambientColour_);
    SetInterfaceAmbient(ambient, ambient);
    light.SetDirection(lightDirection_);
    light.SetColor(ColourVector(lightColour_));
    // One whole-screen view, without the effects and the bloom's darker scene.
    CameraManager* cameras = GetCameraManager();
    const int savedViews = cameras != nullptr ? cameras->GetViewCount() : 1;
    if (cameras != nullptr) cameras->SetViewCount(1);
    HDREffect* hdr = GetHDREffect();
    const bool bloom = hdr != nullptr && hdr->IsEnabled();
    if (hdr != nullptr) hdr->SetBloomEnabled(false);
    // The result records which effects were on, so that EnableAgain turns on just those.
    const uint32_t effects = OvEffect::DisableAll();
    // The background is looked up by hash every frame; if no such texture is loaded, null is
    // passed.
    RenderLoadScreenPass(backgroundTexture_ != 0 ? RedTexture::Find(backgroundTexture_) : nullptr, root_);
    ++framesDrawn_;
    OvEffect::EnableAgain(effects);
    if (hdr != nullptr) hdr->SetBloomEnabled(bloom);
    if (cameras != nullptr) cameras->SetViewCount(savedViews);
    SetInterfaceAmbient(savedTop, savedBottom);
    light.SetDirection(savedDirection);
    light.SetColor(savedColour);
    SetCurrentCamera(savedCamera);
}

void LoadDisplay::ReleaseAssets() {
    const int previous = MemHeapGetTempHeap() >= 0 ? MemHeapSelect(MemHeapGetTempHeap()) : -1;
    for (int i = 0; i < textureCount_; ++i) {
        // Only textures listed by ReadChunk are deleted, so a name the level already held before
        // the load files were read survives. Deletion goes by name, which is read before the
        // pointer is cleared.
        if (textures_[i] != nullptr) DeleteTexture(textures_[i]->name);
        textures_[i] = nullptr;
    }
    textureCount_ = 0;
    // The skeletons are only forgotten here, not freed.
    for (ModelSkeleton*& s : skeletons_) s = nullptr;
    skeletonCount_ = 0;
    if (previous >= 0) MemHeapSelect(previous);
}

void LoadDisplay::HideNow() {
    if (!shown_ || Drawless()) return;
    indicator_.Complete();
    // The last frame is drawn without the rate limit, and before ReleaseAssets because it still
    // uses the textures.
    RenderScene();
    SK_LOG(LOG_INFORM, "loading screen: %u frames over %.1f s", framesDrawn_, static_cast<double>(time_));
    ReleaseAssets();
    // From here UpdateNow and a second Hide return at once, so the assets are released once for
    // each Show.
    shown_ = false;
}
