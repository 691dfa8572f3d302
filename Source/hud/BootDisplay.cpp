/*
 * Shows a running kick vote as up to three text lines: the target and reason, the seconds left and
 * votes still needed, and a prompt to vote. InitView hangs the lines on the view's screen and
 * starts the task; Run then hides the lines on each update, checks whether they may show, and
 * rebuilds them from the vote's state. While the prompt is up, Run also turns the player's input
 * into a vote or a refusal. A single instance serves view 0.
 */
#include "Source/hud/BootDisplay.h"

#include <algorithm>
#include <new>

#include "Graphics/interface/RedFont.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/HeroMessageDisplay.h"
#include "Source/hud/PausedDisplays.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/ViewCharacter.h"
#include "Source/net/NetInputServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/objects/Character.h"
#include "Source/shell/ShellServices.h"
#include "base/Localize.h"
#include "base/WideString.h"

namespace {

BootDisplay* s_boot = nullptr;
constexpr uint32_t kReasonKeys[6] = {0x649F6F47u, 0x79F094D6u, 0x2E3928ADu, 0xF10330B9u, 0xD1CBB520u, 0x145B8B50u};

}  // namespace

const char16_t* GetKickReasonText(int reason) {
    // Reasons outside 0 to 5 give null.
    return reason >= 0 && reason < 6 ? Localize(kReasonKeys[reason], false) : nullptr;
}

void CreateBootDisplayInstance() {
    // An existing display is kept. If the allocation fails, s_boot stays null, which the static
    // calls below test for.
    if (s_boot == nullptr) s_boot = new (std::nothrow) BootDisplay;
}

void DestroyBootDisplayInstance() {
    delete s_boot;
    s_boot = nullptr;
}

bool HasBootDisplayInstance() { return s_boot != nullptr; }

BootDisplay* BootDisplay::GetForViewport(int view) { return view == 0 ? s_boot : nullptr; }

BootDisplay::BootDisplay() {
    for (RedTextElement& l : lines_) {
        l.SetIntercharacterSpacing(0);
        l.SetVisible(false);
    }
    Relayout();
}

BootDisplay::~BootDisplay() {
    // The task stops first so that Run cannot touch the lines during the teardown, and the group
    // leaves the screen before its lines are taken out.
    Stop();
    if (placed_) RemoveViewScreenElement(viewIndex_, &group_);
    for (RedTextElement& l : lines_) {
        group_.RemoveChild(&l);
        l.ReleaseResources();
    }
}

void BootDisplay::LoadResources() {
    for (RedTextElement& l : lines_) l.SetFontObject(RedFont::FindByHash(kFont));
}

void BootDisplay::InitView(int viewIndex) {
    viewIndex_ = viewIndex;
    viewNumber_ = viewIndex;
    // The tests on parent, placed_ and IsRunning let a repeated call pass without adding or
    // starting anything twice.
    for (RedTextElement& l : lines_)
        if (l.GetParent() == nullptr) group_.AddChild(&l);
    if (!placed_) placed_ = AddViewScreenElement(viewIndex_, &group_, 0.0f, 0.0f, false);
    Relayout();
    if (!IsRunning()) Start(IsNetworkGame() ? -101 : -1, 1);
}

// The lobby layout wins over the spawn layout. On an 800 by 600 screen the spawn layout puts the
// lines at x 260 and y 140, 155 and 170; the default puts them at x 0 and y 174, 189 and 204.
void BootDisplay::Relayout() {
    group_.SetAnchor(0.0f, 0.0f);
    const float w = static_cast<float>(RedInterface::Screen().Width());
    const float h = static_cast<float>(RedInterface::Screen().Height());
    for (int i = 0; i < kLines; ++i) {
        const float step = 15.0f * static_cast<float>(i);
        if (lobbyLayout_)
            lines_[i].SetPositionXY(20.0f, 140.0f + step);
        else if (spawnLayout_)
            lines_[i].SetPositionXY(0.3f * w + 20.0f, 140.0f + step);
        else
            lines_[i].SetPositionXY(0.0f, 0.29f * h + step);
    }
}

void BootDisplay::SetPaused(int viewNumber, bool show) {
    // Noted even when no display exists or the view is another one.
    NotePausedDisplay(PausedDisplaysRecord::kBoot, viewNumber, show);
    BootDisplay* d = s_boot;
    if (d == nullptr || viewNumber != d->viewNumber_) return;
    d->enabled_ = show;
    if (!show) d->Hide();
}

void BootDisplay::SetHidden(int view, bool hidden) {
    BootDisplay* d = GetForViewport(view);
    if (d == nullptr || hidden == d->spawnLayout_) return;
    // Nothing is hidden by this flag: it moves the lines to the spawn position and lets Run show
    // them for a character without a unit.
    d->spawnLayout_ = hidden;
    d->Relayout();
}

bool BootDisplay::IsHidden(int view) {
    const BootDisplay* d = GetForViewport(view);
    return d != nullptr && d->spawnLayout_;
}

void BootDisplay::SetLobbyLayout() {
    if (lobbyLayout_) return;
    lobbyLayout_ = true;
    Relayout();
}

void BootDisplay::Begin(Character* character) {
    // The first character holds the display until Hide; a Begin for another one in between is
    // ignored.
    if (character_ != nullptr) return;
    character_ = character;
    active_ = true;
}

void BootDisplay::End(Character* character) {
    if (character == character_) Hide();
}

void BootDisplay::Hide() {
    character_ = nullptr;
    active_ = false;
    for (RedTextElement& l : lines_) l.SetVisible(false);
}

void BootDisplay::ShowLine(int i, uint32_t key, std::initializer_list<FormatArg> args, uint32_t colour) {
    char16_t text[kLineLength] = {};
    FormatLocalizedText(text, kLineLength, Localize(key, false), args);
    lines_[i].SetText(text, true);
    lines_[i].SetColor(colour);
    lines_[i].SetVisible(true);
}

bool BootDisplay::Run(float dt) {
    // Hidden first, so each early return below leaves the screen without stale lines.
    for (RedTextElement& l : lines_) l.SetVisible(false);
    if (!enabled_ || dt == 0.0f || IsMissionOver()) return true;
    const int local = viewIndex_;
    if (IsLocalPlayerPaused(local) || HeroMessageDisplay::IsOfferShown()) return true;
    Character* c = GetViewCharacter(viewIndex_);
    if (c == nullptr) {
        Hide();
        return true;
    }
    if (spawnLayout_ || c->GetUnit() != nullptr) {
        if (!active_) Begin(c);
    } else if (active_) {
        End(c);
    }
    if (!active_) return true;
    const int slot = c->GetPlayerIndex();
    const int target = GetKickVoteTarget();
    if (target < 0) {
        // With no vote running the player's mark is cleared, so the next vote starts unanswered.
        SetPlayerVotedKick(slot, false);
        return true;
    }
    const float left = GetKickVoteSecondsLeft();
    // Written as a negated test so that a NaN also counts as run out.
    if (!(left > 0.0f)) {
        SetPlayerVotedKick(slot, false);
        return true;
    }
    const bool voted = HasPlayerVotedKick(slot);
    const uint32_t colour = voted ? kVotedColour : left > kClosingSeconds ? kOpenColour : kClosingColour;
    char16_t name[kNameLength] = {};
    if (const char* n = GetNetPlayerName(target)) Latin1ToWide(name, n, kNameLength);
    ShowLine(0, kTargetLineKey, {FormatArg::Text(name), FormatArg::Text(GetKickReasonText(GetKickVoteReason()))}, colour);
    int needed = 1;
    GetKickVoteStatus(nullptr, nullptr, &needed);
    // With 5 needed and 3 cast this shows 2; votes beyond the need show 0, not a negative number.
    const int stillNeeded = std::max(needed - GetKickVoteCount(), 0);
    // The seconds are cut, not rounded: 9.8 shows as 9, and the last second shows as 0.
    ShowLine(1, kCountLineKey, {FormatArg::Integer(static_cast<int>(left)), FormatArg::Integer(stillNeeded)}, colour);
    if (voted) return true;
    const Character* t = Character::GetActive(target);
    // The prompt and the input below are for the target's teammates only, not the target, and need
    // the target to have an active character.
    if (slot == target || t == nullptr || t->GetTeamIndex() != c->GetTeamIndex()) return true;
    ShowLine(2, kPromptKey, {}, colour);
    // Voting wins if both bits are set. Declining sets the same mark as having voted, which ends
    // the prompt without casting a vote.
    if (IsPlayerInputBitSet(slot, kVoteBit))
        CastKickVote(GetLocalPlayerIndex(slot));
    else if (IsPlayerInputBitSet(slot, kDeclineBit))
        SetPlayerVotedKick(slot, true);
    return true;
}
