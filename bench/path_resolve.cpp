// Cost of case-insensitive path resolution on repeated opens: resolving a
// mixed-case path with the directory cache warm, against rescanning every
// directory each time (cache flushed), and against a plain stat() of the
// exact host path. Prints the ratios from Google Benchmark's own times.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchmarkTimes.h"
#include "platform/win32/Win32Files.h"

namespace {

// data/_lvl_pc/mission with 300 files in every level, under a fresh /tmp folder.
struct Tree {
    Tree() {
        char tmpl[] = "/tmp/sk_bench_paths_XXXXXX";
        if (!mkdtemp(tmpl)) return;
        root = tmpl;
        std::filesystem::path dir = root;
        for (const char* part : {"data", "_lvl_pc", "mission"}) {
            dir /= part;
            std::filesystem::create_directories(dir);
            for (int i = 0; i < 300; ++i) std::ofstream(dir / ("file" + std::to_string(i) + ".lvl")) << "x";
        }
        windowsPath = std::string(tmpl) + "\\Data\\_LVL_PC\\MISSION\\FILE150.LVL";
        hostPath = (dir / "file150.lvl").string();
    }
    std::filesystem::path root;
    std::string windowsPath;
    std::string hostPath;
};

Tree& TheTree() {
    static Tree tree;
    return tree;
}

void BM_ResolveWarm(benchmark::State& state) {
    const Tree& t = TheTree();
    std::string out;
    for (auto _ : state) {
        PlatformResolvePath(t.windowsPath.c_str(), out);
        benchmark::DoNotOptimize(out.data());
    }
    if (out != t.hostPath) state.SkipWithError("unexpected resolution");
}
BENCHMARK(BM_ResolveWarm);

void BM_ResolveFlushed(benchmark::State& state) {
    const Tree& t = TheTree();
    std::string out;
    for (auto _ : state) {
        PlatformFlushPathCache();
        PlatformResolvePath(t.windowsPath.c_str(), out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ResolveFlushed);

void BM_StatExactPath(benchmark::State& state) {
    const Tree& t = TheTree();
    for (auto _ : state) {
        struct stat st;
        benchmark::DoNotOptimize(stat(t.hostPath.c_str(), &st));
    }
}
BENCHMARK(BM_StatExactPath);

}  // namespace

int main(int argc, char** argv) {
    if (TheTree().root.empty()) return 1;
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("ratio flushed / warm", "BM_ResolveFlushed", "BM_ResolveWarm");
    times.PrintRatio("ratio warm / stat", "BM_ResolveWarm", "BM_StatExactPath");
    std::filesystem::remove_all(TheTree().root);
    return 0;
}
