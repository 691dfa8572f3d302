// The capture and spawn status sections of the per-client game update: what
// the destination's capture bar shows, how many players of each team are in
// the field and the spawn screen state of a player waiting to spawn.
#include "Source/net/NetStatusSections.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Source/hud/CaptureDisplay.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/objects/Character.h"
#include "Source/posts/CommandPost.h"

namespace {

CaptureStatus s_capture;
uint32_t s_spawnStatesRead = 0;

bool ValidSlot(int slot) { return slot >= 0 && slot < kNetPlayerSlots; }
uint64_t Bit(int slot) { return uint64_t{1} << slot; }

uint32_t Progress(float p) {
    // Clamping doesn't remove a NaN, and converting one to an integer is undefined, so non-finite
    // values become 0 first. Adding 0.5 rounds to the nearest step: 0.5 gives 31.5 + 0.5 = 32.
    if (!std::isfinite(p)) return 0;
    return static_cast<uint32_t>(std::clamp(p, 0.0f, 1.0f) * 63.0f + 0.5f);
}

int PartnerOf(int slot) {
    // The slot must already be valid. A player named as its own partner counts as having none, so
    // its waiting state isn't written twice.
    const int partner = GetNetPlayer(slot).partnerSlot_;
    return ValidSlot(partner) && partner != slot ? partner : -1;
}

// The spawn screen as that player's: its state and the countdown's maximum.
void WriteSpawnScreenState(BitStream& s, const Character* c) {
    const SpawnDisplay* d = SpawnDisplay::GetInstance();
    // A missing display still writes its 32 bits, as the reader takes both fields unconditionally.
    s.WriteBits(d != nullptr ? static_cast<uint32_t>(d->GetState()) : 0u, 32);
    const float r = c->GetRespawnTimer();
    s.WriteBits(std::bit_cast<uint32_t>(std::isfinite(r) ? r : 0.0f), 32);
}

void ReadSpawnScreenState(BitStream& s) {
    const uint32_t state = s.ReadBits(32);
    const float maximum = std::bit_cast<float>(s.ReadBits(32));
    SpawnDisplay* d = SpawnDisplay::GetInstance();
    if (d == nullptr) return;
    // The unsigned compare also rejects negative states, which arrive as very large numbers.
    if (state <= static_cast<uint32_t>(SpawnDisplay::kWaiting)) d->SetNetState(static_cast<int32_t>(state));
    if (std::isfinite(maximum)) d->RaiseCountdownMaximum(maximum);
}

void WriteWaiting(BitStream& s, int slot) {
    const Character* c = ValidSlot(slot) ? Character::GetActive(slot) : nullptr;
    // Waiting means a human character without a unit; for anyone else a single false bit is the
    // whole block.
    const bool waiting = c != nullptr && c->IsHuman() && c->GetUnit() == nullptr;
    s.WriteBool(waiting);
    if (!waiting) return;
    WriteSpawnScreenState(s, c);
    s.WriteBool(c->GetRespawnTimer() >= 0.0f);
    // Shifted by one so that -1 fits an unsigned byte: -1 travels as 0 and post 4 as 5, and the
    // reader subtracts the one again.
    s.WriteBits(static_cast<uint32_t>(std::clamp(GetNetPlayer(slot).chosenPost_ + 1, 0, 255)), 8);
}

void ReadWaiting(BitStream& s, int local) {
    if (!s.ReadBool()) return;
    ReadSpawnScreenState(s);
    const bool counting = s.ReadBool();
    const int selection = static_cast<int>(s.ReadBits(8)) - 1;
    ++s_spawnStatesRead;
    // The slot is checked after all the fields are read, so a block for an unassigned local player
    // still leaves the stream at the start of the next one.
    const int slot = GetLocalPlayerSlot(local);
    if (!ValidSlot(slot)) return;
    GetNetPlayer(slot).chosenPost_ = selection;
    // The timer's sign is what travels for counting or not; the 60 is a fixed size, not the host's
    // remaining time.
    if (Character* c = Character::GetActive(slot)) c->SetRespawnTimer(counting ? 60.0f : -60.0f);
}

}  // namespace

void WriteCaptureStatus(BitStream& s, int slot) {
    const Character* c = ValidSlot(slot) ? Character::GetActive(slot) : nullptr;
    CommandPost* post = nullptr;
    bool second = false;
    for (int32_t i = 0; c != nullptr && i < CommandPost::kMaxPosts && post == nullptr; ++i) {
        CommandPost* p = CommandPost::Get(i);
        if (p == nullptr) continue;
        // The search stops at the first post that lists the player as present or capturing, so
        // this flag still belongs to the chosen post after the loop. Presence alone is enough to
        // choose it.
        second = (p->GetPresentPlayers() & Bit(slot)) != 0;
        if ((p->GetCapturingPlayers() & Bit(slot)) != 0 || second) post = p;
    }
    GameObject* host = post != nullptr ? post->GetHost() : nullptr;
    if (post == nullptr || host == nullptr) {
        s.WriteBits(kCaptureNothing, 3);
        return;
    }
    const int32_t owner = host->GetTeam();
    // A post with an owner is being neutralised and one with team 0 is being captured. The two
    // forms differ in length: only the capturing form carries a contesting team.
    if (owner != 0) {
        // The owner's own players get no bar at their post.
        if (c->GetTeamIndex() == owner) {
            s.WriteBits(kCaptureNothing, 3);
            return;
        }
        s.WriteBits(second ? kCaptureNeutralizingInside : kCaptureNeutralizing, 3);
        s.WriteBits(static_cast<uint32_t>(owner) & 7u, 3);
        s.WriteBits(Progress(post->GetNeutralizeProgress()), 6);
        return;
    }
    const int32_t capturing = post->GetCapturingTeam();
    int32_t contesting = 0;
    // With no single present team, the lowest-numbered team from 1 to 7 that has players here and
    // isn't the capturing one is reported. With teams 1 and 2 present and 1 capturing, that is 2;
    // 0 means none.
    if (post->GetPresentTeam() < 0)
        for (int32_t t = 1; t < 8 && contesting == 0; ++t)
            if (t != capturing && post->GetCount(t) > 0) contesting = t;
    s.WriteBits(second ? kCaptureCapturingInside : kCaptureCapturing, 3);
    s.WriteBits(static_cast<uint32_t>(capturing) & 7u, 3);
    s.WriteBits(static_cast<uint32_t>(contesting) & 7u, 3);
    s.WriteBits(Progress(post->GetCaptureProgress()), 6);
}

void ReadCaptureStatus(BitStream& s, int slot) {
    CaptureStatus read;
    int steps = 0;
    read.state = static_cast<int>(s.ReadBits(3));
    switch (read.state) {
        case kCaptureCapturing:
        case kCaptureCapturingInside:
            read.team = static_cast<int>(s.ReadBits(3));
            read.contestingTeam = static_cast<int>(s.ReadBits(3));
            steps = static_cast<int>(s.ReadBits(6));
            break;
        case kCaptureNeutralizing:
        case kCaptureNeutralizingInside:
            read.team = static_cast<int>(s.ReadBits(3));
            steps = static_cast<int>(s.ReadBits(6));
            break;
        default: read.state = kCaptureNothing; break;   // 5-7 carry nothing
    }
    // Turns steps back into a fraction: 32 gives about 0.508 and 63 gives 1.
    read.progress = static_cast<float>(steps) * (1.0f / 63.0f);
    // Only local player 0 has a capture display.
    if (slot != GetLocalPlayerSlot(0)) return;
    s_capture = read;
    CaptureDisplay* display = CaptureDisplay::Get();
    if (display == nullptr) return;
    if (read.state == kCaptureNothing) {
        display->End(Character::GetActive(slot));   // hidden; its next frame takes the player up again
        return;
    }
    const bool neutralize = read.state == kCaptureNeutralizing || read.state == kCaptureNeutralizingInside;
    display->ShowCaptureMessage(steps, read.team, read.contestingTeam, neutralize);
}

void WriteSpawnStatus(BitStream& s, int destination) {
    // Indexed by team, so entry 0 stays unused.
    int32_t counts[3] = {};
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        const Character* c = Character::GetActive(slot);
        if (!IsPlayerSlotInUse(slot) || c == nullptr || c->GetUnit() == nullptr) continue;
        // Any team other than 1 is counted as team 2.
        ++counts[GetNetPlayerTeam(slot) == 1 ? 1 : 2];
    }
    // The writing side sets its own counters here as well, with the full counts; the cap of 63
    // below applies to the 6-bit fields alone.
    SpawnDisplay::SetSpawnCounter(1, counts[1]);
    SpawnDisplay::SetSpawnCounter(2, counts[2]);
    s.WriteBits(static_cast<uint32_t>(std::min(counts[1], 63)), 6);
    s.WriteBits(static_cast<uint32_t>(std::min(counts[2], 63)), 6);
    WriteWaiting(s, destination);
    const int partner = ValidSlot(destination) ? PartnerOf(destination) : -1;
    // The reader takes two waiting blocks each time, so a missing partner still needs its false
    // bit.
    if (partner < 0)
        s.WriteBool(false);
    else
        WriteWaiting(s, partner);
}

void ReadSpawnStatus(BitStream& s) {
    SpawnDisplay::SetSpawnCounter(1, static_cast<int32_t>(s.ReadBits(6)));
    SpawnDisplay::SetSpawnCounter(2, static_cast<int32_t>(s.ReadBits(6)));
    ReadWaiting(s, 0);
    ReadWaiting(s, 1);
}

const CaptureStatus& GetCaptureStatus() { return s_capture; }
uint32_t GetSpawnStatesRead() { return s_spawnStatesRead; }
