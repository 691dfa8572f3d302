/*
 * Options are known by the hash of their name. NetOptionArgumentCount tells how many words an
 * option takes, and ApplyNetOption then pushes its value into the simulator, socket, tick, world
 * or chat settings. The two switches must list the same hashes: an option in only one would be
 * either not recognised or recognised without effect.
 */
#include "Source/net/NetCommandLine.h"

#include <cstdlib>

#include "Source/net/NetChat.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetStateProbe.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kBandwidth = HashName("bandwidth");
constexpr uint32_t kTps = HashName("tps");
constexpr uint32_t kGamePort = HashName("gameport");
constexpr uint32_t kJitter = HashName("jitter");
constexpr uint32_t kLoss = HashName("loss");
constexpr uint32_t kLatency = HashName("latency");
constexpr uint32_t kSimulatorOff = 0x718E7AD4u;
constexpr uint32_t kRawFloats = 0x124E8FBBu;
constexpr uint32_t kSeparateHostWorldOn = 0x2264B8EDu;
constexpr uint32_t kSeparateHostWorldOff = 0x26D94B4Eu;
constexpr uint32_t kFrameLockOn = 0xE3D8AB51u;
constexpr uint32_t kFrameLockOff = 0xCD154944u;
constexpr uint32_t kNearObjectsMode1 = 0x593058CCu;
constexpr uint32_t kNearObjectsMode2 = 0xCF8A43ECu;
constexpr uint32_t kSay = HashName("say");
constexpr uint32_t kSayTeam = HashName("sayteam");
constexpr uint32_t kSayPlayers = HashName("sayplayers");
constexpr uint32_t kSaySlot = HashName("sayslot");
constexpr uint32_t kProbe = HashName("netprobe");

// Null or text without leading digits gives 0, and "12abc" gives 12. The value is clamped to a
// thousand million either way before it is narrowed to int, so "5000000000" becomes 1000000000.
int Number(const char* text) {
    const long v = std::strtol(text != nullptr ? text : "", nullptr, 10);
    return v > 1000000000L ? 1000000000 : v < -1000000000L ? -1000000000 : static_cast<int>(v);
}

}  // namespace

bool NetOptionTakesText(uint32_t hash) { return hash == kSay || hash == kSayTeam; }

// The count includes the option word itself: 2 is an option with a value, 1 an option alone, 0 a
// hash that is not a network option.
int NetOptionArgumentCount(uint32_t hash) {
    switch (hash) {
    case kBandwidth:
    case kTps:
    case kGamePort:
    case kJitter:
    case kLoss:
    case kLatency:
    case kSay:
    case kSayTeam:
    case kSayPlayers:
    case kSaySlot:
        return 2;
    case kSimulatorOff:
    case kRawFloats:
    case kSeparateHostWorldOn:
    case kSeparateHostWorldOff:
    case kFrameLockOn:
    case kFrameLockOff:
    case kNearObjectsMode1:
    case kNearObjectsMode2:
    case kProbe:
        return 1;
    default:
        return 0;
    }
}

void ApplyNetOption(uint32_t hash, const char* argument) {
    NetSimulatorSettings& sim = NetGetSimulatorSettings();
    switch (hash) {
    // Each of the four simulator values also switches the simulator on, even when its text parses
    // as 0. Order matters: kSimulatorOff after them turns it off but keeps the values, and a value
    // given after kSimulatorOff turns it on again.
    case kBandwidth:
        sim.enabled = true;
        sim.bitRateKbit = Number(argument);
        break;
    case kJitter:
        sim.enabled = true;
        sim.jitterPercent = Number(argument);
        break;
    case kLoss:
        sim.enabled = true;
        sim.lossPercent = Number(argument);
        break;
    case kLatency:
        sim.enabled = true;
        sim.latencyMs = Number(argument);
        break;
    case kSimulatorOff:
        sim.enabled = false;
        break;
    case kTps:
        // A rate of 0 or less keeps the current one.
        if (const int tps = Number(argument); tps > 0) NetSetTickRate(tps, 1);
        break;
    // The range is tested on the int before the cast to 16 bits, where 65537 would turn into port
    // 1.
    case kGamePort:
        // A number that is no port keeps the default.
        if (const int port = Number(argument); port >= 1 && port <= 65535) NetSetBasePort(static_cast<uint16_t>(port));
        break;
    case kRawFloats:
        SetNetRawFloatsOption(true);
        break;
    // The setter has the opposite sense to the option: a separate host world on means single world
    // false.
    case kSeparateHostWorldOn:
        SetSingleWorldNet(false);
        break;
    case kSeparateHostWorldOff:
        SetSingleWorldNet(true);
        break;
    case kFrameLockOn:
        SetNetFrameLock(true);
        break;
    case kFrameLockOff:
        SetNetFrameLock(false);
        break;
    case kNearObjectsMode1:
        SetNetNearObjectsMode(1);
        break;
    case kNearObjectsMode2:
        SetNetNearObjectsMode(2);
        break;
    case kProbe:
        SetNetStateProbe(true);
        break;
    // Both forms share one setter, and the hash supplies the team flag. The argument is passed as
    // text, not through Number.
    case kSay:
    case kSayTeam:
        SetCommandLineChat(argument, hash == kSayTeam);
        break;
    case kSayPlayers:
        SetCommandLineChatPlayers(Number(argument));
        break;
    case kSaySlot:
        SetCommandLineChatSlot(Number(argument));
        break;
    // An unknown hash changes nothing, in line with its count of 0.
    default:
        break;
    }
}
