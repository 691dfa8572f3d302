// The frame loop of a busy mission: the sample skirmish "tstskirmish" run
// headless and uncapped (a fixed step of 1/30 s, no pause between frames)
// through GameState::Frame as it stands (its own unit counts and
// reinforcements), with "+bots 32" so that its 32 a side take the field.
// Prints the real-time factor: simulated seconds per wall-clock second, from
// Google Benchmark's own times (aim: at least 50).
//
//   bench_frame_loop [--warmup SECONDS] [--seconds SECONDS]
//
// The warm-up (15 simulated seconds unless given) lets the waves fill the
// field; the timing then runs a fixed span of the battle (20 simulated
// seconds unless given), one iteration a second. The span is fixed because
// the battle changes: near its 45th second team 2 loses its one post, cannot
// spawn again and is soon gone, and a frame of one side is no busy frame.
// The mission's files come from the build tree's data/_lvl_pc/ (the program
// lives in <build>/bench/); they are copied into a temporary data/_lvl_pc/,
// so that what the run writes stays out of the build tree.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "BenchmarkTimes.h"
#include "SampleDataRoot.h"
#include "Source/core/CommandLine.h"
#include "Source/core/GameState.h"
#include "Source/core/LowerLayerHooks.h"
#include "Source/core/MissionSession.h"
#include "Source/core/StartupOptions.h"
#include "Source/objects/Character.h"
#include "base/Log.h"
#include "platform/win32/PathResolver.h"
#include "sound/SoundFileThread.h"

namespace {

constexpr int kBotsPerSide = 32;
constexpr int kFramesPerIteration = 30;   // one simulated second
constexpr int kDefaultWarmupSeconds = 15;
constexpr int kDefaultTimedSeconds = 20;

bool ReadText(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::string bytes;
    if (!ReadText(from, &bytes)) return false;
    std::ofstream out(to, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// dir/data/_lvl_pc/: the sample's level files as they are.
bool CopyLevels(const std::string& root, const std::string& dir) {
    const std::string from = root + "/data/_lvl_pc/";
    const std::string to = dir + "/data/_lvl_pc/";
    mkdir((dir + "/data").c_str(), 0755);
    mkdir(to.c_str(), 0755);
    DIR* listing = opendir(from.c_str());
    if (listing == nullptr) return false;
    bool ok = true;
    while (const dirent* e = readdir(listing)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lvl") == 0)
            ok = CopyFile(from + name, to + name) && ok;
    }
    closedir(listing);
    return ok;
}

int AliveOfTeam(int team) {
    int n = 0;
    for (int32_t i = 0; i < Character::GetCount(); ++i) {
        const Character* c = Character::Get(i);
        n += c != nullptr && c->GetTeamIndex() == team && c->GetUnit() != nullptr ? 1 : 0;
    }
    return n;
}

void NoSleep(uint32_t) {}

int s_alive[3] = {};

// One simulated second of the busy mission per iteration.
void BM_FrameLoop(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < kFramesPerIteration; ++i) benchmark::DoNotOptimize(GameState::Frame());
    s_alive[1] = AliveOfTeam(1);
    s_alive[2] = AliveOfTeam(2);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    int warmupSeconds = kDefaultWarmupSeconds;
    int timedSeconds = kDefaultTimedSeconds;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--warmup") == 0 && i + 1 < argc) warmupSeconds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) timedSeconds = std::atoi(argv[++i]);
    }
    if (warmupSeconds < 0) warmupSeconds = 0;
    if (timedSeconds < 1) timedSeconds = 1;
    benchmark::RegisterBenchmark("BM_FrameLoop", BM_FrameLoop)->Unit(benchmark::kMillisecond)->Iterations(timedSeconds);
    const std::string root = SampleDataRootAboveProgram();
    if (root.empty()) {
        std::fprintf(stderr, "no data/_lvl_pc/mission.lvl in the build tree (build sample_data)\n");
        return 1;
    }
    char tmp[] = "/tmp/sk_bench_frames_XXXXXX";
    if (mkdtemp(tmp) == nullptr || !CopyLevels(root, tmp) || chdir(tmp) != 0) {
        std::fprintf(stderr, "could not write the mission under %s\n", tmp);
        return 1;
    }
    PathResolver::Instance().Flush();

    CommandLineSplit("+norender +nosound +nowait +fixedrate 30 +bots 32 tstskirmish");
    GameState::SetTimingHooks(nullptr, NoSleep);   // uncapped: no pause between frames
    InstallLowerLayerHooks();
    if (!StartSoundFileThread(0x7FFFFFFF)) return 1;
    GameState::SetState(GameState::kMissionId);
    if (!GameState::Frame()) {
        std::fprintf(stderr, "the mission did not start\n");
        return 1;
    }
    // The bots spawn in waves and one after another: let them fill the field.
    for (int i = 0; i < warmupSeconds * 30; ++i) GameState::Frame();

    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    const MissionFrameCounts counts = GetMissionFrameCounts();
    const bool over = IsMissionOver();

    GameState::SetState(0);
    GameState::Frame();
    GameState::ResetStateMachine();
    StopSoundFileThread();
    const std::string rm = std::string("rm -rf ") + tmp;
    if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", tmp);

    const double msPerSecond = times.Of("BM_FrameLoop/iterations:" + std::to_string(timedSeconds));
    std::printf("\nbusy mission (tstskirmish, %d bots a side configured, %d and %d alive at the end): %u frames, %u host "
                "ticks\n",
                kBotsPerSide, s_alive[1], s_alive[2], counts.frames, counts.hostTicks);
    if (msPerSecond > 0.0) {
        std::printf("frame: %.1f us; real-time factor (simulated s per wall s): %.1f\n",
                    msPerSecond * 1000.0 / kFramesPerIteration, 1000.0 / msPerSecond);
    } else {
        std::printf("real-time factor: not run\n");
    }
    std::fflush(stdout);
    if (over) {
        std::fprintf(stderr, "the mission ended during the run: the figure is not the busy mission's\n");
        return 1;
    }
    // After a full warm-up most of both sides live; a short one has some of each.
    const int least = warmupSeconds >= kDefaultWarmupSeconds ? kBotsPerSide / 2 : 1;
    if (s_alive[1] < least || s_alive[2] < least) {
        std::fprintf(stderr, "%d and %d soldiers alive: the mission is not the busy one\n", s_alive[1], s_alive[2]);
        return 1;
    }
    return 0;
}
