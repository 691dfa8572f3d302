/*
 * Carries chat lines between clients, the host and the message display. A client's line waits in
 * the local queue until WriteClientChat sends it; on the host, ReadClientChat passes it through
 * AcceptLine into the network queue. WriteHostChat then sends each destination one line at a time,
 * repeating it until that destination's reported tick confirms it, and ReadHostChat discards the
 * repeats by number. A mask in each queued record marks the slots that have the line or must not
 * get it, and a line at the head leaves once it covers all connected slots. Level loads need
 * ClearChatQueues, which forgets lines in flight as well.
 */
#include "Source/net/NetChat.h"

#include <cstring>

#include "Source/net/AdminCommands.h"
#include "Source/hud/MessageDisplay.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetChatLog.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/net/PlayerInput.h"
#include "Source/objects/Character.h"
#include "Source/objects/TeamAssistManager.h"
#include "base/Localize.h"
#include "base/Log.h"

namespace {

// The upper half identifies a chat field and the lower 16 bits hold the byte count that follows; a
// count of zero is the empty field.
constexpr uint32_t kFieldMark = 0xFFFF0000u;
constexpr uint32_t kPresetKeys[kChatPresets] = {0x0E6CFCDEu, 0x0F6CFE71u, 0x0C6CF9B8u, 0x0D6CFB4Bu,
                                                0x126D032Au, 0x136D04BDu, 0x106D0004u, 0x116D0197u};

// A FIFO of records; a full queue lets its oldest line go. Each line has an id of its own (never 0).
struct ChatQueue {
    ChatRecord lines[kChatQueueCapacity];
    // Runs parallel to `lines`. An id stays with its line while pops change the line's index,
    // which is how an owed line is found again.
    uint32_t ids[kChatQueueCapacity] = {};
    int head = 0;
    int count = 0;

    // Points into the ring, and a later push may reuse the place, so callers that pop copy the
    // record first.
    ChatRecord* Head() { return count > 0 ? &lines[head] : nullptr; }
    // No range check: `i` must be below `count`.
    ChatRecord* At(int i) { return &lines[(head + i) % kChatQueueCapacity]; }
    uint32_t IdAt(int i) const { return ids[(head + i) % kChatQueueCapacity]; }
    void Pop() {
        if (count == 0) return;
        head = (head + 1) % kChatQueueCapacity;
        --count;
    }
    void Push(const ChatRecord& r);
    void Clear() { head = count = 0; }
};

ChatQueue s_network;
ChatQueue s_local;
// Shared by both queues.
uint32_t s_nextId = 0;
// The line each destination is sent until it confirms an update that carried it: the line's id (0: none),
// its number for that destination and the host tick it was first sent at.
struct OwedLine {
    uint32_t id = 0;
    uint32_t number = 0;
    uint32_t sentTick = 0;
};
// One line in flight per destination; the next is chosen only when this one is confirmed or gone.
OwedLine s_owed[kNetPlayerSlots];
// ClearChatQueues leaves these running, so the numbers do not start over at one a client may just
// have shown and would take for a repeat.
uint32_t s_lineNumber[kNetPlayerSlots] = {};
// A client's number of the last line it showed (0: none); a repeat of it is not shown again.
uint32_t s_lastNumberRead = 0;
uint32_t s_dropped = 0;
uint32_t s_shown = 0;
char16_t s_lastShown[kChatTextLength] = {};
// The network tick of each slot's last accepted line (-1: none since the level load).
int64_t s_lastLineTick[kNetPlayerSlots];
// False until the ticks have been filled with -1. Their static start value of 0 would otherwise
// read as a line accepted at tick 0.
bool s_ticksReset = false;
// Lines the command line gives, said in order, 2 s apart (past the host's flood limit).
constexpr int kCommandLineLines = 4;
constexpr float kCommandLineSpacing = 2.0f;
struct CommandLineLine {
    char16_t text[kChatTextLength];
    bool team;
    int slot;   // the sender the record names (-1: the local player)
};
CommandLineLine s_commandLine[kCommandLineLines] = {};
int s_commandLineCount = 0;
// The number of slots in use that must be reached before the first command-line line is said.
int s_commandLinePlayers = 0;
int s_commandLineSlot = -1;
float s_commandLineSaid = 0.0f;
// Until this is set, `s_commandLineSaid` holds no real time and the spacing is not applied.
bool s_commandLineSaidAny = false;

void ChatQueue::Push(const ChatRecord& r) {
    // The oldest line goes even if some destinations still lack it; WriteHostChat notices by its
    // missing id.
    if (count == kChatQueueCapacity) {
        Pop();
        ++s_dropped;
    }
    lines[(head + count) % kChatQueueCapacity] = r;
    // Zero is skipped when the counter wraps, because an owed id of 0 means no line.
    if (++s_nextId == 0) ++s_nextId;
    ids[(head + count) % kChatQueueCapacity] = s_nextId;
    ++count;
}

void ResetLineTicks() {
    for (int64_t& t : s_lastLineTick) t = -1;
    s_ticksReset = true;
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kNetPlayerSlots; }
// The shift is defined for slots 0 to 63 only, so untrusted slot numbers go through ValidSlot
// first.
uint64_t Bit(int slot) { return uint64_t{1} << slot; }
// Slots 0-31 are in the low word and 32-63 in the high one: slot 40 is bit 8 of `deliveredHi`.
uint64_t Delivered(const ChatRecord& r) { return uint64_t{r.deliveredLo} | (uint64_t{r.deliveredHi} << 32); }
void SetDelivered(ChatRecord& r, uint64_t mask) {
    r.deliveredLo = static_cast<uint32_t>(mask);
    r.deliveredHi = static_cast<uint32_t>(mask >> 32);
}

// Null counts as empty, and the result is at most kChatTextLength - 1, which leaves room for a
// terminator.
int TextLength(const char16_t* text) {
    int n = 0;
    while (text != nullptr && n < kChatTextLength - 1 && text[n] != 0) ++n;
    return n;
}

// `out` must hold kChatTextLength characters. The rest is filled with zeros, so no old text stays
// behind a shorter line.
void CopyText(char16_t* out, const char16_t* text) {
    const int n = TextLength(text);
    for (int i = 0; i < n; ++i) out[i] = text[i];
    for (int i = n; i < kChatTextLength; ++i) out[i] = 0;
}

// Low byte first whatever the machine's own order: 0x0102 becomes 02 01 00 00.
void PutU32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* at) {
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

void WriteEmptyField(BitStream& s) {
    uint8_t mark[4];
    PutU32(mark, kFieldMark);
    s.WriteBytes(mark, 4);
}

void WriteField(BitStream& s, const ChatRecord& r) {
    const int chars = TextLength(r.text);
    // The count covers five 4-byte words, the text and a 2-byte terminator, but not the mark. "hi"
    // gives 2*2 + 20 + 2 = 26, so the mark reads 0xFFFF001A.
    const int n = 2 * chars + kChatFieldBytes + 2;
    // The zero fill supplies the terminator; the loop below writes only the characters.
    uint8_t bytes[4 + kChatRecordBytes] = {};
    PutU32(bytes, kFieldMark + static_cast<uint32_t>(n));
    PutU32(bytes + 4, static_cast<uint32_t>(r.slot));
    PutU32(bytes + 8, static_cast<uint32_t>(r.teamOnly));
    PutU32(bytes + 12, r.deliveredLo);
    PutU32(bytes + 16, r.deliveredHi);
    PutU32(bytes + 20, static_cast<uint32_t>(r.preset));
    for (int i = 0; i < chars; ++i) {
        bytes[24 + 2 * i] = static_cast<uint8_t>(r.text[i]);
        bytes[25 + 2 * i] = static_cast<uint8_t>(r.text[i] >> 8);
    }
    s.WriteBytes(bytes, 4 + n);
}

// One field; false for none or for a field dropped whole (too long for the
// record or the stream, no terminator, a preset outside -1..7).
bool ReadField(BitStream& s, ChatRecord* out) {
    uint8_t mark[4];
    if (s.ReadBytes(mark, 4) < 4) return false;
    const uint32_t v = GetU32(mark);
    if ((v & 0xFFFF0000u) != kFieldMark) return false;
    const int n = static_cast<int>(v & 0xFFFFu);
    if (n == 0) return false;
    uint8_t bytes[kChatRecordBytes];
    if (n > kChatRecordBytes) {
        // An oversized field is read through in pieces and thrown away, so the stream stands
        // behind it and the next section is read from its proper place.
        for (int left = n; left > 0;) {
            const int step = left < kChatRecordBytes ? left : kChatRecordBytes;
            if (s.ReadBytes(bytes, step) < step) break;
            left -= step;
        }
        return false;
    }
    // The bytes are read before the minimum is tested, so a field that is too short is consumed as
    // well. The minimum is the five words and a lone terminator.
    if (s.ReadBytes(bytes, n) < n || n < kChatFieldBytes + 2) return false;
    // Decoded into a local record, so `out` stays untouched when the field is refused.
    ChatRecord r;
    r.slot = static_cast<int32_t>(GetU32(bytes));
    r.teamOnly = static_cast<int32_t>(GetU32(bytes + 4));
    r.deliveredLo = GetU32(bytes + 8);
    r.deliveredHi = GetU32(bytes + 12);
    r.preset = static_cast<int32_t>(GetU32(bytes + 16));
    bool terminated = false;
    // A count of 26 gives (26 - 20) / 2 = 3 units to look at. Reading ends at the first zero, and
    // bytes after it are ignored.
    for (int i = 0; i < (n - kChatFieldBytes) / 2 && !terminated; ++i) {
        r.text[i] = static_cast<char16_t>(bytes[kChatFieldBytes + 2 * i] | bytes[kChatFieldBytes + 2 * i + 1] << 8);
        terminated = r.text[i] == 0;
    }
    if (!terminated || r.preset < -1 || r.preset >= kChatPresets) return false;
    *out = r;
    return true;
}

const char16_t* AdminName() {
    const char16_t* name = Localize(kChatAdminNameKey, true);
    return name != nullptr ? name : u"Admin";
}

// No character counts as team 0.
int CharacterTeam(const Character* c) { return c != nullptr ? c->GetTeamIndex() : 0; }

// `at` carries the end of the line from call to call. Text that does not fit is cut, null adds
// nothing, and the line is terminated after each call.
void Append(char16_t* line, int& at, const char16_t* text) {
    for (int i = 0; text != nullptr && text[i] != 0 && at < kChatTextLength - 1; ++i) line[at++] = text[i];
    line[at] = 0;
}

// The host's check of a line that reached it from `sender` (a client, or the host's own player).
void AcceptLine(ChatRecord r, int sender) {
    if (!ValidSlot(sender)) return;
    const int partner = GetNetPlayer(sender).partnerSlot_;
    // A line may speak for its sender or the sender's partner; other slots are replaced by the
    // sender. From slot 3 with partner 4, a record naming 4 stays and one naming 7 becomes 3.
    if (r.slot != sender && !(ValidSlot(partner) && r.slot == partner)) r.slot = sender;
    if (r.preset < -1 || r.preset >= kChatPresets) return;
    // Reduced to 0 or 1, because ShowChatMessage compares with exactly 1.
    r.teamOnly = r.teamOnly != 0 ? 1 : 0;
    // Logged before the command and flood tests, so lines that go no further are in the log too.
    LogChatLine(r);
    // A line taken as a command ends here: it is not queued for the players and does not use up
    // the sender's flood allowance.
    if (ExecuteAdminCommand(r.slot, r.text, false, true)) return;
    if (!s_ticksReset) ResetLineTicks();
    if (r.slot < NetGetSlotCount()) {
        const int64_t now = GetNetTick();
        const int64_t limit = (3 * int64_t{GetNetTicksPerSecond()}) / 2;
        // A dropped line does not move the tick, so the wait runs from the last accepted line
        // however often the sender tries.
        if (s_lastLineTick[r.slot] >= 0 && now - s_lastLineTick[r.slot] <= limit) return;
        s_lastLineTick[r.slot] = now;
    }
    // A team line is owed only to the sender's team, by the host's own teams.
    uint64_t delivered = 0;
    if (r.teamOnly != 0) {
        // Slots outside the sender's team are marked as delivered from the start, so WriteHostChat
        // passes over them and does not wait for them.
        const int team = GetNetPlayerTeam(r.slot);
        for (int slot = 0; slot < kNetPlayerSlots; ++slot)
            if (GetNetPlayerTeam(slot) != team) delivered |= Bit(slot);
    }
    QueueChatMessage(true, r.slot, static_cast<uint32_t>(delivered), static_cast<uint32_t>(delivered >> 32), r.preset,
                     r.text, r.teamOnly);
}

bool IsOwnLocalSlot(int slot) {
    return !IsDedicatedServer() && ValidSlot(slot) && (slot == GetLocalPlayerSlot(0) || slot == GetLocalPlayerSlot(1));
}

// Only the text is lowered, so `word` must be lower case. A text that ends early differs at its
// terminator, which stops the reading there.
bool MatchesWord(const char16_t* at, const char* word) {
    for (; *word != 0; ++word, ++at) {
        char16_t c = *at;
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<char16_t>(*word)) return false;
    }
    return true;
}

}  // namespace

uint32_t GetChatPresetKey(int preset) { return preset >= 0 && preset < kChatPresets ? kPresetKeys[preset] : 0u; }

// Replaces the word after a secret command with three stars: "/login abc" becomes "/login ***".
// The command itself keeps its typed case.
void MaskChatSecrets(const char16_t* in, char16_t* out, int capacity) {
    if (capacity <= 0) return;
    static const char* const kSecretWords[] = {"/login", "/adminpw", "/password"};
    int o = 0;
    int i = 0;
    auto put = [&](char16_t c) {
        // Characters past the capacity are dropped, keeping one place for the terminator.
        if (o < capacity - 1) out[o++] = c;
    };
    while (in != nullptr && in[i] != 0) {
        // The command must start a word and be followed by a space or the end, so "/loginx" is
        // copied unchanged.
        const bool wordStart = i == 0 || in[i - 1] == u' ';
        size_t matched = 0;
        for (const char* w : kSecretWords)
            if (wordStart && MatchesWord(in + i, w) && (in[i + std::strlen(w)] == u' ' || in[i + std::strlen(w)] == 0))
                matched = std::strlen(w);
        if (matched == 0) {
            put(in[i++]);
            continue;
        }
        for (size_t k = 0; k < matched; ++k) put(in[i++]);
        while (in[i] == u' ') put(in[i++]);
        // A command without an argument gets no stars.
        if (in[i] == 0) break;
        while (in[i] != 0 && in[i] != u' ') ++i;
        // Three stars whatever the length, so the output does not tell how long the word was.
        for (char16_t c : {u'*', u'*', u'*'}) put(c);
    }
    out[o] = 0;
}

void QueueChatMessage(bool toNetwork, int slot, uint32_t deliveredLo, uint32_t deliveredHi, int preset,
                      const char16_t* text, int teamOnly) {
    // A local line on a dedicated server is tried as an admin command, then as an option. Failing
    // both, it becomes a line from the admin slot with an empty mask, owed to every connected
    // slot.
    if (IsDedicatedServer() && IsNetworkGame() && !toNetwork) {
        if (ExecuteAdminCommand(slot, text, true, true) || ExecuteOptionCommand(text, true)) return;
        toNetwork = true;
        slot = kChatAdminSlot;
        deliveredLo = deliveredHi = 0;
    }
    ChatRecord r;
    r.slot = slot;
    r.teamOnly = teamOnly;
    r.deliveredLo = deliveredLo;
    r.deliveredHi = deliveredHi;
    r.preset = preset;
    CopyText(r.text, text);
    (toNetwork ? s_network : s_local).Push(r);
}

void ShowChatMessage(const ChatRecord& record) {
    const bool admin = record.slot == kChatAdminSlot;
    // May be null when the slot has no active character; the line then starts with ": " and no
    // name.
    Character* sender = admin ? nullptr : Character::GetActive(record.slot);
    const Character* local = GetLocalPlayerCharacter(0);
    if (!admin && record.teamOnly == 1 && CharacterTeam(local) != CharacterTeam(sender)) return;
    // Returns before the request at the end as well, so a local hero neither sees presets 1 and 3
    // nor has them added as requests.
    if ((record.preset == 1 || record.preset == 3) && local != nullptr && local->IsHero()) return;
    char16_t line[kChatTextLength] = {};
    int at = 0;
    Append(line, at, admin ? AdminName() : (sender != nullptr ? sender->GetName() : nullptr));
    Append(line, at, u": ");
    // A preset travels as its number and is put into words here, in the language of the machine
    // that shows it; the record's own text is then ignored.
    Append(line, at, record.preset >= 0 ? Localize(GetChatPresetKey(record.preset)) : record.text);
    if (MessageDisplay* d = MessageDisplay::GetInstance(0, 0)) d->Post(line, kChatColour);
    ++s_shown;
    CopyText(s_lastShown, line);
    char narrow[kChatTextLength];
    for (int i = 0; i < kChatTextLength; ++i) {
        const char16_t c = line[i];
        // The log gets printable ASCII only; anything else becomes a question mark.
        narrow[i] = c == 0 ? 0 : (c < 0x20 || c >= 0x7F ? '?' : static_cast<char>(c));
        if (c == 0) break;
    }
    SK_LOG(LOG_INFORM, "chat: shown \"%s\"", narrow);
    // Free text has preset -1 and stops here; only presets can become team requests.
    if (record.preset >= 0 && sender != nullptr)
        if (TeamAssistManager* m = GetTeamAssistManager(); m != nullptr && CanReceiveRequest(sender, record.preset))
            m->AddRequest(record.preset, sender);
}

void ShowNextLocalChat() {
    ChatRecord* head = s_local.Head();
    if (head == nullptr) return;
    const ChatRecord r = *head;
    s_local.Pop();
    ShowChatMessage(r);
}

void LogChatLine(const ChatRecord& record) {
    char16_t masked[kChatTextLength];
    MaskChatSecrets(record.text, masked, kChatTextLength);
    // Both logs get the masked text, but team lines are kept from the remote admin's.
    if (record.teamOnly == 0) RemoteAdminLogChat(record.slot, masked);
    LogChatLine(record.slot, masked);
}

void ClearChatQueues() {
    s_network.Clear();
    s_local.Clear();
    ResetLineTicks();
    // The owed ids name lines that were just cleared.
    for (OwedLine& o : s_owed) o = OwedLine{};
    s_lastNumberRead = 0;
}

// Sends at most one line a call, and writes an empty field when there is none, because the host
// reads a field each time. The line leaves the queue as it is written.
void WriteClientChat(BitStream& s) {
    ChatRecord* head = s_local.Head();
    if (head == nullptr) {
        WriteEmptyField(s);
        return;
    }
    const ChatRecord r = *head;
    s_local.Pop();
    // Option lines are carried out on this machine and not sent to the host.
    if (!IsOptionLine(r.text)) {
        WriteField(s, r);
        return;
    }
    // The option's replies are shown from the head of the local queue as they come: the lines
    // typed after it wait aside meanwhile, so no reply goes to the host and no typed line stays here.
    const ChatQueue waiting = s_local;
    s_local.Clear();
    ExecuteOptionCommand(r.text, false);
    s_local = waiting;
    WriteEmptyField(s);
}

void ReadClientChat(BitStream& s, int slot) {
    ChatRecord r;
    if (ReadField(s, &r)) AcceptLine(r, slot);
}

void WriteHostChat(BitStream& s, int destination, bool untilConfirmed) {
    const uint64_t connected = GetHostConnectedMask();
    // Works from the head only: a finished line behind an unfinished one waits its turn. With
    // nobody connected the mask is 0 and the whole queue is emptied.
    auto dropDelivered = [connected] {
        while (ChatRecord* head = s_network.Head()) {
            if ((Delivered(*head) & connected) != connected) break;
            s_network.Pop();
        }
    };
    dropDelivered();
    if (!ValidSlot(destination)) {
        WriteEmptyField(s);
        return;
    }
    const int partner = GetNetPlayer(destination).partnerSlot_;
    // The partner shares the destination's update, so one confirmation marks both slots.
    const uint64_t bits = Bit(destination) | (ValidSlot(partner) ? Bit(partner) : 0);
    // The line in flight counts as delivered once the destination reports a host tick at or after the first
    // update that carried it; every update since carried it too, so one read is enough.
    OwedLine& owed = s_owed[destination];
    const uint32_t heard = GetNetPlayer(destination).hostTickHeard_;
    int at = -1;
    // Searched by id because lines may have left since the last call. Not found means nothing was
    // owed or the line is gone, and the record is cleared.
    for (int i = 0; i < s_network.count && owed.id != 0; ++i)
        if (s_network.IdAt(i) == owed.id) at = i;
    if (at < 0) {
        owed = OwedLine{};
    } else if (heard != 0 && static_cast<int32_t>(heard - owed.sentTick) >= 0) {
        // The signed difference survives a wrap of the tick: sent at 0xFFFFFFFE and heard at 3
        // gives 5, which confirms. A heard tick of 0 confirms nothing.
        ChatRecord* r = s_network.At(at);
        SetDelivered(*r, Delivered(*r) | bits);
        owed = OwedLine{};
        // This may shift the queue and leave `at` stale; `owed` is clear by now, so the search
        // below sets it again.
        dropDelivered();
    }
    if (owed.id == 0) {
        // Takes the oldest line not marked for this destination, in the same call that confirmed
        // the previous one.
        for (int i = 0; i < s_network.count; ++i) {
            if ((Delivered(*s_network.At(i)) & Bit(destination)) != 0) continue;
            // Zero is skipped, since the reader takes it for a line without a number.
            if (++s_lineNumber[destination] == 0) ++s_lineNumber[destination];
            owed = {s_network.IdAt(i), s_lineNumber[destination], GetNetHostTick()};
            at = i;
            break;
        }
    }
    if (owed.id == 0) {
        WriteEmptyField(s);
        return;
    }
    // On the wire the first mask word carries the line's number for this destination.
    ChatRecord* r = s_network.At(at);
    // A copy, because the queued record's mask must stay intact for the other destinations.
    ChatRecord sent = *r;
    sent.deliveredLo = owed.number;
    sent.deliveredHi = 0;
    WriteField(s, sent);
    // The host's own player, and a destination that reports no ticks (heartbeats), have it once written.
    const bool own = IsOwnLocalSlot(destination) && destination == GetLocalPlayerSlot(0);
    if (own) ShowChatMessage(*r);
    if (own || !untilConfirmed) {
        SetDelivered(*r, Delivered(*r) | bits);
        owed = OwedLine{};
        // May pop the line `r` points to, so it comes after the last use of `r`.
        dropDelivered();
    }
}

void ReadHostChat(BitStream& s) {
    ChatRecord r;
    if (!ReadField(s, &r)) return;
    // A line repeats in each update until the host hears one was read; 0 is a line without a number.
    if (r.deliveredLo != 0 && r.deliveredLo == s_lastNumberRead) return;
    // One number is enough to remember, because the host moves to a new line only after finishing
    // the last.
    s_lastNumberRead = r.deliveredLo;
    if (!IsNetParticipant()) LogChatLine(r);
    ShowChatMessage(r);
}

void NetSendChat(int localPlayer, int channel, int message, const char16_t* text) {
    const int slot = GetLocalPlayerSlot(localPlayer);
    ChatRecord r;
    r.slot = slot;
    r.teamOnly = channel == 1 ? 1 : 0;
    // Anything outside the preset range becomes -1, which means the text itself is shown.
    r.preset = message >= 0 && message < kChatPresets ? message : -1;
    CopyText(r.text, text);
    if (!IsNetworkGame()) {
        ShowChatMessage(r);
    } else if (IsNetParticipant()) {
        // The host's own player: checked as a client's line would be.
        AcceptLine(r, slot);
    } else {
        QueueChatMessage(false, slot, 0, 0, r.preset, r.text, r.teamOnly);
    }
}

void SetCommandLineChat(const char* text, bool teamOnly) {
    // Lines beyond the fourth are ignored.
    if (s_commandLineCount == kCommandLineLines) return;
    CommandLineLine& line = s_commandLine[s_commandLineCount++];
    int i = 0;
    for (; text != nullptr && text[i] != 0 && i < kChatTextLength - 1; ++i)
        line.text[i] = static_cast<unsigned char>(text[i]);
    line.text[i] = 0;
    line.team = teamOnly;
    // Takes the slot in force at this moment, so SetCommandLineChatSlot has to be called before
    // the line it is meant for.
    line.slot = s_commandLineSlot;
}

void SetCommandLineChatPlayers(int players) { s_commandLinePlayers = players; }
void SetCommandLineChatSlot(int slot) { s_commandLineSlot = slot < 0 ? -1 : slot; }

// Says at most one waiting line a call, once the local player has a unit and enough slots are in
// use. Until then the lines stay queued.
void NetSendCommandLineChat() {
    if (s_commandLineCount == 0 || !IsNetworkGame()) return;
    const Character* c = GetLocalPlayerCharacter(0);
    if (c == nullptr || c->GetUnit() == nullptr) return;
    int players = 0;
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) players += IsPlayerSlotInUse(slot, !IsNetParticipant()) ? 1 : 0;
    if (players < s_commandLinePlayers) return;
    const float now = GetNetTime();
    // If the clock has gone back, the spacing is waived: with a line said at 100 s and a clock now
    // at 5 s, the next goes out at once instead of waiting for 102.
    if (s_commandLineSaidAny && now >= s_commandLineSaid && now - s_commandLineSaid < kCommandLineSpacing) return;
    s_commandLineSaid = now;
    s_commandLineSaidAny = true;
    const CommandLineLine& line = s_commandLine[0];
    // Queued directly, because NetSendChat would put in the local player's slot. A participant
    // ignores the given slot and speaks as its own player.
    if (line.slot >= 0 && !IsNetParticipant())
        QueueChatMessage(false, line.slot, 0, 0, -1, line.text, line.team ? 1 : 0);
    else
        NetSendChat(0, line.team ? 1 : 0, -1, line.text);
    // `line` refers to the first entry, so the shift has to follow the send.
    for (int i = 1; i < s_commandLineCount; ++i) s_commandLine[i - 1] = s_commandLine[i];
    --s_commandLineCount;
}

int GetChatQueueCount(bool network) { return (network ? s_network : s_local).count; }
// Null when the queue is empty; otherwise valid only until the queue next changes.
const ChatRecord* GetChatQueueHead(bool network) { return (network ? s_network : s_local).Head(); }
uint32_t GetChatLinesDropped() { return s_dropped; }
uint32_t GetChatLinesShown() { return s_shown; }
const char16_t* GetLastShownChat() { return s_lastShown; }
