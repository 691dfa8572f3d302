// Fuzz target: the command line. The input splits at NUL bytes into process
// arguments; the join the entry makes must either refuse them or give a line
// that splitting turns back into the same non-empty arguments. Then the line
// (and the raw input as a line of its own) is split and applied, and every
// option value must come out in its range and finite, every text terminated
// and the join password's check value its CRC.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Source/core/CommandLine.h"
#include "Source/core/Mission.h"
#include "Source/core/StartupOptions.h"
#include "Source/core/ProfileServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSettings.h"
#include "Source/objects/Team.h"
#include "base/NameHash.h"

namespace {

void CheckOptions() {
    const StartupOptions& o = g_startupOptions;
    if (!std::isfinite(o.fixedFrameRate) || !std::isfinite(o.soundBufferMs) || o.soundBufferMs < 20.0f) std::abort();
    if (o.soundVoices < 8 || o.soundVoices > 32) std::abort();
    if (o.autoNetMode[sizeof o.autoNetMode - 1] != 0) std::abort();
    const NetSettings& n = GetNetSettings();
    for (const char* text : {n.gameName + sizeof n.gameName - 1,
                             n.joinPassword + sizeof n.joinPassword - 1, n.connectAddress + sizeof n.connectAddress - 1,
                             n.loginName + sizeof n.loginName - 1, n.loginText + sizeof n.loginText - 1,
                             n.loginShortText + sizeof n.loginShortText - 1})
        if (*text != 0) std::abort();
    const uint32_t length = static_cast<uint32_t>(std::strlen(n.joinPassword));
    if (n.joinPasswordCheck[0] != (length != 0 ? Crc32Block(n.joinPassword, length, 0) : 0u)) std::abort();
    if (GetProfileSkillSetting() < 1 || GetProfileSkillSetting() > 3) std::abort();
    if (GetNetTicksPerSecond() <= 0 || !std::isfinite(GetReinforcementDivisor())) std::abort();
}

void Apply(const char* line) {
    g_startupOptions = StartupOptions{};
    ResetNetSettings();
    ClearAutoNetMissions();
    SetAutoNetModeText(nullptr);
    SetMissionName(nullptr);
    CommandLineSplit(line);
    CheckOptions();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    for (size_t start = 0;;) {
        const size_t end = input.find('\0', start);
        args.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos || args.size() > 300) break;
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::string line, problem;
    if (CommandLineJoin(static_cast<int>(argv.size()), argv.data(), line, problem)) {
        if (!problem.empty()) std::abort();
        std::vector<std::string> expected;
        for (const std::string& a : args)
            if (!a.empty()) expected.push_back(a);
        const int n = CommandLineTokenize(line.c_str());
        // A line within the buffer and the argument limit comes back as it went in.
        if (line.size() < kCommandLineBufferSize && expected.size() < kCommandLineMaxEntries) {
            if (n != static_cast<int>(expected.size()) + 1) std::abort();
            for (int i = 1; i < n; ++i)
                if (expected[static_cast<size_t>(i - 1)] != CommandLineArgument(i)) std::abort();
        }
        Apply(line.c_str());
    } else if (problem.empty() || !line.empty()) {
        std::abort();
    }
    const std::string raw = input.substr(0, input.find('\0'));
    Apply(raw.c_str());
    g_startupOptions = StartupOptions{};
    ResetNetSettings();
    ClearAutoNetMissions();
    SetAutoNetModeText(nullptr);
    SetMissionName(nullptr);
    return 0;
}
