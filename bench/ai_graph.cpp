// The connectivity graph: routing hub to hub on a 256-hub graph by its
// next-hop rows against Dijkstra's search over the same arcs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/ai/AiChunkReaders.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ConnectivityGraph.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "tools/lvlbuild/GraphSource.h"

namespace {

// 256 hubs on a 16 x 16 field 20 m apart, 255 arcs: each row a chain, the rows joined at alternating ends
// and through the middle column, so routes run long and turn.
struct Field {
    Field() {
        GraphSource source;
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x)
                source.AddHub("h" + std::to_string(z * 16 + x), Vector3(20.0f * x, 0.0f, 20.0f * z), 6.0f);
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x + 1 < 16; ++x) source.AddArc(z * 16 + x, z * 16 + x + 1, 0x1, 0);
        for (int z = 0; z + 1 < 16; ++z) source.AddArc(z * 16 + (z % 2 == 0 ? 15 : 0), (z + 1) * 16 + (z % 2 == 0 ? 15 : 0), 0x1, 0);
        std::string error;
        ChunkWriter w;
        w.Begin("ucfb");
        if (!source.Write(w, error)) std::fprintf(stderr, "graph: %s\n", error.c_str());
        w.End();
        bytes = w.Bytes();
        FileStream s;
        s.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        FileChunk root, child;
        if (root.Open(s, "bench") && root.NextChild(child)) ReadPlanningGraph(child);
        graph = GetConnectivityGraph(0x1);
        for (int i = 0; i < 512; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const int a = static_cast<int>(seed >> 24);
            seed = seed * 1664525u + 1013904223u;
            pairs.emplace_back(a, static_cast<int>(seed >> 24));
        }
    }
    ~Field() { ForgetPlanningGraph(); }
    std::vector<uint8_t> bytes;
    ConnectivityGraph* graph = nullptr;
    std::vector<std::pair<int, int>> pairs;
    uint32_t seed = 777;
};

// Hops from a to b by the rows.
int RouteByRows(const ConnectivityGraph& g, int a, int b) {
    const ConnectivityArc* last = nullptr;
    int hops = 0;
    while (a != b && hops < 512) {
        last = g.NextArc(last, a, b, 0x1);
        if (last == nullptr) return -1;
        a = g.OtherEnd(*last, a);
        ++hops;
    }
    return hops;
}

// Hops from a to b by Dijkstra over the graph's arcs (lengths hub centre to hub centre).
int RouteByDijkstra(const ConnectivityGraph& g, int a, int b) {
    const int n = g.GetHubCount();
    std::vector<float> dist(static_cast<size_t>(n), 1e30f);
    std::vector<int> from(static_cast<size_t>(n), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    dist[static_cast<size_t>(a)] = 0.0f;
    open.emplace(0.0f, a);
    while (!open.empty()) {
        const auto [d, u] = open.top();
        open.pop();
        if (u == b) break;
        if (d > dist[static_cast<size_t>(u)]) continue;
        for (uint8_t slot : g.GetHub(u).arcs) {
            if (slot == ConnectivityHub::kNoArc) break;
            const ConnectivityArc& arc = g.GetArc(slot);
            if ((arc.sizeMask & 0x1) == 0) continue;
            const int v = g.OtherEnd(arc, u);
            const Vector3 dv = g.GetHub(v).position - g.GetHub(u).position;
            const float nd = d + std::sqrt(dv.x * dv.x + dv.y * dv.y + dv.z * dv.z);
            if (nd < dist[static_cast<size_t>(v)]) {
                dist[static_cast<size_t>(v)] = nd;
                from[static_cast<size_t>(v)] = u;
                open.emplace(nd, v);
            }
        }
    }
    int hops = 0;
    for (int v = b; v != a && v >= 0; v = from[static_cast<size_t>(v)]) ++hops;
    return hops;
}

// Routes the field's pairs in turn by `route` (hops summed so the work stays).
template <class F>
void RoutePairs(benchmark::State& state, const Field& f, F route) {
    size_t i = 0;
    long hops = 0;
    for (auto _ : state) {
        const auto& p = f.pairs[i++ & 511];
        hops += route(*f.graph, p.first, p.second);
        benchmark::DoNotOptimize(hops);
    }
}

void BM_RouteByRows(benchmark::State& state) {
    Field f;
    if (f.graph == nullptr) {
        state.SkipWithError("no graph");
        return;
    }
    RoutePairs(state, f, RouteByRows);
    // The rows route the shortest way: the same hop counts as the search.
    for (const auto& p : f.pairs)
        if (RouteByRows(*f.graph, p.first, p.second) != RouteByDijkstra(*f.graph, p.first, p.second))
            state.SkipWithError("the rows and the search disagree");
}
BENCHMARK(BM_RouteByRows);

void BM_RouteByDijkstra(benchmark::State& state) {
    Field f;
    if (f.graph == nullptr) {
        state.SkipWithError("no graph");
        return;
    }
    RoutePairs(state, f, RouteByDijkstra);
}
BENCHMARK(BM_RouteByDijkstra);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("routing on 256 hubs: Dijkstra / the next-hop rows (aim 20 or more)", "BM_RouteByDijkstra",
                     "BM_RouteByRows");
    benchmark::Shutdown();
    return 0;
}
