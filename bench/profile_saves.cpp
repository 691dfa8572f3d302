// The save list and the profile checksum: SaveList::Scan of a folder of 200
// saves against a bare readdir of the same folder, and
// PlayerProfile::UpdateChecksum of a named profile against Crc32Block of its
// 4,348 bytes. Prints scan / readdir and checksum / CRC.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Source/core/PlayerProfile.h"
#include "Source/core/SaveList.h"
#include "base/NameHash.h"
#include "bench/BenchmarkTimes.h"

namespace {

// Times two pairs of benchmarks and prints each pair as a ratio. The first pair reads one scratch
// folder, which SavesFolder builds on first use and names in s_root; the second pair works on a
// profile in memory and touches no files. s_root also tells main whether there is a folder to
// delete, so it stays empty when a filter leaves both folder benchmarks out.
std::string s_root;

// A scratch data folder with 200 saves of the three kinds.
const std::string& SavesFolder() {
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count, and two benchmarks share the folder, so the files are made once.
    if (s_root.empty()) {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/sk_bench_saves_XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        s_root = pattern;
        // Must be set before the first Scan, which is given no path and has to find the scratch
        // saves through the environment.
        setenv("XDG_DATA_HOME", s_root.c_str(), 1);
        mkdir((s_root + "/skirmora2").c_str(), 0700);
        mkdir((s_root + "/skirmora2/SaveGames").c_str(), 0700);
        const char* kinds[] = {"profile", "gc", "rote"};
        for (int i = 0; i < SaveList::kCapacity; ++i) {
            // The kinds take turns: save0.profile, save1.gc, save2.rote, save3.profile and so on,
            // so 200 files make 67, 67 and 66.
            const std::string path = s_root + "/skirmora2/SaveGames/save" + std::to_string(i) + "." + kinds[i % 3];
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
            if (fd >= 0) close(fd);
        }
    }
    static const std::string folder = s_root + "/skirmora2/SaveGames";
    return folder;
}

void BM_SaveListScan(benchmark::State& state) {
    // Called for its effects alone, the files and the environment variable; the returned path is
    // not needed here.
    SavesFolder();
    static SaveList list;
    for (auto _ : state) {
        list.Scan();
        benchmark::DoNotOptimize(list.GetCount());
    }
    // Checked outside the timed loop: a scan that stopped short would do less work and make the
    // ratio look better than it is.
    if (list.GetCount() != SaveList::kCapacity) state.SkipWithError("the scan missed saves");
}

// Only the folder read: every name's length summed.
void BM_BareReaddir(benchmark::State& state) {
    const std::string& folder = SavesFolder();
    for (auto _ : state) {
        size_t total = 0;
        DIR* dir = opendir(folder.c_str());
        while (const dirent* d = readdir(dir)) total += std::char_traits<char>::length(d->d_name);
        closedir(dir);
        benchmark::DoNotOptimize(total);
    }
}

void BM_UpdateChecksum(benchmark::State& state) {
    static PlayerProfile p;
    p.Clear();
    p.Reset(u"tst_trooper");
    uint32_t n = 0;
    for (auto _ : state) {
        p.careerKills = ++n;   // a changed field, as every writer has
        p.UpdateChecksum();
        benchmark::DoNotOptimize(p.checksum);
    }
}

void BM_Crc32Block(benchmark::State& state) {
    static PlayerProfile p;
    p.Clear();
    p.Reset(u"tst_trooper");
    uint32_t n = 0;
    for (auto _ : state) {
        // The same store as in BM_UpdateChecksum, so its cost falls on both sides of the ratio and
        // the hashed bytes differ each round.
        p.careerKills = ++n;
        benchmark::DoNotOptimize(Crc32Block(&p, 4348, 0));
    }
}

BENCHMARK(BM_SaveListScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareReaddir)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateChecksum)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Crc32Block)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double scan = times.Ratio("BM_SaveListScan", "BM_BareReaddir");
    const double checksum = times.Ratio("BM_UpdateChecksum", "BM_Crc32Block");
    if (scan > 0) std::printf("save list scan of 200 saves / bare readdir: %.3f (aim at most 2)\n", scan);
    if (checksum > 0) std::printf("profile UpdateChecksum / Crc32Block of 4,348 bytes: %.3f (aim at most 1.2)\n", checksum);
    if (!s_root.empty()) {
        const std::string cmd = "rm -rf '" + s_root + "'";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", s_root.c_str());
    }
    return 0;
}
