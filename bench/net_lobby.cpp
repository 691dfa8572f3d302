// The host lobby: one Update of a host with 63 joined players (63 joiner
// infos read, four session states written) through the socket I/O hooks,
// as a fraction of a 1/30 s frame; and a 64-slot session state written and
// read against a byte block of the same size through the same stream, and
// against the same field sequence through a bare packer (fixed widths into a
// 64-bit accumulator, no flags, no checks).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/LobbyMessages.h"
#include "Source/net/NetHostGame.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "base/KtlString.h"
#include "bench/BenchDatagrams.h"
#include "bench/BenchmarkTimes.h"

namespace {

// Times a full host lobby and the session state message it deals in. The lobby run swaps the
// socket and clock for local functions, admits and confirms the joiners untimed, then replays
// their infos in every update. The message is timed three ways: through the real stream, as a
// plain byte block of equal size, and through BarePacker, whose BareWrite and BareRead repeat the
// field order by hand. FullState supplies the message for all three. main turns the times into
// ratios.
constexpr int kJoiners = 63;

// The time the host sees, in microseconds to match the rate of 1000000 given with Clock. It moves
// only when the benchmark adds to it, so timeouts do not depend on the machine's speed.
uint64_t s_micros = 1000000;
uint32_t s_sent = 0;

// Counts the datagram and reports its full length as sent. Nothing goes out on a network.
int Send(const uint8_t*, int length, const NetAddress&) {
    ++s_sent;
    return length;
}
uint64_t Clock() { return s_micros; }

// Makes one datagram: five leading bytes, the first of them the type, then the bytes the writer
// put into the stream. Only the front packet is read, so the record has to fit in one. The bytes
// are copied out before the packets are freed.
std::vector<uint8_t> Message(int type, void (*writer)(BitStream&, const void*), const void* record) {
    BitStream s;
    s.BeginWrite();
    writer(s, record);
    s.EndWrite();
    std::vector<uint8_t> d = {static_cast<uint8_t>(type), 0, 0, 0, 1};
    const NetPacket* p = s.Front();
    d.insert(d.end(), p->Buffer() + p->payloadStart_, p->Buffer() + p->payloadStart_ + s.GetWrittenBytes());
    s.FreePackets();
    return d;
}

// A joiner's request and its later info use the same i, so both come from the same port and
// address.
uint16_t Port(int i) { return static_cast<uint16_t>(41000 + i); }
// Each joiner from an address of its own: the host admits only four unconfirmed players from one.
uint32_t Ip(int i) { return 0x0A000001u + static_cast<uint32_t>(i); }

void BM_LobbyUpdate63(benchmark::State& state) {
    NetSetConnectionType(0);
    NetSetSocketIo({BenchReceive, Send});
    NetSetClockCounter(Clock, 1000000);
    NetResetTransport(false);
    SeedSessionRandom(5);
    SetAmHost(true);
    SetDedicated(false);
    SetSessionPlayerLimit(64);
    SetNetLoginName(0, "hostp");
    {
        // The inner block destroys the lobby before the socket and clock hooks below are removed.
        CNetHostGame lobby;
        // 63 joiners admitted, then each confirmed by its joiner info.
        g_benchQueue.clear();
        g_benchNext = 0;
        for (int i = 0; i < kJoiners; ++i) {
            JoinRequest r;
            std::snprintf(r.name, sizeof r.name, "player%02d", i);
            // A lambda without captures converts to the plain function pointer Message takes. r
            // need only live through the call, as the result holds its own bytes.
            g_benchQueue.push_back({Message(4, [](BitStream& s, const void* v) { WriteJoinRequest(s, *static_cast<const JoinRequest*>(v)); }, &r), Port(i), Ip(i)});
        }
        // Eight updates 20 ms apart give the host 160 ms of its own clock to take in the requests.
        for (int i = 0; i < 8; ++i) {
            s_micros += 20000;
            lobby.Update();
        }
        std::vector<BenchDatagram> infos;
        for (int i = 0; i < kJoiners; ++i) {
            JoinerInfo j;
            std::snprintf(j.name, sizeof j.name, "player%02d", i);
            j.slotCount = 1;
            // The joiners take slots 1 to 63 and leave slot 0 free of them. With the host that
            // makes the 64 players of the limit set above.
            j.slots[0] = i + 1;
            infos.push_back({Message(7, [](BitStream& s, const void* v) { WriteJoinerInfo(s, *static_cast<const JoinerInfo*>(v)); }, &j), Port(i), Ip(i)});
        }
        g_benchQueue = infos;
        g_benchNext = 0;
        s_micros += 20000;
        lobby.Update();
        // The count includes the host, hence 63 + 1. A lobby with fewer players would give a time
        // for less work.
        if (lobby.GetConfirmedCount() != kJoiners + 1) {
            std::fprintf(stderr, "confirmed %d of %d\n", lobby.GetConfirmedCount(), kJoiners + 1);
            // After this the timed loop makes no passes, but the function still runs on to take
            // the hooks out.
            state.SkipWithError("the joiners were not all confirmed");
        }
        // The datagrams sent during set-up are left out of the average.
        s_sent = 0;
        for (auto _ : state) {
            // Rewinds the queue, so every update receives the same 63 infos again.
            g_benchNext = 0;
            s_micros += 20000;
            lobby.Update();
        }
        state.counters["datagrams per update"] = static_cast<double>(s_sent) / static_cast<double>(state.iterations());
        lobby.BeginLeave();
    }
    NetSetSocketIo({});
    NetSetClockCounter(nullptr, 0);
}

// Fills every slot and gives each an address. BareWrite writes those facts as constants, so a
// change here has to be made there too.
SessionStateMessage FullState() {
    SessionStateMessage m;
    m.slot = 5;
    for (int i = 0; i < 64; ++i) {
        LobbySlotState& s = m.slots[i];
        s.inUse = true;
        // The ping differs by slot, 40 up to 103, so the check after the bare packer's loop can
        // tell slot 63 from the others.
        s.ping = 40 + i;
        s.bandwidth = s.window = 64;
        std::snprintf(s.name, sizeof s.name, "player%02d", i);
        s.address.hasAddress = 1;
        s.address.ip = htonl(0x0A000000u + static_cast<uint32_t>(i));
        s.address.port = 3658;
    }
    StringCopy(m.missionName, "tst1", sizeof m.missionName);
    return m;
}

// Set by both the session state and the byte block benchmarks; main prints it.
int s_stateBytes = 0;

void BM_SessionState64(benchmark::State& state) {
    NetResetTransport(false);
    const SessionStateMessage m = FullState();
    SessionStateMessage got;
    BitStream s;
    for (auto _ : state) {
        s.BeginWrite();
        WriteSessionState(s, m);
        s.EndWrite();
        s_stateBytes = s.GetWrittenBytes();
        s.BeginRead();
        ReadSessionState(s, &got);
        s.FreePackets();
        // Using a field of the last slot keeps the read from being dropped.
        benchmark::DoNotOptimize(got.slots[63].ping);
    }
}

void BM_ByteBlockOfTheSameSize(benchmark::State& state) {
    NetResetTransport(false);
    {
        BitStream s;
        s.BeginWrite();
        // Writes the message once, untimed, to learn its size, so this benchmark also works when
        // it is run alone.
        WriteSessionState(s, FullState());
        s.EndWrite();
        s_stateBytes = s.GetWrittenBytes();
        s.FreePackets();
    }
    std::vector<uint8_t> block(static_cast<size_t>(s_stateBytes), 0x5A);
    std::vector<uint8_t> back(block.size());
    BitStream s;
    for (auto _ : state) {
        s.BeginWrite();
        s.WriteBytes(block.data(), static_cast<int>(block.size()));
        s.EndWrite();
        s.BeginRead();
        s.ReadBytes(back.data(), static_cast<int>(back.size()));
        s.FreePackets();
        benchmark::DoNotOptimize(back[back.size() - 1]);
    }
}

// Fields go low bits first into a 64-bit accumulator, whole 32-bit words out.
struct BarePacker {
    // Borrowed from the caller, who has to supply enough words: no method checks at against a
    // size.
    uint32_t* words;
    uint64_t acc = 0;
    // Bits waiting in acc, 0 to 31 between calls both when writing and when reading. A 32-bit
    // field therefore always fits: 31 + 32 is 63.
    int bits = 0;
    size_t at = 0;
    // With 30 bits waiting, putting 22 in 5 bits makes 35. The word goes out with the low two bits
    // of 22 on top, and the remaining 3 bits, worth 5, stay in acc.
    void Put(uint32_t v, int n) {
        // The mask keeps a value that is too large out of the fields after it. Width 32 has its
        // own mask because 1u << 32 is undefined.
        acc |= static_cast<uint64_t>(v & (n == 32 ? 0xFFFFFFFFu : (1u << n) - 1u)) << bits;
        bits += n;
        if (bits >= 32) {
            words[at++] = static_cast<uint32_t>(acc);
            acc >>= 32;
            bits -= 32;
        }
    }
    // Writes out a part-filled word but does not clear acc or bits, so it has to be the last call
    // or be followed by a reset, as in PutBytes8.
    void Flush() {
        if (bits > 0) words[at++] = static_cast<uint32_t>(acc);
    }
    uint32_t Get(int n) {
        // One word is always enough, since n is at most 32. With 3 bits left and 5 wanted, the new
        // word goes in above the 3 and 30 bits remain.
        if (bits < n) {
            acc |= static_cast<uint64_t>(words[at++]) << bits;
            bits += 32;
        }
        const uint32_t v = static_cast<uint32_t>(acc & (n == 32 ? 0xFFFFFFFFu : (1u << n) - 1u));
        acc >>= n;
        bits -= n;
        return v;
    }
    void Put64(uint64_t v) {
        Put(static_cast<uint32_t>(v), 32);
        Put(static_cast<uint32_t>(v >> 32), 32);
    }
    uint64_t Get64() {
        // Read in a statement of its own because the order of two Get calls within one expression
        // is not fixed.
        const uint64_t low = Get(32);
        return low | (uint64_t{Get(32)} << 32);
    }
    // Eight bytes as the stream writes a byte block: from the next whole word.
    void PutBytes8(uint64_t v) {
        // With 10 bits waiting, this sends out a word whose other 22 bits are zero; with none
        // waiting it adds nothing.
        Flush();
        acc = 0;
        bits = 0;
        Put64(v);
    }
    uint64_t GetBytes8() {
        // Dropping the leftover bits skips the writer's padding. Get loads a word only when it
        // runs short, so at already points to the word where the eight bytes start.
        acc = 0;
        bits = 0;
        return Get64();
    }
};

// A text as the stream writes one: its length in 8 bits, four characters a 32-bit field, then the rest.
void PutText(BarePacker& p, const char* text) {
    const size_t n = std::strlen(text);
    // Eight bits hold lengths up to 255. A name such as "player07" takes 8 + 2 * 32 = 72 bits.
    p.Put(static_cast<uint32_t>(n), 8);
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t w;
        // Copied through memcpy because text + i need not be aligned for a 32-bit read.
        std::memcpy(&w, text + i, 4);
        p.Put(w, 32);
    }
    for (; i < n; ++i) p.Put(static_cast<unsigned char>(text[i]), 8);
}

void GetText(BarePacker& p, char* text) {
    const uint32_t n = p.Get(8);
    uint32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint32_t w = p.Get(32);
        std::memcpy(text + i, &w, 4);
    }
    for (; i < n; ++i) text[i] = static_cast<char>(p.Get(8));
    // The terminator is not in the stream, so it is added here; text needs room for n + 1
    // characters.
    text[n] = 0;
}

// The session state's field sequence for a state whose every slot is in use
// and owns its address (the one FullState makes).
void BareWrite(BarePacker& p, const SessionStateMessage& m) {
    p.Put(static_cast<uint32_t>(m.slot), 6);
    p.Put(0, 3);
    p.PutBytes8(m.destination.onlineId);
    p.Put(0, 1);   // FullState's destination has no direct address
    p.Put(m.simulatorOn, 1);
    p.Put(m.dedicated, 1);
    p.Put(static_cast<uint32_t>(m.hostKind), 2);
    p.Put(m.hostHasPlayer, 1);
    p.Put(m.booted, 1);
    p.Put(m.leavePresent, 1);
    p.Put(static_cast<uint32_t>(m.hostPing), 10);
    p.Put(static_cast<uint32_t>(m.hostBandwidth[0]), 12);
    p.Put(static_cast<uint32_t>(m.hostBandwidth[1]), 12);
    for (const LobbySlotState& slot : m.slots) {
        // In use, and no separate owner: constants here, though BareRead stores both.
        p.Put(1, 1);
        p.Put(0, 1);
        p.Put(static_cast<uint32_t>(slot.ping), 10);
        p.Put(static_cast<uint32_t>(slot.bandwidth), 12);
        p.Put(static_cast<uint32_t>(slot.window), 12);
        p.Put(1, 1);
        PutText(p, slot.name);
        p.Put(slot.autoAssignGame, 1);
        p.Put(slot.autoAssignShell, 1);
        p.Put(slot.team1, 1);
        // Both ids start on a whole word. From the second slot on, 49 bits left from the slot
        // before and 112 of this one make 161, padded to 6 words; the ids add 4, so a slot costs
        // 10 words.
        p.PutBytes8(slot.onlineId);
        p.PutBytes8(slot.address.onlineId);
        p.Put(1, 1);
        p.Put(slot.address.ip, 32);
        p.Put(slot.address.port, 16);
    }
    p.Put(m.gameRunning, 1);
    p.Put(m.tick, 21);
    p.Put(m.key, 32);
    // Unlike the ids, the mask follows straight on from the bits before it, with no padding.
    p.Put64(m.usedMask);
    PutText(p, m.missionName);
    p.Put(m.teamNames[0], 32);
    p.Put(m.teamNames[1], 32);
    p.Put(0, 32);
    p.Put(m.echo, 32);
    p.Put(static_cast<uint32_t>(m.tickRate), 10);
    p.Put(static_cast<uint32_t>(m.tickDivisor), 3);
    p.Put(1, 1);   // no file blocks
    // Sends out the last part-filled word, so that w.at counts the whole message.
    p.Flush();
}

// Mirrors BareWrite field by field. Nothing in the words marks where a field starts, so a width
// changed on one side alone shifts everything after it. Calls whose result is dropped step over
// constants.
void BareRead(BarePacker& p, SessionStateMessage* m) {
    m->slot = static_cast<int>(p.Get(6));
    p.Get(3);
    m->destination.onlineId = p.GetBytes8();
    m->destination.hasAddress = static_cast<uint8_t>(p.Get(1));
    m->simulatorOn = p.Get(1) != 0;
    m->dedicated = p.Get(1) != 0;
    m->hostKind = static_cast<int>(p.Get(2));
    m->hostHasPlayer = p.Get(1) != 0;
    m->booted = p.Get(1) != 0;
    m->leavePresent = p.Get(1) != 0;
    m->hostPing = static_cast<int>(p.Get(10));
    m->hostBandwidth[0] = static_cast<int>(p.Get(12));
    m->hostBandwidth[1] = static_cast<int>(p.Get(12));
    for (LobbySlotState& slot : m->slots) {
        slot.inUse = p.Get(1) != 0;
        slot.hasOwner = p.Get(1) != 0;
        slot.ping = static_cast<int>(p.Get(10));
        slot.bandwidth = static_cast<int>(p.Get(12));
        slot.window = static_cast<int>(p.Get(12));
        p.Get(1);
        GetText(p, slot.name);
        slot.autoAssignGame = p.Get(1) != 0;
        slot.autoAssignShell = p.Get(1) != 0;
        slot.team1 = p.Get(1) != 0;
        slot.onlineId = p.GetBytes8();
        slot.address.onlineId = p.GetBytes8();
        slot.address.hasAddress = static_cast<uint8_t>(p.Get(1));
        slot.address.ip = p.Get(32);
        slot.address.port = static_cast<uint16_t>(p.Get(16));
    }
    m->gameRunning = p.Get(1) != 0;
    m->tick = p.Get(21);
    m->key = p.Get(32);
    m->usedMask = p.Get64();
    GetText(p, m->missionName);
    m->teamNames[0] = p.Get(32);
    m->teamNames[1] = p.Get(32);
    p.Get(32);
    m->echo = p.Get(32);
    m->tickRate = static_cast<int32_t>(p.Get(10));
    m->tickDivisor = static_cast<int32_t>(p.Get(3));
    p.Get(1);
}

void BM_BarePackerOfTheSameFields(benchmark::State& state) {
    const SessionStateMessage m = FullState();
    SessionStateMessage got;
    // Ample room: 64 slots at 10 words each come to about 640 words, plus the few fields around
    // them.
    std::vector<uint32_t> words(4096);
    size_t written = 0;
    for (auto _ : state) {
        BarePacker w{words.data()};
        BareWrite(w, m);
        written = w.at;
        // A fresh packer over the same words starts reading at word 0 with an empty accumulator.
        BarePacker r{words.data()};
        BareRead(r, &got);
        benchmark::DoNotOptimize(got.slots[63].ping);
    }
    // Checks the last slot, which comes out right only if the reads before it used up the same
    // bits as the writes. It is done after the loop and so is not timed.
    if (got.slots[63].ping != m.slots[63].ping || std::strcmp(got.slots[63].name, m.slots[63].name) != 0)
        state.SkipWithError("the bare packer did not read back what it wrote");
    NetResetTransport(false);
    BitStream s;
    s.BeginWrite();
    WriteSessionState(s, m);
    s.EndWrite();
    // Rounds the byte count up to whole words, the unit w.at counts in: 2601 bytes would be 651
    // words.
    const size_t streamWords = (static_cast<size_t>(s.GetWrittenBytes()) + 3) / 4;
    s.FreePackets();
    // Compares the sizes only, to show that the bare packer does the same amount of packing as the
    // real stream.
    if (written != streamWords) {
        std::fprintf(stderr, "bare packer %zu words, stream %zu\n", written, streamWords);
        state.SkipWithError("the bare packer wrote another field sequence");
    }
}

BENCHMARK(BM_LobbyUpdate63)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SessionState64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ByteBlockOfTheSameSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarePackerOfTheSameFields)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double update = times.Of("BM_LobbyUpdate63");
    const double state = times.Of("BM_SessionState64");
    const double block = times.Of("BM_ByteBlockOfTheSameSize");
    const double bare = times.Of("BM_BarePackerOfTheSameFields");
    // A frame is 1e6 / 30, about 33,333 us, so an update of 500 us would print 0.0150.
    if (update > 0) std::printf("lobby update / frame: %.4f (aim below 0.02)\n", update / (1e6 / 30.0));   // microseconds
    // Each ratio needs both of its times, so a filtered run prints only the lines it can work out.
    if (state > 0 && block > 0)
        std::printf("byte block / session state time: %.3f (aim at least 0.25; %d bytes)\n", block / state, s_stateBytes);
    if (state > 0 && bare > 0)
        std::printf("session state / bare packer of the same fields: %.3f (aim at most 4)\n", state / bare);
    return 0;
}
