/*
 * Draws two independent element groups from one cooperative thread: the spectator line, placed in
 * a player's view, and the pre-game panel, placed in the screen root. Each Run first checks the
 * file-level active and blocked flags, then polls the network and spawn display state and rewrites
 * a text only when its content changed. Visibility is tracked through the two groups, so hiding a
 * group is enough for the next update to show it again. Creation, SetupTexts and Start must come
 * in that order; Start activates the display and lays it out.
 */
#include "Source/hud/SpectatorDisplay.h"

#include <cstdio>
#include <initializer_list>
#include <new>

#include "Graphics/interface/RedFont.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/control/CameraManager.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/PausedDisplays.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "base/LocalizedFormat.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "base/WideString.h"

namespace {

SpectatorDisplay* s_display = nullptr;
// Kept outside the object so that the static calls work without a display; Run hides both groups
// while this is false.
bool s_active = false;
bool s_blocked = false;

void SetupText(RedTextElement& t, uint32_t font, uint32_t colour, int hJustify) {
    t.SetFontObject(RedFont::FindByHash(font));
    t.SetColor(colour);
    t.SetStyle(1);
    t.SetJustify(hJustify, 2);
}

// A text changes (and is laid out again) only when it differs; true when it changed.
bool SetTextIfChanged(RedTextElement& t, const char16_t* text) {
    // An element without a text yet counts as different. The result lets the caller log changes
    // only, not every frame.
    const char16_t* shown = t.GetText();
    if (shown != nullptr && WideStringCompare(shown, text) == 0) return false;
    t.SetText(text, true);
    return true;
}

// An empty or inverted rectangle gives 0, so callers never see a negative width.
float TextWidth(RedTextElement& t) {
    float l = 0.0f, top = 0.0f, r = 0.0f, b = 0.0f;
    t.GetDisplayRect(&l, &top, &r, &b);
    return r > l ? r - l : 0.0f;
}

// The safe area of the screen root: its size times its viewport width.
void SafeSize(float* w, float* h) {
    const RedInterface& screen = RedInterface::Screen();
    *w = static_cast<float>(screen.Width()) * screen.ViewportWidth();
    *h = static_cast<float>(screen.Height()) * screen.ViewportWidth();
}

}  // namespace

// The groups take pointers to member elements. A block set before construction is lost here,
// because s_blocked is cleared.
SpectatorDisplay::SpectatorDisplay() {
    s_blocked = false;
    for (RedInterfaceElement* e : std::initializer_list<RedInterfaceElement*>{
             &lineBackdrop_, &lineText_, &hintIconA_, &hintTextA_, &hintIconB_, &hintTextB_})
        spectatorGroup_.AddChild(e);
    for (RedInterfaceElement* e :
         std::initializer_list<RedInterfaceElement*>{&pregameBackdrop_, &pregameSeconds_, &pregameTitle_, &pregameNote_})
        pregameGroup_.AddChild(e);
    // Everything starts hidden.
    ShowLine(false);
    ShowPregame(false);
}

// Stops the thread, then takes the groups out of the view and screen roots, which would otherwise
// keep pointers to destroyed elements.
SpectatorDisplay::~SpectatorDisplay() {
    Stop();
    if (placedView_ >= 0) RemoveViewScreenElement(placedView_, &spectatorGroup_);
    if (pregamePlaced_) RemoveScreenElement(&pregameGroup_);
    for (RedTextElement* t : {&lineText_, &hintTextA_, &hintTextB_, &pregameSeconds_, &pregameTitle_, &pregameNote_})
        t->ReleaseResources();
    // The groups are declared before their children, so they are destroyed after them; emptying
    // them here leaves no group pointing at a dead child.
    spectatorGroup_.RemoveAllChildren();
    pregameGroup_.RemoveAllChildren();
}

SpectatorDisplay* SpectatorDisplay::Get() { return s_display; }

bool SpectatorDisplay::IsActive() { return s_active; }

void SpectatorDisplay::SetBlocked(bool blocked) { s_blocked = blocked; }

void SpectatorDisplay::SetupTexts() {
    lineBackdrop_.SetTexture(kBackdropTexture);
    lineBackdrop_.SetColor(kBackdropColour);
    SetupText(lineText_, kLineFont, kLineColour, 2);
    // The raw format text is only a filler: UpdateSpectatorLine writes the real line before it
    // shows the group.
    lineText_.SetText(Localize(kWatchingKey, false), true);
    hintIconA_.SetTexture(kHintIconTextureA);
    hintIconB_.SetTexture(kHintIconTextureB);
    hintIconA_.SetSizeAligned(15.0f, 15.0f, 0, 1);
    hintIconB_.SetSizeAligned(15.0f, 15.0f, 0, 1);
    SetupText(hintTextA_, kHintFont, kHintColour, 0);
    SetupText(hintTextB_, kHintFont, kHintColour, 0);
    hintTextA_.SetText(Localize(kHintKeyA, false), true);
    hintTextB_.SetText(Localize(kHintKeyB, false), true);

    pregameBackdrop_.SetTexture(kBackdropTexture);
    pregameBackdrop_.SetColor(kBackdropColour);
    pregameBackdrop_.SetPositionXY(0.0f, 90.0f);
    SetupText(pregameSeconds_, kLineFont, kSecondsColour, 2);
    SetupText(pregameTitle_, kLineFont, kTitleColour, 2);
    SetupText(pregameNote_, kLineFont, kNoteColour, 2);
    pregameSeconds_.SetPositionXY(-9.6f, 123.0f);
    pregameTitle_.SetPositionXY(-9.6f, 102.0f);
    pregameNote_.SetPositionXY(-9.6f, 152.0f);
    pregameSeconds_.SetTextAscii("60", true);
    // Must match the "60" just written, since UpdatePregamePanel compares against this number to
    // decide whether to rewrite the text.
    shownSeconds_ = 60;
    pregameTitle_.SetText(Localize(kPregameTitleKey, false), true);
    pregameNote_.SetText(Localize(kPregameNoteKey, false), true);
    // Comes last because it measures the title and note, which need their fonts and texts first.
    SizePregameBackdrop();
}

// The wider text plus 32 sets the width, and a participant gets a taller bar because only there
// the note shows. Title 200, note 260 and safe height 480 give 292 by 72, or 292 by 28.8 without
// the note.
void SpectatorDisplay::SizePregameBackdrop() {
    float w = 0.0f, h = 0.0f;
    SafeSize(&w, &h);
    const float title = TextWidth(pregameTitle_), note = TextWidth(pregameNote_);
    pregameBackdrop_.SetSizeAligned((title > note ? title : note) + 32.0f, (IsNetParticipant() ? 0.15f : 0.06f) * h, 1, 0);
}

void SpectatorDisplay::Start(int player) {
    player_ = player;
    viewIndex_ = player;
    // Qualified because Start(int) hides the base class's overload.
    Thread::Start(0, 0);
    Activate();
    Layout();
}

// Positions follow the share of the safe area one view gets. For 640 by 480, one view puts the bar
// at y 120 and the hints at 470.4; two views halve the height, giving 60 and 216; three or more
// halve both sides, giving 84 and 216. Calling it again for the same view only moves the elements.
void SpectatorDisplay::Layout() {
    float w = 0.0f, h = 0.0f;
    SafeSize(&w, &h);
    const CameraManager* cameras = GetCameraManager();
    const int views = cameras != nullptr ? cameras->GetViewCount() : 1;
    if (views == 2) h *= 0.5f;
    if (views >= 3) {
        w *= 0.5f;
        h *= 0.5f;
    }
    float y1 = 0.25f * h, y2 = 0.98f * h, x = 0.78f * w;
    if (views == 2) y2 = 0.9f * h;
    if (views >= 3) {
        y1 = 0.35f * h;
        y2 = 0.9f * h;
        x = 0.6f * w;
    }
    spectatorGroup_.SetPositionXY(0.0f, 0.0f);
    lineBackdrop_.SetPositionXY(0.5f * w, y1);
    lineBackdrop_.SetSizeAligned(0.4f * w, 20.0f, 1, 1);
    lineText_.SetPositionXY(0.5f * w, y1 - 3.0f);
    hintIconA_.SetPositionXY(0.0f, y2);
    hintTextA_.SetPositionXY(20.0f, y2);
    hintIconB_.SetPositionXY(x, y2);
    hintTextB_.SetPositionXY(x + 20.0f, y2);
    if (placedView_ != viewIndex_) {
        if (placedView_ >= 0) RemoveViewScreenElement(placedView_, &spectatorGroup_);
        // A failed placement leaves -1, so the next Layout tries again and the destructor removes
        // nothing.
        placedView_ = AddViewScreenElement(viewIndex_, &spectatorGroup_, 0.0f, 0.0f, true) ? viewIndex_ : -1;
    }
    // The panel in the screen root: centred at the top of the safe area.
    float sw = 0.0f, sh = 0.0f;
    // Measured afresh because w and h may have been cut down to one view's share.
    SafeSize(&sw, &sh);
    pregameGroup_.SetPositionXY(0.5f * sw, -100.0f);
    if (!pregamePlaced_) pregamePlaced_ = AddScreenElement(&pregameGroup_, 0.0f, 0.0f, true);
}

// The flag is set first, since UpdateSpectatorLine returns at once while it is false. Without a
// watched slot the line waits for Run.
void SpectatorDisplay::Activate() {
    s_active = true;
    if (IsNetworkGame() && GetSpectatedSlot(GetLocalPlayerSlot(player_)) != -1) UpdateSpectatorLine();
}

void SpectatorDisplay::SetPaused(int view, bool show) {
    // Noted before the checks, so the request is recorded even without a display or for another
    // view.
    NotePausedDisplay(PausedDisplaysRecord::kSpectator, view, show);
    SpectatorDisplay* d = s_display;
    if (d == nullptr || view != d->viewIndex_) return;
    s_active = show;
    // Hides at once instead of at the next Run; showing again is left to Run.
    if (!show) d->HideAll();
}

// Only the groups are switched off. The update methods test the group's visibility, so they
// restore the parts once Run gets past its checks.
void SpectatorDisplay::HideAll() {
    spectatorGroup_.SetVisible(false);
    pregameGroup_.SetVisible(false);
}

bool SpectatorDisplay::Run(float dt) {
    if (!s_active || s_blocked || dt == 0.0f || IsMissionOver()) {
        HideAll();
        return true;
    }
    if (!IsNetworkGame()) return true;
    // Leaves before either update, so whatever is on screen stays as it is.
    if (IsNetParticipant() && !IsNetClientViewActive() && !IsSingleWorldNet()) return true;
    UpdatePregamePanel();
    UpdateSpectatorLine();
    return true;
}

void SpectatorDisplay::UpdatePregamePanel() {
    if (IsPreGameCountdownActive()) {
        const int seconds = GetPreGameRemaining();
        // The text is refreshed before the panel is shown, so it never appears with an old number.
        if (seconds != shownSeconds_) {
            char text[11];
            std::snprintf(text, sizeof text, "%d", seconds);
            pregameSeconds_.SetTextAscii(text, true);
            shownSeconds_ = seconds;
        }
        if (!pregameGroup_.IsVisible()) ShowPregame(true);
    } else if (pregameGroup_.IsVisible()) {
        ShowPregame(false);
    }
}

// The note shows only on a machine that takes part in the game.
void SpectatorDisplay::ShowPregame(bool show) {
    for (RedInterfaceElement* e :
         std::initializer_list<RedInterfaceElement*>{&pregameGroup_, &pregameBackdrop_, &pregameTitle_, &pregameSeconds_})
        e->SetVisible(show);
    pregameNote_.SetVisible(show && IsNetParticipant());
}

void SpectatorDisplay::ShowLine(bool show) {
    spectatorGroup_.SetVisible(show);
    lineText_.SetVisible(show);
    lineBackdrop_.SetVisible(show);
    if (show) return;
    for (RedInterfaceElement* e :
         std::initializer_list<RedInterfaceElement*>{&hintIconA_, &hintTextA_, &hintIconB_, &hintTextB_})
        e->SetVisible(false);
}

// Player 0 maps to "ifs_readyselect1.Helptext_Back". The element is looked up by name on each
// call, and a missing one is skipped.
void SpectatorDisplay::SetReadyHelpVisible(bool show) {
    char name[48];
    std::snprintf(name, sizeof name, "ifs_readyselect%i.Helptext_Back", player_ + 1);
    RedInterfaceElement* e = RedInterfaceElement::FindByName(name);
    if (e != nullptr && e->IsVisible() != show) e->SetVisible(show);
}

// The line gives way to the spawn screen except in its waiting state, and also hides when no slot
// is watched outside spectator mode. The ready screen's help text is switched the opposite way.
void SpectatorDisplay::UpdateSpectatorLine() {
    if (!s_active) return;
    const int local = GetLocalPlayerSlot(player_);
    const int s = GetSpectatedSlot(local);
    const SpawnDisplay* spawn = SpawnDisplay::GetInstance();
    const bool spectatorMode = spawn != nullptr && spawn->IsSpectatorMode();
    if ((spawn != nullptr && spawn->IsShown() && spawn->GetState() != SpawnDisplay::kWaiting) ||
        (!spectatorMode && s == -1)) {
        if (spectatorGroup_.IsVisible()) ShowLine(false);
        SetReadyHelpVisible(true);
        return;
    }
    const Character* watched = s != -1 ? Character::GetActive(s) : nullptr;
    char16_t text[kLineLength + 1] = {};
    // Watching slot 3 from slot 0 names that player only while its character has a unit. The
    // player's own slot, a character without a unit, or -1 in spectator mode gives the "nobody"
    // text.
    if (watched != nullptr && watched->GetUnit() != nullptr && s != local) {
        char16_t name[kNameLength + 1] = {};
        // A null name leaves the buffer empty, and the line is still formatted with it.
        if (const char* n = GetNetPlayerName(s)) Utf8ToWide(name, n, kNameLength + 1);
        FormatLocalizedText(text, kLineLength + 1, Localize(kWatchingKey, false), {FormatArg::Text(name)});
    } else {
        WideStringCopy(text, Localize(kNobodyKey, false), kLineLength + 1);
    }
    if (SetTextIfChanged(lineText_, text)) {
        char shown[kLineLength + 1];
        WideToAscii(shown, text, sizeof shown);
        SK_LOG(LOG_INFORM, "spectator line: %s", shown);
    }
    if (!spectatorGroup_.IsVisible()) ShowLine(true);
    SetReadyHelpVisible(false);
}

// Any earlier display is destroyed first, which also resets the active flag. Get() returns null if
// the allocation fails.
void CreateSpectatorDisplay() {
    DestroySpectatorDisplay();
    s_display = new (std::nothrow) SpectatorDisplay;
}

void DestroySpectatorDisplay() {
    delete s_display;
    s_display = nullptr;
    s_active = false;
}
