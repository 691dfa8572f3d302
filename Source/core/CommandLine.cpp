#include "Source/core/CommandLine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Source/core/Mission.h"
#include "Source/core/StartupOptions.h"
#include "Source/net/NetCommandLine.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetServices.h"
#include "base/KtlString.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

char s_buffer[kCommandLineBufferSize];
const char* s_table[kCommandLineMaxEntries];
int s_count = 0;
bool s_textCut = false;
bool s_argumentsCut = false;

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// Argument kinds of the options this module does not apply yet: they are
// consumed so that their arguments are never taken as mission names.
enum class ArgKind : uint8_t { None, One, Two };

struct OptionShape {
    uint32_t hash;
    ArgKind args;
};

constexpr OptionShape kOtherOptions[] = {
    {HashName("adminpw"), ArgKind::One},      {HashName("AI"), ArgKind::None},
    {HashName("bandwidth"), ArgKind::One},
    {HashName("configdir"), ArgKind::One},    {HashName("connect"), ArgKind::One},
    {HashName("difficulty"), ArgKind::One},   {HashName("DisableAIAutoBalance"), ArgKind::None},
    {HashName("gamename"), ArgKind::One},     {HashName("heroes"), ArgKind::One},
    {HashName("hrplayer"), ArgKind::One},     {HashName("hrrespawn"), ArgKind::One},
    {HashName("hrteam"), ArgKind::One},       {HashName("hrunlock"), ArgKind::One},
    {HashName("hrunlockvalue"), ArgKind::One}, {HashName("lan"), ArgKind::None},
    {HashName("name"), ArgKind::One},         {HashName("password"), ArgKind::One},
    {HashName("playercount"), ArgKind::One},  {HashName("playerlimit"), ArgKind::One},
    {HashName("pregametime"), ArgKind::One},  {HashName("profile"), ArgKind::None},
    {HashName("randomize"), ArgKind::None},   {HashName("skill"), ArgKind::One},
    {HashName("spawn"), ArgKind::One},        {HashName("Team"), ArgKind::One},
    {HashName("tps"), ArgKind::One},          {HashName("voicemode"), ArgKind::One},
    {HashName("jitter"), ArgKind::One}, {0x1503F968u, ArgKind::One},
    {0x1DEBAE35u, ArgKind::One}, {0xA563005Au, ArgKind::One}, {0x202DB217u, ArgKind::One},
    {HashName("throttle"), ArgKind::One}, {0x3EC8DA95u, ArgKind::One}, {0x5D62BEB3u, ArgKind::One},
    {0x70EA3B55u, ArgKind::One}, {0x8A8753C7u, ArgKind::One},
    {0xE91814A3u, ArgKind::One}, {0x90B89FFAu, ArgKind::One}, {0x98BF5C17u, ArgKind::One},
    {0xECD7701Eu, ArgKind::One}, {0xAC16C90Cu, ArgKind::One}, {0xBA0ECD59u, ArgKind::One},
    {0xD5C0B6F5u, ArgKind::One}, {0xE0EBCA12u, ArgKind::One},
    {HashName("loss"), ArgKind::One}, {HashName("latency"), ArgKind::One}, {0xF546DAFEu, ArgKind::One},
};

// Options whose argument marks a join from the command line.
constexpr uint32_t kJoinOptions[] = {
    HashName("connect"), HashName("name"), HashName("password"), 0x8A8753C7u, 0xE0EBCA12u,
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
        const int64_t d = static_cast<int64_t>(value) - r;
        const int64_t bd = static_cast<int64_t>(value) - best;
        if ((d < 0 ? -d : d) < (bd < 0 ? -bd : bd)) best = r;
    }
    return best;
}

// A whole-number option value as atoi reads it (leading blanks, a sign,
// digits; 0 for none), held to int32's range instead of overflowing;
// `found` says whether there were digits.
int32_t IntegerValue(const char* text, bool* found = nullptr) {
    char* end = nullptr;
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
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

bool IsJoinOption(uint32_t hash) {
    for (uint32_t h : kJoinOptions)
        if (h == hash) return true;
    return false;
}

}  // namespace

bool CommandLineJoin(int count, const char* const* args, std::string& line, std::string& problem) {
    line.clear();
    problem.clear();
    for (int i = 0; i < count; ++i) {
        const std::string arg = args[i] != nullptr ? args[i] : "";
        if (arg.empty()) continue;
        const bool quoted = arg.find_first_of(" \t,") != std::string::npos;
        const char* why = nullptr;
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

int CommandLineTokenize(const char* commandLine) {
    if (commandLine == nullptr) commandLine = "";
    s_textCut = std::strlen(commandLine) >= sizeof(s_buffer);
    StringCopy(s_buffer, commandLine, sizeof(s_buffer));
    static char s_empty[1] = {0};
    s_table[0] = s_empty;
    s_count = 1;

    char* p = s_buffer;
    while (IsSeparator(*p)) ++p;
    while (*p != 0 && s_count < kCommandLineMaxEntries) {
        char* start;
        if (*p == '"') {
            start = ++p;
            while (*p != 0 && *p != '"') {
                if (*p == '\\' && p[1] == '"') {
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
        if (*p != 0) *p++ = 0;
        s_table[s_count++] = start;
        while (IsSeparator(*p)) ++p;
    }
    s_argumentsCut = *p != 0;
    return s_count;
}

bool ReportCommandLineCut() {
    if (!s_textCut && !s_argumentsCut) return false;
    char text[160];
    std::snprintf(text, sizeof text, "command line cut at %s: the options and mission after it are ignored",
                  s_textCut ? "2047 characters" : "255 arguments");
    std::fprintf(stderr, "%s\n", text);
    SK_LOG(LOG_WARNING, "%s", text);
    return true;
}

const char* CommandLineArgument(int index) {
    if (index < 0 || index >= s_count) return "";
    return s_table[index];
}

void CommandLineSplit(const char* commandLine) {
    const int count = CommandLineTokenize(commandLine);
    CommandLineApply(count, s_table);
}

static_assert(HashName("logfinalscore") == 0x09C3E0FFu);

void CommandLineApply(int count, const char* const* args) {
    bool joinPending = false;
    StartupOptions& o = g_startupOptions;
    for (int i = 1; i < count; ++i) {
        const char* arg = args[i] != nullptr ? args[i] : "";
        // The argument after the current one; "" past the end.
        auto next = [&]() -> const char* {
            ++i;
            return (i < count && args[i] != nullptr) ? args[i] : "";
        };

        if (arg[0] == '+' || arg[0] == '-' || arg[0] == '/') {
            const uint32_t hash = HashName(arg + 1);
            switch (hash) {
            case HashName("win"):
                o.windowed = true;
                break;
            case HashName("norender"):
                o.headless = true;
                o.moviesOff = true;
                break;
            case HashName("nosound"):
                o.soundOff = true;
                break;
            case 0x0652936Bu: {  // sound buffer length
                float ms = 100.0f;
                if (FloatValue(next(), ms)) o.soundBufferMs = ms < 20.0f ? 20.0f : ms;
                break;
            }
            case 0xD0BD1109u: {  // sound sample rate
                bool found = false;
                const int32_t rate = IntegerValue(next(), &found);
                if (found) o.soundSampleRate = NearestSoundRate(rate);
                break;
            }
            case 0x8CEAC9BDu: {  // sound voice count
                bool found = false;
                const int32_t voices = IntegerValue(next(), &found);
                if (found) o.soundVoices = voices < 8 ? 8 : (voices > 32 ? 32 : voices);
                break;
            }
            case HashName("nowait"):
                o.noPresentPause = true;
                break;
            case HashName("fixedfunction"):
                o.forbidShaders = true;
                break;
            case HashName("fixedrate"):
                // Not a finite number: 0, the measured rate.
                o.fixedFrameRate = 0.0f;
                FloatValue(next(), o.fixedFrameRate);
                break;
            case HashName("resolution"): {
                o.windowWidth = IntegerValue(next());
                o.windowHeight = IntegerValue(next());
                break;
            }
            case HashName("install"):
                o.enumerateHardware = true;
                break;
            case HashName("bots"): {
                // The bots per team of every mode; the session keeps it within a team's size.
                bool found = false;
                const int32_t bots = IntegerValue(next(), &found);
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
            case HashName("autonet"):
                o.autoNet = true;
                StringCopy(o.autoNetMode, next(), sizeof(o.autoNetMode));
                break;
            case 0x0481D555u:
            case 0xA5CD594Eu:
                o.commandLineMode = 0;
                break;
            case 0x3F0ECDEBu:
            case 0x77E5E744u:
            case 0xBBB3B003u:
                o.commandLineMode = 2;
                break;
            default:
                if (const int n = NetOptionArgumentCount(hash)) {
                    ApplyNetOption(hash, n == 2 ? next() : "");
                    // The near-objects debug display turns the movies off.
                    if (hash == 0x593058CCu || hash == 0xCF8A43ECu) o.moviesOff = true;
                    break;
                }
                if (const OptionShape* shape = FindOtherOption(hash)) {
                    if (IsJoinOption(hash)) joinPending = true;
                    if (shape->args != ArgKind::None) next();
                    if (shape->args == ArgKind::Two) next();
                    SK_LOG(LOG_VERBOSE, "command-line option %s is not applied yet", arg);
                }
                // Unknown hashes (and options without arguments) consume nothing.
                break;
            }
            continue;
        }

        if (o.autoNet) {
            int first = 0;
            int second = 0;
            if (i + 1 < count && args[i + 1] != nullptr && IntegerValue(args[i + 1]) != 0) {
                first = IntegerValue(next());
                second = IntegerValue(next());
            }
            AddRotationEntry(arg, first, second);
        } else {
            SetMissionName(arg);
            o.missionFromCommandLine = true;
        }
    }
    if (joinPending && o.commandLineMode != 2) o.commandLineMode = 1;
}
