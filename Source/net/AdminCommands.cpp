/*
 * Reads an admin line token by token and runs the commands it finds, for the console or for a
 * player slot. ExecuteAdminCommand notes the requester in s_run, checks the login before each
 * command and passes the command's number to Run, which takes the arguments off the same text
 * position. Replies go through AdminReply, which picks the capture buffer or a chat message from
 * s_run. Since s_run is shared, one line must finish before the next starts. Settings of other
 * modules are reached through their services; those kept here live in s_kept.
 */
#include "Source/net/AdminCommands.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Source/core/MissionListServices.h"
#include "Source/core/MissionSession.h"
#include "Source/net/AdminLoginLocal.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/NetAddress.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetChat.h"
#include "Source/net/NetGameStatus.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/RemoteAdmin.h"
#include "Source/net/ServerBans.h"
#include "Source/objects/Character.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/UnitRelease.h"
#include "Source/shell/NetGameSettingsServices.h"
#include "base/Digest.h"
#include "base/KtlString.h"

namespace {

// Bounds the login flags and keeps the 64-bit shift in MaskExcept in range.
constexpr int kSlots = 64;
// The longest token in characters; buffers are one larger because ReadAdminToken writes its
// terminator at out[capacity].
constexpr int kWord = 32;
constexpr int kLongWord = 64;
constexpr int kChatReplyChars = 127;
constexpr int kMapsPerLine = 9;
// Both teams' bits: the mission ends as a draw.
constexpr uint32_t kDrawMask = (1u << 1) | (1u << 2);

// Command numbers, in the order of their first row.
enum Command : int {
    // Run switches on these numbers and s_kept.values is indexed by them. A new command needs an
    // entry before kCommandCount, a table row, a case in Run and new figures in the two static
    // asserts.
    kWaitLate, kDropMap, kAddMap, kNextMap, kSplitUpdate, kPlayers, kBoot, kKick, kEndGame, kLagVersion,
    kDropLagJumps, kSettings, kSay, kAdminSay, kMaps, kRandomize, kShutdown, kBandwidth, kDetectBandwidth,
    kWindowSize, kAdminPw, kGameName, kRconPort, kPlayerLimit, kPlayerCount, kVersion, kIp, kGamePort, kTps, kLan,
    kPassword, kNetRegion, kVideoStd, kVoiceMode, kHeroes, kHrUnlock, kHrUnlockValue, kHrPlayer, kHrTeam,
    kHrRespawn, kConTimeLimit, kCtfTimeLimit, kEliTimeLimit, kHunTimeLimit, kCtfScoreLimit, kAssScoreLimit,
    kHuntScoreLimit, kConReinforcements, kAssReinforcements, kTeamDamage, kForgiveTks, kNumTksBeforeKick,
    kBanTeamKillers, kAutoAssignTeams, kShowNames, kAimAssist, kDifficulty, kSpawn, kPreGameTime,
    kKickVoteThreshold, kTeamVoteThreshold, kBots, kConAiPerTeam, kCtfAiPerTeam, kAssAiPerTeam, kEliAiPerTeam,
    kAutoKickScore, kAutoKickScoreValue, kAutoKickPing, kAutoKickPingValue, kHighPingWarnings, kAutoKickWord,
    kAutoKickWordWarnings, kAutoKickPingWarnings, kAutoAnnounce, kAutoAnnouncePeriod, kStatus, kPaused, kWhatMap,
    kMapNext, kIdleMap, kSetNextMap, kWarn, kSwap, kBan, kBanKey, kUnbanKey, kBanIp, kUnbanIp, kUnbanAll, kAwards,
    kRestart, kChangeMap, kCommandCount
};
static_assert(kCommandCount == 93, "the numbers run from 0 to 92");

struct AdminCommandRow {
    int id;
    const char* word;
};
// The lookup table: 94 rows, "adminpw" twice; the first equal row is found first.
constexpr AdminCommandRow AdminCommandTable[] = {
    {kWaitLate, "waitlate"}, {kDropMap, "dropmap"}, {kAddMap, "addmap"}, {kNextMap, "nextmap"},
    {kSplitUpdate, "splitupdate"}, {kPlayers, "players"}, {kBoot, "boot"}, {kKick, "kick"},
    {kEndGame, "endgame"}, {kLagVersion, "lagversion"}, {kDropLagJumps, "droplagjumps"}, {kSettings, "settings"},
    {kSay, "say"}, {kAdminSay, "adminsay"}, {kMaps, "maps"}, {kRandomize, "randomize"}, {kShutdown, "shutdown"},
    {kBandwidth, "bandwidth"}, {kDetectBandwidth, "detectbandwidth"}, {kWindowSize, "windowsize"},
    {kAdminPw, "adminpw"}, {kGameName, "gamename"}, {kRconPort, "rconport"}, {kPlayerLimit, "playerlimit"},
    {kPlayerCount, "playercount"}, {kVersion, "version"}, {kIp, "ip"}, {kGamePort, "gameport"}, {kTps, "tps"},
    {kLan, "lan"}, {kPassword, "password"}, {kAdminPw, "adminpw"}, {kNetRegion, "netregion"},
    {kVideoStd, "videostd"}, {kVoiceMode, "voicemode"}, {kHeroes, "heroes"}, {kHrUnlock, "hrunlock"},
    {kHrUnlockValue, "hrunlockvalue"}, {kHrPlayer, "hrplayer"}, {kHrTeam, "hrteam"}, {kHrRespawn, "hrrespawn"},
    {kConTimeLimit, "contimelimit"}, {kCtfTimeLimit, "ctftimelimit"}, {kEliTimeLimit, "elitimelimit"},
    {kHunTimeLimit, "huntimelimit"}, {kCtfScoreLimit, "ctfscorelimit"}, {kAssScoreLimit, "assscorelimit"},
    {kHuntScoreLimit, "huntscorelimit"}, {kConReinforcements, "conreinforcements"},
    {kAssReinforcements, "assreinforcements"}, {kTeamDamage, "teamdamage"}, {kForgiveTks, "forgivetks"},
    {kNumTksBeforeKick, "numtksbeforekick"}, {kBanTeamKillers, "banteamkillers"},
    {kAutoAssignTeams, "autoassignteams"}, {kShowNames, "shownames"}, {kAimAssist, "aimassist"},
    {kDifficulty, "difficulty"}, {kSpawn, "spawn"}, {kPreGameTime, "pregametime"},
    {kKickVoteThreshold, "kickvotethreshold"}, {kTeamVoteThreshold, "teamvotethreshold"}, {kBots, "bots"},
    {kConAiPerTeam, "conaiperteam"}, {kCtfAiPerTeam, "ctfaiperteam"}, {kAssAiPerTeam, "assaiperteam"},
    {kEliAiPerTeam, "eliaiperteam"}, {kAutoKickScore, "autokickscore"}, {kAutoKickScoreValue, "autokickscorevalue"},
    {kAutoKickPing, "autokickping"}, {kAutoKickPingValue, "autokickpingvalue"},
    {kHighPingWarnings, "highpingwarnings"}, {kAutoKickWord, "autokickword"},
    {kAutoKickWordWarnings, "autokickwordwarnings"}, {kAutoKickPingWarnings, "autokickpingwarnings"},
    {kAutoAnnounce, "autoannounce"}, {kAutoAnnouncePeriod, "autoannounceperiod"}, {kStatus, "status"},
    {kPaused, "paused"}, {kWhatMap, "whatmap"}, {kMapNext, "mapnext"}, {kIdleMap, "idlemap"},
    {kSetNextMap, "setnextmap"}, {kWarn, "warn"}, {kSwap, "swap"}, {kBan, "ban"}, {kBanKey, "bankey"},
    {kUnbanKey, "unbankey"}, {kBanIp, "banip"}, {kUnbanIp, "unbanip"}, {kUnbanAll, "unbanall"},
    {kAwards, "awards"}, {kRestart, "restart"}, {kChangeMap, "changemap"},
};
static_assert(sizeof AdminCommandTable / sizeof AdminCommandTable[0] == 94, "94 rows");

// Holds the state of the line being run together with what outlasts it: the logins, the source
// address, statusAsked and the late-update choice.
struct Interpreter {
    // -1 is the console; 0 to 63 is a player slot.
    int requester = -1;
    // True for an admin line, false for an option line; AdminReply passes it on with the chat
    // message.
    bool adminRun = false;
    // Skips the login check for the current line and, for requester -1, sends replies to chat
    // instead of the capture buffer.
    bool trusted = false;
    bool consoleLoggedIn = false;
    bool slotLoggedIn[kSlots] = {};
    // Login uses this address only for requester -1, so it has to be set before such a line is
    // run.
    uint32_t sourceIp = 0;
    char captureBuffer[kAdminCaptureBytes] = {};
    // Leaves out the terminator and never passes kAdminCaptureBytes - 1.
    int captureLength = 0;
    bool statusAsked = false;
    bool dropLateUpdates = false;
};
Interpreter s_run;

// What only administration keeps: the host update tuning and the rules nothing else stores.
struct Kept {
    bool splitUpdate = false;
    int windowSize = 2;
    char videoStandard[16] = "NTSC";
    // Indexed by command number. Only the commands that reach KeptNumber and the two score limits
    // handled beside them store here; the other entries stay 0.
    int values[kCommandCount] = {};
};
Kept s_kept;

// Entries not named here start at 0. The two score limits get the same numbers that Run puts in
// for an argument of 0.
void ResetKept() {
    s_kept = Kept{};
    s_kept.values[kAutoAnnouncePeriod] = 60;
    s_kept.values[kCtfScoreLimit] = 5;
    s_kept.values[kHuntScoreLimit] = 50;
}

// Fills in the defaults at program start, so they hold even if ResetAdminCommands is never called.
// It must stay below s_kept, because objects of one source file are initialised in the order of
// their definitions.
struct KeptInit {
    KeptInit() { ResetKept(); }
} s_keptInit;

// A steady clock, so that setting the system time forward or back does not disturb the login
// limits.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
// Never null: SetAdminClock puts SteadySeconds back when it is given null.
double (*s_clock)() = SteadySeconds;

// Only the space separates tokens; a tab is an ordinary character of a word.
bool IsBlank(char16_t c) { return c == u' '; }
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool EqualNoCase(const char* a, const char* b) {
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (Lower(static_cast<unsigned char>(*a)) != Lower(static_cast<unsigned char>(*b))) return false;
    // The loop stops at the first terminator, so the words are equal only if both end there:
    // "kick" does not match "kicks".
    return *a == *b;
}

bool LoggedIn(int requester) {
    // The && binds tighter than the ?:, so the range test guards the array index.
    return requester < 0 ? s_run.consoleLoggedIn : requester < kSlots && s_run.slotLoggedIn[requester];
}

void MarkLoggedIn(int requester) {
    if (requester < 0)
        s_run.consoleLoggedIn = true;
    else if (requester < kSlots)
        s_run.slotLoggedIn[requester] = true;
}

uint32_t SlotIp(int slot) {
    const NetAddress* a = slot >= 0 && slot < kSlots ? NetGetPeerAddress(slot) : nullptr;
    return a != nullptr ? NetAddressGetIpPort(*a).first : 0;
}

// The word's number; -1 when it is not found. Sets *no for a "no" prefix.
int FindAdminCommand(const char* word, bool* no) {
    *no = false;
    if (word[0] != '/') return -1;
    const char* rest = word + 1;
    // "/noWaitLate" sets *no and goes on to look up "WaitLate". No word in the table begins with
    // "no", so stripping the prefix cannot hide a command; a new word that did begin so would
    // never be found.
    if ((rest[0] == 'n' || rest[0] == 'N') && (rest[1] == 'o' || rest[1] == 'O')) {
        *no = true;
        rest += 2;
    }
    for (const AdminCommandRow& row : AdminCommandTable)
        if (EqualNoCase(rest, row.word)) return row.id;
    return -1;
}

void ReplyFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReplyFormat(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // A longer line is cut to 511 characters and still terminated.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    AdminReply(line);
}

// Tells the length of the text, up to 128, but none of its characters.
void ReplyStars(const char* text) {
    char line[129];
    int n = 0;
    for (; text[n] != 0 && n < 128; ++n) line[n] = '*';
    line[n] = 0;
    AdminReply(line);
}

// The delivered mask of a line for one player alone (every other slot marked).
void MaskExcept(int slot, uint32_t* lo, uint32_t* hi) {
    // Slot 3 gives lo 0xFFFFFFF7 and hi 0xFFFFFFFF; slot 40 clears bit 8 of hi instead. A slot out
    // of range leaves every bit set, so the line is open to no slot.
    uint64_t mask = ~uint64_t{0};
    if (slot >= 0 && slot < kSlots) mask &= ~(uint64_t{1} << slot);
    *lo = static_cast<uint32_t>(mask);
    *hi = static_cast<uint32_t>(mask >> 32);
}

// A setting the command reads; the value after it, or false without one.
bool ReadNumber(const char16_t** p, int* value) {
    // A slash begins the next command, so in "/tps /lan 1" the first command has no argument and
    // replies with its current value.
    if (!HasArgumentToken(*p)) return false;
    char word[kWord + 1];
    if (!ReadAdminToken(p, word, kWord)) return false;
    *value = std::atoi(word);
    return true;
}

void KeptNumber(const char16_t** p, int id) {
    int v = 0;
    if (ReadNumber(p, &v))
        s_kept.values[id] = v;
    else
        AdminReplyNumber(s_kept.values[id]);
}

// A setting stored elsewhere: set through `set`, replied through `get`.
template <typename Set, typename Get>
void Setting(const char16_t** p, Set set, Get get) {
    // A new value is stored without a reply unless `set` sends one itself. A word that does not
    // start with a number reads as 0 through atoi.
    int v = 0;
    if (ReadNumber(p, &v))
        set(v);
    else
        AdminReplyNumber(get());
}

// capacity must not exceed kLongWord, the size of the buffer. A word longer than capacity is read
// only that far, and its rest becomes the next token.
void DropWord(const char16_t** p, int capacity) {
    char word[kLongWord + 1];
    ReadAdminToken(p, word, capacity);
}

// A player number as read: the slot, -1 for a missing number, -2 for a bad one.
int ReadPlayerSlot(const char16_t** p) {
    char word[kWord + 1];
    if (!HasArgumentToken(*p) || !ReadAdminToken(p, word, kWord)) return -1;
    // Players are numbered from 1 in the text and slots from 0, so "5" means slot 4. "0" gives -1
    // here, fails the range test and comes back as -2, which keeps -1 free for the missing number.
    const int slot = std::atoi(word) - 1;
    return slot >= 0 && slot < NetGetSlotCount() && slot < kSlots && NetIsPeerActive(slot) ? slot : -2;
}

void RestOfLine(const char16_t** p, char16_t* out, int capacity) {
    while (IsBlank(**p)) ++*p;
    int n = 0;
    // Runs to the end of the line even when out is full; stopping early would leave words that the
    // main loop takes for commands.
    for (; **p != 0; ++*p)
        if (n < capacity - 1) out[n++] = **p;
    out[n] = 0;
}

// A player of the session: in the lobby every admitted peer, in a mission the slots in use.
bool IsPlayerSlot(int slot) {
    if (slot < 0 || slot >= kSlots || slot >= NetGetSlotCount()) return false;
    if (IsInShell() && g_netHostGame != nullptr) return NetIsPeerActive(slot) && GetNetPlayerName(slot)[0] != 0;
    return IsPlayerSlotInUse(slot);
}

// The lobby boots its own joiners; in a mission the kick goes through the player requests.
void KickSlot(int slot) {
    if (IsInShell() && g_netHostGame != nullptr)
        g_netHostGame->BootPlayer(slot);
    else
        RequestKickPlayer(slot);
}

// The text stays empty when the slot has no address. With direct sockets it is the dotted address
// and port, otherwise the online id in decimal.
void AddressText(int slot, char* out, int capacity) {
    const NetAddress* a = NetGetPeerAddress(slot);
    out[0] = 0;
    if (a == nullptr) return;
    if (NetUsesDirectSockets()) {
        const auto [ip, port] = NetAddressGetIpPort(*a);
        // The bytes are printed in the order they lie in memory, so the first one stored becomes
        // the first number.
        const uint8_t* b = reinterpret_cast<const uint8_t*>(&ip);
        std::snprintf(out, static_cast<size_t>(capacity), "%u.%u.%u.%u:%u", b[0], b[1], b[2], b[3], port);
    } else {
        std::snprintf(out, static_cast<size_t>(capacity), "%llu", static_cast<unsigned long long>(a->onlineId));
    }
}

// Only records the ban; the caller kicks afterwards. That order matters because the name and
// address are looked up through the slot, which must still belong to the player.
void BanSlot(int slot) {
    const NetAddress* a = NetGetPeerAddress(slot);
    if (a == nullptr) return;
    char key[kAdminPlayerKeyBytes];
    char address[48];
    MakeAdminPlayerKey(*a, key);
    AddressText(slot, address, sizeof address);
    AddServerBan(GetNetPlayerName(slot), key, address);
}

// Gives an empty string when there is no next mission or it has no name, so callers can print the
// result directly.
const char* PeekNextName() {
    const char* name = nullptr;
    return MissionList::PeekNext(nullptr, &name, nullptr) && name != nullptr ? name : "";
}

// The first tag found decides, and the search respects case. "tst1_eli" gives "ASS", and a name
// with none of these tags gives "CON".
const char* GameModeTag(const char* mission) {
    if (std::strstr(mission, "_1flag") != nullptr) return "CTF1";
    if (std::strstr(mission, "_ctf") != nullptr) return "CTF2";
    if (std::strstr(mission, "_hunt") != nullptr) return "HUN";
    if (std::strstr(mission, "_ass") != nullptr || std::strstr(mission, "_eli") != nullptr) return "ASS";
    return "CON";
}

void ReplyStatus() {
    s_run.statusAsked = true;
    const NetSettings& net = GetNetSettings();
    const char* mission = GetMissionName() != nullptr ? GetMissionName() : "";
    int team1 = 0, team2 = 0, active = 0;
    for (int slot = 0; slot < NetGetSlotCount() && slot < kSlots; ++slot) {
        if (!NetIsPeerActive(slot)) continue;
        ++active;
        // Any team other than 1 is counted with team 2. A peer that is active but not yet a player
        // adds to `active` alone, so the third number can exceed the sum of the first two.
        if (IsPlayerSlot(slot)) ++(GetNetPlayerTeam(slot) == 1 ? team1 : team2);
    }
    // The same two numbers are either scores or tickets, as `points` tells, and the other pair
    // stays 0. With points set and 12 and 7 returned, the reply has scores 12/7/19 and tickets
    // 0/0. In the shell all four stay 0.
    int32_t s1 = 0, s2 = 0, t1 = 0, t2 = 0;
    if (!IsInShell()) {
        int32_t a = 0, b = 0, limit1 = 0, limit2 = 0;
        bool modeScore = false, points = false;
        GetTeamScoreAndTickets(&a, &b, &limit1, &limit2, &modeScore, &points);
        (points ? s1 : t1) = a;
        (points ? s2 : t2) = b;
    }
    // One star for each character, so the reply gives away the length and nothing else.
    std::string stars(std::strlen(net.joinPassword), '*');
    ReplyFormat("Server name : %s", GetNetSessionName());
    ReplyFormat("Server IP   : %s", "");
    ReplyFormat("Version     : 1.00");
    ReplyFormat("Max players : %d", GetNetPlayerLimit());
    ReplyFormat("Password    : %s", stars.c_str());
    ReplyFormat("Current map : %s", mission);
    ReplyFormat("Next map    : %s", PeekNextName());
    ReplyFormat("Game mode   : %s", GameModeTag(mission));
    ReplyFormat("Players     : %d/%d/%d", team1, team2, active);
    ReplyFormat("Scores      : %d/%d/%d", s1, s2, s1 + s2);
    ReplyFormat("Tickets     : %d/%d", t1, t2);
    ReplyFormat("FF enabled  : %s", GetNetTeamDamage() ? "yes" : "no");
    ReplyFormat("Heroes      : %s", AreHeroesEnabled() ? "yes" : "no");
}

void ReplyMaps() {
    const int count = MissionList::GetCount();
    const int current = MissionList::GetCurrentIndex();
    std::string line;
    int onLine = 0;
    for (int i = 0; i < count; ++i) {
        // Starts with the current mission and wraps round: with 5 entries and current index 3 the
        // order is 3, 4, 0, 1, 2. An empty list never gets here, so the remainder is never taken
        // by 0.
        const char* name = MissionList::GetEntryName((current + i) % count);
        if (onLine > 0) line += ", ";
        line += name != nullptr ? name : "";
        if (++onLine == kMapsPerLine) {
            AdminReply(line.c_str());
            line.clear();
            onLine = 0;
        }
    }
    // Sends the last, shorter line: 20 maps come out as 9, 9 and 2.
    if (onLine > 0) AdminReply(line.c_str());
}

void Bandwidth(const char16_t** p) {
    NetSettings& net = GetNetSettings();
    // In the shell the command only reads or writes the stored setting; in a mission it works on
    // the host peer's live limit.
    if (IsInShell()) {
        Setting(p, [&](int v) { net.localBandwidth = v; }, [&] { return net.localBandwidth; });
        return;
    }
    int bandwidth = 0, window = 0;
    // The window is fetched along with the bandwidth so that the set call at the end can pass it
    // back unchanged.
    NetGetPeerBandwidth(kNetHostPeer, &bandwidth, &window);
    if (!HasArgumentToken(*p)) {
        ReplyFormat("bandwidth: used(%d) limit(%d)", GetRemoteAdminMeasuredUpload(), bandwidth / 1024);
        return;
    }
    char word[kLongWord + 1];
    ReadAdminToken(p, word, kLongWord);
    const int kbps = std::atoi(word);
    // 33 and 3071 are themselves accepted. The upper bound also keeps the later product small:
    // 3071 * 1024 is 3144704, well inside an int.
    if (kbps < 33 || kbps > 3071) {
        AdminReply("bandwidth not set");
        return;
    }
    ReplyFormat("setting bandwidth to %d kbps", kbps);
    NetSetPeerBandwidth(kNetHostPeer, kbps * 1024, window);
}

void WindowSize(const char16_t** p) {
    if (!HasArgumentToken(*p)) {
        ReplyFormat("window size %d", s_kept.windowSize);
        return;
    }
    char word[kLongWord + 1];
    ReadAdminToken(p, word, kLongWord);
    const int size = std::atoi(word);
    if (size < 1 || size > 5) {
        AdminReply("window size not set");
        return;
    }
    ReplyFormat("setting window size to %d", size);
    s_kept.windowSize = size;
}

// Any number other than 0 switches the flag on; the reply is 1 or 0.
void Flag(const char16_t** p, void (*set)(bool), bool (*get)()) {
    Setting(p, [&](int v) { set(v != 0); }, [&] { return get() ? 1 : 0; });
}

// `copy` names the NetSettings field that mirrors the value; null means there is no mirror. The
// reply is read from the game setting, not from the mirror.
void GameSetting(const char16_t** p, NetGameSetting setting, int32_t NetSettings::*copy) {
    Setting(
        p,
        [&](int v) {
            SetNetGameSetting(setting, v);
            if (copy != nullptr) GetNetSettings().*copy = v;
        },
        [&] { return GetNetGameSetting(setting); });
}

void NetFlag(const char16_t** p, bool NetSettings::*field) {
    NetSettings& net = GetNetSettings();
    Setting(p, [&](int v) { net.*field = v != 0; }, [&] { return net.*field ? 1 : 0; });
}

void NetNumber(const char16_t** p, int32_t NetSettings::*field) {
    NetSettings& net = GetNetSettings();
    Setting(p, [&](int v) { net.*field = v; }, [&] { return net.*field; });
}

// A word read and dropped; without one the reply is `none`.
void DroppedOr(const char16_t** p, int none) {
    // The word has to be taken off the line even though its value is not used; left there, it
    // would be looked up as the next command.
    if (HasArgumentToken(*p))
        DropWord(p, kWord);
    else
        AdminReplyNumber(none);
}

// Any token a case leaves unread is looked up as a command by ExecuteAdminCommand, so a case has
// to consume its arguments even when it then refuses them. `no` changes only waitlate,
// droplagjumps and splitupdate; the other commands run as if the prefix were absent.
void Run(int id, bool no, const char16_t** p) {
    NetSettings& net = GetNetSettings();
    char word[kLongWord + 1];
    switch (id) {
    case kWaitLate:
        SetNetWaitForLateMoves(!no);
        AdminReply(no ? "host will not wait for late moves" : "host will wait for late moves");
        break;
    case kDropLagJumps:
        SetDropLagJumps(!no);
        AdminReply(no ? "host will not drop lag jumps" : "host will drop lag jumps");
        break;
    case kSplitUpdate:
        s_kept.splitUpdate = !no;
        AdminReply(no ? "host will not split update" : "host will split update");
        break;
    case kLagVersion: {
        int v = 0;
        if (ReadNumber(p, &v)) SetLagVersion(v);
        // Sent with or without an argument and read back after the change, so it shows the version
        // in force.
        ReplyFormat("host will use lag version %d", GetLagVersion());
        break;
    }
    case kSettings:
        ReplyFormat("waitlate(%d) lagversion(%d) splitupdate(%d)", GetNetWaitForLateMoves() ? 1 : 0, GetLagVersion(),
                    s_kept.splitUpdate ? 1 : 0);
        break;
    case kEndGame:
        SetWinnerMask(kDrawMask);
        AdminReply("ended");
        break;
    case kRestart:
        // The rotation is moved before the mission is ended, so whatever the end sets off finds it
        // already stepped back.
        MissionList::StepBack();
        SetWinnerMask(kDrawMask);
        break;
    case kChangeMap:
        // The name is read before the shell test, so in the shell the command does nothing but its
        // argument is still consumed.
        if (!ReadAdminToken(p, word, kLongWord) || IsInShell()) break;
        if (MissionList::Select(word)) {
            AdminReply("next map set");
        } else {
            // A mission missing from the list is inserted as the next one. Either way the running
            // mission then ends, which is the difference from nextmap: that one only selects and
            // never inserts.
            MissionList::InsertNext(word, 0, 0);
            AdminReply("map added");
        }
        SetWinnerMask(kDrawMask);
        break;
    case kNextMap:
        if (!ReadAdminToken(p, word, kLongWord) || IsInShell()) break;
        AdminReply(MissionList::Select(word) ? "next map set" : "map not found");
        break;
    case kAddMap: {
        if (!ReadAdminToken(p, word, kLongWord)) break;
        if (IsInShell()) {
            AddAutoNetMission(word, 0, 0);
            break;
        }
        // Up to two numbers may follow the name, and missing ones stay 0. IsNumberToken looks
        // ahead without consuming, so "/addmap tst1 20 /maps" yields 20 and 0 and leaves "/maps"
        // for the main loop.
        int32_t values[2] = {};
        for (int32_t& v : values) {
            if (!IsNumberToken(*p)) break;
            // A buffer of its own, because `word` still holds the mission's name.
            char number[kLongWord + 1];
            ReadAdminToken(p, number, kLongWord);
            v = std::atoi(number);
        }
        MissionList::InsertNext(word, values[0], values[1]);
        AdminReply("map added");
        break;
    }
    case kDropMap: {
        const bool named = HasArgumentToken(*p) && ReadAdminToken(p, word, kLongWord);
        AdminReply(MissionList::Remove(named ? word : nullptr) ? "map dropped" : "map not dropped");
        break;
    }
    case kMaps: ReplyMaps(); break;
    case kMapNext: AdminReply(PeekNextName()); break;
    case kWhatMap: AdminReply(GetMissionName() != nullptr ? GetMissionName() : ""); break;
    case kRandomize:
        Setting(
            p,
            [&](int v) {
                net.randomizeRotation = v != 0;
                SetAutoNetShuffle(v != 0);
            },
            [&] { return net.randomizeRotation ? 1 : 0; });
        break;
    case kSetNextMap: DropWord(p, kWord); break;
    case kIdleMap: AdminReply("command not handled"); break;

    case kPlayers:
        for (int slot = 0; slot < NetGetSlotCount() && slot < kSlots; ++slot)
            if (IsPlayerSlot(slot)) ReplyFormat("%d - '%s'", slot + 1, GetNetPlayerName(slot));
        break;
    case kBoot:
    case kKick: {
        char number[kWord + 1];
        if (!ReadAdminToken(p, number, kWord)) break;
        DropWord(p, kWord);
        const int n = std::atoi(number);
        const int slot = n - 1;
        // The check also covers the range: "0" or a word that is no number gives slot -1 and ends
        // in the refusal.
        if (IsPlayerSlot(slot)) {
            KickSlot(slot);
            ReplyFormat("booted player %d (%s)", n, GetNetPlayerName(slot));
        } else {
            ReplyFormat("can't boot player %d", n);
        }
        break;
    }
    case kWarn: {
        const int slot = ReadPlayerSlot(p);
        if (slot == -1) {
            AdminReply("no player id");
            break;
        }
        char16_t text[kChatTextLength];
        // Taken off the line before a bad player number is refused, so the words of the warning
        // are not run as commands. A missing number needs no such step, since then the line has
        // ended or a new command follows.
        RestOfLine(p, text, kChatTextLength);
        if (slot < 0) {
            AdminReply("invalid player");
            break;
        }
        uint32_t lo = 0, hi = 0;
        MaskExcept(slot, &lo, &hi);
        QueueChatMessage(true, kChatAdminSlot, lo, hi, -1, text, 0);
        AdminReply("done");
        break;
    }
    case kSwap: {
        const int slot = ReadPlayerSlot(p);
        if (slot < 0) {
            AdminReply(slot == -1 ? "no player id" : "invalid player");
            break;
        }
        // 3 minus the team swaps the two: 1 becomes 2 and 2 becomes 1. The roster is marked and
        // the unit released after the change, so both happen with the new team set.
        SetNetPlayerTeam(slot, 3 - GetNetPlayerTeam(slot));
        MarkPlayerRosterDirty(slot);
        ReleasePlayerUnit(Character::Get(slot));
        break;
    }
    case kSay:
    case kAdminSay: {
        char16_t text[kChatTextLength];
        RestOfLine(p, text, kChatTextLength);
        // With both masks 0 no slot is marked as served, so the message is open to every player.
        QueueChatMessage(true, kChatAdminSlot, 0, 0, -1, text, 0);
        AdminReply("done");
        break;
    }
    case kBan: {
        const int slot = ReadPlayerSlot(p);
        // Up to two further words are consumed without being used, and before the slot is checked,
        // so they do not reach the main loop when the number is bad.
        for (int i = 0; i < 2 && HasArgumentToken(*p); ++i) DropWord(p, kLongWord);
        if (slot < 0) break;
        BanSlot(slot);
        KickSlot(slot);
        break;
    }
    case kBanKey: {
        if (!ReadAdminToken(p, word, kLongWord)) break;
        // Looks for a connected player with this key. If one is found, the ban also records the
        // name and address and the player is kicked; otherwise the key is banned alone, with both
        // left empty.
        for (int slot = 0; slot < NetGetSlotCount() && slot < kSlots; ++slot) {
            const NetAddress* a = NetIsPeerActive(slot) ? NetGetPeerAddress(slot) : nullptr;
            char key[kAdminPlayerKeyBytes];
            if (a == nullptr) continue;
            MakeAdminPlayerKey(*a, key);
            if (std::strcmp(key, word) != 0) continue;
            BanSlot(slot);
            KickSlot(slot);
            return;
        }
        AddServerBan("", word, "");
        break;
    }
    case kUnbanKey:
        if (ReadAdminToken(p, word, kLongWord)) RemoveServerBan(word);
        break;
    case kUnbanAll: RemoveAllServerBans(); break;
    case kBanIp:
    case kUnbanIp: break;

    case kStatus: ReplyStatus(); break;
    case kVersion: AdminReply("1.1"); break;
    case kPaused: AdminReply("0"); break;

    case kBandwidth: Bandwidth(p); break;
    case kDetectBandwidth: RequestBandwidthDetection(); break;
    case kWindowSize: WindowSize(p); break;
    case kAdminPw:
        // The reply is a fixed row of stars when a password is set, so unlike the join password's
        // reply it does not show the length.
        if (HasArgumentToken(*p) && ReadAdminToken(p, word, kWord))
            SetAdminPassword(word);
        else
            AdminReply(HasAdminPassword() ? "********" : "");
        break;
    case kGameName:
        if (HasArgumentToken(*p) && ReadAdminToken(p, word, kLongWord)) {
            StringCopy(net.gameName, word, sizeof net.gameName);
            SetNetGameName(word);
        } else {
            AdminReply(GetNetSessionName());
        }
        break;
    case kPlayerLimit:
        Setting(
            p,
            [&](int v) {
                if (!IsInShell()) return;
                // Numbers above 64 become 64, so 100 gives 64. Outside the shell the number is
                // read but changes nothing.
                net.playerLimit = v < 64 ? v : 64;
                SetSessionPlayerLimit(net.playerLimit);
            },
            [] { return GetNetPlayerLimit(); });
        break;
    case kPlayerCount:
        Setting(
            p,
            [&](int v) {
                if (IsInShell()) net.playerCount = v;
            },
            [&] { return net.playerCount; });
        break;
    case kGamePort:
        // A number that is no port changes nothing (a cast would wrap 70000 or -1 into another port).
        Setting(
            p,
            [](int v) {
                if (v >= 1 && v <= 65535)
                    NetSetBasePort(static_cast<uint16_t>(v));
                else
                    AdminReply("game port not set");
            },
            [] { return NetGetBasePort(); });
        break;
    case kTps: Setting(p, [](int v) { NetSetTickRate(v, 1); }, [] { return GetNetTicksPerSecond(); }); break;
    case kLan: NetFlag(p, &NetSettings::lanMode); break;
    case kPassword:
        if (HasArgumentToken(*p) && ReadAdminToken(p, word, kLongWord))
            SetNetJoinPassword(word);
        else
            ReplyStars(net.joinPassword);
        break;
    case kVoiceMode:
        Setting(
            p,
            [&](int v) {
                net.voiceMode = v;
                ConfigureVoiceRouting(v);
            },
            [&] { return net.voiceMode; });
        break;
    case kVideoStd:
        if (HasArgumentToken(*p) && ReadAdminToken(p, word, kWord))
            StringCopy(s_kept.videoStandard, word, sizeof s_kept.videoStandard);
        else
            AdminReply(s_kept.videoStandard);
        break;
    case kNetRegion:
        if (HasArgumentToken(*p))
            DropWord(p, kWord);
        else
            AdminReply("NA");
        break;
    case kRconPort:
    case kIp: break;
    case kShutdown:
        // The reply is sent before quitting begins.
        AdminReply("quitting");
        NetQuitToShell(0);
        break;

    case kHeroes:
        Setting(
            p,
            [&](int v) {
                SetHeroesEnabled(v != 0);
                net.heroes = v != 0;
            },
            [] { return AreHeroesEnabled() ? 1 : 0; });
        break;
    case kHrUnlock: GameSetting(p, NetGameSetting::HeroUnlock, &NetSettings::heroUnlock); break;
    case kHrUnlockValue: GameSetting(p, NetGameSetting::HeroUnlockValue, &NetSettings::heroUnlockValue); break;
    case kHrPlayer: GameSetting(p, NetGameSetting::HeroPlayer, &NetSettings::heroPlayer); break;
    case kHrTeam: GameSetting(p, NetGameSetting::HeroTeam, &NetSettings::heroTeam); break;
    case kHrRespawn: GameSetting(p, NetGameSetting::HeroRespawn, &NetSettings::heroRespawn); break;
    case kConReinforcements: GameSetting(p, NetGameSetting::ConquestMultiplier, nullptr); break;
    case kAssReinforcements: GameSetting(p, NetGameSetting::DeathmatchMultiplier, nullptr); break;
    case kCtfScoreLimit:
    case kHuntScoreLimit: {
        int v = 0;
        // 0 brings back the default, 5 or 50 by command, so a stored limit is never 0.
        if (ReadNumber(p, &v))
            s_kept.values[id] = v != 0 ? v : (id == kCtfScoreLimit ? 5 : 50);
        else
            AdminReplyNumber(s_kept.values[id]);
        break;
    }
    case kAssScoreLimit:
        // Here 0 stands for 180.
        Setting(p, [&](int v) { net.assaultScoreLimit = v != 0 ? v : 180; }, [&] { return net.assaultScoreLimit; });
        break;
    case kTeamDamage: Flag(p, SetNetTeamDamage, GetNetTeamDamage); break;
    case kAutoAssignTeams:
        Setting(
            p,
            [&](int v) {
                net.autoAssignTeams = v != 0;
                SetAutoAssignTeams(v != 0);
                SetConfiguredAutoAssignTeams(v != 0);
            },
            [] { return GetConfiguredAutoAssignTeams() ? 1 : 0; });
        break;
    case kShowNames: NetFlag(p, &NetSettings::showNames); break;
    case kAimAssist: NetFlag(p, &NetSettings::aimAssist); break;
    case kDifficulty: NetNumber(p, &NetSettings::difficulty); break;
    case kSpawn: NetNumber(p, &NetSettings::spawn); break;
    case kPreGameTime:
        Setting(
            p,
            [](int v) {
                SetPreGameTime(v);
                // A time below 1 also switches the countdown off.
                if (v < 1) SetNoCountdown(true);
            },
            [] { return GetPreGameTime(); });
        break;
    case kKickVoteThreshold:
    // Both words share one threshold: setting either changes what the other replies.
    case kTeamVoteThreshold: Setting(p, SetNetVoteThreshold, GetNetVoteThreshold); break;
    // A given number is dropped, and the reply is the value stored by "conaiperteam".
    case kBots: DroppedOr(p, s_kept.values[kConAiPerTeam]); break;
    case kEliTimeLimit:
    case kEliAiPerTeam: DroppedOr(p, 0); break;
    case kAwards: Flag(p, SetPlayerAwardsEnabled, ArePlayerAwardsEnabled); break;
    case kConTimeLimit:
    case kCtfTimeLimit:
    case kHunTimeLimit:
    case kConAiPerTeam:
    case kCtfAiPerTeam:
    case kAssAiPerTeam:
    case kForgiveTks:
    case kNumTksBeforeKick:
    case kBanTeamKillers:
    case kAutoKickScore:
    case kAutoKickScoreValue:
    case kAutoKickPing:
    case kAutoKickPingValue:
    case kAutoKickPingWarnings:
    case kHighPingWarnings:
    case kAutoKickWord:
    case kAutoKickWordWarnings:
    case kAutoAnnounce:
    // The case's own number is the index into s_kept.values, so one call serves the whole group.
    // GetAdminSetting reads the same entries.
    case kAutoAnnouncePeriod: KeptNumber(p, id); break;
    default: AdminReply("command not handled"); break;
    }
}

void Login(const char16_t** p) {
    char word[kWord + 1];
    if (!ReadAdminToken(p, word, kWord)) return;
    const double now = s_clock();
    // A player is counted under the address of the slot's peer, the console under the address set
    // for the request.
    const uint32_t ip = s_run.requester < 0 ? s_run.sourceIp : SlotIp(s_run.requester);
    const int slot = s_run.requester;
    // A shut-out source fails unchecked and hears nothing.
    if (!IsAdminLoginBlocked(ip, slot, now)) {
        // A failure is counted only while a password is set; a wrong word draws no reply.
        if (AdminPasswordMatches(word)) {
            MarkLoggedIn(s_run.requester);
            AdminReply("logged in");
        } else if (HasAdminPassword()) {
            CountAdminLoginFailure(ip, slot, now);
        }
    }
    std::memset(word, 0, sizeof word);
}

}  // namespace

// Copies the next token and moves *position past it. At the end of the text it returns false with
// out empty. out must have room for capacity + 1 bytes, and of each character only the low byte is
// kept.
bool ReadAdminToken(const char16_t** position, char* out, int capacity) {
    const char16_t* p = *position;
    while (IsBlank(*p)) ++p;
    if (*p == 0) {
        *position = p;
        out[0] = 0;
        return false;
    }
    int n = 0;
    // Quotes let a token contain blanks: "my game" in quotes is read as one word. An empty pair of
    // quotes is a token too, so the result is true with an empty out.
    if (*p == u'"') {
        ++p;
        while (*p != 0 && *p != u'"' && n < capacity) out[n++] = static_cast<char>(*p++ & 0xFF);
        // When out filled up first, the next character may not be the closing quote; it then stays
        // for the next read.
        if (*p == u'"') ++p;
    } else {
        while (*p != 0 && !IsBlank(*p) && n < capacity) out[n++] = static_cast<char>(*p++ & 0xFF);
    }
    out[n] = 0;
    *position = p;
    return true;
}

// upperWord must consist of the letters A to Z, because adding 32 gives the lower-case form only
// for them. Just the start of the line's word is compared, so "/admins" matches ADMIN as well. The
// loop cannot run past the line's end, since its terminator matches no letter.
bool MatchLinePrefix(const char16_t* line, const char* upperWord) {
    if (line == nullptr) return false;
    while (IsBlank(*line)) ++line;
    if (*line++ != u'/') return false;
    for (; *upperWord != 0; ++upperWord, ++line)
        if (*line != static_cast<char16_t>(*upperWord) && *line != static_cast<char16_t>(*upperWord + 32)) return false;
    return true;
}
bool IsAdminLine(const char16_t* line) { return MatchLinePrefix(line, "ADMIN"); }
bool IsOptionLine(const char16_t* line) { return MatchLinePrefix(line, "OPTION"); }

bool IsDigitChar(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsNumberToken(const char16_t* p) {
    while (IsBlank(*p)) ++p;
    int digits = 0;
    while (IsDigitChar(p[digits])) ++digits;
    // Eight digits at most keep the value within an int, 99999999 being the largest. "20x", "-5"
    // and a number of nine digits are all refused.
    return digits >= 1 && digits <= 8 && (p[digits] == 0 || IsBlank(p[digits]));
}

bool HasArgumentToken(const char16_t* p) {
    while (IsBlank(*p)) ++p;
    // Tells an argument from the next command without moving the position. An argument that must
    // begin with a slash can be put in quotes, since the first character seen is then the quote.
    return *p != 0 && *p != u'/';
}

// Requester -1 without `trusted` has its replies gathered in the capture buffer, one per line; in
// the other cases the reply is a chat message masked for the requester alone.
void AdminReply(const char* line) {
    if (line == nullptr) line = "";
    if (s_run.requester < 0 && !s_run.trusted) {
        // Cut to what fits; the buffer stays terminated.
        const int room = kAdminCaptureBytes - 1 - s_run.captureLength;
        const int length = static_cast<int>(std::strlen(line));
        // With room for 10, a line of 12 keeps its first 10 characters and gets no newline,
        // because the buffer is then full. Later replies find room 0 and add nothing.
        const int take = length < room ? length : room;
        std::memcpy(s_run.captureBuffer + s_run.captureLength, line, static_cast<size_t>(take > 0 ? take : 0));
        s_run.captureLength += take > 0 ? take : 0;
        if (s_run.captureLength < kAdminCaptureBytes - 1) s_run.captureBuffer[s_run.captureLength++] = '\n';
        s_run.captureBuffer[s_run.captureLength] = 0;
        return;
    }
    char16_t text[kChatReplyChars + 1];
    int n = 0;
    // The cast keeps bytes above 127 from being sign-extended into large 16-bit values.
    for (; line[n] != 0 && n < kChatReplyChars; ++n) text[n] = static_cast<unsigned char>(line[n]);
    text[n] = 0;
    uint32_t lo = 0, hi = 0;
    MaskExcept(s_run.requester, &lo, &hi);
    QueueChatMessage(s_run.adminRun, s_run.requester < 0 ? kChatAdminSlot : s_run.requester, lo, hi, -1, text, 0);
    if (!s_run.adminRun) ShowNextLocalChat();
}

void AdminReplyNumber(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    AdminReply(text);
}

// The result says whether the text was taken as an admin line, not whether its commands worked;
// that is told by the replies. A line may hold several commands, which run from left to right.
bool ExecuteAdminCommand(int requester, const char16_t* text, bool trusted, bool needsPrefix) {
    if (text == nullptr) return !needsPrefix;
    if (needsPrefix && !IsAdminLine(text)) return false;
    s_run.requester = requester < kSlots ? requester : -1;
    s_run.adminRun = true;
    s_run.trusted = trusted;
    // Each line starts with an empty capture, so a caller has to use the replies before the next
    // line is run.
    s_run.captureLength = 0;
    s_run.captureBuffer[0] = 0;
    const char16_t* p = text;
    char word[kWord + 1];
    // Takes off the "/admin" word itself, which is no command.
    if (needsPrefix) ReadAdminToken(&p, word, kWord);
    while (ReadAdminToken(&p, word, kWord)) {
        // Handled ahead of the login check, which is made anew for each word: in "/login pw /maps"
        // the second command runs once the password has matched.
        if (EqualNoCase(word, "/login")) {
            Login(&p);
            continue;
        }
        if (!s_run.trusted && !LoggedIn(s_run.requester)) {
            AdminReply("not logged in");
            // Goes on instead of stopping, so each further word of the line is refused on its own:
            // "/kick 3" draws two replies.
            continue;
        }
        bool no = false;
        const int id = FindAdminCommand(word, &no);
        if (id < 0) {
            AdminReply("command not found");
            continue;
        }
        Run(id, no, &p);
    }
    return true;
}

// Runs as the first local player's slot and needs no login. The client view opened here must be
// closed again, so nothing may return between the two calls.
bool ExecuteOptionCommand(const char16_t* text, bool fromLocalInput) {
    if (!IsOptionLine(text)) return false;
    NetBeginClientView();
    s_run.requester = GetLocalPlayerSlot(0);
    s_run.adminRun = false;
    s_run.trusted = fromLocalInput;
    const char16_t* p = text;
    char word[kWord + 1];
    ReadAdminToken(&p, word, kWord);
    // Words other than the two below are passed over without a reply.
    while (ReadAdminToken(&p, word, kWord)) {
        if (EqualNoCase(word, "/droplateupdate")) {
            s_run.dropLateUpdates = true;
            AdminReply("client will drop late updates");
        } else if (EqualNoCase(word, "/nodroplateupdate")) {
            s_run.dropLateUpdates = false;
            AdminReply("client will keep late updates");
        }
    }
    NetEndClientView();
    return true;
}

bool GetAdminConsoleLoggedIn() { return s_run.consoleLoggedIn; }
void SetAdminConsoleLoggedIn(bool on) { s_run.consoleLoggedIn = on; }
bool IsAdminSlotLoggedIn(int slot) { return slot >= 0 && slot < kSlots && s_run.slotLoggedIn[slot]; }
void ClearAdminSlotLogin(int slot) {
    if (slot >= 0 && slot < kSlots) s_run.slotLoggedIn[slot] = false;
}
void SetAdminRequestSourceIp(uint32_t ip) { s_run.sourceIp = ip; }
const char* GetAdminCaptureBuffer() { return s_run.captureBuffer; }
bool IsAdminStatusAsked() { return s_run.statusAsked; }
bool GetClientDropLateUpdates() { return s_run.dropLateUpdates; }

// Only this machine's own players are trusted; a remote slot 0 logs in like any other.
void ResetAdminLogins() {
    // Clears every slot before marking the local ones, so a flag left by a former player does not
    // stay. The console's login is not touched.
    for (bool& f : s_run.slotLoggedIn) f = false;
    for (int local = 0; local < 2; ++local) {
        const int slot = GetLocalPlayerSlot(local);
        if (slot >= 0 && slot < kSlots) s_run.slotLoggedIn[slot] = true;
    }
}

// The key is the MD5 digest, in hex, of the online id in decimal or, where that is 0, of the
// address and port. bankey compares typed keys with it, so changing either text format would keep
// keys noted earlier from matching.
void MakeAdminPlayerKey(const NetAddress& address, char out[kAdminPlayerKeyBytes]) {
    char text[48];
    if (address.onlineId != 0) {
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(address.onlineId));
    } else {
        const auto [ip, port] = NetAddressGetIpPort(address);
        const uint8_t* b = reinterpret_cast<const uint8_t*>(&ip);
        std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", b[0], b[1], b[2], b[3], port);
    }
    Md5HexDigest(text, std::strlen(text), out);
}

int GetAdminSetting(const char* word) {
    bool no = false;
    // FindAdminCommand expects the slash, so it is put in front here. "autoannounceperiod" gives
    // 60 until it is changed; an unknown word gives -1, and a command that stores nothing in
    // s_kept gives 0.
    char slashed[kWord + 2] = "/";
    StringAppend(slashed, word, sizeof slashed);
    const int id = FindAdminCommand(slashed, &no);
    return id >= 0 ? s_kept.values[id] : -1;
}
bool GetAdminSplitUpdate() { return s_kept.splitUpdate; }
int GetAdminWindowSize() { return s_kept.windowSize; }
const char* GetAdminVideoStandard() { return s_kept.videoStandard; }

void SetAdminClock(double (*seconds)()) { s_clock = seconds != nullptr ? seconds : SteadySeconds; }

void ResetAdminCommands() {
    // This clears the local players' login flags as well; ResetAdminLogins sets them again.
    s_run = Interpreter{};
    ResetKept();
    ResetAdminLoginLimits();
    SetAdminPassword(nullptr);
}
