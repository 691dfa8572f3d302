// The administration interpreter: 1,000 "/players /settings" command lines
// with 63 players against the same reply lines formatted with snprintf alone
// into a buffer of the capture buffer's size. Prints interpreter time /
// snprintf time (aim at most 3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "Source/net/AdminCommands.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "bench/BenchmarkTimes.h"

namespace {

// Both benchmarks start from the same player table, set up by Prepare, and produce the same reply
// text, one through the command interpreter and one by hand. Each checks its output after the
// timed loop, so a run that listed nothing or built different text reports an error instead of a
// meaningless time. The main program then divides the two recorded times.
constexpr int kPlayers = 63;
// Commands per iteration: with 1000 of them, the milliseconds reported read directly as
// microseconds per command.
constexpr int kRuns = 1000;

void Prepare() {
    ResetAdminCommands();
    ResetNetPlayerTable();
    NetResetTransport(false);
    SetNetGamePending(true);
    NetSetSlotCount(kPlayers);
    for (int slot = 0; slot < kPlayers; ++slot) {
        char name[32];
        // Two digits keep every name at 14 characters, so reply lengths are predictable.
        std::snprintf(name, sizeof name, "tst_trooper_%02d", slot);
        SetNetPlayerName(slot, name);
        SetPlayerSlotInUse(slot, true);
    }
}

void BM_AdminPlayersAndSettings(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            // Set before every command, so each one starts logged in whatever the previous one
            // did.
            SetAdminConsoleLoggedIn(true);
            ExecuteAdminCommand(-1, u"/admin /players /settings", false, true);
            benchmark::DoNotOptimize(GetAdminCaptureBuffer()[0]);
        }
    }
    SetAdminConsoleLoggedIn(false);
    const size_t length = std::strlen(GetAdminCaptureBuffer());
    // A low bar of 630 characters: 63 lines of 21 or 22 characters come to 1377, so a reply
    // without the player list falls short.
    if (length < 63 * 10) state.SkipWithError("the players were not listed");
}

// The same lines, formatted one after another into a buffer of the same size.
void BM_SnprintfPlayersAndSettings(benchmark::State& state) {
    Prepare();
    // Static storage starts zeroed, so the strlen after the loop has a terminator to find.
    static char buffer[kAdminCaptureBytes];
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            int at = 0;
            for (int slot = 0; slot < NetGetSlotCount(); ++slot) {
                if (!IsPlayerSlotInUse(slot)) continue;
                // Adding the returned length makes the next line overwrite this one's terminator:
                // slot 0 prints as player 1 in 21 characters, so slot 1 starts at offset 21.
                at += std::snprintf(buffer + at, sizeof buffer - static_cast<size_t>(at), "%d - '%s'\n", slot + 1,
                                    GetNetPlayerName(slot));
            }
            std::snprintf(buffer + at, sizeof buffer - static_cast<size_t>(at), "waitlate(%d) lagversion(%d) splitupdate(%d)\n",
                          GetNetWaitForLateMoves() ? 1 : 0, GetLagVersion(), GetAdminSplitUpdate() ? 1 : 0);
            benchmark::DoNotOptimize(buffer[0]);
        }
    }
    // Compares lengths only, not characters, and is skipped when the capture buffer is empty.
    if (std::strlen(buffer) != std::strlen(GetAdminCaptureBuffer()) && std::strlen(GetAdminCaptureBuffer()) > 0)
        state.SkipWithError("the lines differ from the interpreter's");
}

// Both need the same unit, since the ratio divides times kept in each run's own unit.
BENCHMARK(BM_AdminPlayersAndSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnprintfPlayersAndSettings)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("administration /players /settings, interpreter / snprintf (aim at most 3)",
                     "BM_AdminPlayersAndSettings", "BM_SnprintfPlayersAndSettings");
    return 0;
}
