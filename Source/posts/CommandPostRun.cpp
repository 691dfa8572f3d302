// The command post's frame (counting, neutralising, capturing) and its event cues.
#include <cstdio>

#include "Source/core/MissionSession.h"
#include "Source/gamesound/GameSoundServices.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/EntityHologram.h"
#include "Source/script/GameEventServices.h"
#include "Source/world/TriggerRegionManager.h"
#include "base/Log.h"

namespace {

// Some seat of the object holds a character.
bool HasRider(GameObject* object) {
    for (GameObject::SeatList::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetCharacter() != nullptr) return true;
    return false;
}

// In a single-player game both this and Presenting are true. A network host is only authoritative,
// and a client only presents, so rule changes and cues are split between them there.
bool Authoritative() { return !IsMultiplayerClient(); }
bool Presenting() { return !IsNetworkGame() || IsMultiplayerClient(); }

// w(n) = 1 + 1/2 + 1/4 + ... (n terms), by repeated halving in single precision; w(0) = 0.
float Weight(int32_t n) {
    // Each further unit adds half as much as the one before, and the sum never exceeds 2. Three
    // units weigh 1.75, so a 10 second capture takes about 5.7 seconds, and no crowd gets it below
    // 5.
    float sum = 0.0f, term = 1.0f;
    for (int32_t i = 0; i < n && i < 64; ++i) {
        sum += term;
        term *= 0.5f;
    }
    return sum;
}

// Counting goes by allegiance, while sounds and hologram models go by SideOf. Both give 0 for a
// team that does not exist.
int32_t CaptureTeamOf(int32_t team) {
    const Team* t = Team::GetByIndex(team);
    return t != nullptr ? t->GetAllegiance() : 0;
}

int32_t SideOf(int32_t team) {
    const Team* t = Team::GetByIndex(team);
    return t != nullptr ? t->GetSideId() : 0;
}

}  // namespace

void CommandPost::SetChargeSound(const SoundRef& sound) {
    GameObject* host = GetHost();
    // The run methods call this every frame, so a sound that is already playing must be left alone
    // or it would restart each time. One that has ended is started again by the next call.
    if (chargeSound_.IsActive() && chargeRef_.GetNameHash() == sound.GetNameHash()) return;
    chargeSound_.Stop();
    chargeRef_ = sound;
    if (host != nullptr) chargeSound_.Play(chargeRef_, &host->GetPosition(), nullptr);
}

void CommandPost::StopChargeSound() { chargeSound_.Stop(); }

void CommandPost::SetHostTeam(int32_t team) {
    GameObject* host = GetHost();
    if (host == nullptr) return;
    const int32_t before = host->GetTeam();
    host->SetTeam(team);
    // Both teams change together because Run skips objects whose team and disguise team differ; a
    // host vehicle would otherwise stop counting at its own post.
    host->SetDisguiseTeam(team);
    SK_LOG(LOG_INFORM, "command post %s: team %d -> %d", GetName(), before, team);
}

// One frame of the post: count who stands in the capture region, pass the result to RunNeutral or
// RunOwned, then bring cue, network event and hologram in line with the team the host ends up
// with. The team at the start is kept in owner, so a change during the frame can be noticed
// afterwards.
bool CommandPost::Run(float dt) {
    GameObject* host = GetHost();
    if (host == nullptr || class_ == nullptr) return true;
    FollowHost(host);
    // 1. The frame's start.
    const int32_t owner = host->GetTeam();
    // Last frame's presence is saved before the reset; RunNeutral compares the two to fire its
    // begin and abort events on a change only. The value is 0 for nobody, a team number for one
    // team and -1 for several.
    const int32_t previous = presentTeam_;
    presentTeam_ = 0;
    for (int32_t& c : counts_) c = 0;
    capturingPlayers_ = presentPlayers_ = 0;
    Character* longest = nullptr;
    float longestTime = 0.0f;
    // 2. Sounds follow the host.
    // The voices read the host's own position: a member that lives as long as they do.
    const Vector3& at = host->GetPosition();
    ambientSound_.Update(ambientRef_, &at, nullptr);
    chargeSound_.Update(chargeRef_, &at, nullptr);
    if (!ambientSound_.IsActive() && ambientRef_.IsSet()) ambientSound_.Play(ambientRef_, &at, nullptr);
    // 3. Gathering.
    GameObject* gathered[kMaxGathered];
    int count = 0;
    // A client far from the post does not gather, so its count stays 0 and the post is treated as
    // empty there.
    if (!(IsMultiplayerClient() && !IsNearLocalPlayer(hostPosition_))) count = GatherObjectsInRegion(captureRegion_, gathered, kMaxGathered);
    // 4. Counting.
    const float now = GetMissionTime();
    for (int i = 0; i < count; ++i) {
        GameObject* object = gathered[i];
        Controllable* unit = object->IsAlive() ? object->GetControllable() : nullptr;
        if (unit == nullptr || object->GetTeam() != object->GetDisguiseTeam()) continue;
        // A host vehicle counts only with someone aboard: empty, it would hold its own post forever.
        if (object == host && !HasRider(object)) continue;
        const int32_t team = CaptureTeamOf(object->GetTeam());
        // The team indexes counts_, where 1 to 7 are the usable entries.
        if (team <= 0 || team >= 8) continue;
        Character* c = unit->GetCharacter();
        bool isProtected = false;
        // This skips the whole object, including the seat loop below, so its riders are not
        // recorded as present either.
        if (c != nullptr && !c->IsHuman() && !CanAICapture(c->GetTeamIndex())) continue;
        if (c != nullptr && c->IsHuman() && IsNetworkGame())
            isProtected = DamageRules::IsSpawnProtected(GetNetTime(), c->spawnTime, DamageRules::GetSpawnProtectionTime());
        const ControllableClass* cc = unit->GetControllableClass();
        const bool counts = (cc == nullptr || cc->flagA) && !isProtected;
        if (counts) {
            // Once mixed it stays mixed: teams 1, 1, 2, 1 give 1, 1, -1, -1, because -1 equals
            // neither 0 nor a team.
            presentTeam_ = presentTeam_ == 0 || presentTeam_ == team ? team : -1;
            ++counts_[team];
        }
        for (GameObject::SeatList::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next()) {
            Controllable* seat = it.Get();
            const int32_t slot = seat->GetPlayerIndex();
            // Riders of a unit that does not count, such as a spawn-protected one, go into
            // presentPlayers_ instead. The range test keeps the shift within the 64-bit mask.
            if (slot >= 0 && slot < 64) (counts ? capturingPlayers_ : presentPlayers_) |= 1ull << slot;
            Character* d = seat->GetCharacter();
            if (d == nullptr) continue;
            // The entry time is set only when the character arrives from elsewhere; setting it
            // each frame would keep its time present at zero.
            if (d->GetCapturePost() != this) d->SetCapturePost(this, now);
            const float present = now - d->GetCaptureEntryTime();
            // The comparison is strict, so a time of 0 never qualifies and the first of two equal
            // times is kept.
            if (present > longestTime) {
                longest = d;
                longestTime = present;
            }
        }
    }
    // 5. Nothing changes hands during the pre-game countdown.
    if (IsPreGameCountdownActive()) return true;
    // 6. The capturing character: the human of the highest capturing slot.
    Character* capturer = nullptr;
    if (capturingPlayers_ != 0) {
        // The highest set bit is the slot: with slots 2 and 5 set there are 58 leading zeros, and
        // 63 - 58 = 5. The builtin is undefined for 0, hence the test above.
        const int32_t slot = 63 - __builtin_clzll(capturingPlayers_);
        Character* c = GetCharacter(slot);
        if (c != nullptr && c->playerIndex == slot) capturer = c;
    }
    bool nearCompletion = false;
    if (owner == 0) RunNeutral(presentTeam_, previous, dt, capturer, longest, gathered, count, &nearCompletion);
    else RunOwned(owner, presentTeam_, dt, capturer, &nearCompletion);
    // 9. The per-frame cue.
    host = GetHost();
    if (host == nullptr) return true;
    if (host->IsAlive() && Presenting()) PlayEventCue(SideOf(host->GetTeam()), 4, false);
    // 10. The team event of a network host.
    if (host->GetTeam() != owner && IsNetworkGame() && Authoritative()) SendCommandPostStateEvent(this, ~0ull);
    // 11. The hologram.
    if (hologram_ != nullptr) {
        if (nearCompletion) hologram_->EndBuild();
        else hologram_->BeginBuild();
        if (hologram_->GetTeam() != host->GetTeam()) {
            const int32_t side = SideOf(host->GetTeam());
            hologram_->SetModel(side >= 0 && side < kSides ? class_->hologramModels[side] : nullptr);
            hologram_->SetTeam(host->GetTeam());
        }
    }
    return true;
}

// Advances the capture of a post without an owner. A single team moves the timer; with several
// teams or nobody present it keeps its value, so an interrupted capture resumes where it stopped.
void CommandPost::RunNeutral(int32_t present, int32_t previous, float dt, Character* capturer, Character* longest,
                             GameObject* const* gathered, int gatheredCount, bool* nearCompletion) {
    const float time = class_->captureTime;
    if (present > 0) {
        if (present != previous && Authoritative()) FireBeginCapture(this, capturingPlayers_);
        const float w = Weight(counts_[present]) * dt;
        if (capturingTeam_ == present) {
            captureTimer_ += w;
        } else {
            // Another team's progress must be worked off first. If team 1 left 3 seconds on the
            // timer, one unit of team 2 needs 3 seconds to clear it; the overshoot, say -0.02,
            // then becomes team 2's first 0.02.
            captureTimer_ -= w;
            if (captureTimer_ <= 0.0f) {
                captureTimer_ = -captureTimer_;
                capturingTeam_ = present;
            }
        }
        SetChargeSound(class_->captureSound);
        const float progress = time > 0.0f ? captureTimer_ / time : 1.0f;
        // The pitch climbs from 1 - pitchRange to 1 as the timer fills: with a range of 0.1, half
        // way gives 0.95.
        chargePitch_ = 1.0f - class_->pitchRange + class_->pitchRange * progress;
        chargeSound_.SetPitch(chargePitch_);
        // A capture time of zero or less completes at once.
        if (captureTimer_ > time || !(time > 0.0f)) {
            captureTimer_ = time > 0.0f ? time : 0.0f;
            if (Authoritative()) {
                // The team is changed before the finish event, so whatever the event runs already
                // finds the new owner.
                SetHostTeam(present);
                FireFinishCapture(this, capturingPlayers_);
            }
            StopChargeSound();
            if (Authoritative()) {
                SendGameMessageEvent(4, capturer, nullptr, 0, 0, present, slot_);
                for (int i = 0; i < gatheredCount; ++i) {
                    GameObject* object = gathered[i];
                    Controllable* unit = object->IsAlive() ? object->GetControllable() : nullptr;
                    Character* c = unit != nullptr ? unit->GetCharacter() : nullptr;
                    CharacterStats* stats = c != nullptr ? c->GetStats() : nullptr;
                    if (stats != nullptr) stats->RecordPostCapture(this, c == longest);
                }
            }
        }
        // With a time of 10 and a lead of 2 this holds from 8 seconds on. Run then ends the
        // hologram's build, and begins it again once this no longer holds.
        if (captureTimer_ >= time - class_->hologramLead) *nearCompletion = true;
    } else if (present < 0) {
        if (previous != -1 && Authoritative()) FireAbortCapture(this, capturingPlayers_);
        SetChargeSound(class_->contestedSound);
    } else {
        if (previous != 0 && Authoritative()) FireAbortCapture(this, capturingPlayers_);
        StopChargeSound();
    }
}

// Advances or winds back the neutralising of an owned post. Any other team in the region pushes
// the timer up, even when the owner's units are there too; with only the owner's units it falls.
void CommandPost::RunOwned(int32_t owner, int32_t present, float dt, Character* capturer, bool* nearCompletion) {
    const float time = class_->neutralizeTime;
    const int32_t ownerTeam = CaptureTeamOf(owner);
    if (present == 0 || present == ownerTeam) {
        if (neutralizeTimer_ > 0.0f) {
            if (Authoritative()) FireAbortNeutralize(this, capturingPlayers_);
            const int32_t n = ownerTeam > 0 && ownerTeam < 8 ? counts_[ownerTeam] : 0;
            // With nobody present the weight is 0 and the timer holds its value; it takes the
            // owner's units to bring it down.
            neutralizeTimer_ -= Weight(n) * dt;
            if (neutralizeTimer_ <= 0.0f) {
                neutralizeTimer_ = 0.0f;
                if (present == ownerTeam && time != 0.0f) {
                    SetChargeSound(class_->captureSound);
                    if (Authoritative()) SendGameMessageEvent(7, nullptr, nullptr, 0, 0, owner, slot_);
                }
            }
        } else {
            StopChargeSound();
        }
        return;
    }
    // Must be read before the timer is advanced. The exact comparison works because the winding
    // back above stores a plain 0.
    const bool starting = neutralizeTimer_ == 0.0f;
    if (starting && Authoritative()) FireBeginNeutralize(this, capturingPlayers_);
    int32_t n = 0;
    // Sums all teams except the owner's: two owners against one unit each of teams 2 and 3 give n
    // = 2 and a weight of 1.5. Defenders do not slow it.
    for (int32_t t = 1; t < 8; ++t)
        if (t != ownerTeam) n += counts_[t];
    neutralizeTimer_ += Weight(n) * dt;
    SetChargeSound(class_->neutralizeSound);
    const float progress = time > 0.0f ? neutralizeTimer_ / time : 1.0f;
    // The reverse of a capture: the pitch falls from 1 to 1 - pitchRange as the owner loses its
    // hold.
    chargePitch_ = 1.0f - class_->pitchRange + class_->pitchRange * (1.0f - progress);
    chargeSound_.SetPitch(chargePitch_);
    if (starting && present == -1) {
        if (Authoritative()) SendGameMessageEvent(6, nullptr, nullptr, 0, 0, owner, slot_);
    } else if (neutralizeTimer_ >= time) {
        if (Authoritative()) SendGameMessageEvent(5, capturer, nullptr, 0, 0, owner, slot_);
        neutralizeTimer_ = time > 0.0f ? time : 0.0f;
        // The capture that follows starts from zero. A lone attacking team is already entered as
        // the capturing one, so its next frame in RunNeutral adds time; with several teams nobody
        // is.
        captureTimer_ = 0.0f;
        capturingTeam_ = present > 0 ? present : 0;
        if (Authoritative()) SetHostTeam(0);
        StopChargeSound();
        if (Authoritative()) FireFinishNeutralize(this, capturingPlayers_);
    }
    if (neutralizeTimer_ >= time - class_->hologramLead) *nearCompletion = true;
}

void CommandPost::PlayEventCue(int32_t postSide, int32_t kind, bool withMusic) {
    if (IsMissionOver() || !HasVoiceOverManager() || class_ == nullptr) return;
    const int32_t listener = SideOf(GetVoiceOverTeam());
    GameObject* host = GetHost();
    // Copied by value, with the last stored position standing in when there is no host.
    const Vector3 at = host != nullptr ? host->GetPosition() : hostPosition_;
    if (IsCommandPostVoiceOverEnabled() && IsVoiceOverManagerActive()) {
        const SoundRef& line = GetVoiceOver(listener, postSide, kind);
        // A line is placed at the post only when it is a streamed sound with its 3D bit.
        if (line.IsPlacedStream()) line.Play(&at, nullptr);
        else if (line.IsSet()) line.PlayUnplaced();
    }
    GameMusic* music = nullptr;
    const bool side = listener >= 0 && listener < kSides;
    // The music belongs to the class and is shared by its posts. class_ is a const pointer, so the
    // cast is what gives access to a playable object; no setting is changed through it.
    auto& cls = const_cast<CommandPostClass&>(*class_);
    if (kind == 0) {
        if (class_->capturedSound.IsSet()) class_->capturedSound.Play(&at, nullptr);
        music = side ? &cls.captureMusic[listener] : nullptr;
    } else if (kind == 1) {
        if (class_->lostSound.IsSet()) class_->lostSound.Play(&at, nullptr);
        music = side ? &cls.lossMusic[listener] : nullptr;
    }
    // Only kinds 0 and 1 chose a piece above; for other kinds music is still null. A side whose
    // music was never opened stays silent.
    if (withMusic && IsVoiceOverManagerActive() && music != nullptr && music->IsOpen()) music->Play();
}
