/*
 * Turns the lobby records into bit fields and back. The fields carry no tags, so each writer and
 * its reader must name the same fields in the same order and widths, and an optional field follows
 * a bit or count that announces it. A reader that meets an impossible count or a bad list stops at
 * once through Drop, which leaves the stream in mid-message and the record partly filled, so the
 * caller must discard both. Received names pass through ReadName, which strips control characters.
 */
#include "Source/net/LobbyMessages.h"

#include <cstring>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetFileReceiver.h"
#include "Source/net/NetFileSender.h"

namespace {

uint32_t s_dropped = 0;

// Counts a refused message and gives false, so that a reader can refuse with a single return
// statement.
bool Drop() {
    ++s_dropped;
    return false;
}

// Keeps the low n bits: 70 in 6 bits becomes 6. A width of 32 is handled apart because shifting a
// 32-bit value by 32 is undefined.
void Bits(BitStream& s, uint32_t value, int n) { s.WriteBits(n == 32 ? value : value & ((1u << n) - 1u), n); }
int Field(BitStream& s, int n) { return static_cast<int>(s.ReadBits(n)); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void ReadName(BitStream& s, char* buffer, int capacity) {
    ReadNetString(s, buffer, capacity);
    StripControlCharacters(buffer);
}

}  // namespace

void WriteSlotMask(BitStream& s, uint64_t mask) {
    s.WriteBits(static_cast<uint32_t>(mask), 32);
    s.WriteBits(static_cast<uint32_t>(mask >> 32), 32);
}

uint64_t ReadSlotMask(BitStream& s) {
    // The low word is read in a statement of its own because C++ does not fix the order in which
    // the operands of | are evaluated.
    const uint64_t low = s.ReadBits(32);
    return low | (uint64_t{s.ReadBits(32)} << 32);
}

void StripControlCharacters(char* text) {
    if (text == nullptr) return;
    char* out = text;
    // Compacts the text in place; `out` never overtakes `in`. The unsigned cast keeps the bytes
    // from 0x80 up, and so UTF-8 text, where char is signed.
    for (const char* in = text; *in != 0; ++in)
        if (static_cast<unsigned char>(*in) >= 0x20 && *in != 0x7F) *out++ = *in;
    *out = 0;
}

void MakeLoggableName(char* out, size_t capacity, const char* name) {
    if (out == nullptr || capacity == 0) return;
    size_t n = 0;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(name != nullptr ? name : "");
    while (*in != 0) {
        const unsigned char c = *in;
        // The length of a well-formed character at `in` (0: not one).
        size_t length = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
        // A failed test sets length to 0, which also ends the loop, so nothing past the terminator
        // is read. For 0xE2 0x82 at the end of the text the terminator fails as third byte; both
        // bytes then come out as '?', one per pass.
        for (size_t i = 1; i < length; ++i)
            if ((in[i] & 0xC0) != 0x80) length = 0;
        if (length == 3 && ((c == 0xE0 && in[1] < 0xA0) || (c == 0xED && in[1] > 0x9F))) length = 0;   // overlong, surrogate
        if (length == 4 && ((c == 0xF0 && in[1] < 0x90) || (c == 0xF4 && in[1] > 0x8F))) length = 0;   // overlong, past U+10FFFF
        if (length == 1 && (c < 0x20 || c == 0x7F)) {
            ++in;
            continue;
        }
        const size_t take = length == 0 ? 1 : length;
        // The >= leaves room for the terminator and cuts before a character that does not fit
        // whole: with capacity 4, "ab" and a two-byte character give 2 + 2 >= 4, so the result is
        // "ab".
        if (n + take >= capacity) break;
        if (length == 0) out[n++] = '?';
        else std::memcpy(out + n, in, length), n += length;
        in += take;
    }
    out[n] = 0;
}

uint32_t GetDroppedLobbyMessages() { return s_dropped; }
void ResetDroppedLobbyMessages() { s_dropped = 0; }

// ---------------------------------------------------------------------------
// Join request (4)
// ---------------------------------------------------------------------------

void WriteJoinRequest(BitStream& s, const JoinRequest& r) {
    Bits(s, static_cast<uint32_t>(r.version), 12);
    s.WriteBits(r.key, 32);
    Bits(s, static_cast<uint32_t>(r.extraPlayers), 3);
    Bits(s, static_cast<uint32_t>(r.clientKind), 2);
    WriteNetString(s, r.name, sizeof r.name);
    WriteOnlineId(s, r.onlineId);
    // The names and the rejoin keys are both written this many times, all from the record's single
    // extra name and key.
    const int extra = Clamp(r.extraPlayers, 0, kLobbyMaxExtraPlayers);
    for (int i = 0; i < extra; ++i) WriteNetString(s, r.extraName, sizeof r.extraName);
    s.WriteBits(r.rejoinKey, 32);
    for (int i = 0; i < extra; ++i) s.WriteBits(r.extraRejoinKey, 32);
    s.WriteBool(r.crashPresent);
    if (r.crashPresent) s.WriteBits(r.crashAddress, 32);
    Bits(s, r.reserved, 2);
    WriteSessionAddress(s, r.ownAddress);
    WriteSessionAddress(s, r.hostAddress);
    s.WriteBool(r.spectator);
}

// Has to run before ReadJoinRequestBody, which takes the number of extra names and keys from the
// record. Nothing is checked here, so the extra count may be anything from 0 to 7.
void ReadJoinRequestHead(BitStream& s, JoinRequest* r) {
    r->version = Field(s, 12);
    r->key = s.ReadBits(32);
    r->extraPlayers = Field(s, 3);
}

bool ReadJoinRequestBody(BitStream& s, JoinRequest* r) {
    // Refused before any more bits are read, since the extra count sets how many names and keys
    // follow.
    if (r->extraPlayers > kLobbyMaxExtraPlayers) return Drop();
    r->clientKind = Field(s, 2);
    ReadName(s, r->name, sizeof r->name);
    r->onlineId = ReadOnlineId(s);
    // Cleared first so that a reused record does not keep an earlier extra name when no extra
    // player is announced.
    r->extraName[0] = 0;
    for (int i = 0; i < r->extraPlayers; ++i) ReadName(s, r->extraName, sizeof r->extraName);
    r->rejoinKey = s.ReadBits(32);
    r->extraRejoinKey = 0;
    for (int i = 0; i < r->extraPlayers; ++i) r->extraRejoinKey = s.ReadBits(32);
    r->crashPresent = s.ReadBool();
    r->crashAddress = r->crashPresent ? s.ReadBits(32) : 0;
    r->reserved = static_cast<uint8_t>(Field(s, 2));
    ReadSessionAddress(s, &r->ownAddress);
    ReadSessionAddress(s, &r->hostAddress);
    r->spectator = s.ReadBool();
    return true;
}

// After a refusal the head's fields are filled and the body's are as they were before the call.
bool ReadJoinRequest(BitStream& s, JoinRequest* r) {
    ReadJoinRequestHead(s, r);
    return ReadJoinRequestBody(s, r);
}

// ---------------------------------------------------------------------------
// Join answer (5)
// ---------------------------------------------------------------------------

void WriteJoinAnswer(BitStream& s, int code) { Bits(s, static_cast<uint32_t>(code), 4); }
int ReadJoinAnswer(BitStream& s) { return Field(s, 4); }

// ---------------------------------------------------------------------------
// Session state (6)
// ---------------------------------------------------------------------------

void WriteSessionState(BitStream& s, const SessionStateMessage& m) {
    Bits(s, static_cast<uint32_t>(m.slot), 6);
    // The clamped count is what goes out, so the number announced always matches the extra slot
    // and the extra key that follow.
    const int extra = Clamp(m.extraCount, 0, 1);
    Bits(s, static_cast<uint32_t>(extra), 3);
    if (extra == 1) Bits(s, static_cast<uint32_t>(m.extraSlot), 6);
    WriteSessionAddress(s, m.destination);
    s.WriteBool(m.simulatorOn);
    if (m.simulatorOn) {
        // The figures are clamped before they are packed because Bits would wrap them: a latency
        // of 5000 goes out as 4095, not as 904.
        Bits(s, static_cast<uint32_t>(Clamp(m.simLatencyMs, 0, 4095)), 12);
        Bits(s, static_cast<uint32_t>(Clamp(m.simBandwidthKB, 0, 4095)), 12);
        Bits(s, static_cast<uint32_t>(Clamp(m.simLossPercent, 0, 127)), 7);
        Bits(s, static_cast<uint32_t>(Clamp(m.simJitterPercent, 0, 127)), 7);
    }
    s.WriteBool(m.dedicated);
    Bits(s, static_cast<uint32_t>(m.hostKind), 2);
    s.WriteBool(m.hostHasPlayer);
    if (m.hostHasPlayer) Bits(s, static_cast<uint32_t>(m.hostPlayerSlot), 6);
    s.WriteBool(m.booted);
    s.WriteBool(m.leavePresent);
    if (m.leavePresent) s.WriteBool(m.leaveAcknowledged);
    Bits(s, static_cast<uint32_t>(Clamp(m.hostPing, 0, 1023)), 10);
    Bits(s, static_cast<uint32_t>(Clamp(m.hostBandwidth[0], 0, 4095)), 12);
    Bits(s, static_cast<uint32_t>(Clamp(m.hostBandwidth[1], 0, 4095)), 12);
    // All 64 slots are visited in order and their index is not sent; a slot not in use costs one
    // bit.
    for (const LobbySlotState& slot : m.slots) {
        s.WriteBool(slot.inUse);
        if (!slot.inUse) continue;
        s.WriteBool(slot.hasOwner);
        // A slot with an owner sends the owner's slot number in place of its own ping, bandwidth
        // and window, and further down leaves out its address.
        if (slot.hasOwner) {
            Bits(s, static_cast<uint32_t>(slot.owner), 6);
        } else {
            Bits(s, static_cast<uint32_t>(Clamp(slot.ping, 0, 1023)), 10);
            Bits(s, static_cast<uint32_t>(Clamp(slot.bandwidth, 0, 4095)), 12);
            Bits(s, static_cast<uint32_t>(Clamp(slot.window, 0, 4095)), 12);
        }
        s.WriteBool(true);
        WriteNetString(s, slot.name, sizeof slot.name);
        s.WriteBool(slot.autoAssignGame);
        s.WriteBool(slot.autoAssignShell);
        s.WriteBool(slot.team1);
        WriteOnlineId(s, slot.onlineId);
        if (!slot.hasOwner) WriteSessionAddress(s, slot.address);
    }
    s.WriteBool(m.gameRunning);
    // Only the low 21 bits of the tick are sent, so the value received starts again from 0 after
    // 2097151.
    Bits(s, m.tick, 21);
    s.WriteBits(m.key, 32);
    if (extra == 1) s.WriteBits(m.extraKey, 32);
    WriteSlotMask(s, m.usedMask);
    WriteNetString(s, m.missionName, sizeof m.missionName);
    s.WriteBits(m.teamNames[0], 32);
    s.WriteBits(m.teamNames[1], 32);
    const int addOns = Clamp(m.addOnCount, 0, kLobbyMaxAddOns);
    // A zero word ends the list, so zero entries are skipped; one sent in the middle would make
    // the reader take the remaining words for the fields after the list. Entries 7, 0, 9 go out as
    // 7, 9, 0 and are read back as two.
    for (int i = 0; i < addOns; ++i)
        if (m.addOns[i] != 0) s.WriteBits(m.addOns[i], 32);
    s.WriteBits(0, 32);
    s.WriteBits(m.echo, 32);
    Bits(s, static_cast<uint32_t>(Clamp(m.tickRate, 0, 1023)), 10);
    Bits(s, static_cast<uint32_t>(m.tickDivisor), 3);
    WriteFileBlocks(s, m.fileSender);
}

bool ReadSessionState(BitStream& s, SessionStateMessage* m) {
    m->slot = Field(s, 6);
    m->extraCount = Field(s, 3);
    if (m->extraCount > 1) return Drop();
    // Fields that were not sent are set to 0 here and below, so a record used for one message
    // after another shows no old values.
    m->extraSlot = m->extraCount == 1 ? Field(s, 6) : 0;
    ReadSessionAddress(s, &m->destination);
    m->simulatorOn = s.ReadBool();
    if (m->simulatorOn) {
        // Twelve bits can hold 4095 and seven can hold 127, so the received figures are cut again
        // to 2000 ms and 100 percent; the bandwidth may take its whole 12-bit range.
        m->simLatencyMs = Clamp(Field(s, 12), 0, kLobbyMaxSimLatencyMs);
        m->simBandwidthKB = Field(s, 12);
        m->simLossPercent = Clamp(Field(s, 7), 0, kLobbyMaxSimPercent);
        m->simJitterPercent = Clamp(Field(s, 7), 0, kLobbyMaxSimPercent);
    } else {
        m->simLatencyMs = m->simBandwidthKB = m->simLossPercent = m->simJitterPercent = 0;
    }
    m->dedicated = s.ReadBool();
    m->hostKind = Field(s, 2);
    m->hostHasPlayer = s.ReadBool();
    m->hostPlayerSlot = m->hostHasPlayer ? Field(s, 6) : 0;
    m->booted = s.ReadBool();
    m->leavePresent = s.ReadBool();
    // The && reads the second bit only when the first was set, which is just when the writer sent
    // it.
    m->leaveAcknowledged = m->leavePresent && s.ReadBool();
    m->hostPing = Field(s, 10);
    m->hostBandwidth[0] = Field(s, 12);
    m->hostBandwidth[1] = Field(s, 12);
    for (LobbySlotState& slot : m->slots) {
        // The other fields of a slot not in use are left as they were.
        slot.inUse = s.ReadBool();
        if (!slot.inUse) continue;
        // Each slot fills either the owner or the other figures and the address, so all are
        // cleared first.
        slot.owner = slot.ping = slot.bandwidth = slot.window = 0;
        slot.address.Clear();
        slot.hasOwner = s.ReadBool();
        if (slot.hasOwner) {
            slot.owner = Field(s, 6);
        } else {
            slot.ping = Field(s, 10);
            slot.bandwidth = Field(s, 12);
            slot.window = Field(s, 12);
        }
        // Read to keep the position in the stream; the value is not used.
        s.ReadBool();
        ReadName(s, slot.name, sizeof slot.name);
        slot.autoAssignGame = s.ReadBool();
        slot.autoAssignShell = s.ReadBool();
        slot.team1 = s.ReadBool();
        slot.onlineId = ReadOnlineId(s);
        if (!slot.hasOwner) ReadSessionAddress(s, &slot.address);
    }
    m->gameRunning = s.ReadBool();
    m->tick = s.ReadBits(21);
    m->key = s.ReadBits(32);
    m->extraKey = m->extraCount == 1 ? s.ReadBits(32) : 0;
    m->usedMask = ReadSlotMask(s);
    ReadName(s, m->missionName, sizeof m->missionName);
    m->teamNames[0] = s.ReadBits(32);
    m->teamNames[1] = s.ReadBits(32);
    m->addOnCount = 0;
    for (;;) {
        const uint32_t word = s.ReadBits(32);
        if (word == 0) break;
        // The end mark is tested before the capacity, so 64 words and their zero are accepted and
        // a 65th word is refused before it is stored. More fields follow the list in a whole
        // message, so reaching the end of the stream after a word means the message was cut short.
        if (m->addOnCount >= kLobbyMaxAddOns || s.AtEnd()) return Drop();
        m->addOns[m->addOnCount++] = word;
    }
    m->echo = s.ReadBits(32);
    m->tickRate = Field(s, 10);
    m->tickDivisor = Field(s, 3);
    // The file blocks come last, so a refusal here leaves all the other fields of the record
    // already overwritten.
    if (!ReadFileBlocks(s, m->fileReceiver, &m->fileDone, &m->fileBlocks)) return Drop();
    return true;
}

// ---------------------------------------------------------------------------
// Joiner info (7)
// ---------------------------------------------------------------------------

void WriteJoinerInfo(BitStream& s, const JoinerInfo& j) {
    WriteNetString(s, j.name, sizeof j.name);
    // Arrives in the reader's `flag`.
    s.WriteBool(false);
    s.WriteBool(j.team1);
    s.WriteBool(j.leaving);
    WriteNetString(s, j.sessionName, sizeof j.sessionName);
    WriteNetString(s, j.missionName, sizeof j.missionName);
    Bits(s, j.actionCounter, 16);
    Bits(s, j.sequence, 24);
    const int slots = Clamp(j.slotCount, 0, 2);
    // A true bit goes before each slot and a false bit ends the list: two slots give 1, slot,
    // online id, 1, slot, 0.
    for (int i = 0; i < slots; ++i) {
        s.WriteBool(true);
        Bits(s, static_cast<uint32_t>(j.slots[i]), 6);
        if (i == 0) WriteOnlineId(s, j.onlineId);
    }
    s.WriteBool(false);
    WriteFileAckField(s, j.ackComplete, j.ackBase, j.ackWindow);
}

bool ReadJoinerInfo(BitStream& s, JoinerInfo* j) {
    ReadName(s, j->name, sizeof j->name);
    j->flag = s.ReadBool();
    j->team1 = s.ReadBool();
    j->leaving = s.ReadBool();
    ReadName(s, j->sessionName, sizeof j->sessionName);
    ReadName(s, j->missionName, sizeof j->missionName);
    j->actionCounter = s.ReadBits(16);
    j->sequence = s.ReadBits(24);
    j->slotCount = 0;
    j->onlineId = 0;
    while (s.ReadBool()) {
        // Tested before the store, so a third slot cannot be written past the two-element array.
        if (j->slotCount >= 2) return Drop();
        j->slots[j->slotCount] = Field(s, 6);
        if (j->slotCount == 0) j->onlineId = ReadOnlineId(s);
        ++j->slotCount;
    }
    j->ackComplete = s.ReadBool();
    // Base and window are in the stream only when the acknowledgement is not complete.
    j->ackBase = j->ackComplete ? 0 : s.ReadBits(24);
    j->ackWindow = j->ackComplete ? 0 : s.ReadBits(32);
    return true;
}
