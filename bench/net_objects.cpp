// Object section: one host update round of 63 clients around 200 relevant
// objects (ranking, slot filling and the object sections written, records
// already heard) against the same 63 x 200 WriteNetUpdate calls alone.
// Prints section time / state-writing time (aim at most 2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "support/ObjectSection.h"
#include "Source/collision/CollisionManager.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetObjectList.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/net/NetUpdateSlotMap.h"
#include "base/NameHash.h"
#include "bench/BenchmarkTimes.h"
#include "tests/support/NetTestCrate.h"

namespace {

constexpr int kClients = 63;
constexpr int kObjects = 200;

// Built once and shared by both benchmarks. The crates are declared after cls, so they are
// destroyed before the class that created them.
struct World {
    NetTestCrateClass cls{HashName("tst_crate")};
    std::vector<std::unique_ptr<NetTestCrate>> crates;
    World() {
        CreateCollisionManager(Vector3(-4096, -64, -4096), Vector3(4096, 64, 4096));
        NetResetTransport(false);
        SetNetGameActive(true);
        NetSetAmHost(true);
        CreateNetObjectList();
        ResetObjectUpdates();
        // A grid of 20 columns and 10 rows, 30 units apart: crate 45 is in column 5, row 2, at x =
        // 150, z = 60.
        for (int i = 0; i < kObjects; ++i) {
            EntityDesc desc;
            desc.placement.Row(3) = Vector3(static_cast<float>(i % 20) * 30.0f, 0.0f, static_cast<float>(i / 20) * 30.0f);
            crates.emplace_back(static_cast<NetTestCrate*>(cls.CreateObject(desc)));
        }
        // The points lie on a line across the grid, the last at (567, 0, 252), so each client has
        // its own distances to the crates.
        for (int d = 1; d <= kClients; ++d)
            GetNetPlayer(d).vectorObject_ = Vector3(static_cast<float>(d * 9), 0.0f, static_cast<float>(d * 4));
    }
};

World& TheWorld() {
    static World w;
    return w;
}

// Lives outside the function because the library may call a benchmark several times with growing
// iteration counts; the tick goes on rising instead of returning to one already heard.
uint32_t s_tick = 1000;

void BM_HostObjectSections(benchmark::State& state) {
    TheWorld();
    BitStream s;
    for (auto _ : state) {
        ++s_tick;
        SetNetHostTick(s_tick);
        int bytes = 0;
        BeginObjectUpdateRound();
        for (int d = 1; d <= kClients; ++d) {
            // Renewed in every round because s_tick moves on: in the round of tick 1001 each
            // client has heard tick 1000.
            GetNetPlayer(d).hostTickHeard_ = s_tick - 1;
            WriteObjectSection(s, d);
            // Counted before FreePackets, as the same stream serves the next client.
            bytes += s.GetWrittenBytes();
            s.FreePackets();
        }
        EndObjectUpdateRound();
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_WriteNetUpdateAlone(benchmark::State& state) {
    World& w = TheWorld();
    BitStream s;
    for (auto _ : state) {
        int bytes = 0;
        for (int d = 1; d <= kClients; ++d) {
            ResetNetPrecision();
            s.BeginWrite();
            // No ranking or slot choice here: all 200 crates go to each client, 12,600 calls in
            // one iteration.
            for (auto& c : w.crates) c->WriteNetUpdate(s, nullptr);
            s.EndWrite();
            bytes += s.GetWrittenBytes();
            s.FreePackets();
        }
        benchmark::DoNotOptimize(bytes);
    }
}

BENCHMARK(BM_HostObjectSections)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteNetUpdateAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double sections = times.Of("BM_HostObjectSections");
    const double alone = times.Of("BM_WriteNetUpdateAlone");
    // Both times must be above zero, which also keeps the division valid.
    if (sections > 0 && alone > 0)
        std::printf("host object sections / WriteNetUpdate alone, 63 clients x 200 objects: %.3f (aim at most 2)\n",
                    sections / alone);
    return 0;
}
