/*
 * Keeps the single capture bar and decides what it shows. Run finds the local player's character,
 * opens or closes the display through Begin and End, then looks for the first command post whose
 * region holds that character and passes its progress to ShowCapture or ShowNeutralize. Both turn
 * the progress into a fill share and two team colours, which DrawBar applies to the bitmaps. On a
 * network client Run returns before that search, and the host's messages reach the same two
 * methods through ShowCaptureMessage.
 */
#include "Source/hud/CaptureDisplay.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/scene/RenderViews.h"
#include "Source/control/CameraManager.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/PausedDisplays.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandPost.h"

namespace {

CaptureDisplay* s_capture = nullptr;

// Whether the character's slot is in the post's capture region (counted or not).
bool StandsIn(CommandPost* post, const Character& c) {
    // The player index is a bit number in two 64-bit masks, so it is held to 0..63 before the
    // shift; a wider shift would be undefined. Index 5 tests 0x20.
    const int32_t id = c.GetPlayerIndex();
    if (id < 0 || id >= 64) return false;
    return ((post->GetCapturingPlayers() | post->GetPresentPlayers()) & (1ull << id)) != 0;
}

}  // namespace

void CreateCaptureDisplay() {
    ++NotePlayerHudRecord().captureDisplays;
    // A second create replaces the first display. If the allocation fails the pointer stays null,
    // which SetPaused tests for.
    DestroyCaptureDisplay();
    s_capture = new (std::nothrow) CaptureDisplay;
}

void DestroyCaptureDisplay() {
    delete s_capture;
    s_capture = nullptr;
}

CaptureDisplay* CaptureDisplay::Get() { return s_capture; }

CaptureDisplay::CaptureDisplay() {
    group_.SetPositionXY(0.0f, -30.0f);
    group_.SetVisible(false);
    for (RedBitmapElement* b : {&upper_, &lower_, &frame_}) {
        b->SetStyle(1);
        group_.AddChild(b);
    }
    lower_.SetPositionXY(0.0f, kSize);
    frame_.SetVisible(false);
}

CaptureDisplay::~CaptureDisplay() {
    // The thread stops before its elements are taken apart. The parts are members destroyed before
    // group_, so they leave the group first, or it would hold pointers to dead children.
    Stop();
    if (placed_) RemoveViewScreenElement(viewIndex_, &group_);
    for (RedBitmapElement* b : {&upper_, &lower_, &frame_}) {
        group_.RemoveChild(b);
        b->ReleaseResources();
    }
}

void CaptureDisplay::LoadResources() {
    upper_.SetTexture(kBarTexture);
    lower_.SetTexture(kBarTexture);
    frame_.SetTexture(kFrameTexture);
    flags_ &= static_cast<uint8_t>(~kFlagActive);
}

void CaptureDisplay::InitView(int viewIndex) {
    viewIndex_ = viewIndex;
    viewNumber_ = viewIndex;
    const CameraManager* cameras = GetCameraManager();
    if (cameras != nullptr && cameras->GetViewCount() > 1) group_.Scale(0.75f, 0.75f);
    // placed_ remembers whether the add succeeded: a repeated call does not add the group twice,
    // and the destructor removes only what was added.
    if (!placed_) placed_ = AddViewScreenElement(viewIndex_, &group_, 1.0f, 0.5f, false);
    if (!IsRunning()) Start(-1, 1);
}

void CaptureDisplay::SetPaused(int viewNumber, bool show) {
    NotePausedDisplay(PausedDisplaysRecord::kCapture, viewNumber, show);
    CaptureDisplay* d = s_capture;
    if (d == nullptr || viewNumber != d->viewNumber_) return;
    d->enabled_ = show;
    if (!show) d->End(d->character_);
}

void CaptureDisplay::Begin(Character* character) {
    if (character_ != nullptr) return;
    character_ = character;
    flags_ |= kFlagActive;
}

void CaptureDisplay::End(Character* character) {
    // Only the character that began the display can end it. Callers that want it closed whoever is
    // followed pass character_ itself.
    if (character != character_) return;
    character_ = nullptr;
    flags_ &= static_cast<uint8_t>(~kFlagActive);
    group_.SetVisible(false);
}

uint32_t CaptureDisplay::TeamColour(int team) const {
    const Team* own = character_ != nullptr ? Team::GetByIndex(character_->GetTeamIndex()) : nullptr;
    return own != nullptr ? own->GetTeamColor(team) : 0u;
}

void CaptureDisplay::ShowCapture(float progress, int capturingTeam, int otherTeam) {
    if (character_ == nullptr) return;
    // Fill is the share still to go: progress 0.25 gives 0.75, so the upper part is 48 high and
    // the lower 16. A progress that is not finite counts as 0.
    fill_ = 1.0f - std::clamp(std::isfinite(progress) ? progress : 0.0f, 0.0f, 1.0f);
    // The blink goes by whole half seconds of mission time: at 3.2 s the product 6.4 truncates to
    // 6, even, so the contesting colour shows; at 3.7 s it is 7 and neutral stays.
    upperColour_ = TeamColour(0);
    // A contested capture blinks between neutral and the contesting team.
    if (otherTeam != 0 && static_cast<int64_t>(GetMissionTime() * 2.0f) % 2 == 0) upperColour_ = TeamColour(otherTeam);
    lowerColour_ = TeamColour(capturingTeam);
    DrawBar();
}

void CaptureDisplay::ShowNeutralize(float progress, int ownerTeam) {
    if (character_ == nullptr) return;
    // Here progress is the fill itself, so the neutral part grows as the owner's shrinks, the
    // reverse of ShowCapture.
    fill_ = std::clamp(std::isfinite(progress) ? progress : 0.0f, 0.0f, 1.0f);
    upperColour_ = TeamColour(0);
    lowerColour_ = TeamColour(ownerTeam);
    DrawBar();
}

void CaptureDisplay::ShowCaptureMessage(int progress, int capturingTeam, int otherTeam, bool neutralize) {
    const float share = static_cast<float>(std::clamp(progress, 0, kMessageProgressMax)) / kMessageProgressMax;
    if (neutralize)
        ShowNeutralize(share, capturingTeam & 7);
    else
        ShowCapture(share, capturingTeam & 7, otherTeam & 7);
}

void CaptureDisplay::DrawBar() {
    upper_.SetColor(upperColour_);
    // The texture is cut at the same share as the size, so each part shows its slice of the
    // picture instead of a squeezed whole.
    upper_.SetTexCoords(0.0f, 0.0f, 1.0f, fill_, false);
    upper_.SetSizeAligned(kSize, fill_ * kSize, 2, 0);
    upper_.SetPositionXY(0.0f, 0.0f);
    lower_.SetColor(lowerColour_);
    lower_.SetTexCoords(0.0f, fill_, 1.0f, 1.0f, false);
    lower_.SetSizeAligned(kSize, (1.0f - fill_) * kSize, 2, 2);
    lower_.SetPositionXY(0.0f, kSize);
    frame_.SetColor(0xFFFFFFFFu);
    frame_.SetTexCoords(0.0f, 0.0f, 1.0f, 1.0f, false);
    frame_.SetSizeAligned(kSize, kSize, 2, 0);
    frame_.SetVisible(false);
    group_.SetVisible(true);
}

bool CaptureDisplay::Run(float) {
    const int slot = GetLocalPlayerSlot(viewIndex_);
    Character* c = slot >= 0 ? Character::GetActive(slot) : nullptr;
    if (c == nullptr) return true;
    if (enabled_ && c->GetUnit() != nullptr && !IsMissionOver()) {
        if (!IsActive()) Begin(c);
    } else if (IsActive()) {
        End(character_);
    }
    if (!IsActive()) return true;
    // A client draws what the host's capture messages say.
    if (IsNetworkGame() && IsMultiplayerClient()) return true;
    // Hidden first, so leaving a region or standing in an own post shows no bar; the Show calls
    // below turn it on again. A client returns above this line, or it would wipe what the last
    // message drew.
    group_.SetVisible(false);
    CommandPostIterator it;
    for (it.Begin(); it.SkipEmpty(); it.Next()) {
        CommandPost* post = it.Get();
        if (post == nullptr || !StandsIn(post, *c)) continue;
        GameObject* host = post->GetHost();
        const int32_t t = host != nullptr ? host->GetTeam() : 0;
        const bool own = t == c->GetTeamIndex();
        if (t == 0) {
            const int capturing = post->GetCapturingTeam();
            // A negative timer marks a capture running backwards; the lowest-numbered other team
            // with someone counted in the region becomes the contesting one.
            int other = 0;
            if (post->GetCaptureTimer() < 0.0f)
                for (int team = 1; team <= 7 && other == 0; ++team)
                    if (team != capturing && post->GetCount(team) > 0) other = team;
            ShowCapture(post->GetCaptureProgress(), capturing, other);
        } else if (!own) {
            ShowNeutralize(post->GetNeutralizeProgress(), t);
        }
        ToolTipsDisplay::RequestTip(own ? kOwnPostTip : kOtherPostTip);
        break;
    }
    return true;
}
