/*
 * Drives the damage indicators, the out-of-bounds warning and the talker names drawn over one
 * player's view. The constructor builds the element groups, LoadResources gives them textures,
 * fonts and text, and InitView attaches them to the view and starts the thread. From then on Run
 * follows the watched character each tick, opens or closes the display through Begin and End, and
 * fades whatever is visible. The StatusDisplay statics at the end reach the same instance through
 * s_status and skip it while that is null.
 */
#include "Source/hud/StatusDisplay.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <numbers>

#include "Graphics/interface/RedFont.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/PausedDisplays.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetFriendServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetDisplayServices.h"
#include "Source/net/VoiceRoutingServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/world/LevelBoundary.h"
#include "base/Localize.h"
#include "base/WideString.h"

namespace {

StatusDisplayThread* s_status = nullptr;

// x and y are fractions of the view and angle is in radians, so the right edge sits at (1, 0.5)
// turned by -pi/2. The table's order is the index that Flash picks, so the two must change
// together.
struct Edge {
    float x, y, angle;
};
constexpr float kPi = std::numbers::pi_v<float>;
// Right, bottom, left, top.
constexpr Edge kEdges[StatusDisplayThread::kIndicators] = {
    {1.0f, 0.5f, -kPi / 2.0f}, {0.5f, 1.0f, 0.0f}, {0.0f, 0.5f, kPi / 2.0f}, {0.5f, 0.0f, kPi}};

// Replaces only the top byte of the colour, so a fade keeps the hue: 0xFFDF2020 with alpha 128
// becomes 0x80DF2020. Clamping first keeps an out-of-range value from wrapping round in that byte.
void SetAlpha(RedInterfaceElement* e, int alpha) {
    alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
    e->SetColor((e->GetColor() & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24));
}

// No character counts as team -1, so a missing one never matches a player on team 0 or above.
int TeamOf(const Character* c) { return c != nullptr ? c->team : -1; }

}  // namespace

void StatusDisplayThread::Show(RedInterfaceElement* e, bool on) {
    e->SetVisible(on);
    e->SetEnabled(on);
}

StatusDisplayThread::StatusDisplayThread()
    : warning_("statusOutOfBounds"), talkerGroup_("statusVoiceChat"), squadGroup_("statusSquadCommand") {
    for (EdgeIndicator& d : indicators_) {
        d.bitmap.SetSizeAligned(128.0f, 16.0f, 1, 2);
        d.group.AddChild(&d.bitmap);
        Show(&d.group, false);
    }
    warningText_.SetTextScale(1.0f, 1.0f);
    warningText_.SetIntercharacterSpacing(0);
    warningText_.SetJustify(2, 2);
    warningText_.SetStyle(1);
    warningText_.SetPositionXY(0.0f, 0.0f);
    warning_.AddChild(&warningText_);
    Show(&warning_, false);
    for (int i = 0; i < kTalkers; ++i) {
        talkers_[i].text.SetStyle(1);
        talkers_[i].text.SetVisible(false);
        // Rows are 16 units apart: 0, -16, -32 and -48.
        talkers_[i].text.SetPositionXY(0.0f, -16.0f * static_cast<float>(i));
        talkerGroup_.AddChild(&talkers_[i].text);
    }
    struct Placed {
        float x, y;
        int h, v;
    } const squad[4] = {{0.0f, -25.0f, 2, 1}, {0.0f, 25.0f, 2, 0}, {25.0f, -25.0f, 0, 2}, {-25.0f, 0.0f, 1, 2}};
    for (int i = 0; i < 4; ++i) {
        squadTexts_[i].SetStyle(1);
        squadTexts_[i].SetPositionXY(squad[i].x, squad[i].y);
        squadTexts_[i].SetJustify(squad[i].h, squad[i].v);
        squadGroup_.AddChild(&squadTexts_[i]);
    }
    squadTexts_[2].SetTextBox(95, 50);
    squadGroup_.SetPositionXY(-120.0f, -50.0f);
    Show(&squadGroup_, false);
    static const char* const kSeats[4] = {"field", "driver", "passenger", "gunner"};
    static const char* const kDirections[4] = {"up", "down", "right", "left"};
    // Looks up the sixteen texts once and stores them by seat * 4 + direction, so passenger (2)
    // and right (2) land at index 10. The longest key, game.squadcommand.passenger.right, has 33
    // characters and fits the buffer.
    for (int s = 0; s < 4; ++s)
        for (int d = 0; d < 4; ++d) {
            char key[80];
            std::snprintf(key, sizeof key, "game.squadcommand.%s.%s", kSeats[s], kDirections[d]);
            WideStringCopy(squadCommandTexts_[s * 4 + d], Localize(HashName(key)), 80);
        }
}

StatusDisplayThread* StatusDisplayThread::Get() { return s_status; }

void CreateStatusDisplay() {
    // Deleting first keeps a second create from leaking the old display and its elements.
    DestroyStatusDisplay();
    s_status = new (std::nothrow) StatusDisplayThread;
}

void DestroyStatusDisplay() {
    delete s_status;   // the thread and its groups unlink themselves
    s_status = nullptr;
}

void StatusDisplayThread::LoadResources() {
    warningText_.SetFontByHash(kWarningFont);
    Show(&warningText_, true);
    warningText_.SetColor(kWarningColour);
    const char16_t* text = Localize(kWarningKey, true);
    // Without a localized string a visible placeholder is set, so the warning is never blank.
    if (text != nullptr)
        warningText_.SetText(text, true);
    else
        warningText_.SetTextAscii("FIXME: Localize game.tooltips.leaving_battlefield", true);
    for (EdgeIndicator& d : indicators_) d.bitmap.SetTexture(kIndicatorTexture);
    for (RedTextElement& t : squadTexts_) t.SetFontByHash(kNameFont);
}

// Needs a valid view, since the talker text box is sized from its width. The talkers get their
// font here, while the other texts get theirs in LoadResources.
void StatusDisplayThread::InitView(int viewIndex) {
    viewIndex_ = viewNumber_ = viewIndex;
    AddViewScreenElement(viewIndex, &warning_, 0.5f, 0.5f, false);
    for (int i = 0; i < kIndicators; ++i) {
        indicators_[i].group.SetRotationAndPosition(0.0f, 0.0f, kEdges[i].angle, 1.0f, 1.0f);
        AddViewScreenElement(viewIndex, &indicators_[i].group, kEdges[i].x, kEdges[i].y, false);
    }
    AddViewScreenElement(viewIndex, &squadGroup_, 1.0f, 1.0f, false);
    RedFont* font = RedFont::FindByHash(kNameFont);
    const int width = GetViewWidth(viewIndex) - 4;
    // A missing font still gives the talker rows a height, 16, which matches their spacing.
    const int height = font != nullptr ? font->GetHeight() : 16;
    for (Talker& t : talkers_) {
        t.text.SetFontObject(font);
        t.text.SetTextBox(width > 0 ? width : 0, height);
        t.text.SetJustify(1, 2);
    }
    AddViewScreenElement(viewIndex, &talkerGroup_, 0.0f, 0.5f, false);
    // Started last, when the view index that Run reads and the attached elements are in place.
    Thread::Start(0, 0);
}

// Does nothing to the display while a character is already held; Run changes characters by
// assigning character_ itself. The event counter advances even then.
void StatusDisplayThread::Begin(Character* c) {
    NetAdvanceEventCounter();
    if (character_ != nullptr) return;
    character_ = c;
    active_ = true;
}

// Only the held character can close the display, so a late call for another one, or for null,
// leaves it alone. Closing hides the groups at once, without a fade.
void StatusDisplayThread::End(Character* c) {
    NetAdvanceEventCounter();
    if (c == nullptr || c != character_) return;
    character_ = nullptr;
    active_ = false;
    Show(&warning_, false);
    for (EdgeIndicator& d : indicators_) Show(&d.group, false);
    Show(&squadGroup_, false);
    talkerGroup_.SetVisible(false);
}

void StatusDisplayThread::SetPaused(int viewNumber, bool show) {
    if (viewNumber != viewNumber_) return;
    enabled_ = show;
    // Hides everything now; while enabled_ is false Run may open the display again but returns
    // before updating any overlay.
    if (!show) End(character_);
}

// Splits the horizontal plane into four quarters along its diagonals, using the signs of x + z and
// z - x. A hit at x = 1, z = 0 gives 1 and -1, which selects index 0, the right edge. In the front
// quarter y decides between the top (3) and the bottom (1).
void StatusDisplayThread::Flash(float x, float y, float z) {
    // A NaN would fail each comparison below and an infinity could turn into one, so both are
    // dropped here.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    const float s = x + z;
    const float d = z - x;
    int i = -1;
    if (s >= 0.0f && d >= 0.0f)
        i = y >= 0.0f ? 3 : 1;
    else if (s >= 0.0f)
        i = 0;
    else if (d >= 0.0f)
        i = 2;
    if (i < 0) return;   // from behind: none
    Show(&indicators_[i].group, true);
    // Restarting the fade at 1 means a repeated hit from the same side extends the indicator
    // instead of stacking.
    indicators_[i].fade = 1.0f;
    SetAlpha(&indicators_[i].group, 255);
}

bool StatusDisplayThread::Run(float dt) {
    Character* c = GetWatchedViewCharacter(viewIndex_);
    if (c == nullptr) return true;
    // A character without a unit, or a finished mission, closes the display; it opens again by
    // itself once both conditions pass.
    if (c->GetUnit() == nullptr || IsMissionOver()) {
        if (active_) End(character_);
    } else {
        if (!active_) Begin(c);
        // Begin ignores a second character, so this assignment is what follows a change of the
        // watched one while the display stays open.
        character_ = c;
    }
    // A zero dt freezes the fades and the warning pulse at their present state.
    if (!active_ || !enabled_ || dt == 0.0f || character_ == nullptr || character_->GetUnit() == nullptr) return true;
    for (EdgeIndicator& d : indicators_) {
        if (!d.group.IsVisible()) continue;
        // fade is the time left in seconds, so at 0.5 the alpha is 127, and below zero the group
        // is hidden.
        d.fade -= dt;
        if (d.fade < 0.0f)
            Show(&d.group, false);
        else
            SetAlpha(&d.group, static_cast<int>(d.fade * 255.0f));
    }
    UpdateWarning(dt);
    UpdateTalkers();
    if (squadGroup_.IsVisible()) {
        // Runs at half the speed of the indicators: two seconds from full to hidden.
        squadFade_ -= dt * 0.5f;
        if (squadFade_ < 0.0f) {
            squadFade_ = 0.0f;
            Show(&squadGroup_, false);
        } else {
            SetAlpha(&squadGroup_, static_cast<int>(squadFade_ * 255.0f));
        }
    }
    return true;
}

void StatusDisplayThread::UpdateWarning(float dt) {
    // A flyer outside the world's extent runs its rider's out-of-bounds countdown too.
    if (character_->GetOutOfBoundsTimer() < 0.0f) {
        Show(&warning_, false);
        return;
    }
    // Being hidden marks the start of a new warning, so the voice-over plays and the count rises
    // once per showing, not once per tick.
    if (!warning_.IsVisible()) {
        Show(&warning_, true);
        // Starts 126 above the rest value of 128 with no velocity, so the alpha swings between
        // about 2 and 254.
        spring_ = 254.0f;
        springVelocity_ = 0.0f;
        const Controllable* controlled = character_->GetControllable();
        const GameObject* entity = controlled != nullptr ? controlled->GetEntity() : nullptr;
        LevelBoundary::PlayVoiceOver(entity != nullptr ? entity->GetTeam() : character_->team);
        ++warnings_;
    }
    // An undamped spring: with stiffness 500 a full pulse takes about 0.28 seconds and does not
    // die away. Position moves before velocity, which keeps the swing from growing at ordinary
    // tick lengths; a very long dt can still throw it far out, hence the clamp and the finite
    // check below.
    spring_ += springVelocity_ * dt;
    springVelocity_ += (128.0f - spring_) * (dt * 500.0f);
    const int alpha = std::isfinite(spring_) ? static_cast<int>(spring_ < 2.0f ? 2.0f : spring_ > 255.0f ? 255.0f : spring_) : 255;
    SetAlpha(&warningText_, alpha);
}

// Works in two passes: the first gives entries to audible talkers in slot order, the second fades
// entries by the time since their last speech. A player who stops talking thus keeps a row until
// it fades out or another talker takes it.
void StatusDisplayThread::UpdateTalkers() {
    const VoiceRouting* routing = GetVoiceRoutingTable();
    const int ownSlot = GetLocalPlayerSlot(viewIndex_);
    const Character* own = ownSlot >= 0 ? Character::GetActive(ownSlot) : nullptr;
    auto colourFor = [own](const Character* talker) {
        return TeamOf(own) == TeamOf(talker) ? kOwnTeamColour : kOtherTeamColour;
    };
    if (routing != nullptr) {
        int cursor = 0;
        const int n = routing->GetSlotCount();
        for (int j = 0; j < n && cursor < kTalkers; ++j) {
            const Character* talker = Character::GetActive(j);
            if (talker == nullptr || !routing->IsTalking(j) || !routing->CanBeHeardBy(ownSlot, j)) continue;
            Talker& entry = talkers_[cursor];
            // The name is set only when the entry changes hands, not each tick.
            if (entry.slot != j) {
                entry.slot = j;
                entry.text.SetText(talker->GetName() != nullptr ? talker->GetName() : u"", true);
                if (own != nullptr) entry.text.SetColor(colourFor(talker));
            }
            // A talker who moves up to an earlier row may still own a later one, so that copy is
            // released or the name would show twice.
            for (int k = cursor + 1; k < kTalkers; ++k)
                if (talkers_[k].slot == j) {
                    talkers_[k].slot = -1;
                    talkers_[k].text.SetVisible(false);
                }
            ++cursor;
        }
        for (Talker& entry : talkers_) {
            if (entry.slot < 0) continue;
            const float t = routing->GetClock() - routing->GetLastTalkTime(entry.slot);
            // Falls slowly at first, then faster: half a second after the last speech a is 0.75
            // and alpha 191, and after one second the entry is freed. The negated test also frees
            // it when a is NaN.
            const float a = 1.0f - t * t;
            if (!(a >= 0.0f)) {
                entry.slot = -1;
                entry.text.SetVisible(false);
                continue;
            }
            entry.text.SetVisible(true);
            const Character* talker = Character::GetActive(entry.slot);
            if (own != nullptr && talker != nullptr) {
                // Sets the full colour before SetAlpha, which then replaces only its alpha byte.
                // Being on the friend list wins over the team colours.
                entry.text.SetColor(IsPlayerOnFriendList(entry.slot) ? kFriendColour : colourFor(talker));
            }
            SetAlpha(&entry.text, static_cast<int>(a * 255.0f));
        }
    }
    // End hides this group, so it is shown again on each update.
    talkerGroup_.SetVisible(true);
}

// ---- the game's entry points (PlayerHudServices.h, PausedDisplays.h) ----

void StatusDisplay::FlashDamageIndicator(int local, const Vector3& localDirection) {
    // The note is taken for any local player, even with no display; only player 0 lights an
    // indicator.
    NoteDamageFlash(local, localDirection);
    if (local == 0 && s_status != nullptr) s_status->Flash(localDirection.x, localDirection.y, localDirection.z);
}

void StatusDisplay::SetPaused(int view, bool show) {
    NotePausedDisplay(PausedDisplaysRecord::kStatus, view, show);
    if (s_status != nullptr) s_status->SetPaused(view, show);
}
