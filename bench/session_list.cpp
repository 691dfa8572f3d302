// The session browser's filter and sort: 500 found sessions' facts filtered
// (a minimum player count) and sorted by each of the 8 sort modes, against
// std::sort of the same 500 records copied and ordered by the same key alone.
// The browser's side ends with every session's sort position.
// Prints filtered and sorted / std::sort for every mode.
#include <benchmark/benchmark.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Source/shell/SessionListSort.h"
#include "bench/BenchmarkTimes.h"

namespace {

// Times two ways of ordering the same generated sessions, once per sort mode. The sessions are
// made on first use and then shared, and the mode reaches each benchmark as its range argument.
// One side filters, fills its entries and sorts them inside the timed loop; the other builds its
// records beforehand and times only a copy and a sort. main then pairs the two times of a mode by
// benchmark name.
constexpr int kSessions = 500;
// Being volatile, the seed is read at run time, so the optimiser cannot treat the sessions as
// constants; its fixed value gives the same sessions on each run of a build.
volatile unsigned g_seed = 20261231u;

const std::vector<FinderSessionInfo>& Sessions() {
    static const std::vector<FinderSessionInfo> sessions = [] {
        std::mt19937 random(g_seed);
        static const char* const kModes[] = {"con", "ctf", "ass", "eli", "1flag", "hunt"};
        std::vector<FinderSessionInfo> out(kSessions);
        for (FinderSessionInfo& s : out) {
            std::snprintf(s.name, sizeof s.name, "tst session %u", static_cast<unsigned>(random() % 100000));
            // One digit after "tst" keeps the letter at index 4, which sort mode 6 compares: in
            // "tst4g_ctf" it is 'g'.
            std::snprintf(s.mapName, sizeof s.mapName, "tst%u%c_%s", static_cast<unsigned>(random() % 10),
                          "cgir"[random() % 4], kModes[random() % 6]);
            s.playerLimit = 8 + static_cast<int>(random() % 25);
            // The limit is 8 to 32 and the count runs from 0 up to and including it: with a limit
            // of 8, a draw of 17 gives 17 % 9 = 8.
            s.playerCount = static_cast<int>(random() % static_cast<unsigned>(s.playerLimit + 1));
            s.ping = static_cast<float>(random() % 400) / 1000.0f;
            s.serverType = 1 + static_cast<int>(random() % 6);
        }
        return out;
    }();
    return sessions;
}

SessionFilterValues Filter() {
    SessionFilterTexts texts;
    std::strcpy(texts.text[1], "1");
    return MakeSessionFilterValues(texts);
}

void BM_FilterAndSort(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const std::vector<FinderSessionInfo>& sessions = Sessions();
    const SessionFilterValues filter = Filter();
    std::vector<SessionSortEntry> entries;
    entries.reserve(kSessions);
    std::vector<int> position(kSessions);
    for (auto _ : state) {
        // clear keeps the reserved capacity, so refilling the entries never reallocates.
        entries.clear();
        for (int i = 0; i < kSessions; ++i)
            if (!IsSessionFilteredOut(sessions[i], filter)) FillSessionSortEntry(&entries.emplace_back(), sessions[i], i % 7 == 0, i);
        // The sort positions, as the browser gives them to its sessions.
        const std::vector<uint32_t> order = SortSessionOrder(entries, mode, true);
        // order holds indices into the filtered entries, and cursorIndex leads back to the
        // session's slot: if order[0] is 3 and entries[3].cursorIndex is 5, position[5] becomes 0.
        // Slots of filtered-out sessions are not written.
        for (size_t i = 0; i < order.size(); ++i) position[static_cast<size_t>(entries[order[i]].cursorIndex)] = static_cast<int>(i);
        benchmark::DoNotOptimize(position.data());
        benchmark::ClobberMemory();
    }
}

// The key of the mode alone, as a plain comparison.
bool KeyLess(const SessionSortEntry& a, const SessionSortEntry& b, int mode) {
    // Comparisons stay strict, as std::sort requires: equal keys give false both ways. Modes 1 and
    // 8 both reach the default, most players first.
    switch (mode) {
        case 2: return strcasecmp(a.name, b.name) < 0;
        case 3: return a.serverRank > b.serverRank;
        case 4: return a.ping < b.ping;
        case 5: return strcasecmp(a.mapName, b.mapName) < 0;
        case 6: return a.mapName[4] < b.mapName[4];
        case 7: return strcasecmp(SessionMapMode(a.mapName), SessionMapMode(b.mapName)) < 0;
        default: return a.players > b.players;
    }
}

void BM_StdSort(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    std::vector<SessionSortEntry> records;
    for (int i = 0; i < kSessions; ++i) records.push_back(MakeSessionSortEntry(Sessions()[i], i % 7 == 0, i));
    std::vector<SessionSortEntry> work;
    work.reserve(kSessions);
    for (auto _ : state) {
        // Sorting happens in place, so each iteration starts from a fresh unsorted copy; otherwise
        // later ones would sort sorted data.
        work.assign(records.begin(), records.end());
        std::sort(work.begin(), work.end(), [mode](const SessionSortEntry& a, const SessionSortEntry& b) { return KeyLess(a, b, mode); });
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_FilterAndSort)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdSort)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    for (int mode = 1; mode <= 8; ++mode) {
        // The "/1" to "/8" suffixes come from DenseRange(1, 8), so this loop must cover the same
        // modes.
        char label[96];
        std::snprintf(label, sizeof label, "sort mode %d, filtered and sorted / std::sort (aim at most 2)", mode);
        times.PrintRatio(label, "BM_FilterAndSort/" + std::to_string(mode), "BM_StdSort/" + std::to_string(mode));
    }
    return 0;
}
