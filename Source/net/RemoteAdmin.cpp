/*
 * Answers request packets from remote tools, runs their admin commands, and sends logged-in tools
 * the game's log lines. A ')' request opens or refreshes a session and returns the current session
 * byte; a 'J' request carries a command and needs that session to exist. Sessions are found by
 * network address in one table, which RemoteAdminBroadcastLog also walks to push lines. Each
 * processing step serves requests first, then reports game progress, then advances the upload
 * measurement, whose result goes out as a log line too.
 */
#include "Source/net/RemoteAdmin.h"

#include <cstdio>
#include <cstring>

#include "Source/core/MissionListServices.h"
#include "Source/core/MissionSession.h"
#include "Source/net/AdminCommands.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetAddress.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Team.h"
#include "base/Localize.h"
#include "base/Log.h"

namespace {

constexpr int kSlots = 64;
constexpr int kMinimumDatagram = 7;
constexpr float kByteLifetime = 60.0f;
constexpr float kHeardWindow = 60.0f;
constexpr int kLineCapacity = 128;   // 127 characters on the wire
constexpr int kLogLineChars = 63;
constexpr int kScoreStep = 25;
constexpr int kScoreStart = 10000;

// A record is in use while its address is not all zero; a new one starts logged out and only a
// command can log it in.
struct Session {
    NetAddress address{};
    float lastHeard = 0.0f;
    bool loggedIn = false;
};
Session s_sessions[kRemoteAdminSessions];

// Two generations of the byte: the low bit of counter picks the current one, and the other is the
// one before, still accepted by RemoteAdminIsValidRequest.
struct SessionByte {
    uint8_t slot[2] = {0x5A, 0xA5};
    uint32_t counter = 0;
    float expiry = 0.0f;
};
SessionByte s_byte;

// lastTick starts at 1000, so a first look at a tick below that counts as a new game.
struct LogState {
    uint32_t lastTick = 1000;
    int64_t threshold = kScoreStart;
    bool gameOverLogged = false;
};
LogState s_log;

struct Upload {
    int state = 0;   // 0 idle, 1 start requested, 2 measuring, 3 measured
    bool requested = false;
    int measuredKbps = 0;
    float nextSample = 0.0f;
    uint32_t lastTotal = 0;
};
Upload s_upload;

NetSlotServiceCounts s_counts[kSlots];
uint32_t s_pushed = 0;

bool IsFree(const Session& s) {
    static const NetAddress kZero{};
    return std::memcmp(&s.address, &kZero, sizeof kZero) == 0;
}

bool SameAddress(const NetAddress& a, const NetAddress& b) {
    return NetUsesDirectSockets() ? NetAddressSameIpPort(a, b) : NetAddressEquals(a, b);
}

uint8_t CurrentByte() { return s_byte.slot[s_byte.counter & 1u]; }

// A reply is the session byte, then a 1 byte and a string for each line, then a 0 byte;
// BeginReply, AddLine and SendReply must be called in that order.
void BeginReply(BitStream& s) {
    s.BeginWrite();
    s.WriteBits(CurrentByte(), 8);
}

void AddLine(BitStream& s, const char* line) {
    s.WriteBits(1, 8);
    WriteNetString(s, line, kLineCapacity);
}

void SendReply(int peer, BitStream& s) {
    s.WriteBits(0, 8);
    s.EndWrite();
    NetSendMessage(peer, 29, s);
}

uint32_t PeerIp(int peer) {
    const NetAddress* a = NetGetPeerAddress(peer);
    return a != nullptr ? NetAddressGetIpPort(*a).first : 0;
}

// A request's bytes are read as bytes: a tool's datagram need not fill whole stream words.
void ServeCommand(int peer, const uint8_t* b, int payload) {
    // The length byte must lie within the datagram.
    const int n = payload >= 4 ? b[3] : -1;
    // Four bytes come before the text, so a payload of 10 allows at most 6 characters. The length
    // is one byte, so 255 characters and the closing zero always fit text.
    if (n < 0 || n > payload - 4) return;
    char16_t text[256];
    for (int i = 0; i < n; ++i) text[i] = static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(b[4 + i])));
    text[n] = 0;
    const int index = RemoteAdminFindSession(peer);
    if (index < 0) return;
    Session& session = s_sessions[index];
    // The admin console has one login flag; it takes this session's value for the command, and a
    // login or logout is copied back. Clearing it and the source address afterwards keeps them
    // from the next caller.
    SetAdminConsoleLoggedIn(session.loggedIn);
    SetAdminRequestSourceIp(PeerIp(peer));
    ExecuteAdminCommand(-1, text, false, true);
    session.loggedIn = GetAdminConsoleLoggedIn();
    SetAdminConsoleLoggedIn(false);
    SetAdminRequestSourceIp(0);

    BitStream s;
    BeginReply(s);
    const char* p = GetAdminCaptureBuffer();
    // Only text ended by a newline becomes a line; what passes 127 characters of a line is
    // dropped, not carried over.
    while (const char* end = std::strchr(p, '\n')) {
        char line[kLineCapacity];
        const int length = static_cast<int>(end - p) < kLineCapacity - 1 ? static_cast<int>(end - p) : kLineCapacity - 1;
        std::memcpy(line, p, static_cast<size_t>(length));
        line[length] = 0;
        AddLine(s, line);
        p = end + 1;
    }
    SendReply(peer, s);
}

void Narrow(const char* in, char* out, int capacity) {
    int n = 0;
    for (; in != nullptr && in[n] != 0 && n < capacity - 1; ++n) out[n] = in[n];
    out[n] = 0;
}

// The localized team name narrowed to 31 characters; false when the key is missing.
bool TeamName(uint32_t key, char out[32]) {
    const char16_t* text = Localize(key, true);
    if (text == nullptr) return false;
    int n = 0;
    for (; text[n] != 0 && n < 31; ++n) out[n] = text[n] < 128 ? static_cast<char>(text[n]) : '?';
    out[n] = 0;
    return true;
}

int Reinforcements(int team) {
    const Team* t = Team::GetByIndex(team);
    return t != nullptr ? t->GetReinforcements() : 0;
}

bool IsWordChar(char c) { return c != ' ' && c != 0; }

bool StartsWithNoCase(const char* p, const char* word) {
    for (; *word != 0; ++p, ++word) {
        const char c = *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p + 32) : *p;
        if (c != *word) return false;
    }
    return true;
}

}  // namespace

// Replaces the word after a listed command, anywhere in the line: "/login abc hi" becomes "/login
// *** hi", and a quoted word may hold spaces. "/loginx" is copied as it is, since the command must
// end at a space or the end of the text. Output past capacity - 1 characters is dropped, leaving
// room for the zero.
void MaskAdminSecrets(const char* in, char* out, int capacity) {
    if (capacity <= 0) return;
    int n = 0;
    const char* p = in != nullptr ? in : "";
    auto put = [&](char c) {
        if (n < capacity - 1) out[n++] = c;
    };
    while (*p != 0) {
        const char* word = nullptr;
        for (const char* secret : {"/login", "/adminpw", "/password"})
            if (StartsWithNoCase(p, secret) && !IsWordChar(p[std::strlen(secret)]) ) word = secret;
        if (word == nullptr) {
            put(*p++);
            continue;
        }
        for (size_t i = 0; i < std::strlen(word); ++i) put(*p++);
        while (*p == ' ') put(*p++);
        // The word (quoted or not) gives way to "***".
        if (*p == 0) break;
        // Without a closing quote the rest of the line is taken as the word.
        if (*p == '"') {
            ++p;
            while (*p != 0 && *p != '"') ++p;
            if (*p == '"') ++p;
        } else {
            while (IsWordChar(*p)) ++p;
        }
        for (const char* s = "***"; *s != 0; ++s) put(*s);
    }
    out[n] = 0;
}

// The first byte is the request kind and the second must be 0. An 's' request needs no session
// byte; the others carry it third, and a 'J' needs a fourth byte for its length.
bool RemoteAdminIsValidRequest(NetPacket* packet) {
    if (packet == nullptr || packet->DatagramLength() < kMinimumDatagram) return false;
    const uint8_t* b = packet->Buffer() + packet->payloadStart_;
    const int payload = packet->DatagramLength() - NetPacket::kHeaderSize;
    if (b[1] != 0) return false;
    if (b[0] == 's') return true;
    // The session byte (and a command's length byte) must lie within the datagram.
    const int needed = b[0] == 'J' ? 4 : 3;
    return (b[0] == ')' || b[0] == 'J') && payload >= needed && (b[2] == s_byte.slot[0] || b[2] == s_byte.slot[1]);
}

int RemoteAdminTouchSession(const NetAddress& address) {
    const float now = GetNetTime();
    // The expiry is at most 60 seconds ahead, so more than 61 means the clock went back. A byte
    // drawn at 500 lasts to 560; at 561, or at 10 after a restart, the other slot gets a new one
    // and becomes current.
    if (now + 61.0f < s_byte.expiry || now > s_byte.expiry) {
        ++s_byte.counter;
        s_byte.expiry = now + kByteLifetime;
        s_byte.slot[s_byte.counter & 1u] = static_cast<uint8_t>(NextSessionRandom());
    }
    for (int i = 0; i < kRemoteAdminSessions; ++i)
        if (!IsFree(s_sessions[i]) && SameAddress(s_sessions[i].address, address)) {
            s_sessions[i].lastHeard = now;
            return i;
        }
    int chosen = -1;
    // A record heard in the future dates from before the clock went back and counts as free.
    for (int i = 0; i < kRemoteAdminSessions && chosen < 0; ++i)
        if (IsFree(s_sessions[i]) || s_sessions[i].lastHeard > now) chosen = i;
    if (chosen < 0) {
        float oldest = 1000000.0f;
        for (int i = 0; i < kRemoteAdminSessions; ++i) {
            const Session& s = s_sessions[i];
            // A logged-in tool heard within the last minute keeps its record.
            if (s.loggedIn && s.lastHeard >= now - kHeardWindow) continue;
            if (s.lastHeard < oldest) {
                oldest = s.lastHeard;
                chosen = i;
            }
        }
    }
    // Logged-in tools heard within the last minute can fill the table; a new one then gets no
    // session, and its request no reply.
    if (chosen < 0) return -1;
    s_sessions[chosen] = Session{address, now, false};
    return chosen;
}

int RemoteAdminFindSession(int peer) {
    const NetAddress* a = NetGetPeerAddress(peer);
    if (a == nullptr) return -1;
    for (int i = 0; i < kRemoteAdminSessions; ++i)
        if (!IsFree(s_sessions[i]) && SameAddress(s_sessions[i].address, *a)) return i;
    return -1;
}

void RemoteAdminProcessRequests() {
    RemoteAdminServeRequests();
    LogGameProgress();
    UpdateBandwidthDetection();
}

void RemoteAdminServeRequests() {
    while (NetPacket* p = NetTakePacket(28)) {
        const int peer = p->peer_;
        const int payload = p->DatagramLength() - NetPacket::kHeaderSize;
        uint8_t b[NetPacket::kLargeCapacity] = {};
        if (payload > 0) std::memcpy(b, p->Buffer() + p->payloadStart_, static_cast<size_t>(payload));
        // Freed before the request is looked at, so each path below can leave early; the handlers
        // use the copy.
        FreeNetPacket(p);
        if (payload < 2) continue;
        if (b[0] == ')') {
            const NetAddress* a = NetGetPeerAddress(peer);
            if (a == nullptr || RemoteAdminTouchSession(*a) < 0) continue;
            BitStream s;
            BeginReply(s);
            SendReply(peer, s);
        } else if (b[0] == 'J') {
            ServeCommand(peer, b, payload);
        } else if (b[0] == 's') {
            BitStream s;
            BeginReply(s);
            AddLine(s, "hello");
            SendReply(peer, s);
        }
    }
}

// Masks first, so the local log and the tools get the same text. A line goes to a session that is
// logged in, was heard in the last 60 seconds and still has a peer for its address.
void RemoteAdminBroadcastLog(const char* line) {
    char masked[kLineCapacity];
    MaskAdminSecrets(line, masked, sizeof masked);
    SK_LOG(LOG_VERBOSE, "remote admin: %s", masked);
    const float now = GetNetTime();
    for (Session& s : s_sessions) {
        if (s.lastHeard > now) {
            s.address = NetAddress{};
            s.lastHeard = 0.0f;
            continue;
        }
        if (IsFree(s) || s.lastHeard < now - kHeardWindow || !s.loggedIn) continue;
        const int peer = NetFindTempSender(s.address);
        if (peer < 0) continue;
        BitStream b;
        BeginReply(b);
        AddLine(b, masked);
        SendReply(peer, b);
        ++s_pushed;
    }
}

void OnAdminPlayerAdded(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    ++s_counts[slot].adminAdded;
    char line[kLogLineChars + 1];
    std::snprintf(line, sizeof line, "added player %s\n", GetNetPlayerName(slot));
    RemoteAdminBroadcastLog(line);
}

void OnAdminPlayerRemoved(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    ++s_counts[slot].adminRemoved;
    // Done before the quit test, so the login is cleared even when no line is sent.
    ClearAdminSlotLogin(slot);
    if (IsNetQuitDue()) return;
    char line[kLogLineChars + 1];
    std::snprintf(line, sizeof line, "removed player %s\n", GetNetPlayerName(slot));
    RemoteAdminBroadcastLog(line);
}

// Slot 64, one past the last player, is shown as the admin. Characters from 128 up are left out.
void RemoteAdminLogChat(int slot, const char16_t* text) {
    char line[kLineCapacity];
    int n = std::snprintf(line, sizeof line, "%s: ", slot == 64 ? "ADMIN" : GetNetPlayerName(slot));
    if (n < 0) n = 0;
    for (; text != nullptr && *text != 0 && n < kLineCapacity - 1; ++text)
        if (*text < 128) line[n++] = static_cast<char>(*text);
    // snprintf returns the length it wanted, which can pass the buffer; the zero then goes to
    // index 127.
    line[n < kLineCapacity ? n : kLineCapacity - 1] = 0;
    RemoteAdminBroadcastLog(line);
}

void LogGameProgress() {
    const uint32_t tick = GetNetTick();
    char line[kLogLineChars + 1];
    // A falling tick is taken as a new game, which also resets the score and game-over reports.
    if (tick < s_log.lastTick) {
        char name[kLogLineChars + 1];
        Narrow(GetMissionName(), name, sizeof name);
        std::snprintf(line, sizeof line, "game started: %s", name);
        RemoteAdminBroadcastLog(line);
        s_log.threshold = kScoreStart;
        s_log.gameOverLogged = false;
    }
    s_log.lastTick = tick;
    if (!s_log.gameOverLogged && IsMissionOver()) {
        RemoteAdminBroadcastLog("game over");
        s_log.gameOverLogged = true;
    }
    char team1[32] = "Unknown", team2[32] = "Unknown";
    uint32_t key1 = 0, key2 = 0;
    if (!MissionList::GetTeamNames(&key1, &key2) || !TeamName(key1, team1) || !TeamName(key2, team2)) {
        // team1 may already be filled when the second lookup fails, so both are set back together.
        std::strcpy(team1, "Unknown");
        std::strcpy(team2, "Unknown");
    }
    const int r1 = Reinforcements(1);
    const int r2 = Reinforcements(2);
    // Wide sums: a team without a limit counts its reinforcements in the billions.
    const int64_t sum = int64_t{r1} + r2;
    // Reports a drop of more than 25 since the last report: after one at 500 the next comes at 474
    // or below. From the starting threshold, the first sum below 9975 is reported at once.
    if (sum < s_log.threshold - kScoreStep) {
        std::snprintf(line, sizeof line, "score: %s(%d) to %s(%d)", team1, r1, team2, r2);
        RemoteAdminBroadcastLog(line);
        s_log.threshold = sum;
    }
}

void RequestBandwidthDetection() { s_upload.requested = true; }
int GetRemoteAdminMeasuredUpload() { return s_upload.measuredKbps; }

void UpdateBandwidthDetection() {
    const float now = GetNetTime();
    if (s_upload.nextSample - 60.0f > now) s_upload.nextSample = 0.0f;
    uint32_t received = 0, sent = 0;
    NetGetTrafficTotals(&received, &sent);
    if (now > s_upload.nextSample) {
        s_upload.nextSample = now + 1.0f;
        // A total below the last one has started over, so all of it is new.
        uint32_t delta = sent < s_upload.lastTotal ? sent : sent - s_upload.lastTotal;
        s_upload.lastTotal = sent;
        if (s_upload.state == 2) {
            s_upload.state = 3;
            // The measuring interval was 16 seconds: 1638400 bytes give 102400 a second, or 800
            // kbps.
            delta /= 16;
        }
        s_upload.measuredKbps = static_cast<int>(static_cast<uint64_t>(delta) * 8 / 1024);
    }
    if (s_upload.requested) {
        s_upload.requested = false;
        s_upload.state = 1;
    }
    int bandwidth = 0, window = 0;
    NetGetPeerBandwidth(kNetHostPeer, &bandwidth, &window);
    if (s_upload.state == 1) {
        int budget = 0;
        for (int slot = 0; slot < NetGetSlotCount() && slot < kSlots; ++slot)
            if (IsPlayerSlotInUse(slot)) budget += 81920;
        // For the measurement the limit is raised when too low, not lowered: four players ask for
        // 327680.
        if (budget > bandwidth) NetSetPeerBandwidth(kNetHostPeer, budget, window);
        s_upload.lastTotal = sent;
        s_upload.state = 2;
        s_upload.nextSample = now + 16.0f;
    } else if (s_upload.state == 3) {
        // Keeps at least 32 kbps, so a measurement with little traffic does not set the limit near
        // zero.
        if (s_upload.measuredKbps < 32) s_upload.measuredKbps = 32;
        NetSetPeerBandwidth(kNetHostPeer, s_upload.measuredKbps * 1024, window);
        char line[kLogLineChars + 1];
        std::snprintf(line, sizeof line, "detected and set bandwidth %d kbps", s_upload.measuredKbps);
        RemoteAdminBroadcastLog(line);
        s_upload.state = 0;
    }
}

uint8_t GetRemoteAdminSessionByte() { return CurrentByte(); }
uint32_t GetRemoteAdminLinesPushed() { return s_pushed; }

NetSlotServiceCounts GetNetSlotServiceCounts(int slot) {
    return slot >= 0 && slot < kSlots ? s_counts[slot] : NetSlotServiceCounts{};
}
void ResetNetSlotServiceCounts() {
    for (int slot = 0; slot < kSlots; ++slot) {
        s_counts[slot] = NetSlotServiceCounts{};
        ClearPlayerRosterDirty(slot);
    }
}

void ResetRemoteAdminLog() { s_log = LogState{}; }

// Leaves the per-slot counts alone; ResetNetSlotServiceCounts clears those.
void ResetRemoteAdmin() {
    for (Session& s : s_sessions) s = Session{};
    s_byte = SessionByte{};
    s_log = LogState{};
    s_upload = Upload{};
    s_pushed = 0;
}
