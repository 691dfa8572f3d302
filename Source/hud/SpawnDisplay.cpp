/*
 * Runs the screen on which a local player picks a side, a class and a command post and then waits
 * to spawn. PrepareSpawnDisplay builds it; after that Run decides each frame whether it is open,
 * handles input for the current state, brings the GUI screen in line and writes the countdown. The
 * state moves from side selection to spawn selection to waiting, with class change as a separate
 * entry from a command post. Side, class and post are held both here and in the character, so
 * changes go through SelectSide, SelectClass and SelectSpawnPost. The single instance lives in
 * static storage, while the counters, sound gain and automatic mode are file statics that outlast
 * it.
 */
#include "Source/hud/SpawnDisplay.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <strings.h>
#include <new>

#include "Graphics/PC/LightSet.h"
#include "Graphics/interface/GlyphPool.h"
#include "Graphics/interface/Red3DModelElementLite.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/ScreenTransform2D.h"
#include "Graphics/scene/InterfaceLightSet.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Source/control/CameraManager.h"
#include "Source/control/PlayerInputBlock.h"
#include "Source/control/GameCamera.h"
#include "Source/control/InputDevices.h"
#include "Source/control/OvInputManager.h"
#include "Source/control/RedKeyboard.h"
#include "Source/control/RedMouse.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/hud/ElementMap.h"
#include "Source/hud/FlashyTextElement.h"
#include "Source/hud/HeroMessageDisplay.h"
#include "Source/hud/PausedDisplays.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSpawnServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/PlayerView.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandPost.h"
#include "Source/script/GameEventServices.h"
#include "Source/shell/ShellLevelServices.h"
#include "Source/shell/ShellServices.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/weapons/WeaponClass.h"
#include "base/LocalizedFormat.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "sound/Bus.h"

// The per-frame steps are private to this file and inlined into Run: a frame runs them all.
#define SK_FRAME_STEP [[gnu::always_inline]] inline

namespace {

// A control's output at or above this counts as pressed. It tests the level, not the moment of
// pressing, so a held button is seen again on each frame.
constexpr float kPressed = 0.125f;
constexpr uint32_t kSelectedAlpha = 0xFFu;
constexpr uint32_t kIdleAlpha = 0x80u;
// These are indexes into sounds_, whose entries are filled by key hash in SetSoundEffect.
constexpr int kSelectSound = 2;
constexpr int kCloseSound = 3;
constexpr int kDeniedSound = 4;
// The title and message fonts.
constexpr const char* kTitleFont = "gamefont_large";
constexpr const char* kMessageFont = "gamefont_medium";
constexpr uint32_t kMessageColour = 0xFFDFDF20u;
constexpr uint32_t kBackgroundModel = 0x6472A227u;
constexpr uint32_t kGameBus = 0xFA930D1Cu;

// The instance is built here with placement new and ended by an explicit destructor call, so it
// takes no heap memory and there can be only one.
alignas(SpawnDisplay) unsigned char s_storage[sizeof(SpawnDisplay)];
SpawnDisplay* s_instance = nullptr;
// Entry 1 belongs to team 1 and entry 0 to every other team number, as the accessors map them.
int32_t s_spawnCounters[2] = {};
uint32_t s_emptyPostChoices = 0;
uint32_t s_openCount = 0;
float s_screenGain = 1.0f;
float s_screenFade = 0.0f;
// "spawn.Auto": 0 never, 1 always, 2 without a mouse or a built screen.
uint8_t s_auto = 2;

// The kind is checked before the cast, so a script element of the right name but another kind
// gives null, like a missing one.
RedTextElement* FindText(const char* name) {
    RedInterfaceElement* e = RedInterfaceElement::FindByName(name);
    return e != nullptr && (e->IsText() || e->IsFlashyText()) ? static_cast<RedTextElement*>(e) : nullptr;
}

bool ElementHitTest(RedInterfaceElement* e, float x, float y) {
    return e != nullptr && e->GetHotSpot() != nullptr && e->GetHotSpot()->HitTest(x, y);
}

void SetAlpha(RedInterfaceElement* e, uint32_t alpha) {
    // Replaces the top byte alone: 0xFFDFDF20 with alpha 0x80 becomes 0x80DFDF20.
    if (e != nullptr) e->SetColor((e->GetColor() & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24));
}

// Showing or hiding an element whose two flags are so already changes nothing, except for a text:
// showing lays it out again (once, where SetVisible and SetEnabled each would), hiding drops its
// layout (skipped when it holds none). Texts and groups are the elements whose SetVisible and
// SetEnabled do more than set the flags; a group's stop at its own flag. The overloads take the
// kind from the pointer where it is known.
bool FlagsAre(const RedInterfaceElement* e, bool on) { return e->IsVisible() == on && e->IsEnabled() == on; }

// A single leftover count, glyph or generation means that hiding still has work to do, so the
// shortcut in Show may not be taken.
bool HoldsNoLayout(const RedTextElement* t) {
    if (t->GetTotalAdvance() != 0 || t->GetLineCount() != 0 || t->GetMaxLineWidth() != 0) return false;
    for (int page = 0; page < t->GetPageArrayCount(); ++page) {
        const GlyphChain* chain = t->GetPageChain(page);
        if (t->GetPageGlyphCount(page) != 0 || chain->first != nullptr || chain->glyphs != 0 || chain->generation != 0)
            return false;
    }
    return true;
}

void SetShown(RedInterfaceElement* e, bool on) {
    e->SetVisible(on);
    e->SetEnabled(on);
}

void Show(RedTextElement* t, bool on) {
    if (t == nullptr) return;
    if (FlagsAre(t, on)) {
        if (!on && HoldsNoLayout(t)) return;
        // Shown: what the two calls would end with, one layout of the same text (none for an
        // empty text that is not marked).
        if (on) {
            if (t->GetTextLength() > 0 || t->NeedsLayout()) t->Layout();
            return;
        }
    }
    SetShown(t, on);
}

void Show(RedGroupElement* g, bool on) {
    if (g != nullptr && !FlagsAre(g, on)) SetShown(g, on);
}

void Show(EntityElement* e, bool on) {
    if (e != nullptr && !FlagsAre(e, on)) SetShown(e, on);
}

// An element of any kind (built by the script).
void Show(RedInterfaceElement* e, bool on) {
    if (e == nullptr) return;
    if (e->IsText() || e->IsFlashyText())
        Show(static_cast<RedTextElement*>(e), on);
    else if (!FlagsAre(e, on))
        SetShown(e, on);
}

// The catalogue's event of the local player (no name to build and look up), else the event of that name.
void FirePlayerEvent(int32_t player, int index, const char* what, float value) {
    // The fallback name counts players from 1, so player 0's map mode is "player1.map.mode".
    if (HUD::Event* e = GetHudLocalPlayerEvent(player, index)) {
        FireHudNumber(e, value);
        return;
    }
    if (!AreHudGameEventsCreated()) return;   // no event fires before set-up
    char name[64];
    std::snprintf(name, sizeof name, "player%d.%s", player + 1, what);
    FireHudEvent(name, value);
}

Team* TeamOf(int32_t team) { return Team::GetByIndex(team); }

// Compares representations, not values: 0.0 and -0.0 differ, while a NaN equals its own copy. T
// must have no padding bytes, which would compare as noise.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The model of a side code for the side panel.
uint32_t SideModel(int32_t side) {
    // Sides 1 and 6 share a model, as do 2 and 7. A code outside the list gives 0.
    switch (side) {
        case 1:
        case 6: return 0x1BE6F06Au;
        case 2:
        case 7: return 0xF5198C5Au;
        case 3: return 0x86B9BD17u;
        case 4: return 0x073E0A94u;
        default: return 0;
    }
}

// Wide text helpers over fixed buffers.
void AppendWide(char16_t* out, int capacity, const char16_t* text) {
    // The buffer must hold capacity + 1 characters, because the terminator may land at
    // out[capacity]. With capacity 4, adding "cde" to "ab" leaves "abcd"; the rest is cut without
    // notice.
    int n = 0;
    while (n < capacity && out[n] != 0) ++n;
    for (int i = 0; text != nullptr && text[i] != 0 && n < capacity; ++i) out[n++] = text[i];
    out[n < capacity ? n : capacity] = 0;
}

void AppendAscii(char16_t* out, int capacity, const char* text) {
    int n = 0;
    while (n < capacity && out[n] != 0) ++n;
    for (int i = 0; text != nullptr && text[i] != 0 && n < capacity; ++i)
        out[n++] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    out[n < capacity ? n : capacity] = 0;
}

// A localized text filled with its numbers (FormatLocalizedText: a conversion
// that is not a number, or has none left, ends the text); `capacity` counts the
// characters before the terminator.
void FormatLocalized(char16_t* out, int capacity, uint32_t key, std::initializer_list<FormatArg> numbers) {
    // One is added because the buffer size passed on includes the terminator.
    FormatLocalizedText(out, capacity + 1, Localize(key), numbers);
}

// While set, the probe answers key questions instead of the keyboard, which is then not looked up
// at all.
bool (*s_keyProbe)(int scan) = nullptr;

// The number keys of one frame: the probe, else keyboard 0 looked up once.
class KeyReader {
public:
    // Member initialisers run before this body, so probe_ already holds the probe here. A keyboard
    // that isn't created is treated as absent.
    KeyReader() {
        if (probe_ != nullptr) return;
        RedKeyboard* k = GetKeyboardDevice(0);
        keyboard_ = k != nullptr && k->IsCreated() ? k : nullptr;
    }
    bool Down(int scan) const {
        if (probe_ != nullptr) return probe_(scan);
        return keyboard_ != nullptr && keyboard_->IsKeyDown(scan);
    }
    // Neither a probe nor a keyboard: no key is down.
    bool None() const { return probe_ == nullptr && keyboard_ == nullptr; }

private:
    bool (*const probe_)(int scan) = s_keyProbe;
    RedKeyboard* keyboard_ = nullptr;
};

// Builds a reader for one question; loops over several keys should hold a KeyReader so that the
// keyboard is looked up once.
bool KeyDown(int scan) { return KeyReader().Down(scan); }

}  // namespace

void SetSpawnDisplayKeyProbe(bool (*probe)(int scan)) { s_keyProbe = probe; }

SpawnDisplay::SpawnDisplay() = default;

SpawnDisplay::~SpawnDisplay() {
    if (s_instance == this) s_instance = nullptr;
    currentModel_ = nullptr;
}

SpawnDisplay* SpawnDisplay::GetInstance() { return s_instance; }

int32_t SpawnDisplay::GetSpawnCounter(int32_t team) { return s_spawnCounters[team == 1 ? 1 : 0]; }
void SpawnDisplay::SetSpawnCounter(int32_t team, int32_t value) { s_spawnCounters[team == 1 ? 1 : 0] = value; }
uint32_t SpawnDisplay::GetEmptyPostChoices() { return s_emptyPostChoices; }
uint32_t SpawnDisplay::GetOpenCount() { return s_openCount; }

void SpawnDisplay::SetSpawnScreenGain(float gain, float fadeSeconds) {
    // A non-finite gain falls back to 1, and a negative or non-finite fade time to 0.
    s_screenGain = std::isfinite(gain) ? gain : 1.0f;
    s_screenFade = std::isfinite(fadeSeconds) && fadeSeconds > 0.0f ? fadeSeconds : 0.0f;
}

void SpawnDisplay::GetSpawnScreenGain(float* gain, float* fadeSeconds) {
    *gain = s_screenGain;
    *fadeSeconds = s_screenFade;
}

bool SpawnDisplay::SetSoundEffect(uint32_t keyHash, const char* soundName) {
    // An unknown key changes nothing and returns false, which lets the caller tell that the sound
    // wasn't taken.
    for (int i = 0; i < kSoundCount; ++i)
        if (kSoundKeys[i] == keyHash) {
            sounds_[i].SetFromName(soundName);
            return true;
        }
    return false;
}

void SpawnDisplay::PlaySound(int index) {
    if (index >= 0 && index < kSoundCount && sounds_[index].IsSet()) sounds_[index].Play(nullptr, nullptr);
}

// The game sound's bus fades to `gain` while the screen is up (one view only).
void FadeGameBus(float gain) {
    CameraManager* cameras = GetCameraManager();
    if (cameras != nullptr && cameras->GetViewCount() != 1) return;
    // Opening and closing use the same fade time, so the bus returns to full gain as quickly as it
    // left it.
    if (Snd::Bus* bus = Snd::FindBus(kGameBus)) bus->FadeTo(s_screenFade, gain, -1.0f);
}

// This file sends 2 while the player is choosing and 0 while waiting or closed.
void SpawnDisplay::FireMapMode(int mode) { FirePlayerEvent(hudPlayer_, kHudMapMode, "map.mode", static_cast<float>(mode)); }

// Hero classes are counted as the tail of the team's list. With 7 classes of which 1 is a hero,
// the result is 6, or 7 while the hero is offered. It reads the stored heroOffered_, so that flag
// has to be refreshed before the count is trusted. The result stays within 0..kSlots, and a
// missing team gives 0.
int32_t SpawnDisplay::TeamClassCount(int32_t team) const {
    const Team* t = TeamOf(team);
    if (t == nullptr) return 0;
    int32_t n = t->GetClassCount() - t->GetHeroClassCount();
    if (heroOffered_) n = t->GetClassCount();
    if (n < 0) n = 0;
    return n > kSlots ? kSlots : n;
}

int32_t SpawnDisplay::GetSlotCount() const { return TeamClassCount(team_); }

// Decides whether the screen goes on without a player's choice. In mode 2 that happens when the
// scripts built no screen or the input doesn't come from a player.
bool SpawnDisplay::ConfirmsByItself() const {
    if (s_auto == 1) return true;
    if (s_auto == 0) return false;
    return !screenBuilt_ || !IsInputFromPlayer();
}

// ---- building ----

void SpawnDisplay::FindElements() {
    // NaN compares unequal to every cursor position, so the next hover test can't take the old
    // hits for current ones.
    hoverX_ = hoverY_ = NAN;   // other elements: the hover tests are made again
    char name[96];
    for (int i = 0; i < 2; ++i) {
        std::snprintf(name, sizeof name, "ifs_pc_SpawnSelect.Info.SideIcon%d", i);
        sideIcon_[i] = RedInterfaceElement::FindByName(name);
        std::snprintf(name, sizeof name, "ifs_pc_SpawnSelect.Info.SideIcon%d.skin", i);
        sideIconSkin_[i] = RedInterfaceElement::FindByName(name);
        // A hot spot the script already made is kept; without one the side icon could be neither
        // hovered nor clicked.
        if (sideIconSkin_[i] != nullptr && sideIconSkin_[i]->GetHotSpot() == nullptr) sideIconSkin_[i]->CreateHotSpot(38.4f);
        std::snprintf(name, sizeof name, "ifs_pc_SpawnSelect.Info.SideModel%d", i);
        RedInterfaceElement* model = RedInterfaceElement::FindByName(name);
        sideModel_[i] = model != nullptr && model->IsModel() ? static_cast<Red3DModelElementLite*>(model) : nullptr;
    }
    unitCountText_ = FindText("ifs_pc_SpawnSelect.Info.UnitCount");
    okLabel_ = RedInterfaceElement::FindByName("ifs_pc_SpawnSelect.Info.Ok.label");
    readyBackLabel_ = RedInterfaceElement::FindByName("ifs_readyselect1.Helptext_Back.label");
    spawnBackLabel_ = RedInterfaceElement::FindByName("ifs_pc_spawnselect.Helptext_Back.label");
    // The same label is held a second time as a text, so that SyncScreenStep can use the text form
    // of Show; the general pointer serves the click test.
    spawnBackText_ = FindText("ifs_pc_spawnselect.Helptext_Back.label");
    joinGameLabel_ = RedInterfaceElement::FindByName("ifs_pc_Spectator.join_game.label");
    sideSelectInfo_ = RedInterfaceElement::FindByName("ifs_sideselect1.Info");
    spawnSelectInfo_ = RedInterfaceElement::FindByName("ifs_pc_SpawnSelect.Info");
    for (int i = 0; i < kSlots; ++i) {
        std::snprintf(name, sizeof name, "ifs_pc_SpawnSelect.Info.SlotWindow%d.titleBarElement", i);
        slotTitle_[i] = FindText(name);
        std::snprintf(name, sizeof name, "ifs_pc_SpawnSelect.Info.SlotWindow%d.InfoText", i);
        slotInfoText_[i] = FindText(name);
        std::snprintf(name, sizeof name, "ifs_pc_SpawnSelect.Info.SlotWindow%d", i);
        slotWindow_[i] = RedInterfaceElement::FindByName(name);
    }
}

void SpawnDisplay::BuildScreen() {
    // The script has to create its elements first, since FindElements below looks them up by name.
    CallInterfaceFunction("ifs_pc_SpawnSelect_fnInit");
    struct Placed {
        RedScreenGroupElement* group;
        float x, y;
        bool safe;
    } const placed[] = {{&centreGroup_, 0.5f, 0.5f, true},  {&centreModelGroup_, 0.5f, 0.5f, true},
                        {&topGroup_, 0.5f, 0.0f, true},     {&centreGroup2_, 0.5f, 0.5f, false},
                        {&topLeftGroup_, 0.0f, 0.0f, false}, {&bottomLeftGroup_, 0.0f, 1.0f, true}};
    for (const Placed& p : placed) {
        p.group->SetAnchor(p.x, p.y);
        p.group->SetScreenFlags(p.safe ? RedScreenGroupElement::kAnchorInSafeArea : 0);
        p.group->AddToScreen();
    }
    for (RedScreenGroupElement* g : {&topLeftGroup_, &centreModelGroup_}) {
        g->SetZOrder(10);
        g->SetScreenFlags(g->GetScreenFlags() | RedScreenGroupElement::kScaledSpace);
    }
    Show(&messageText_, false);
    messageText_.SetColor(kMessageColour);
    messageText_.SetPositionXY(0.0f, 0.0f);
    messageText_.SetJustify(2, 2);
    messageText_.SetStyle(1);
    centreGroup_.AddChild(&messageText_);
    RedInterfaceElement* info = RedInterfaceElement::FindByName("ifs_pc_SpawnSelect.Info");
    if (info != nullptr) info->SetZOrder(10);

    // The side shown first is 1, replaced by the local character's team and, in a network game, by
    // the team of the net player.
    int32_t panelTeam = 1;
    if (Character* c = Character::GetActive(0)) panelTeam = c->GetTeamIndex();
    if (IsNetworkGame()) panelTeam = GetNetPlayerTeam(GetLocalPlayerSlot(viewIndex_));
    FindElements();
    const Team* panel = TeamOf(panelTeam);
    const RedInterface& screen = RedInterface::Screen();
    // Height over width, so the models keep their proportions: 800 by 600 gives 0.75 and scale 1,
    // while 1920 by 1080 gives 0.5625 and scale 0.75.
    const float aspect = screen.Width() > 0 ? static_cast<float>(screen.Height()) / static_cast<float>(screen.Width()) : 0.75f;
    for (int i = 0; i < 2; ++i) {
        if (sideModel_[i] == nullptr) continue;
        const Team* side = TeamOf(i + 1);
        sideModel_[i]->SetModel(SideModel(side != nullptr ? side->GetSideId() : 0));
        // The colour is the one the panel's team sees for that side, which is why SelectSide sets
        // it again after a change.
        if (panel != nullptr) sideModel_[i]->SetColor(panel->GetTeamColor(i + 1));
        Show(sideModel_[i], true);
        sideModel_[i]->BringToFront();
        sideModel_[i]->Scale(aspect / 0.75f, aspect / 0.75f);
    }
    titleText_.SetFont(kTitleFont);
    if (const char16_t* title = Localize(kTitleKey, true)) titleText_.SetText(title, true);
    messageText_.SetFont(kMessageFont);
    topGroup_.AddChild(&titleText_);
    Show(&titleText_, false);

    // Cleared first, so ShowUnitModel starts without an earlier model to deactivate and hide.
    currentModel_ = nullptr;
    ShowUnitModel(panel != nullptr ? panel->GetClass(0) : nullptr);
    // Sizes are relative to a screen 800 wide. At 1600, s is 2, the pixel size is 0.003 and the
    // model scale is 0.9.
    const float s = screen.Width() > 0 ? static_cast<float>(screen.Width()) / 800.0f : 1.0f;
    const float k = 0.006f / s;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    screen.GetSafeRectPixels(&left, &top, &right, &bottom);
    EntityElement* models[2] = {currentModel_ != nullptr ? currentModel_ : &soldierModel_, &rollgardModel_};
    for (int m = 0; m < 2; ++m) {
        EntityElement* e = models[m];
        // When the current model is already the rollgard one, it has been set up as entry 0; going
        // on would enlarge and hide it.
        if (m == 1 && e == models[0]) break;
        e->SetPixelSize(m == 0 ? k : 1.2f * k);
        e->SetPositionXY((right - left) * 0.5f, (bottom - top) * 0.85f);
        Show(e, m == 0);
        e->SetZOrder(0);
        e->SetScale(1.0f - 0.05f * s);
        // Without an info group the model has no parent yet; MoveModelInto gives it one later if
        // it can.
        if (m == 0 && info != nullptr && info->IsGroup()) static_cast<RedGroupElement*>(info)->AddChild(e);
    }
    backgroundModel_.SetModel(kBackgroundModel);
    backgroundModel_.SetDepth(0.009f);
    backgroundModel_.Scale(1.25f * s, 1.25f * s);
    backgroundModel_.SetVisible(false);
    backgroundModel_.SendToBack();
    centreModelGroup_.AddChild(&backgroundModel_);
    // Either element proves that the script ran. ConfirmsByItself relies on this, so a missing
    // screen doesn't leave the player stuck in mode 2.
    screenBuilt_ = RedInterfaceElement::FindByName("ifs_pc_SpawnSelect") != nullptr || info != nullptr;
    // Comes last because it colours the side models and fills the slot elements found above.
    SelectSide(panelTeam);
}

// ---- choices ----

void SpawnDisplay::SetSlotAlpha(int i, uint32_t alpha) {
    if (i < 0 || i >= kSlots) return;
    SetAlpha(slotInfoText_[i], alpha);
    SetAlpha(slotTitle_[i], alpha);
}

void SpawnDisplay::ReceiveAssignedTeam(int32_t team) {
    // An answer counts only while one is awaited, and only for team 1 or 2. Until it arrives, Run
    // does nothing in a network game beyond the light and the model.
    if (!waitingForTeam_ || (team != 1 && team != 2)) return;
    waitingForTeam_ = false;
    SelectSide(team);
}

void SpawnDisplay::SelectSide(int32_t team) {
    // Set before the class and post are chosen, because SelectClass and SelectSpawnPost both look
    // up team_.
    team_ = team;
    if (character_ != nullptr) character_->ChangeTeam(team);
    Team* t = TeamOf(team);
    const int32_t all = t != nullptr ? t->GetClassCount() : 0;
    // The class keeps its position in the new team's list where possible: index 5 in a team of 4
    // classes becomes 3. An empty team gives 0.
    int32_t index = classIndex_;
    if (index > all - 1) index = all - 1;
    if (index < 0) index = 0;
    SelectClass(index);
    // Without the hero offer, the index must also stay below the hero classes: with 7 classes and
    // 1 hero, 6 becomes 5. This second choice replaces the first one.
    if (!IsHeroClassOffered() && t != nullptr) {
        const int32_t plain = all - t->GetHeroClassCount();
        if (index > plain - 1) index = plain - 1;
        if (index < 0) index = 0;
        SelectClass(index);
    }
    CommandPost* valid = GetValidSpawnPost();
    GameObject* host = valid != nullptr ? valid->GetHost() : nullptr;
    // The current post is kept only if it is valid and its host belongs to the new team; otherwise
    // a random one is picked.
    if (valid == nullptr || host == nullptr || host->GetTeam() != team) SelectSpawnPost(SpawnManager::PickRandomSpawnPost(team));
    if (state_ != kSideSelect) PlaySound(kSelectSound);
    for (int i = 0; i < 2; ++i)
        if (sideModel_[i] != nullptr && t != nullptr) sideModel_[i]->SetColor(t->GetTeamColor(i + 1));
    // The script counts sides from 0, so team 2 is passed as 1.
    CallInterfaceFunctionNumber("ifs_pc_spawnselect_animateicons", static_cast<float>(team - 1));
    // Run takes 15 per second off this, so the pulse lasts about 0.21 s.
    iconPulse_ = 3.14159265f;
    SetSlotAlpha(selectedSlot_, kIdleAlpha);
    SetSlotAlpha(0, kSelectedAlpha);
    // Settles the slots last: it sets the filled ones idle and then highlights classIndex_,
    // whatever the two lines above did.
    RebuildClassSlots();
}

// The index isn't checked here. The callers in this file clamp it or compare it with the class
// count first.
void SpawnDisplay::SelectClass(int32_t index) {
    classIndex_ = index;
    if (character_ != nullptr) character_->SetClass(index);
    Team* t = TeamOf(team_);
    ShowUnitModel(t != nullptr ? t->GetClass(index) : nullptr);
    if (state_ != kSideSelect) PlaySound(kSelectSound);
}

void SpawnDisplay::StoreSpawnPost(CommandPost* post) {
    post_ = post;
    // The host is remembered apart from the post, so GetPost can notice that the host is gone
    // while the post is still in the table.
    postHost_.Set(post != nullptr ? post->GetHost() : nullptr);
    // Counts choices that ended without a post, including a requested post that failed validation.
    if (post == nullptr) ++s_emptyPostChoices;
}

CommandPost* SpawnDisplay::GetPost() {
    // A post is followed only while it is a live post of the table and its host lives.
    post_ = Character::GetValidCommandPost(post_);
    // A post stored without a host is dropped here as well.
    if (post_ != nullptr && postHost_.Get() == nullptr) post_ = nullptr;
    return post_;
}

void SpawnDisplay::SelectSpawnPost(CommandPost* post) {
    // The validated result is what gets stored, in both this display and the character, even when
    // it is null.
    CommandPost* valid = SpawnManager::ValidatePlayerSpawnPost(post, team_);
    StoreSpawnPost(valid);
    if (character_ != nullptr) character_->SetSpawnPost(valid);
    if (state_ != kSideSelect) PlaySound(kSelectSound);
}

// Validates without storing, so asking doesn't change the choice; Run compares the two and stores
// a replacement.
CommandPost* SpawnDisplay::GetValidSpawnPost() { return SpawnManager::ValidatePlayerSpawnPost(GetPost(), team_); }

void SpawnDisplay::RequestSpawn() {
    CommandPost* post = GetValidSpawnPost();
    if (IsNetworkGame()) {
        // A value other than zero has to stand here: UpdateCountdownStep holds a client's
        // countdown at 0 once 0 has been shown, and this lets it count again.
        shownCountdown_ = 15.0f;
        NetSendSpawnRequest(viewIndex_, team_, classIndex_, post);
        if (character_ != nullptr) character_->SetSelection(team_, classIndex_, post);
        return;
    }
    if (character_ == nullptr) return;
    // The selection goes in before the ready mark, so the character isn't ready with an old team,
    // class or post.
    character_->SetSelection(team_, classIndex_, post);
    character_->SetReadyToSpawn(true);
}

// Withdraws the request but leaves the chosen team, class and post in place for the next attempt.
void SpawnDisplay::CancelSpawnRequest() {
    if (IsNetworkGame())
        NetSendSpawnCancel(viewIndex_);
    else if (character_ != nullptr)
        character_->SetReadyToSpawn(false);
}

bool SpawnDisplay::Confirm() {
    // Without a character or its statistics the class counts as locked, so the code below that
    // uses character_ runs only when there is one.
    CharacterStats* stats = character_ != nullptr ? character_->GetStats() : nullptr;
    int32_t reason = 0;
    const bool unlocked = stats != nullptr && stats->IsClassUnlocked(classIndex_, &reason);
    if ((state_ == kSpawnSelect || state_ == kClassChange) && unlocked) {
        CommandPost* post = GetValidSpawnPost();
        SK_LOG(LOG_VERBOSE, "spawn display: character %d asks to spawn: team %d, class %d, post %d",
               character_->GetIndex(), team_, classIndex_, post != nullptr ? post->GetSlot() : -1);
        // Leaving the selecting states at once is what stops Run from treating the rest of this
        // frame as a choice.
        state_ = kWaiting;
        character_->ChangeClassInPlace(classIndex_);
        // Sets every bit of the mask; in this file OpenAtCommandPost is where it goes back to 0.
        PlayerInputBlockMask() = ~0u;
        if (!IsMultiplayerClient()) FireCharacterChangeClass(character_);
        RequestSpawn();
        // Tells Run that the request is out: the waiting state doesn't send it twice, and a return
        // to the choice cancels it.
        spawnRequested_ = true;
        return true;
    }
    SK_LOG(LOG_VERBOSE, "spawn display: class %d refused (state %d, reason %d)", classIndex_, state_, reason);
    PlaySound(kDeniedSound);
    // The screen is normally up already, in which case Open skips its first part and just sets the
    // current state's elements afresh.
    Open(character_);
    ScreenTransition::BeginFade(viewIndex_);
    if (RawControllerInputs* inputs = OvInputManager::GetControllerState(viewIndex_)) inputs->MarkAnalogInputsPressed();
    // The interface control takes the click from the analog record: it is not seen again there either.
    if (InterfaceControlRecord* a = OvInputManager::GetControllerAnalog(viewIndex_))
        for (int i = 0; i < kInterfaceControlCount; ++i)
            if (a->output[i] != 0.0f) a->previousRaw[i] = a->raw[i];
    return false;
}

void SpawnDisplay::RebuildClassSlots() {
    // Refreshed before TeamClassCount, which reads it to decide whether hero classes get slots.
    heroOffered_ = IsHeroClassOffered();
    Team* t = TeamOf(team_);
    const int32_t n = TeamClassCount(team_);
    // Without a team n is 0, so t is not dereferenced when it is null.
    for (int i = 0; i < n; ++i) {
        EntityClass* cls = t->GetClass(i);
        // The weapon list casts to GameObjectClass, so a class of another kind is passed over and
        // its slot stays as it was.
        if (cls == nullptr || !cls->IsKindOf(GameObjectClass::kTypeId)) continue;
        SetSlotWeaponList(cls, i);
        SetSlotTitle(cls, i);
        Show(slotInfoText_[i], true);
        Show(slotTitle_[i], true);
        Show(slotWindow_[i], true);
        SetSlotAlpha(i, kIdleAlpha);
    }
    // Slots left over from a longer list are hidden, which also takes them out of the click test.
    for (int i = n; i < kSlots; ++i) {
        Show(slotInfoText_[i], false);
        Show(slotTitle_[i], false);
        Show(slotWindow_[i], false);
    }
    // Happens when the hero offer ends while a hero class was selected: the choice falls back to
    // slot 0, in the character too.
    if (classIndex_ >= n) {
        classIndex_ = 0;
        if (character_ != nullptr) character_->SetClass(0);
    }
    selectedSlot_ = classIndex_;
    SetSlotAlpha(classIndex_, kSelectedAlpha);
    ShowUnitModel(t != nullptr && classIndex_ < n ? t->GetClass(classIndex_) : nullptr);
}

void SpawnDisplay::SetSlotTitle(EntityClass* cls, int i) {
    RedTextElement* title = slotTitle_[i];
    if (title == nullptr) return;
    // A class without a display name shows its type name hash as eight hex digits, which keeps the
    // slot recognisable.
    if (cls->displayName != nullptr) {
        title->SetText(cls->displayName, true);
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", cls->GetTypeNameHash());
        title->SetTextAscii(text, true);
    }
    if (title->IsFlashyText()) {
        auto* flashy = static_cast<FlashyTextElement*>(title);
        // Each slot's phase time is 0.05 larger than the one before, 0.15 for slot 3, so the
        // titles don't animate in step.
        flashy->SetPhase0Time(0.05f * static_cast<float>(i));
        flashy->StartFlashiness();
    }
}

void SpawnDisplay::SetSlotWeaponList(EntityClass* cls, int i) {
    if (slotInfoText_[i] == nullptr || GetLocalPlayerCount() <= viewIndex_) return;
    // Just the class listed last is remembered, so a rebuild over several different classes writes
    // every list again.
    if (cls == lastWeaponListClass_) return;
    lastWeaponListClass_ = cls;
    char16_t text[kTextCapacity + 1] = {};
    auto* object = static_cast<GameObjectClass*>(cls);
    const EntitySoldierClass* soldier =
        cls->IsKindOf(EntitySoldierClass::kTypeId) ? static_cast<const EntitySoldierClass*>(cls) : nullptr;
    const CharacterAwards* awards = character_ != nullptr ? character_->GetAwards() : nullptr;
    const int32_t count = object->GetWeaponClassCount();
    for (int w = 0; w < count && w < SoldierElement::kMaxWeapons; ++w) {
        // For a class that isn't a soldier there are no weapons to name, so each entry becomes an
        // empty line.
        const WeaponClass* weapon = soldier != nullptr ? soldier->GetSoldierWeaponClass(w) : nullptr;
        if (weapon == nullptr) {
            AppendAscii(text, kTextCapacity, "\n");
            continue;
        }
        // A weapon ruled out by the awards leaves no line, unlike an empty weapon slot, which
        // keeps its blank one.
        if (!CharacterAwards::AllowsWeapon(awards, weapon->GetRequiredAward(), weapon->GetReplacingAward())) continue;
        if (weapon->displayName != nullptr) {
            AppendWide(text, kTextCapacity, weapon->displayName);
        } else {
            // className is a fixed array that need not end in a zero. The precision limits the
            // read to its size, and the extra byte holds the terminator.
            char name[sizeof weapon->className + 1];
            std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof weapon->className), weapon->className);
            AppendAscii(text, kTextCapacity, name);
        }
        AppendAscii(text, kTextCapacity, "\n");
    }
    slotInfoText_[i]->SetText(text, true);
}

void SpawnDisplay::UpdateUnitInfoText() { UpdateUnitInfoTextStep(); }

SK_FRAME_STEP void SpawnDisplay::UpdateUnitInfoTextStep() {
    if (unitCountText_ == nullptr || character_ == nullptr) return;
    const EntityClass* cls = character_->GetClass();
    if (cls == lastInfoClass_) return;
    Team* t = TeamOf(character_->GetTeamIndex());
    if (t == nullptr) return;
    // Recorded after the team check, so a frame without a team leaves the class unmarked and the
    // text is tried again.
    lastInfoClass_ = cls;
    char16_t text[kTextCapacity + 1] = {};
    const int32_t index = t->FindClassIndex(cls);
    CharacterStats* stats = character_->GetStats();
    int32_t reason = 0;
    if (stats != nullptr && !stats->IsClassUnlocked(index, &reason)) {
        // Reason 0 means the class is full; for other reasons the missing points are shown. A
        // class that needs 12 points and a character with 5 gives 7.
        if (reason == 0) {
            AppendWide(text, kTextCapacity, Localize(kClassFullKey));
        } else {
            const auto* object = cls != nullptr && cls->IsKindOf(GameObjectClass::kTypeId)
                                     ? static_cast<const GameObjectClass*>(cls)
                                     : nullptr;
            const int32_t needed = (object != nullptr ? object->pointsToUnlock : 0) - stats->GetPoints(true);
            FormatLocalized(text, kTextCapacity, kNeedPointsKey, {FormatArg::Integer(needed)});
        }
    }
    const int32_t limit = t->GetClassMaximum(index);
    int32_t units = 0;
    for (int m = 0; m < t->GetMemberCount(); ++m) {
        const Character* member = t->GetMember(m);
        // Members of this class who have no unit at the moment are not counted.
        if (member != nullptr && member->GetUnit() != nullptr && member->GetClass() == cls) ++units;
    }
    const auto* object = cls != nullptr && cls->IsKindOf(GameObjectClass::kTypeId)
                             ? static_cast<const GameObjectClass*>(cls)
                             : nullptr;
    const int32_t points = object != nullptr ? object->pointsToUnlock : 0;
    char16_t line[kTextCapacity + 1] = {};
    // A limit above the number of characters can't be reached, so it isn't shown, nor is it for a
    // class that costs no points. With 32 characters, a limit of 100 gives the plain count, while
    // a limit of 2 on a class costing 12 points gives both numbers.
    lastUnitLineKey_ = limit > Character::GetCount() || points < 1 ? kCountKey : kCountLimitKey;
    if (lastUnitLineKey_ == kCountKey) {
        FormatLocalized(line, kTextCapacity, kCountKey, {FormatArg::Integer(units)});
    } else {
        FormatLocalized(line, kTextCapacity, kCountLimitKey, {FormatArg::Integer(units), FormatArg::Integer(limit)});
    }
    // The count line goes after the lock message, so a locked class shows both if they fit the
    // buffer.
    AppendWide(text, kTextCapacity, line);
    unitCountText_->SetText(text, true);
}

// Puts the old model away before looking at the new class, so a null or unsupported class leaves
// no model shown. currentModel_ may therefore be null, and its users test for that.
void SpawnDisplay::ShowUnitModel(EntityClass* cls) {
    if (currentModel_ != nullptr) {
        currentModel_->SetActive(false);
        Show(currentModel_, false);
    }
    currentModel_ = nullptr;
    if (cls == nullptr) return;
    if (cls->IsKindOf(EntitySoldierClass::kTypeId)) {
        soldierModel_.SetAimPoint(Vector3(0.0f, 10.0f, 4000.0f));
        soldierModel_.SetClass(cls);
        currentModel_ = &soldierModel_;
    } else if (cls->GetTypeId() == HashName("EntityRollgardClass")) {
        rollgardModel_.SetClass(cls);
        currentModel_ = &rollgardModel_;
    } else {
        return;
    }
    // The geometry comes before Bind, because binding builds the cloths from it.
    if (cls->IsKindOf(GameObjectClass::kTypeId)) currentModel_->SetGeometry(static_cast<GameObjectClass*>(cls));
    currentModel_->Bind();
    currentModel_->SetZOrder(190);
    currentModel_->SetActive(true);
    Show(currentModel_, true);
}

// ---- opening and closing ----

void SpawnDisplay::HideSideIcons() {
    for (int i = 0; i < 2; ++i) {
        Show(sideIcon_[i], false);
        Show(sideIconSkin_[i], false);
        Show(sideModel_[i], false);
    }
}

void SpawnDisplay::CentreCursor() {
    const RedInterface& screen = RedInterface::Screen();
    // The middle in whole pixels: 1600 by 900 gives (800, 450).
    if (RedMouse* mouse = GetMouseDevice(0)) mouse->SetPosition(screen.Width() / 2, screen.Height() / 2);
}

void SpawnDisplay::Open(Character* c) {
    // The block below belongs to the change from hidden to shown. The rest of Open also runs on a
    // screen that is already up, after a refused Confirm for instance.
    if (!shown_) {
        FadeGameBus(s_screenGain);
        FirePlayerEvent(hudPlayer_, kHudSpawnDisplayEnable, "spawnDisplay.enable", 1.0f);
        shown_ = true;
        time_ = 0.0f;
        ScreenTransition::BeginFade(viewIndex_);
        if (c != nullptr) {
            // A fresh opening starts from the character's present team and class, not from what
            // was last chosen here.
            team_ = c->GetTeamIndex();
            classIndex_ = c->GetClassIndex();
        }
        RebuildClassSlots();
        if (GetValidSpawnPost() == nullptr) SelectSpawnPost(SpawnManager::PickRandomSpawnPost(team_));
        // While the hero is offered, the first class with the hero flag is selected in advance.
        if (IsHeroClassOffered())
            if (Team* t = TeamOf(team_))
                for (int i = 0; i < t->GetClassCount(); ++i) {
                    const EntityClass* cls = t->GetClass(i);
                    if (cls != nullptr && cls->IsKindOf(GameObjectClass::kTypeId) &&
                        (static_cast<const GameObjectClass*>(cls)->classFlags & GameObjectClass::kClassFlagHero) != 0) {
                        SelectClass(i);
                        break;
                    }
                }
        ++s_openCount;
        SK_LOG(LOG_INFORM, "spawn display open: local player %d", viewIndex_);
    }
    character_ = c;
    // The spawn-screen mark of the statistics (no time counts while it is set).
    if (c != nullptr && !IsMultiplayerClient())
        if (CharacterStats* stats = c->GetStats()) stats->SetPaused(true);
    // Without a local player for this view there is nothing to draw and no HUD to tell.
    if (GetLocalPlayerCount() > viewIndex_) {
        Show(&topLeftGroup_, true);
        Show(&centreModelGroup_, true);
        Show(&bottomLeftGroup_, true);
        Show(&titleText_, true);
        FireMapMode(2);
        FirePlayerEvent(hudPlayer_, kHudIndex, "index", static_cast<float>(viewIndex_));
        BootDisplay::SetHidden(viewIndex_, true);
        HeroMessageDisplay::SetHidden(true);
        Show(&messageText_, false);
    }
    // Outside a network game, side selection is skipped when sides can't be changed or the camera
    // runs in attract mode.
    if (!IsNetworkGame() && state_ == kSideSelect && (!CanPlayerSwitchSides() || GameCamera::IsAttractMode()))
        state_ = kSpawnSelect;
    switch (state_) {
        case kSideSelect:
            Show(&centreGroup_, false);
            backgroundModel_.SetVisible(false);
            break;
        case kSpawnSelect:
            if (!CanPlayerSwitchSides()) HideSideIcons();
            CentreCursor();
            Show(&centreGroup_, false);
            // Removes the countdown left from an earlier wait.
            messageText_.SetTextAscii("", true);
            RebuildClassSlots();
            backgroundModel_.SetVisible(false);
            break;
        case kClassChange:
            HideSideIcons();
            CentreCursor();
            Show(&centreGroup_, false);
            messageText_.SetTextAscii("", true);
            RebuildClassSlots();
            break;
        case kWaiting:
            FireMapMode(0);
            BootDisplay::SetHidden(viewIndex_, false);
            HeroMessageDisplay::SetHidden(false);
            Show(&centreGroup_, true);
            Show(&messageText_, true);
            backgroundModel_.SetVisible(false);
            break;
        default: break;
    }
    // The first opening leaves the camera where it is; later ones move view 0 to a random shot.
    if (firstOpen_) {
        firstOpen_ = false;
    } else if (CameraManager* cameras = GetCameraManager()) {
        cameras->PlaceRandomShot(0);
    }
}

// A null argument makes the display forget its character. Another character is taken over only
// when none is held, so an existing one isn't replaced.
void SpawnDisplay::Close(Character* c) {
    if (c == nullptr)
        character_ = nullptr;
    else if (character_ == nullptr)
        character_ = c;
    // Remembered because shown_ is cleared before the visible part is undone. Closing a hidden
    // screen still resets the state and the statistics pause, but plays no sound and fires no
    // event.
    const bool wasShown = shown_;
    if (wasShown) {
        FadeGameBus(1.0f);
        ScreenTransition::BeginFade(viewIndex_);
    }
    shown_ = false;
    if (character_ != nullptr && !IsMultiplayerClient())
        if (CharacterStats* stats = character_->GetStats()) stats->SetPaused(false);
    // The next opening starts at the spawn selection unless the caller sets another state first.
    state_ = kSpawnSelect;
    if (!wasShown || GetLocalPlayerCount() <= viewIndex_) return;
    if (GetGuiTopScreenName()[0] != 0) PopGuiScreen();
    PlaySound(kCloseSound);
    // The members have different types, so the list needs its element type spelled out. Show then
    // finds the kind of each element at run time.
    for (RedInterfaceElement* e : std::initializer_list<RedInterfaceElement*>{
             &titleText_, &messageText_, &topLeftGroup_, &centreModelGroup_, &bottomLeftGroup_, &centreGroup_})
        Show(e, false);
    messageText_.SetTextAscii("", true);
    FireMapMode(0);
    BootDisplay::SetHidden(viewIndex_, false);
    HeroMessageDisplay::SetHidden(false);
    backgroundModel_.SetVisible(false);
    FirePlayerEvent(hudPlayer_, kHudSpawnDisplayDisable, "spawnDisplay.disable", 1.0f);
}

void SpawnDisplay::OpenAtCommandPost(Character* c) {
    PlayerInputBlockMask() = 0;
    HideHudForPlayer(hudPlayer_, false);
    // Set before Open, which branches on it. It also keeps Run from closing the screen although
    // the character still has a unit.
    state_ = kClassChange;
    Open(c);
}

void SpawnDisplay::RestartInClientView() {
    // The stop happens before the client view begins; just the new start runs inside it.
    Stop();
    NetBeginClientView();
    Start(0, 1);
    NetEndClientView();
}

void SpawnDisplay::TakePausePress() {
    if (state_ != kWaiting) return;
    // Run sees the outstanding request in this state and cancels it, so nothing needs to be sent
    // here.
    state_ = kSpawnSelect;
    ClearPauseArmed();
}

// ---- frame ----

SK_FRAME_STEP void SpawnDisplay::PushScreen(const char* name, bool* pushed) {
    if (pushed != nullptr) *pushed = false;
    // Nothing to do again while the GUI's screens stay as they were when this name needed nothing.
    const uint32_t changes = GetGuiScreenChangeCount();
    // Compares the pointer, not the text. The callers pass string literals; the same name at
    // another address would merely miss this shortcut.
    if (name == settledScreen_ && changes == settledScreenChanges_) return;
    const char* top = GetGuiTopScreenName();
    // A pause menu on top is left alone, and a screen already in the stack isn't pushed a second
    // time.
    if (strcasecmp(top, name) == 0 || strcasecmp(top, "ifs_pausemenu") == 0 || IsGuiScreenInStack(name)) {
        settledScreen_ = name;
        settledScreenChanges_ = changes;
        return;
    }
    // One screen is taken off, so the new one replaces the top and the screens below it stay.
    if (top[0] != 0) PopGuiScreen();
    PushGuiScreen(name, viewIndex_);
    if (pushed != nullptr) *pushed = true;
}

SK_FRAME_STEP void SpawnDisplay::MoveModelInto(RedInterfaceElement* group) {
    if (currentModel_ == nullptr || group == nullptr) return;
    // (A parent is a group: the kind is asked only before a move.)
    if (currentModel_->GetParent() != group) {
        if (!group->IsGroup()) return;
        // Taken out of the old group first, so the model has one parent and isn't drawn twice.
        if (RedGroupElement* parent = currentModel_->GetParent()) parent->RemoveChild(currentModel_);
        static_cast<RedGroupElement*>(group)->AddChild(currentModel_);
    }
    // Needed even without a move, because the waiting state hides the model and this brings it
    // back.
    Show(currentModel_, true);
}

void SpawnDisplay::SyncScreen() { SyncScreenStep(); }

SK_FRAME_STEP void SpawnDisplay::SyncScreenStep() {
    switch (state_) {
        case kSideSelect: {
            PushScreen("ifs_sideselect1", nullptr);
            MoveModelInto(sideSelectInfo_);
            FirePlayerEvent(hudPlayer_, kHudMapDisable, "map.disable", 1.0f);
            BootDisplay::SetHidden(viewIndex_, true);
            HeroMessageDisplay::SetHidden(true);
            UpdateSideSelectLabels(viewIndex_, viewIndex_ + 1);
            const int choice = SideSelectScreen::GetChoice(viewIndex_);
            // SelectSide reloads classes, post and model, so it runs just when the choice names
            // the other team; 0 means that there is no choice.
            if ((choice == 1 || choice == 2) && choice != team_) SelectSide(choice);
            break;
        }
        case kSpawnSelect:
        case kClassChange: {
            MoveModelInto(spawnSelectInfo_);
            Show(&messageText_, false);
            bool pushed = false;
            PushScreen("ifs_pc_SpawnSelect", &pushed);
            // A newly pushed screen doesn't yet show the current choice, so the side is selected
            // again to fill the slots and icons.
            if (pushed) SelectSide(team_);
            FireMapMode(2);
            Show(&titleText_, false);
            Show(&centreGroup_, false);
            // The label shows under the same condition as Run accepts a click on it: a network
            // game without automatic team assignment.
            if (spawnBackText_ != nullptr)
                Show(spawnBackText_, IsNetworkGame() && !GetAutoAssignTeams());
            else
                Show(spawnBackLabel_, IsNetworkGame() && !GetAutoAssignTeams());
            break;
        }
        case kWaiting:
            // Hidden directly and without changing its parent; MoveModelInto shows it again on
            // return to the choice.
            if (currentModel_ != nullptr) currentModel_->SetVisible(false);
            PushScreen("ifs_readyselect1", nullptr);
            FireMapMode(0);
            Show(&centreGroup_, true);
            Show(&titleText_, true);
            Show(&messageText_, true);
            BootDisplay::SetHidden(viewIndex_, true);
            HeroMessageDisplay::SetHidden(true);
            break;
        default: break;
    }
}

void SpawnDisplay::UpdateSpectator(Character* c) {
    PushScreen("ifs_pc_Spectator", nullptr);
    // The first frame as a spectator just closes the screen; clicks are read from the next frame
    // on.
    if (shown_) {
        Close(c);
        return;
    }
    const InterfaceControlRecord* a = OvInputManager::GetControllerAnalog(viewIndex_);
    if (a == nullptr || a->output[0] < kPressed) return;
    if (ElementHitTest(joinGameLabel_, a->cursorX, a->cursorY)) {
        // Joining ends the spectator mode before opening, as Run would otherwise come back here
        // and close the screen again.
        spectatorMode_ = false;
        state_ = kSideSelect;
        Open(c);
    } else if (c != nullptr && !IsFirstPersonView(GetLocalPlayerSlot(viewIndex_))) {
        // A click elsewhere moves the camera to another random shot, except in first-person view.
        if (CameraManager* cameras = GetCameraManager()) cameras->PlaceRandomShot(viewIndex_);
    }
}

void SpawnDisplay::HandleInput() { HandleInputStep(OvInputManager::GetControllerAnalog(viewIndex_)); }

SK_FRAME_STEP void SpawnDisplay::HandleInputStep(InterfaceControlRecord* a) {
    // Without a control record the cursor counts as far off the screen, where the hot spots aren't
    // expected.
    const float x = a != nullptr ? a->cursorX : -999.0f, y = a != nullptr ? a->cursorY : -999.0f;
    const bool left = a != nullptr && a->output[0] >= kPressed;
    // Key 1 and space feed the same control as the right button: only the button counts.
    const bool right = a != nullptr && a->output[4] >= kPressed && !KeyDown(0x02) && !KeyDown(0x39);
    const int32_t n = GetSlotCount();
    // Hovered slots and side icons pulse. The hot spots are tested again only when the cursor, a hot spot
    // or the screen's size changed: a still screen answers as it did.
    static const RedInterface& screen = RedInterface::Screen();   // static storage: the same each frame
    const uint32_t spots = ScreenTransform2D::GetChangeCount();
    if (!(x == hoverX_ && y == hoverY_) || spots != hoverSpots_ || screen.Width() != hoverWidth_ ||
        screen.Height() != hoverHeight_) {
        hoverX_ = x;
        hoverY_ = y;
        hoverSpots_ = spots;
        hoverWidth_ = screen.Width();
        hoverHeight_ = screen.Height();
        hoverHits_ = 0;
        // Bits 0 to kSlots - 1 stand for the slots and the next two for the side icons, the same
        // numbering that hovered takes below.
        for (int i = 0; i < kSlots; ++i)
            if (ElementHitTest(slotWindow_[i], x, y)) hoverHits_ |= 1u << i;
        for (int k = 0; k < 2; ++k)
            if (ElementHitTest(sideIconSkin_[k], x, y)) hoverHits_ |= 1u << (kSlots + k);
    }
    // (Locals: the colour writes below cannot change them.)
    const uint32_t hits = hoverHits_;
    const int32_t selected = classIndex_;
    uint32_t pulse = kIdleAlpha;
    bool pulsed = false;
    // The hot spots say where the cursor is, but a hidden element must not react, so visibility is
    // asked on each frame and isn't part of the stored hits.
    auto hovered = [&](RedInterfaceElement* e, int bit) {
        if ((hits & (1u << bit)) == 0 || e == nullptr || !e->IsVisible()) return false;
        // Worked out at most once per frame and just when something is hovered. It swings between
        // 55 and 255 with a period of about 0.79 s.
        if (!pulsed) pulse = static_cast<uint32_t>(155.0f + 100.0f * std::sin(8.0f * time_));
        pulsed = true;
        return true;
    };
    // The mask covers the slots in use: n = 5 gives 0x1F, so hits on side icons or unused slots
    // don't count.
    if ((hits & ((1u << n) - 1u)) == 0) {
        // No slot in use is under the cursor: all but the selected one idle.
        for (int i = 0; i < n; ++i)
            if (i != selected) {
                SetAlpha(slotInfoText_[i], kIdleAlpha);
                SetAlpha(slotTitle_[i], kIdleAlpha);
            }
    } else {
        for (int i = 0; i < n; ++i) {
            if (i == selected) continue;
            SetSlotAlpha(i, hovered(slotWindow_[i], i) ? pulse : kIdleAlpha);
        }
    }
    for (int k = 0; k < 2; ++k) {
        const bool hover = hovered(sideIconSkin_[k], kSlots + k);
        // With automatic team assignment in a network game a side can't be picked, so the icon
        // doesn't pulse.
        SetAlpha(sideIconSkin_[k], hover && !(IsNetworkGame() && GetAutoAssignTeams()) ? pulse : kIdleAlpha);
    }
    // Ignoring the current slot matters because a held button or key arrives here on each frame;
    // the sound and the model would restart every time.
    auto select = [this](int slot) {
        if (slot == classIndex_) return;
        SetSlotAlpha(classIndex_, kIdleAlpha);
        SelectClass(slot);
        selectedSlot_ = slot;
        SetSlotAlpha(slot, kSelectedAlpha);
    };
    if (!left && !right) {
        const KeyReader keys;
        if (keys.None()) return;
        // Scan codes 2 to 11 are the keys 1 to 9 and 0, so scan 4, the key 3, selects slot 2. The
        // lowest key that is down decides, even if it has no slot.
        for (int scan = 2; scan <= 11; ++scan)
            if (keys.Down(scan)) {
                if (scan - 2 < n) select(scan - 2);
                break;
            }
        return;
    }
    if (right && !left) {
        // The right button goes back to side selection unless teams are assigned automatically.
        // With both buttons down, the left one counts.
        if (!GetAutoAssignTeams()) state_ = kSideSelect;
        return;
    }
    if (!left) return;
    // This is the other side's icon: team 1 gives icon 1 and team 2 gives icon 0. The new team
    // below follows the same way, 1 to 2 and 2 to 1.
    RedInterfaceElement* skin = sideIconSkin_[team_ % 2];
    if (skin != nullptr && skin->IsVisible() && ElementHitTest(skin, x, y) && CanPlayerSwitchSides() &&
        state_ != kClassChange) {
        SelectSide(team_ % 2 + 1);
        return;
    }
    // The targets are tried in a fixed order, side icon, slots, OK and then map, and the first hit
    // uses up the click.
    for (int i = 0; i < n; ++i)
        if (slotWindow_[i] != nullptr && slotWindow_[i]->IsVisible() && ElementHitTest(slotWindow_[i], x, y)) {
            select(i);
            return;
        }
    if (ElementHitTest(okLabel_, x, y)) {
        Confirm();
        return;
    }
    // The map comes last, so a post lying under one of the controls above can't be chosen by
    // accident.
    if (HUD::ElementMap* map = HUD::ElementMap::FindForPlayer(hudPlayer_))
        if (CommandPost* post = map->FindPostAt(x, y, team_, nullptr); post != nullptr && post->GetHost() != nullptr)
            SelectSpawnPost(post);
}

void SpawnDisplay::FormatCountdown(float r, char* out, int size) {
    // NaN and negative times count as 0, and the upper limit keeps the cast to int in range. One
    // is added after truncation: 4.2 shows 5, and 0 shows 1.
    if (std::isnan(r) || r < 0.0f) r = 0.0f;
    if (r > kMaxCountdown) r = kMaxCountdown;
    std::snprintf(out, static_cast<size_t>(size), "%d", static_cast<int>(r) + 1);
}

void SpawnDisplay::UpdateCountdown() { UpdateCountdownStep(); }

SK_FRAME_STEP void SpawnDisplay::UpdateCountdownStep() {
    if (state_ == kWaiting) {
        CommandPost* post = GetPost();
        // A post that is gone or no longer serves this team ends the wait, and the player returns
        // to the choice.
        if (post == nullptr || !post->IsSpawnPointFor(team_)) {
            state_ = kSpawnSelect;
            return;
        }
    }
    SpawnManager* manager = SpawnManager::Get();
    Character* c = Character::GetActive(GetLocalPlayerSlot(0));
    const bool networked = IsNetworkGame();
    auto writeCount = [this](float r) {
        char text[16];
        FormatCountdown(r, text, sizeof text);
        messageText_.SetTextAscii(text, true);
    };
    auto queueFull = [&](float r) {
        // True when the wave is due but the team's spawn counter has already reached its unit
        // count; the place in the queue is then shown instead of a time.
        return r < 0.0001f && manager != nullptr && GetSpawnCounter(team_) >= manager->GetUnitCount(team_);
    };
    auto writeWait = [this]() {
        char16_t text[kTextCapacity + 1] = {};
        // The queue value counts from 0, so the first in line reads 1.
        FormatLocalized(text, kTextCapacity, HashName("game.spawndisplay.numtospawn"),
                        {FormatArg::Integer(GetNetPlayerSpawnQueueValue(GetLocalPlayerSlot(0)) + 1)});
        messageText_.SetText(text, true);
    };
    if (networked && IsMultiplayerClient()) {
        // Time runs down from a base taken at a known tick: base 10 and 60 ticks later at 30 ticks
        // per second leaves 8. A rate of 0 is replaced by 1 to avoid the division.
        float r = countdownBase_ - static_cast<float>(GetNetTickCounter() - countdownTick_) /
                                       static_cast<float>(GetNetTickRate() > 0 ? GetNetTickRate() : 1);
        // Once 0 has been shown it stays, even if a new base arrives, until RequestSpawn sets
        // shownCountdown_ again.
        if (r < 0.0f || shownCountdown_ == 0.0f) r = 0.0f;
        // Skips the text layout when the time is the one already shown.
        if (messageText_.IsVisible() && r != shownCountdown_) {
            shownCountdown_ = r;
            if (queueFull(r))
                writeWait();
            else
                writeCount(r);
        }
        return;
    }
    if (manager == nullptr || c == nullptr) return;
    const int32_t team = c->GetTeamIndex();
    // The whole waves that still lie between. Waiting for wave 5 while the team is at 3 gives 1,
    // so a delay of 15 and a wave timer of 4 make 19 seconds. A negative result means that no wave
    // is being waited for.
    const int32_t w = c->GetWaveToWaitFor() - manager->GetWaveNumber(team) - 1;
    const float r = manager->GetSpawnDelay(team) * static_cast<float>(w) + manager->GetWaveTimer(team);
    if (w >= 0) {
        // Stored as a pair, since the base means nothing without the tick at which it was taken.
        countdownTick_ = GetNetTickCounter();
        countdownBase_ = r;
    }
    // A server without a local player has no text to write, but the base above has been recorded
    // by then.
    if (networked && (IsDedicatedServer() || GetLocalPlayerSlot(0) < 0)) return;
    if (!messageText_.IsVisible()) return;
    if (networked && queueFull(r))
        writeWait();
    else if (w >= 0)
        writeCount(r);
}

// Each return gives true, so the result doesn't tell whether the screen is open. The early returns
// are ordered: movie, light and model, then the reasons to leave the screen alone, and the choice
// itself last.
bool SpawnDisplay::Run(float dt) {
    if (GameMovie::IsInGameMoviePlaying()) return true;
    // The interface light of the class model (set again when something else changed it).
    static const Vector3 kLightDirection(-0.57735f, -0.57735f, -0.57735f);
    static const Vector4 kLightColour(1.0f, 1.0f, 1.0f, 1.0f), kAmbient(0.5f, 0.5f, 0.5f, 1.0f);
    // (No component of these is zero: equal bits are equal values.)
    static RedDirectionalLight& light = GetInterfaceLight(0);   // static storage: the same each frame
    if (!SameBits(light.direction_, kLightDirection)) light.SetDirection(kLightDirection);
    if (!SameBits(light.colour_, kLightColour)) light.SetColor(kLightColour);
    static const LightSetAmbient& ambient = GetInterfaceLightSet()->ambient;
    if (!SameBits(ambient.topColour, kAmbient) || !SameBits(ambient.bottomColour, kAmbient))
        SetInterfaceAmbient(kAmbient, kAmbient);
    // Ahead of the tests below, so the model's timers and idle actions go on even when the rest of
    // the frame is skipped.
    if (currentModel_ != nullptr) currentModel_->SetActive(true);
    if (!enabled_) return true;
    if (IsNetworkGame() && waitingForTeam_) return true;
    // The offer can change while the screen is up, so the slots are compared with it on each
    // frame.
    if (IsHeroClassOffered() != heroOffered_) RebuildClassSlots();
    const bool hasLocal = GetLocalPlayerCount() > viewIndex_;
    if (hasLocal && IsLocalPlayerPaused(0)) {
        Show(&centreModelGroup_, false);
        Show(&topLeftGroup_, false);
        return true;
    }
    Character* c = Character::GetActive(GetLocalPlayerSlot(0));
    // Back to the choice when the object the character controls stops being an active game object.
    const Controllable* controlled = c != nullptr ? c->GetControllable() : nullptr;
    const GameObject* object = controlled != nullptr ? controlled->GetEntity() : nullptr;
    const bool inSpawnHost = object != nullptr && object->IsAlive();
    if (wasInSpawnHost_ && !inSpawnHost) state_ = kSpawnSelect;
    wasInSpawnHost_ = inSpawnHost;
    // A class change with the mission still running takes neither branch, so the screen stays open
    // over a living unit.
    if (state_ != kClassChange && c != nullptr && !IsMissionOver()) {
        const Team* t = c->GetTeam();
        // There is nothing to choose when the team has no reinforcements, the character has a
        // unit, or its respawn timer is still running. The screen opens by itself once none of
        // these holds.
        if ((t != nullptr && t->GetReinforcements() < 1) || c->GetUnit() != nullptr || c->GetRespawnTimer() > 0.0f) {
            if (shown_) Close(c);
            return true;
        }
        if (spectatorMode_) {
            UpdateSpectator(c);
            return true;
        }
        if (!shown_) Open(c);
    } else if (IsMissionOver() || !hasLocal) {
        Close(c);
    }
    // A step of zero freezes the screen: no input, no pulses and no countdown.
    if (!shown_ || dt == 0.0f) return true;

    CommandPost* const current = GetPost();
    CommandPost* p = SpawnManager::ValidatePlayerSpawnPost(current, team_);   // GetValidSpawnPost
    // Validation gave a different post or none, so the choice is updated. A wait for the old post
    // ends, and the request is cancelled in the switch below during this same frame.
    if (p != current) {
        SelectSpawnPost(p);
        if (state_ == kWaiting) state_ = kSpawnSelect;
    }
    time_ += dt;
    iconPulse_ = iconPulse_ > 0.0f ? iconPulse_ - 15.0f * dt : 0.0f;
    if (iconPulse_ < 0.0f) iconPulse_ = 0.0f;

    InterfaceControlRecord* a = OvInputManager::GetControllerAnalog(viewIndex_);
    const bool left = a != nullptr && a->output[0] >= kPressed;
    const bool right = a != nullptr && a->output[4] >= kPressed && !KeyDown(0x02) && !KeyDown(0x39);
    switch (state_) {
        case kSideSelect:
            if (currentModel_ != nullptr) currentModel_->Update(dt);
            if (ConfirmsByItself()) {
                state_ = kSpawnSelect;   // nobody can choose: the side shown stays
            } else if (left) {
                const int choice = SideSelectScreen::GetChoice(viewIndex_);
                if (choice != 0) {
                    SideSelectScreen::Apply(this, choice);
                    // Apply may have set a state of its own, so the step forward is taken only if
                    // the state is unchanged.
                    if (state_ == kSideSelect) state_ = kSpawnSelect;
                }
            }
            break;
        case kSpawnSelect:
        case kClassChange: {
            // The character's team wins over the stored one, as it can change from outside this
            // display.
            team_ = c != nullptr ? c->GetTeamIndex() : team_;
            // Reached when a wait was broken off. The flag is cleared so that the cancellation
            // goes out once.
            if (spawnRequested_) {
                spawnRequested_ = false;
                CancelSpawnRequest();
            }
            HandleInputStep(a);
            // A click on OK may have confirmed the spawn, and the remaining steps belong to the
            // choice alone.
            if (state_ == kWaiting) break;
            if (currentModel_ != nullptr && character_ != nullptr) {
                CharacterStats* stats = character_->GetStats();
                int32_t reason = 0;
                // Missing statistics count as unlocked for the tint, whereas Confirm refuses in
                // that case. A locked class is drawn in black.
                const bool unlocked = stats == nullptr || stats->IsClassUnlocked(character_->GetClassIndex(), &reason);
                currentModel_->SetColor(unlocked ? 0xFFFFFFFFu : 0xFF000000u);
            }
            UpdateUnitInfoTextStep();
            if (currentModel_ != nullptr) currentModel_->Update(dt);
            if (state_ == kSpawnSelect && left && ElementHitTest(spawnBackLabel_, a->cursorX, a->cursorY) &&
                IsNetworkGame() && !GetAutoAssignTeams())
                state_ = kSideSelect;
            // The state is tested again because the line above may have moved it. Without a valid
            // post it keeps trying on later frames.
            if (state_ == kSpawnSelect && ConfirmsByItself() && GetValidSpawnPost() != nullptr) Confirm();
            break;
        }
        case kWaiting:
            // Covers a wait entered by another way than Confirm, which has already sent its
            // request and set the flag.
            if (!spawnRequested_) {
                spawnRequested_ = true;
                RequestSpawn();
            }
            // Either way back just changes the state; the next frame finds the request outstanding
            // and cancels it.
            if (right) {
                state_ = kSpawnSelect;
            } else if (left) {
                if (ElementHitTest(readyBackLabel_, a->cursorX, a->cursorY))
                    state_ = kSpawnSelect;
                else if (CameraManager* cameras = GetCameraManager())
                    cameras->PlaceRandomShot(0);
            }
            break;
        default: break;
    }
    // Follows the switch so that the GUI shows the new state in the same frame, and precedes the
    // countdown, which writes only to a visible message.
    if (hasLocal) SyncScreenStep();
    UpdateCountdownStep();
    return true;
}

// ---- free functions ----

bool IsHeroClassOffered() {
    if (GetHeroRule() == 0 || IsPreGameCountdownActive()) return false;
    Character* c = Character::GetActive(GetLocalPlayerSlot(0));
    if (c == nullptr) return false;
    // A negative index means that no hero is designated for the team, and it must not match a
    // character.
    const int32_t hero = GetDesignatedHeroCharacter(c->GetTeamIndex());
    return hero >= 0 && hero == c->GetIndex();
}

void FireSpawnDisplayDisable(int32_t localPlayer) {
    FirePlayerEvent(localPlayer, kHudSpawnDisplayDisable, "spawnDisplay.disable", 1.0f);
}

void CreateSpawnDisplay() {
    // The storage is reused, so an existing display has to be destroyed before another is built in
    // it.
    DestroySpawnDisplay();
    s_instance = new (s_storage) SpawnDisplay;
    // A dedicated server gets an instance as well, but it isn't started here and
    // PrepareSpawnDisplay doesn't build its screen.
    if (!(IsNetParticipant() && IsDedicatedServer())) s_instance->Start(0, 2);
}

void PrepareSpawnDisplay() {
    if (s_instance == nullptr || (IsNetParticipant() && IsDedicatedServer())) return;
    // The counters outlast the instance, so they are cleared before a new screen is built.
    s_spawnCounters[0] = s_spawnCounters[1] = 0;
    s_instance->BuildScreen();
}

void DestroySpawnDisplay() {
    if (s_instance == nullptr) return;
    s_instance->~SpawnDisplay();
    s_instance = nullptr;
}

// Gives direct access to the mode without the range check below. Values other than 0 and 1 behave
// like 2.
uint8_t& SpawnDisplayAutoSwitch() { return s_auto; }

// Anything outside 0..2 becomes 2: both -1 and 5 give the automatic choice.
void SetSpawnDisplayAutoMode(int mode) { s_auto = static_cast<uint8_t>(mode < 0 || mode > 2 ? 2 : mode); }

void OpenSpawnDisplayAtCommandPost(Character* character) {
    if (s_instance != nullptr) s_instance->OpenAtCommandPost(character);
}


void CloseSpawnDisplay() {
    // Passing null also makes the display forget its character.
    if (s_instance != nullptr) s_instance->Close(nullptr);
}

bool IsSpawnDisplayShown() { return s_instance != nullptr && s_instance->IsShown(); }

bool IsSpawnDisplayChoosingSpawn() {
    // True for the spawn selection alone; a class change at a command post doesn't count.
    return s_instance != nullptr && s_instance->IsShown() && s_instance->GetState() == SpawnDisplay::kSpawnSelect;
}
