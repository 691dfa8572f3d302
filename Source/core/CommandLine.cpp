/*
 * Cuts a command line into arguments and applies them to the start-up options, the net settings
 * and the settings of other modules. CommandLineJoin does the reverse for an argument list,
 * quoting it so that CommandLineTokenize reads the same arguments back. CommandLineSplit is the
 * usual path: it tokenizes into static storage and hands the table to CommandLineApply, which
 * walks it once from left to right. ReportCommandLineCut and CommandLineArgument read what the
 * last tokenizing left behind, so they belong after it.
 */
#include "Source/core/CommandLine.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Source/ai/AIDifficulty.h"
#include "Source/control/InputDevices.h"
#include "Source/control/SurroundOption.h"
#include "Source/core/Mission.h"
#include "Source/core/PrintableTextLocal.h"
#include "Source/core/ProfileServices.h"
#include "Source/core/StartupOptions.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/net/AdminCommands.h"
#include "Source/net/NetCommandLine.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTickLoop.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/shell/NetGameSettingsServices.h"
#include "base/Localize.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionFlow.h"
#include "base/KtlString.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

// The entries of s_table from 1 up point into this buffer, so the next CommandLineTokenize
// overwrites the text behind pointers handed out earlier.
char s_buffer[kCommandLineBufferSize];
const char* s_table[kCommandLineMaxEntries];
// Counts the used entries including the empty one at index 0; it is 0 until the first tokenizing.
int s_count = 0;
// This flag and the next are set afresh by each tokenizing: the first for text longer than the
// buffer, the second for more arguments than the table holds.
bool s_textCut = false;
bool s_argumentsCut = false;

// The comma makes "800,600" two arguments, so a value that contains one has to be quoted.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// Options accepted here without an effect of their own: consumed so that
// their arguments are never taken as mission names, and never called unknown.
enum class ArgKind : uint8_t { None, One };

// The hash of an accepted option's name and whether a value follows it.
struct OptionShape {
    uint32_t hash;
    ArgKind args;
};

constexpr OptionShape kOtherOptions[] = {
    {HashName("AI"), ArgKind::None},
    // Read from the raw text by the dedicated-server configuration.
    {HashName("configdir"), ArgKind::One},
    {0xE91814A3u, ArgKind::One},
    // The AI's auto-balance flag belongs to the AI settings (not built yet).
    {HashName("profile"), ArgKind::None},
    {0x351FC388u, ArgKind::None},
    {0xD43981B7u, ArgKind::None},
    {0x42EACCDDu, ArgKind::None},
    {0x4EAE0006u, ArgKind::None},
    {0xB08CEC40u, ArgKind::None},
    {0xC16650C8u, ArgKind::None},
    {0xC53B7844u, ArgKind::None},
};


const OptionShape* FindOtherOption(uint32_t hash) {
    for (const OptionShape& o : kOtherOptions)
        if (o.hash == hash) return &o;
    return nullptr;
}

// The listed sound rate nearest to `value`; the lower one on a tie.
int32_t NearestSoundRate(int32_t value) {
    constexpr int32_t kRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000, 192000};
    int32_t best = kRates[0];
    for (int32_t r : kRates) {
        // The 64-bit difference cannot overflow, even for a value near the ends of int32.
        const int64_t d = static_cast<int64_t>(value) - r;
        const int64_t bd = static_cast<int64_t>(value) - best;
        // The strict comparison keeps the earlier, lower rate on a tie: 27025 is 4975 away from
        // both 22050 and 32000 and gives 22050. 10000 gives 11025, being 1025 away from it and
        // 2000 from 8000.
        if ((d < 0 ? -d : d) < (bd < 0 ? -bd : bd)) best = r;
    }
    return best;
}

// A whole-number option value as atoi reads it (leading blanks, a sign,
// digits; 0 for none), held to int32's range instead of overflowing;
// `found` says whether there were digits.
int32_t IntegerValue(const char* text, bool* found = nullptr) {
    char* end = nullptr;
    // strtoll stops at the limits of long long for longer numbers, so the two range checks below
    // also catch those: "99999999999" gives INT32_MAX.
    const long long v = std::strtoll(text, &end, 10);
    if (found != nullptr) *found = end != text;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A number option value; false (out untouched) when there is none or it is
// not a finite float.
bool FloatValue(const char* text, float& out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text) return false;
    const float f = static_cast<float>(v);
    // Tested after narrowing, because a number such as 1e39 is finite as a double but not as a
    // float. The test also refuses "inf" and "nan", which strtod accepts.
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

// A line on stderr ("skirmora2: ...") and in the log.
[[gnu::format(printf, 1, 2)]] void CommandLineWarning(const char* format, ...) {
    char text[256];
    va_list list;
    va_start(list, format);
    std::vsnprintf(text, sizeof text, format, list);
    va_end(list);
    std::fprintf(stderr, "skirmora2: %s\n", text);
    SK_LOG(LOG_WARNING, "%s", text);
}

}  // namespace

// Builds one line from an argument list. On a refusal line is empty and problem names the
// argument, counted from 1; on success problem is empty. Null and empty arguments are left out.
bool CommandLineJoin(int count, const char* const* args, std::string& line, std::string& problem) {
    line.clear();
    problem.clear();
    for (int i = 0; i < count; ++i) {
        const std::string arg = args[i] != nullptr ? args[i] : "";
        if (arg.empty()) continue;
        // These are the characters IsSeparator splits at, so an argument holding one must be
        // wrapped in quotes to stay whole.
        const bool quoted = arg.find_first_of(" \t,") != std::string::npos;
        const char* why = nullptr;
        // The tokenizer has no way to give back a double quote: it ends a quoted argument, and
        // after a backslash it becomes an underscore. For the same reason "a b\" in quotes would
        // end in \", which reads as such a pair and swallows the closing quote.
        if (arg.find('"') != std::string::npos)
            why = "a double quote cannot pass the command line";
        else if (quoted && arg.back() == '\\')
            why = "an argument with blanks or commas cannot end in '\\'";
        if (why != nullptr) {
            problem = "argument " + std::to_string(i + 1) + " ('" + arg.substr(0, 64) + "') refused: " + why;
            line.clear();
            return false;
        }
        if (!line.empty()) line += ' ';
        if (quoted)
            line += '"' + arg + '"';
        else
            line += arg;
    }
    return true;
}

// Splits the text in place and returns the entry count, which is at least 1. For /name "a b",x the
// entries are an empty one, /name, a b and x, so the result is 4. Null counts as empty text.
int CommandLineTokenize(const char* commandLine) {
    if (commandLine == nullptr) commandLine = "";
    // The terminator needs a byte as well, so a text exactly as long as the buffer is already cut.
    s_textCut = std::strlen(commandLine) >= sizeof(s_buffer);
    StringCopy(s_buffer, commandLine, sizeof(s_buffer));
    static char s_empty[1] = {0};
    // Index 0 takes the place a program name has in an argv list; CommandLineApply starts at 1.
    // The empty text is static because the table outlives this call.
    s_table[0] = s_empty;
    s_count = 1;

    char* p = s_buffer;
    while (IsSeparator(*p)) ++p;
    while (*p != 0 && s_count < kCommandLineMaxEntries) {
        char* start;
        // A quote opens a quoted argument just at its start. Inside a bare word it is an ordinary
        // character, so a"b c" splits into a"b and c".
        if (*p == '"') {
            start = ++p;
            while (*p != 0 && *p != '"') {
                if (*p == '\\' && p[1] == '"') {
                    // Both characters are replaced, so the text keeps its length and nothing has
                    // to be moved: a\"b inside quotes becomes a__b.
                    p[0] = '_';
                    p[1] = '_';
                    p += 2;
                } else {
                    ++p;
                }
            }
        } else {
            start = p;
            while (*p != 0 && !IsSeparator(*p)) ++p;
        }
        // Ends the argument and steps over the closing quote or separator. At the end of the text
        // p stays on the terminator, or the loops after it would run past the buffer's contents.
        if (*p != 0) *p++ = 0;
        s_table[s_count++] = start;
        while (IsSeparator(*p)) ++p;
    }
    // The loop also stops when the table is full; text left over at that point means arguments
    // were dropped.
    s_argumentsCut = *p != 0;
    return s_count;
}

// Returns whether anything was cut. When both limits were hit the message names the text length.
// The flags stay set, so a second call reports again.
bool ReportCommandLineCut() {
    if (!s_textCut && !s_argumentsCut) return false;
    char text[160];
    std::snprintf(text, sizeof text, "command line cut at %s: the options and mission after it are ignored",
                  s_textCut ? "2047 characters" : "255 arguments");
    std::fprintf(stderr, "%s\n", text);
    SK_LOG(LOG_WARNING, "%s", text);
    return true;
}

// An index out of range gives "", and so does index 0, which callers cannot tell apart from an
// empty argument.
const char* CommandLineArgument(int index) {
    if (index < 0 || index >= s_count) return "";
    return s_table[index];
}

void CommandLineSplit(const char* commandLine) {
    const int count = CommandLineTokenize(commandLine);
    CommandLineApply(count, s_table);
}

// Pins one known hash at compile time. Many options below are matched by plain hash values, so a
// change to HashName would leave them unmatched; this stops the build instead.
static_assert(HashName("logfinalscore") == 0x09C3E0FFu);

// Applies the arguments from index 1 on. The settings are written as the walk reaches them, so
// where an option simply assigns a value, its last use wins. Options that take a value move i
// themselves through the helpers below.
void CommandLineApply(int count, const char* const* args) {
    // Set by options that imply joining a session; the mode is decided after the loop, once all
    // options have been seen.
    bool joinPending = false;
    StartupOptions& o = g_startupOptions;
    NetSettings& net = GetNetSettings();
    // Passwords may come from the environment, out of the process list; the command line wins.
    if (const char* pw = std::getenv("SKIRMORA2_ADMINPW")) SetAdminPassword(pw);
    if (const char* pw = std::getenv("SKIRMORA2_PASSWORD")) SetNetJoinPassword(pw);
    for (int i = 1; i < count; ++i) {
        const char* arg = args[i] != nullptr ? args[i] : "";
        // Warnings print this copy of the option's name, never its value unless the value is a
        // number option's.
        char shown[80];
        CopyPrintable(shown, sizeof shown, arg);
        // The argument after the current one; "" past the end.
        auto next = [&]() -> const char* {
            // Moves the loop's own index, so the value is not looked at again as an option or a
            // mission name. Past the end i reaches count and the loop finishes.
            ++i;
            return (i < count && args[i] != nullptr) ? args[i] : "";
        };
        // The option's text (never logged: it may be a password); past the end "", with a warning.
        auto text = [&]() -> const char* {
            if (i + 1 >= count) CommandLineWarning("option %s: no argument, \"\" taken", shown);
            return next();
        };
        // The option's number; past the end or without digits 0 (found false), with a warning.
        auto number = [&](bool* found = nullptr) -> int32_t {
            // Has to be worked out before next() moves i.
            const bool missing = i + 1 >= count;
            const char* t = next();
            bool digits = false;
            const int32_t v = IntegerValue(t, &digits);
            if (missing) CommandLineWarning("option %s: no number, 0 taken", shown);
            else if (!digits) {
                char value[40];
                CopyPrintable(value, sizeof value, t);
                CommandLineWarning("option %s: '%s' is not a number", shown, value);
            }
            if (found != nullptr) *found = digits;
            return v;
        };
        // A finite float; false (the caller keeps its value) with a warning otherwise.
        auto real = [&](float& out) -> bool {
            const bool missing = i + 1 >= count;
            const char* t = next();
            // A failed read leaves out as the caller set it, so a default put there beforehand
            // survives.
            if (FloatValue(t, out)) return true;
            char value[40];
            CopyPrintable(value, sizeof value, t);
            if (missing) CommandLineWarning("option %s: no number", shown);
            else CommandLineWarning("option %s: '%s' is not a finite number", shown, value);
            return false;
        };
        auto heroRule = [&](int32_t& session, NetGameSetting rule) {
            // session refers to the field in the net settings; the same number then goes to the
            // game settings, so the two agree.
            session = number();
            SetNetGameSetting(rule, session);
        };

        // The three signs are equal: +win, -win and /win give the same hash. A value such as -1
        // does not get here, as the option before it has already consumed it. A mission name
        // cannot begin with one of these signs.
        if (arg[0] == '+' || arg[0] == '-' || arg[0] == '/') {
            const uint32_t hash = HashName(arg + 1);
            // Names and plain hashes share one switch, so an option listed twice, once in each
            // form, fails to compile as a duplicate case.
            switch (hash) {
            case HashName("win"):
                o.windowed = true;
                break;
            case HashName("norender"):
                o.headless = true;
                GetNetSettings().renderless = true;
                o.moviesOff = true;
                break;
            case HashName("nosound"):
                o.soundOff = true;
                break;
            case 0x0652936Bu: {  // sound buffer length
                float ms = 100.0f;
                // Anything under 20 is raised to 20, so 5 gives 20; there is no upper limit here.
                // Without a finite number the previous length stays.
                if (real(ms)) o.soundBufferMs = ms < 20.0f ? 20.0f : ms;
                break;
            }
            case 0xD0BD1109u: {  // sound sample rate
                bool found = false;
                const int32_t rate = number(&found);
                // Without digits the earlier rate is kept, not the 0 that number() returns. A
                // request for 30000 becomes 32000, the nearest listed rate.
                if (found) o.soundSampleRate = NearestSoundRate(rate);
                break;
            }
            case 0x8CEAC9BDu: {  // sound voice count
                bool found = false;
                const int32_t voices = number(&found);
                // Held to 8 through 32: 4 gives 8 and 64 gives 32.
                if (found) o.soundVoices = voices < 8 ? 8 : (voices > 32 ? 32 : voices);
                break;
            }
            case HashName("nowait"):
                o.noPresentPause = true;
                break;
            case HashName("nofocuspause"):
                o.noFocusPause = true;
                break;
            case HashName("fixedfunction"):
                o.forbidShaders = true;
                break;
            case HashName("fixedrate"):
                // Not a finite number: 0, the measured rate.
                o.fixedFrameRate = 0.0f;
                real(o.fixedFrameRate);
                break;
            case HashName("resolution"): {
                // Two values in fixed order, width first; /resolution 800,600 works because the
                // comma separates arguments. A missing one is stored as 0.
                o.windowWidth = number();
                o.windowHeight = number();
                break;
            }
            case HashName("install"):
                o.enumerateHardware = true;
                break;
            case HashName("bots"): {
                // The bots per team of every mode; the session keeps it within a team's size.
                bool found = false;
                const int32_t bots = number(&found);
                if (found) SetSessionBotCount(bots);
                break;
            }
            case 0x6363D774u:
                o.firstPersonEnabled = true;
                break;
            case HashName("nomovies"):
                o.moviesOff = true;
                break;
            case HashName("logfinalscore"):
                o.finalScoreLog = true;
                break;
            case HashName("safemode"):
                o.safeStartup = true;
                o.moviesOff = true;
                break;
            case HashName("autonet"):
                // From here on bare words are added to the mission list with their numbers; those
                // before this option went to SetMissionName, so its position on the line matters.
                o.autoNet = true;
                StringCopy(o.autoNetMode, text(), sizeof(o.autoNetMode));
                SetAutoNetModeText(o.autoNetMode);
                break;
            case 0x0481D555u:
            case 0xA5CD594Eu:
                // This mode does not hold against a join option: the check after the loop turns it
                // into 1, wherever the two stand on the line.
                o.commandLineMode = 0;
                break;
            case 0x3F0ECDEBu:
            case 0x77E5E744u:
            case 0xBBB3B003u:
                o.commandLineMode = 2;
                break;
            // The session's texts; the passwords are never logged.
            case HashName("adminpw"):
                SetAdminPassword(text());
                break;
            case HashName("gamename"):
                StringCopy(net.gameName, text(), sizeof net.gameName);
                break;
            case HashName("password"):
                SetNetJoinPassword(text());
                joinPending = true;
                break;
            case HashName("connect"):
                StringCopy(net.connectAddress, text(), sizeof net.connectAddress);
                joinPending = true;
                break;
            case HashName("name"):
                StringCopy(net.loginName, text(), sizeof net.loginName);
                joinPending = true;
                break;
            case 0x8A8753C7u:
                StringCopy(net.loginText, text(), sizeof net.loginText);
                joinPending = true;
                break;
            case 0xE0EBCA12u:
                StringCopy(net.loginShortText, text(), sizeof net.loginShortText);
                joinPending = true;
                break;
            // The session's rules.
            case HashName("lan"):
                net.lanMode = true;
                break;
            case HashName("difficulty"):
                net.difficulty = number();
                break;
            case HashName("heroes"):
                // Any number but 0 means on; a missing or unreadable one counts as 0 and so means
                // off.
                net.heroes = number() != 0;
                break;
            case HashName("hrplayer"):
            case 0xECD7701Eu:
                heroRule(net.heroPlayer, NetGameSetting::HeroPlayer);
                break;
            case HashName("hrrespawn"):
            case 0x3EC8DA95u:
                heroRule(net.heroRespawn, NetGameSetting::HeroRespawn);
                break;
            case HashName("hrteam"):
            case 0xF546DAFEu:
                heroRule(net.heroTeam, NetGameSetting::HeroTeam);
                break;
            case HashName("hrunlock"):
            case 0x202DB217u:
                heroRule(net.heroUnlock, NetGameSetting::HeroUnlock);
                break;
            case HashName("hrunlockvalue"):
            case 0xAC16C90Cu:
                heroRule(net.heroUnlockValue, NetGameSetting::HeroUnlockValue);
                break;
            case 0x1DEBAE35u:
            case 0xA563005Au:
                heroRule(net.heroRespawnValue, NetGameSetting::HeroRespawnValue);
                break;
            case HashName("playercount"):
                net.playerCount = number();
                break;
            case HashName("playerlimit"):
                net.playerLimit = number();
                SetSessionPlayerLimit(net.playerLimit);
                break;
            case HashName("pregametime"): {
                const int32_t seconds = number();
                SetPreGameTime(seconds);
                // Zero, a negative number or no number at all also switches the countdown off. A
                // later positive value sets the time but does not switch it back on.
                if (seconds < 1) SetNoCountdown(true);
                break;
            }
            case 0xF6976B61u:
                SetNoCountdown(true);
                break;
            case HashName("randomize"):
                net.randomizeRotation = true;
                break;
            case HashName("spawn"):
                net.spawn = number();
                break;
            case HashName("voicemode"):
                net.voiceMode = number();
                break;
            case 0x1503F968u:
                net.sendRate = number();
                break;
            case 0x2E325FB4u:
                net.playerAwards = false;
                break;
            case 0x378F32DDu:
                net.localBandwidth = number();
                break;
            case 0x90B89FFAu:
                net.connectionSpeed = number();
                break;
            case 0xBA0ECD59u:
                net.joinNumber = number();
                break;
            case 0x4BE2EE33u:
                SetNetWaitForLateMoves(false);
                break;
            case 0x5D62BEB3u: {
                const int32_t limit = number();
                net.highPingRemoval = true;
                // The limit can be raised but not lowered: with 300 in place, 500 replaces it and
                // 200 leaves it. The removal itself is turned on in both cases.
                if (limit > net.highPingLimit) net.highPingLimit = limit;
                break;
            }
            case 0x99317EA6u:
                net.autoAssignTeams = false;
                break;
            case 0xC11F80F6u:
                net.showNames = false;
                break;
            case 0x0D3D814Fu:
                net.aimAssist = false;
                break;
            case 0x68F63ADBu:
                net.aimAssist = true;
                break;
            case 0xD5C0B6F5u:
                net.assaultScoreLimit = number();
                break;
            // The owners' settings elsewhere.
            case HashName("skill"): {
                const int32_t skill = number();
                // Held to 1 through 3, so a missing number, read as 0, gives 1.
                SetProfileSkillSetting(skill < 1 ? 1 : (skill > 3 ? 3 : skill));
                break;
            }
            case HashName("Team"):
                SetProfileTeamSetting(number());
                break;
            case HashName("lang"):
                SetLanguageOverride(number());
                break;
            case HashName("noai"):
                SpawnManager::SetNoBotSpawn(true);
                break;
            case HashName("DisableAIAutoBalance"):
                AIDifficulty::SetBalanceEnabled(false);
                break;
            case 0xE51023BAu:
                SetSessionFriendlyFire(false);
                break;
            case 0x31694A02u:   // the music bus unused from the next level load on
                RequestMusicMute();
                break;
            case 0x3C3F5C38u:   // the sound output's surround option off
                SetSurroundOption(false);
                break;
            case 0xC01E4E25u:   // the keyboard LCD is neither opened nor updated
                SetKeyboardLcdDisabled(true);
                break;
            case 0x98BF5C17u: {
                float divisor = 1.0f;
                // Without a finite number the call is left out and the divisor in force stays.
                if (real(divisor)) SetReinforcementDivisor(divisor);
                break;
            }
            default:
                // The count includes the option itself: 2 means that one value follows, and 0
                // means that the hash is no net option and falls through to the checks below.
                if (const int n = NetOptionArgumentCount(hash)) {
                    const char* value = "";
                    if (n == 2 && NetOptionTakesText(hash)) {
                        value = text();
                    } else if (n == 2) {
                        bool found = false;
                        const int32_t v = number(&found);
                        // number() has moved i onto the value, so this picks up its original text;
                        // ApplyNetOption receives text, not the parsed v.
                        value = i < count && args[i] != nullptr ? args[i] : "";
                        if (hash == HashName("tps") && found && v <= 0)
                            CommandLineWarning("option %s: %d is not a tick rate, %d kept", shown, v,
                                               GetNetTicksPerSecond());
                        // v is held to int32's range, so even a number with far too many digits is
                        // still seen as above 65535. The warning does not skip the option; its
                        // text goes to ApplyNetOption all the same.
                        if (hash == HashName("gameport") && found && (v < 1 || v > 65535))
                            CommandLineWarning("option %s: %d is not a port, %d kept", shown, v, NetGetBasePort());
                    }
                    ApplyNetOption(hash, value);
                    // The near-objects debug display turns the movies off.
                    if (hash == 0x593058CCu || hash == 0xCF8A43ECu) o.moviesOff = true;
                    break;
                }
                if (const OptionShape* shape = FindOtherOption(hash)) {
                    // Uses next() and not text(), so a missing value of an option without effect
                    // here gives no warning.
                    if (shape->args != ArgKind::None) next();
                    break;
                }
                // Unknown: skipped, nothing consumed; the run goes on.
                std::fprintf(stderr, "skirmora2: unknown option '%s' ignored\n", shown);
                SK_LOG(LOG_WARNING, "unknown option '%s' ignored", shown);
                break;
            }
            continue;
        }

        if (o.autoNet) {
            int first = 0;
            int second = 0;
            // Looks ahead without consuming. Another mission name or option normally reads as 0
            // and is left for the next turn; a number other than 0 means that two numbers belong
            // to this mission. "tst1 16 8 tst2" adds tst1 with 16 and 8, then tst2 with 0 and 0.
            if (i + 1 < count && args[i + 1] != nullptr && IntegerValue(args[i + 1]) != 0) {
                first = IntegerValue(next());
                second = number();
            }
            AddAutoNetMission(arg, first, second);
        } else {
            // Called for each bare word in turn, so with several of them the last call has the
            // final say.
            SetMissionName(arg);
            o.missionFromCommandLine = true;
        }
    }
    // Mode 2 outranks joining, whether its option came before or after the join options; waiting
    // until here makes the order irrelevant.
    if (joinPending && o.commandLineMode != 2) o.commandLineMode = 1;
}
