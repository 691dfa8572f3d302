/*
 * Carries voice chat between player slots: headset blocks become packets for the slots that may
 * hear them, and arriving packets are queued by source, fed to the decoder and, where this machine
 * relays, passed on. VoiceChatStart builds the one Engine that holds the state, VoiceChatStep
 * drives it, and VoiceChatStop drains and frees it. A step handles arrivals first, then sends
 * captured blocks, then schedules playback, and holds the sound thread lock throughout. Outside a
 * network game, packets for the local talker pass through a ring and return by TakeVoicePacket, so
 * they take the same receive path as network packets.
 */
#include "Source/net/GameVoiceChat.h"

#include <cmath>
#include <memory>
#include <optional>

#include "Source/hud/SpawnDisplay.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTransport.h"
#include "Source/net/VoiceDecoder.h"
#include "Source/net/VoiceHeadset.h"
#include "Source/net/VoicePacket.h"
#include "Source/net/VoiceReceiver.h"
#include "Source/net/VoiceRoutingServices.h"
#include "Source/net/VoiceSourceQueue.h"
#include "Source/net/VoiceTalker.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "sound/RingIndex.h"
#include "sound/ThreadUpdate.h"

namespace {

// Listener sets are uint64_t masks with one bit for each slot, so this count must not exceed 64.
constexpr int kSlots = kVoiceRoutingSlots;
constexpr float kBlockSeconds = 0.2f;
constexpr float kTalkingSeconds = 0.2f;
// Serves both as the refill rate and as the ceiling of a source's forwarding budget. One full
// block lasts 0.2 s, so steady speech in full blocks uses about 5 a second, half of the allowance.
constexpr float kForwardPerSecond = 10.0f;
constexpr int kLoopbackRings = 4;
constexpr uint32_t kLoopbackSlots = 4;
// Lies outside the slot range on purpose: SendVoicePacket turns it into kNetHostPeer, and
// CountSend ignores it.
constexpr int kHostEndpoint = 255;

struct SendStats {
    int sent = 0;
    int failures = 0;
    float lastSend = 0.0f;
    float interval = 0.0f;
    float rate = 0.0f;
    float smoothed = 0.0f;
};

// One instance exists between a successful VoiceChatStart and VoiceChatStop. Internal helpers such
// as Clock and SendBlock use s_engine unchecked, so a new public entry point must test it first.
struct Engine {
    VoiceHeadset headset;
    VoiceDecoder decoder;
    // Declared after the headset and decoder whose addresses it is given, so it is also destroyed
    // before them.
    std::optional<VoiceTalker> talker;
    VoiceSourceQueue queues[kSlots];
    // The source slot that holds each decoder channel, or kNoChannel. It mirrors the channel field
    // of that source's queue, and the two must change together: TakeChannel and its caller set
    // them, FreeChannel clears them.
    uint8_t channelOwner[VoiceDecoder::kChannels];
    uint16_t sequence = 0;
    // Far in the past, so the talker does not count as talking before its first captured block.
    float lastSend = -1.0e9f;
    float depthTimer = 0.0f;
    VoiceReceiver receiver;
    SendStats stats[kSlots];
    float forwardBudget[kSlots];
    Snd::RingIndex rings[kLoopbackRings];
    // Storage for the rings. A packet whose pointer sits here belongs to the ring until
    // TakeVoicePacket or VoiceChatStop pops it.
    NetPacket* ringSlots[kLoopbackRings][kLoopbackSlots] = {};
    VoiceChatCounts counts;
    // Each source's current spoken stretch: its first block's time and its blocks, for the log.
    float stretchStart[kSlots] = {};
    int stretchBlocks[kSlots] = {};
    bool modesDirty = true;

    Engine() {
        for (uint8_t& o : channelOwner) o = VoiceSourceQueue::kNoChannel;
        for (float& b : forwardBudget) b = kForwardPerSecond;
    }
};

std::unique_ptr<Engine> s_engine;
// Kept outside Engine so that the choice survives a stop and restart of voice chat.
int s_headsetDevice = 255;

// Limits a volume to 0..1. NaN and both infinities give 0, so a broken value mutes instead of
// playing at full level.
float Held(float volume) {
    if (!std::isfinite(volume) || volume < 0.0f) return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

float Clock() { return s_engine->receiver.GetClock(); }

int TalkerSlot() { return s_engine && s_engine->talker ? s_engine->talker->GetPlayerSlot() : VoiceTalker::kNoSlot; }

// The ring of the local talker serving the slot, or -1.
int LoopbackRingOf(int slot) {
    // The kNoSlot test matters because TalkerSlot also returns kNoSlot when there is no talker,
    // and the two would otherwise match.
    return slot != VoiceTalker::kNoSlot && slot == TalkerSlot() ? 0 : -1;
}

// Keeps the figures for the debug view. A failure leaves the interval and rate of the last good
// send as they were.
void CountSend(int target, bool ok) {
    if (target < 0 || target >= kSlots) return;
    SendStats& s = s_engine->stats[target];
    const float now = Clock();
    if (!ok) {
        ++s.failures;
        return;
    }
    s.interval = now - s.lastSend;
    // Bills the packet at its maximum size whatever it held. Bytes divided by 128 are units of
    // 1024 bits, so this is kilobits per second; two sends at the same clock value have no
    // interval and give 0.
    s.rate = s.interval > 0.0f ? (kVoicePacketMaxBytes / 128.0f) / s.interval : 0.0f;
    s.lastSend = now;
    ++s.sent;
}

// Builds one packet and hands it over. The return value tells whether it was accepted for sending,
// not whether it arrived.
bool SendBlock(const VoicePacketHeader& header, const uint8_t* block, int bytes, int target) {
    NetPacket* p = AllocNetPacket(false);
    if (p == nullptr) {
        ++s_engine->counts.sendFailures;
        return false;
    }
    p->Reset();
    uint8_t buffer[kVoicePacketMaxBytes];
    const int n = WriteVoicePacket(header, block, bytes, buffer, sizeof buffer);
    if (n <= 0 || p->WriteBytes(buffer, n) != n) {
        FreeNetPacket(p);
        ++s_engine->counts.sendFailures;
        return false;
    }
    p->Truncate();
    // SendVoicePacket takes the packet over even when it fails, so freeing it here as well would
    // be a double free.
    if (!SendVoicePacket(p, target, GetVoiceHeaderBytes(header.toAll))) {
        ++s_engine->counts.sendFailures;
        return false;
    }
    ++s_engine->counts.packetsSent;
    return true;
}

// The largest g <= min(n, fanOut) with n / (g + 1) >= g, at least 1.
int GroupSize(int n, int fanOut) {
    // With n = 10 and fanOut = 6, g falls from 6 to 2, the first value where 10 / (g + 1) = 3 is
    // not below g. SendGroups then sends four packets, covering 3, 3, 3 and 1 slots.
    int g = n < fanOut ? n : fanOut;
    while (g > 1 && n / (g + 1) < g) --g;
    return g < 1 ? 1 : g;
}

// Sends `mask`'s slots in groups of g members beyond a leader, each packet to its leader; the
// walk starts at `from` and wraps.
void SendGroups(VoicePacketHeader header, uint64_t mask, int from, int g, const uint8_t* block, int bytes,
                bool forwarding) {
    int leader = -1;
    int members = 0;
    uint64_t group = 0;
    uint64_t left = mask;
    for (int i = 0; i < kSlots && left != 0; ++i) {
        // Starting at the source's own slot makes different sources pick different leaders, which
        // spreads the relaying work.
        const int slot = (from + i) % kSlots;
        if ((mask >> slot & 1u) == 0) continue;
        left &= ~(uint64_t{1} << slot);
        group |= uint64_t{1} << slot;
        if (leader < 0)
            leader = slot;
        else
            ++members;
        // A group goes out when it is full or when no slots remain, so the last one may be short.
        // With slots 1, 4 and 6, from = 4 and g = 1, slot 4 gets the packet for {4, 6} and slot 1
        // gets one for itself.
        if (members == g || left == 0) {
            header.toAll = true;
            header.targetMask = group;
            const bool ok = SendBlock(header, block, bytes, leader);
            // The sender's figures charge the leader alone; the other members get their copy from
            // the leader's own Forward.
            CountSend(leader, ok);
            if (ok && forwarding) ++s_engine->counts.forwarded;
            leader = -1;
            members = 0;
            group = 0;
        }
    }
}

// Sends one captured block by the current transport mode. The source must be a valid slot and the
// routing table must exist; VoiceChatStep ensures both before it calls.
void SendCaptured(const VoiceHeadsetBlock& b, int source) {
    VoiceRouting* r = GetVoiceRoutingTable();
    const VoiceTransportMode mode = r->GetVoiceTransportMode();
    ++s_engine->counts.blocksCaptured;
    VoicePacketHeader h;
    h.lastBlock = b.last;
    h.source = static_cast<uint8_t>(source);
    uint64_t hearing = 0;
    int n = 0;
    for (int l = 0; l < kSlots; ++l)
        if (r->CanHear(source, l)) {
            hearing |= uint64_t{1} << l;
            ++n;
        }
    uint16_t& seq = s_engine->sequence;
    switch (mode.mode) {
    case 2: {
        // Listeners of the same block share one sequence number, so it is stamped before the loop
        // and advanced once after the sends.
        h.sequence = seq;
        // A client knows only the host's machine: listeners it has no way to reach go in one
        // packet through the host, which hands them on.
        uint64_t relay = 0;
        for (int l = 0; l < kSlots; ++l) {
            if ((hearing >> l & 1u) == 0) continue;
            if (IsNetworkGame() && !GetAmHost() && !NetIsPeerActive(l)) {
                relay |= uint64_t{1} << l;
                continue;
            }
            h.target = static_cast<uint8_t>(l);
            CountSend(l, SendBlock(h, b.data, b.bytes, l));
        }
        if (relay != 0) {
            h.toAll = true;
            h.targetMask = relay;
            // One packet serves the whole relay set, so its single result is counted for each
            // listener in it.
            const bool ok = SendBlock(h, b.data, b.bytes, kHostEndpoint);
            for (int l = 0; l < kSlots; ++l)
                if (relay >> l & 1u) CountSend(l, ok);
        }
        seq = static_cast<uint16_t>((seq + 1) % kVoiceSequenceModulo);
        break;
    }
    case 3:
        // This mode advances before stamping while modes 2 and 4 advance afterwards, so a fresh
        // engine's first block carries 1 here and 0 there.
        seq = static_cast<uint16_t>((seq + 1) % kVoiceSequenceModulo);
        h.sequence = seq;
        if (n > 0) SendGroups(h, hearing, source, GroupSize(n, mode.fanOut), b.data, b.bytes, false);
        break;
    case 4:
        h.sequence = seq;
        if (GetAmHost()) {
            // The host is the relay itself: one packet to each listener.
            for (int l = 0; l < kSlots; ++l)
                if (hearing >> l & 1u) {
                    h.target = static_cast<uint8_t>(l);
                    CountSend(l, SendBlock(h, b.data, b.bytes, l));
                }
        } else if (hearing != 0) {
            h.toAll = true;
            h.targetMask = hearing;
            const bool ok = SendBlock(h, b.data, b.bytes, kHostEndpoint);
            for (int l = 0; l < kSlots; ++l)
                if (hearing >> l & 1u) CountSend(l, ok);
        }
        seq = static_cast<uint16_t>((seq + 1) % kVoiceSequenceModulo);
        break;
    default:
        break;
    }
    // Set whether or not a packet went out, so the talking flag follows capture and not delivery.
    s_engine->lastSend = Clock();
}

// Releases the decoder channel but leaves queued blocks in place; FlushQueue drops those too. A
// queue without a channel is left alone, since kNoChannel must not be used as an index.
void FreeChannel(VoiceSourceQueue& q) {
    if (q.channel == VoiceSourceQueue::kNoChannel) return;
    s_engine->decoder.EndChannel(q.channel);
    s_engine->channelOwner[q.channel] = VoiceSourceQueue::kNoChannel;
    q.channel = VoiceSourceQueue::kNoChannel;
    q.pendingPlay = 0.0f;
}

void FlushQueue(VoiceSourceQueue& q) {
    FreeChannel(q);
    q.Flush();
}

void Queue(int source, const uint8_t* block, int bytes, bool last, int concealment) {
    VoiceSourceQueue& q = s_engine->queues[source];
    // Repeats of the previous block stand in for lost ones, so they must go in before the new
    // block to keep the order of speech.
    for (int i = 0; i < concealment; ++i)
        if (q.RepeatLast()) ++s_engine->counts.concealed;
    if (q.Push(block, bytes, last))
        ++s_engine->counts.blocksQueued;
    else
        ++s_engine->counts.queueOverflows;
    // Stamped even when the push overflowed, because TakeChannel uses it to find the source that
    // has been quiet longest.
    q.lastActivity = Clock();
}

// The log's account of a source's stretches (never the voice itself).
void NoteStretch(int source, bool block, bool ends) {
    Engine& e = *s_engine;
    if (block) {
        if (e.stretchBlocks[source] == 0) {
            e.stretchStart[source] = Clock();
            SK_LOG(LOG_INFORM, "voice: slot %d speaking", source);
        }
        ++e.stretchBlocks[source];
    }
    // The count is cleared after logging, so a last block followed by the silence timeout logs the
    // stretch once.
    if (ends && e.stretchBlocks[source] > 0) {
        SK_LOG(LOG_INFORM, "voice: slot %d spoke %d blocks over %.2f s", source, e.stretchBlocks[source],
               static_cast<double>(Clock() - e.stretchStart[source]));
        e.stretchBlocks[source] = 0;
    }
}

// Passes a packet on to those in `rest` whom this machine's own routing lets hear the source. Mode
// 4 sends one packet to each listener; otherwise the set is split into groups again.
void Forward(const VoicePacketView& v, uint64_t rest, int mode) {
    VoiceRouting* r = GetVoiceRoutingTable();
    const int source = v.header.source;
    uint64_t allowed = 0;
    for (int l = 0; l < kSlots; ++l)
        if ((rest >> l & 1u) && r->CanHear(source, l)) allowed |= uint64_t{1} << l;
    // Tested before the budget, so a packet that nobody here may hear costs the source nothing.
    if (allowed == 0) return;
    float& budget = s_engine->forwardBudget[source];
    if (budget < 1.0f) {
        ++s_engine->counts.rateDropped;
        return;
    }
    // The charge is one unit for each packet taken in, however many listeners it is sent on to.
    budget -= 1.0f;
    VoicePacketHeader h = v.header;
    if (mode == 4) {
        // The receiver forwards only to-all packets, so clearing this makes the listener the last
        // stop.
        h.toAll = false;
        for (int l = 0; l < kSlots; ++l)
            if (allowed >> l & 1u) {
                h.target = static_cast<uint8_t>(l);
                const bool ok = SendBlock(h, v.block, v.blockBytes, l);
                CountSend(l, ok);
                if (ok) ++s_engine->counts.forwarded;
            }
    } else {
        int n = 0;
        for (int l = 0; l < kSlots; ++l) n += static_cast<int>(allowed >> l & 1u);
        SendGroups(h, allowed, source, GroupSize(n, r->GetVoiceTransportMode().fanOut), v.block, v.blockBytes, true);
    }
}

// Takes one arrival through checks, local playback and relaying. The packet stays with the caller,
// which frees it.
void Process(NetPacket* p) {
    VoiceRouting* r = GetVoiceRoutingTable();
    const int peer = p->peer_;
    const int mode = r->GetVoiceTransportMode().mode;
    const bool inSession = peer < kNetHostPeer && IsPlayerSlotInUse(peer);
    const int partner = peer < kNetHostPeer ? GetPartnerSlot(peer, 0) : -1;
    const VoiceArrival a = s_engine->receiver.Receive(p->Buffer() + p->payloadStart_, p->end_ - p->payloadStart_, peer,
                                                      partner, mode, inSession);
    if (a.check != VoicePacketCheck::kTaken || a.refused || a.old) return;
    const VoicePacketHeader& h = a.view.header;
    // Comes before both queueing and relaying, so a source muted here is also not passed on by
    // this machine.
    if (r->IsMuted(h.source)) {
        ++s_engine->counts.mutedDropped;
        return;
    }
    NoteStretch(h.source, a.view.blockBytes > 0, h.lastBlock);
    uint64_t targets = h.toAll ? h.targetMask : uint64_t{1} << h.target;
    const int own = TalkerSlot();
    if (own != VoiceTalker::kNoSlot && (targets >> own & 1u) && r->CanHear(h.source, own) &&
        s_engine->talker->IsActive())
        Queue(h.source, a.view.block, a.view.blockBytes, h.lastBlock, a.concealment);
    // Removing the local slots, the source and the peer that delivered the packet leaves those
    // still to be served and keeps it from going round in circles. A mask of {1, 2, 5} from source
    // 0, with slot 1 local, leaves {2, 5}.
    for (int i = 0; i < r->GetLocalSlotCount(); ++i) targets &= ~(uint64_t{1} << r->GetLocalSlot(i));
    targets &= ~(uint64_t{1} << h.source);
    if (peer < kNetHostPeer) targets &= ~(uint64_t{1} << peer);
    if (!h.toAll || targets == 0 || !IsNetworkGame()) return;
    // Through the host: every to-all packet in mode 4, and a mode-2 client's listeners it cannot reach.
    if ((mode == 4 || mode == 2) && GetAmHost()) Forward(a.view, targets, 4);
    if (mode == 3) Forward(a.view, targets, 3);
}

// Works out how many blocks to gather before playback starts, from how much each packet carries
// and how far apart packets come. Full payloads 0.5 s apart give 2.5, cut to 2. The result stays
// within 1 and the queue's capacity, since a higher depth could not be reached.
int TargetDepth(int source) {
    const VoiceSourceState& s = s_engine->receiver.Source(source);
    // A source with no payload yet is treated as sending full blocks, which also avoids dividing
    // by zero.
    const float payload = s.lastPayload > 0 ? static_cast<float>(s.lastPayload) : static_cast<float>(kVoiceBlockBytes);
    const float depth = (kVoiceBlockBytes / payload) * (s.interval / kBlockSeconds);
    const int d = static_cast<int>(depth);
    return d < 1 ? 1 : (d > static_cast<int>(VoiceSourceQueue::kSlots) ? static_cast<int>(VoiceSourceQueue::kSlots) : d);
}

// Gives the source a free channel or takes the one whose owner has been inactive longest. It
// records the owner; the caller must store the returned channel in the queue.
uint8_t TakeChannel(int source) {
    uint8_t* owner = s_engine->channelOwner;
    int pick = -1;
    for (int c = 0; c < VoiceDecoder::kChannels && pick < 0; ++c)
        if (owner[c] == VoiceSourceQueue::kNoChannel) pick = c;
    if (pick < 0) {
        float oldest = 0.0f;
        for (int c = 0; c < VoiceDecoder::kChannels; ++c) {
            // Reached only when no channel is free, so each owner is a real slot and a valid
            // index.
            const float t = s_engine->queues[owner[c]].lastActivity;
            if (pick < 0 || t < oldest) {
                pick = c;
                oldest = t;
            }
        }
        // Must come before the new owner is written, because FreeChannel resets this same entry to
        // kNoChannel.
        FlushQueue(s_engine->queues[owner[pick]]);
    }
    owner[pick] = static_cast<uint8_t>(source);
    return static_cast<uint8_t>(pick);
}

// Moves queued blocks into the decoder for each source that `own` may hear, and gives channels
// back once their sound has run out.
void SchedulePlayback(int own, float dt) {
    VoiceRouting* r = GetVoiceRoutingTable();
    VoiceDecoder& d = s_engine->decoder;
    s_engine->depthTimer += dt;
    const bool recompute = s_engine->depthTimer >= 1.0f;
    if (recompute) s_engine->depthTimer = 0.0f;
    for (int source = 0; source < kSlots; ++source) {
        VoiceSourceQueue& q = s_engine->queues[source];
        if (q.Count() == 0 && q.channel == VoiceSourceQueue::kNoChannel) continue;
        if (!r->CanBeHeardBy(own, source)) {
            FlushQueue(q);
            continue;
        }
        // A started queue has its depth refreshed about once a second, while a waiting one follows
        // the latest arrivals in each step.
        if (!q.IsStarted() || recompute) q.targetDepth = TargetDepth(source);
        // An ended stretch starts below the target depth, since no further blocks will come to
        // fill it.
        if (!q.IsStarted() && q.Count() > 0 && (q.Count() >= static_cast<uint32_t>(q.targetDepth) || q.ended))
            q.SetStarted(true);
        if (q.IsStarted()) {
            if (q.channel == VoiceSourceQueue::kNoChannel) q.channel = TakeChannel(source);
            while (const VoiceSourceQueue::Slot* s = q.Front()) {
                if (s->length > 0) {
                    // A refused block stays at the front and is offered again in the next step.
                    if (!d.Feed(q.channel, s->bytes, s->length, s->last)) break;
                    // Tracks the seconds of sound handed over: a full block adds 0.2, half a block
                    // 0.1.
                    q.pendingPlay += static_cast<float>(s->length) * kBlockSeconds / kVoiceBlockBytes;
                    ++s_engine->counts.blocksPlayed;
                }
                // Copied first because `s` points into the queue and must not be read after Pop.
                const bool last = s->last;
                q.Pop();
                if (last) {
                    // The next stretch has to buffer up again. The channel is kept for now so the
                    // tail can play out.
                    q.SetStarted(false);
                    q.ended = false;
                    break;
                }
            }
        }
        if (q.channel == VoiceSourceQueue::kNoChannel) continue;
        q.pendingPlay -= dt;
        // The renderer still holds up to one block of what was handed.
        if (q.Count() == 0 && q.pendingPlay <= -kBlockSeconds) {
            // A queue still marked started ran dry without a last block, which is an underrun; a
            // properly ended stretch was unmarked above.
            if (q.IsStarted()) s_engine->receiver.NoteUnderrun(source);
            q.SetStarted(false);
            FreeChannel(q);
        }
    }
}

}  // namespace

// Restarts voice chat from nothing, stopping any earlier run first. Without playback, neither the
// headset nor the decoder is opened.
void VoiceChatStart(bool playback, float frameMs) {
    VoiceChatStop();
    (void)frameMs;
    // The engine and routing table are allocated from the application heap, and each way out must
    // put the caller's heap back.
    const int heap = MemHeapSelect(kHeapApplication);
    VoiceRouting* routing = CreateVoiceRouting();
    s_engine = std::make_unique<Engine>();
    s_engine->talker.emplace(&s_engine->headset, &s_engine->decoder, playback);
    s_engine->talker->SetSendPreset(6);
    s_engine->talker->SetReceivePreset(6);
    const int setting = GetVoiceSetting();
    // Settings 1 to 4 select the transport mode directly; any other value, such as 0 or 7, gives
    // mode 2.
    routing->SetVoiceTransportMode(VoiceTransportMode{setting >= 1 && setting <= 4 ? setting : 2, 6}, true);
    s_engine->modesDirty = true;
    if (playback) {
        // A missing headset leaves the talker listening only; a decoder that cannot play turns voice off.
        s_engine->headset.Open(s_headsetDevice);
        if (!s_engine->decoder.Open()) {
            s_engine->headset.Close();
            s_engine.reset();
            DestroyVoiceRouting();
            MemHeapSelect(heap);
            return;
        }
        s_engine->talker->SetSendPreset(1);
        s_engine->talker->SetReceivePreset(4);
    }
    MemHeapSelect(heap);
}

void VoiceChatStop() {
    // The routing table is destroyed even when there is no engine.
    if (!s_engine) {
        DestroyVoiceRouting();
        return;
    }
    const int heap = MemHeapSelect(kHeapApplication);
    if (s_engine->talker) s_engine->talker->SetPlayerSlot(VoiceTalker::kNoSlot);
    // The rings hold bare pointers, so packets left in them would leak if the engine were freed
    // first.
    for (int i = 0; i < kLoopbackRings; ++i)
        while (void* at = s_engine->rings[i].Pop(sizeof(NetPacket*), s_engine->ringSlots[i], kLoopbackSlots))
            FreeNetPacket(*static_cast<NetPacket**>(at));
    // The talker was given pointers to the headset and decoder, so it goes before they are closed.
    s_engine->talker.reset();
    s_engine->headset.Close();
    s_engine->decoder.Close();
    s_engine.reset();
    DestroyVoiceRouting();
    MemHeapSelect(heap);
}

// Does one frame of voice work and does nothing unless VoiceChatStart succeeded. There must be no
// return between Lock and Unlock.
void VoiceChatStep(float dt) {
    VoiceRouting* routing = GetVoiceRoutingTable();
    if (routing == nullptr || !s_engine) return;
    // A negative or non-finite step would corrupt the budgets and play timers, so it counts as no
    // time passed.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    Snd::ThreadUpdate& thread = Snd::GetThreadUpdate();
    thread.Lock(false);
    Engine& e = *s_engine;
    if (IsNetworkGame()) FillRemoteVoiceRows();
    VoiceTalker& talker = *e.talker;
    const int slot = talker.GetPlayerSlot();
    if (slot != VoiceTalker::kNoSlot) {
        const SpawnDisplay* spawn = SpawnDisplay::GetInstance();
        // Presets wait until the spawn screen is built, with modesDirty kept set meanwhile; having
        // no spawn display counts as ready.
        const bool ready = spawn == nullptr || spawn->IsScreenBuilt();
        if (e.modesDirty && ready) ApplyVoicePresets(&talker);
        if (ready) e.modesDirty = false;
        const bool receiving = routing->IsReceivingEnabled(slot);
        routing->SetSlotActive(slot, true, e.decoder.IsRunning(), e.headset.IsCapturing());
        // SetSlotActive may switch receiving on or off, and sound queued under the former state is
        // then dropped.
        if (receiving != routing->IsReceivingEnabled(slot)) FlushVoiceTalkerQueues(&talker);
    } else {
        e.modesDirty = false;
    }
    e.headset.ApplyRequests();
    while (NetPacket* p = TakeVoicePacket()) {
        Process(p);
        FreeNetPacket(p);
    }
    if (slot != VoiceTalker::kNoSlot) {
        VoiceHeadsetBlock b;
        // Arrivals were drained above, so a looped-back block sent here is picked up in the next
        // step.
        while (e.headset.TakeBlock(&b)) {
            SendCaptured(b, slot);
            e.headset.ReleaseBlock(&b);
        }
        routing->SetTalking(slot, Clock() - e.lastSend < kTalkingSeconds);
        if (talker.IsActive()) SchedulePlayback(slot, dt);
    }
    for (int source = 0; source < kSlots; ++source) {
        const VoiceSourceState& s = e.receiver.Source(source);
        if (s.active && Clock() - s.lastArrival > VoiceReceiver::kSilenceSeconds) {
            // A source that fell silent without a last block gets an empty end marker. It lets the
            // queue start below its target depth and carries no sound to the decoder.
            Queue(source, nullptr, 0, true, 0);
            NoteStretch(source, false, true);
        }
        float& budget = e.forwardBudget[source];
        // Unused budget stops at ten packets, which bounds the burst a source can have forwarded
        // after a pause.
        budget = budget + kForwardPerSecond * dt > kForwardPerSecond ? kForwardPerSecond : budget + kForwardPerSecond * dt;
        SendStats& st = e.stats[source];
        if (source == slot) st.rate = 0.0f;
        // Moves a tenth of the way to the current rate in each step: a rate going from 0 to 10
        // shows 1, 1.9, then 2.71. The speed of smoothing therefore depends on the frame rate.
        st.smoothed = 0.1f * st.rate + 0.9f * st.smoothed;
    }
    e.receiver.Step(dt);
    routing->AdvanceClock(dt);
    thread.Unlock();
}

// Takes ownership of the packet: it is queued for the network, put in the loopback ring, or freed
// when false is returned. Callers must not touch it afterwards.
bool SendVoicePacket(NetPacket* packet, int target, int headerBytes) {
    if (packet == nullptr) return false;
    if (IsNetworkGame()) {
        const int peer = target == kHostEndpoint ? kNetHostPeer : target;
        if ((target < 0 || target >= kSlots) && target != kHostEndpoint) {
            FreeNetPacket(packet);
            return false;
        }
        if (!NetIsPeerActive(peer)) {
            FreeNetPacket(packet);
            return false;
        }
        NetQueueVoicePacket(peer, packet, static_cast<uint16_t>(headerBytes));
        return true;
    }
    // Outside a network game only the local talker's slot has a ring, so a packet for any other
    // target is freed and reported as failed.
    const int ring = s_engine ? LoopbackRingOf(target) : -1;
    void* at = ring >= 0 ? s_engine->rings[ring].Push(sizeof(NetPacket*), s_engine->ringSlots[ring], kLoopbackSlots)
                         : nullptr;
    if (at == nullptr) {
        FreeNetPacket(packet);
        return false;
    }
    // Read back as coming from the talker's own slot.
    VoicePacketView v;
    ReadVoicePacket(packet->Buffer() + packet->payloadStart_, packet->end_ - packet->payloadStart_, &v);
    packet->peer_ = v.header.source;
    *static_cast<NetPacket**>(at) = packet;
    return true;
}

// Empties the loopback rings before asking the network. The caller owns the returned packet and
// must free it.
NetPacket* TakeVoicePacket() {
    if (s_engine)
        for (int i = 0; i < kLoopbackRings; ++i)
            if (void* at = s_engine->rings[i].Pop(sizeof(NetPacket*), s_engine->ringSlots[i], kLoopbackSlots))
                return *static_cast<NetPacket**>(at);
    return NetTakePacket(24);
}

// Takes effect at the next VoiceChatStart with playback; a headset already open is not switched.
void SetVoiceHeadsetDevice(int device) { s_headsetDevice = device; }

// Without an engine this refers to a static set of zero counts. Otherwise the reference points
// into the engine and must not be kept past VoiceChatStop.
const VoiceChatCounts& GetVoiceChatCounts() {
    static const VoiceChatCounts kNone;
    return s_engine ? s_engine->counts : kNone;
}

const VoiceReceiver* GetVoiceChatReceiver() { return s_engine ? &s_engine->receiver : nullptr; }

void MarkVoiceModesDirty() {
    if (s_engine) s_engine->modesDirty = true;
}

VoiceTalker* GetLocalVoiceTalker() { return s_engine && s_engine->talker ? &*s_engine->talker : nullptr; }
int GetVoiceOutputDeviceCount() { return 1; }

// Starts both devices for an active talker, under the same lock that VoiceChatStep holds while
// using them.
void StartVoiceTalkerDevices(VoiceTalker* talker) {
    if (!s_engine || talker == nullptr || !talker->IsActive()) return;
    Snd::ThreadUpdate& thread = Snd::GetThreadUpdate();
    thread.Lock(false);
    s_engine->headset.Start();
    s_engine->decoder.Start();
    thread.Unlock();
}

void StopVoiceTalkerDevices(VoiceTalker* talker) {
    // Unlike the start, this does not ask for an active talker, so devices can be stopped after it
    // has gone inactive.
    if (!s_engine || talker == nullptr) return;
    Snd::ThreadUpdate& thread = Snd::GetThreadUpdate();
    thread.Lock(false);
    s_engine->headset.Stop();
    s_engine->decoder.Stop();
    thread.Unlock();
}

bool IsVoiceCaptureRunning(const VoiceTalker* talker) {
    return s_engine && talker != nullptr && s_engine->headset.IsCapturing();
}
bool IsVoiceDecoderRunning(const VoiceTalker* talker) {
    return s_engine && talker != nullptr && s_engine->decoder.IsRunning();
}

void FlushVoiceTalkerQueues(VoiceTalker* talker) {
    if (!s_engine || talker == nullptr) return;
    // The queues belong to the engine, so this drops the sound of all sources whichever talker is
    // passed.
    for (VoiceSourceQueue& q : s_engine->queues) FlushQueue(q);
}

void SetVoiceInputVolume(VoiceHeadset* device, float volume) {
    if (device != nullptr) device->volume = Held(volume);
}
float GetVoiceInputVolume(const VoiceHeadset* device) { return device != nullptr ? device->volume : 0.0f; }

void SetVoiceOutputVolume(VoiceDecoder* device, float volume, int channel) {
    if (device != nullptr) device->SetGain(channel, Held(volume));
}
float GetVoiceOutputVolume(const VoiceDecoder* device, int channel) {
    return device != nullptr ? device->GetGain(channel) : 0.0f;
}

bool IsVoiceInputPresent(const VoiceHeadset* device) { return device != nullptr && device->IsOpen(); }

// Reads the talking flag that VoiceChatStep last wrote to the routing table, so it can lag capture
// by up to a step.
bool IsVoiceTalkerSending(const VoiceTalker* talker) {
    const VoiceRouting* r = GetVoiceRoutingTable();
    return talker != nullptr && r != nullptr && talker->GetPlayerSlot() != VoiceTalker::kNoSlot &&
           r->IsTalking(talker->GetPlayerSlot());
}

bool IsVoiceTalkerReceiving(const VoiceTalker* talker) {
    if (!s_engine || talker == nullptr) return false;
    // A channel stays owned until its tail has played out, so this remains true for a moment after
    // the last block.
    for (uint8_t owner : s_engine->channelOwner)
        if (owner != VoiceSourceQueue::kNoChannel) return true;
    return false;
}

void GetVoiceChatDebugView(VoiceChatDebugView* out) {
    if (out == nullptr) return;
    *out = VoiceChatDebugView{};
    if (!s_engine || !s_engine->talker) return;
    const Engine& e = *s_engine;
    out->headsetCount = 1;
    out->headsetPlayerIds[0] = e.talker->GetPlayerSlot();
    for (int slot = 0; slot < kSlots && out->outCount < VoiceChatDebugView::kMaxTalkers; ++slot) {
        const SendStats& s = e.stats[slot];
        // Slots with no send attempt are skipped and the entries packed together, so the slot must
        // be read from id and not from the position.
        if (s.sent == 0 && s.failures == 0) continue;
        VoiceChatOutTalkerView& v = out->out[out->outCount++];
        v.id = slot;
        v.dsc = s.sent;
        v.dst = s.lastSend;
        v.drp = s.failures;
        v.kps = s.rate;
        v.kpsLast = s.smoothed;
    }
    for (int slot = 0; slot < kSlots && out->inCount < VoiceChatDebugView::kMaxTalkers; ++slot) {
        const VoiceSourceQueue& q = e.queues[slot];
        const VoiceSourceState& s = e.receiver.Source(slot);
        if (q.Count() == 0 && q.channel == VoiceSourceQueue::kNoChannel && !s.active) continue;
        VoiceChatInTalkerView& v = out->in[out->inCount++];
        v.id = slot;
        v.buffered = static_cast<int>(q.Count());
        v.bufferCapacity = static_cast<int>(VoiceSourceQueue::kSlots);
        v.active = s.active;
        v.ltc = s.lastArrival;
        v.sfq = s.interval;
        v.seq = s.lastSequence;
        v.dec = q.channel == VoiceSourceQueue::kNoChannel ? -1 : q.channel;
        v.receiveState = q.IsStarted() ? VoiceChatInTalkerView::kPlaying : VoiceChatInTalkerView::kDone;
    }
    // Gives 1 while capturing, 4 when the headset is open but not capturing, and 0 when it is
    // closed.
    const int capture = e.headset.IsCapturing() ? 1 : (e.headset.IsOpen() ? 4 : 0);
    out->captureState = out->gainState = out->activityState = out->encoderState = capture;
    out->mixState = e.decoder.MixState();
}
