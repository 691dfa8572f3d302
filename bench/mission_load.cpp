// Mission load speed: load, start and unload of the sample mission "tst1"
// (the build tree's data/_lvl_pc/), then of a generated mission of 10,000
// classes and a world of 10,000 instances written into a temporary
// data/_lvl_pc/, and the cost of an empty mission frame at a fixed frame rate.
//
//   bench_mission_load [DIR] [--runs N] [--frames N] [--size N]
//
// DIR holds data/_lvl_pc/ (default: the build tree above the program). Load is
// GameState::Load(mission), start is StartMission + FinishMissionLoad (the
// mission script's "ScriptInit" runs there), unload is EndMission +
// GameState::Unload. MB read counts every byte the process read from files
// during the load and the start (/proc/self/io "rchar", file thread included).
// The generated mission runs at N/2, 4N/5 and N classes and instances (N from
// --size, default 10,000) to show how the cost grows; its data is in
// "gen1.lvl", read by the script's ReadDataFile, or in "common.lvl" while
// ReadDataFile is a placeholder (the output says which).
#include <lua5.1/lua.hpp>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SampleDataRoot.h"
#include "Source/core/GameState.h"
#include "Source/core/LevelLoad.h"
#include "Source/core/LowerLayerHooks.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionSession.h"
#include "Source/core/StartupOptions.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptRegistration.h"
#include "base/ChunkWriter.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "platform/win32/PathResolver.h"
#include "sound/SoundFileThread.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultGeneratedCount = 10000;   // classes, and instances of them
constexpr float kFixedRate = 30.0f;
const char* const kBases[] = {"prop", "building", "destructablebuilding", "animatedprop", "door", "light"};
constexpr int kBaseCount = static_cast<int>(sizeof kBases / sizeof kBases[0]);

// The bench's own records (figures, warning kinds, paths) live in the
// "Application" heap: a level load lays the per-load heaps out anew, and a load
// leaves one of them current.
struct OwnHeap {
    int previous = MemHeapSelect(kHeapApplication);
    ~OwnHeap() { MemHeapSelect(previous); }
};

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Bytes this process has read through read() and its kin so far.
uint64_t BytesRead() {
    FILE* f = std::fopen("/proc/self/io", "r");
    if (f == nullptr) return 0;
    char line[128];
    uint64_t value = 0;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        unsigned long long v = 0;
        if (std::sscanf(line, "rchar: %llu", &v) == 1) {
            value = v;
            break;
        }
    }
    std::fclose(f);
    return value;
}

uint64_t FileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

bool IsDataRoot(const std::string& dir) { return HasSampleMission(dir); }

// The build tree: the program lives in <build>/bench/.
std::string DefaultRoot() {
    const std::string root = SampleDataRootAboveProgram();
    return root.empty() ? "." : root;
}

// DIR may name the folder holding data/, data/ itself or data/_lvl_pc/.
std::string RootFromArgument(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (IsDataRoot(dir)) return dir;
    const size_t slash = dir.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : dir.substr(0, slash);
    if (IsDataRoot(parent)) return parent;
    const size_t slash2 = parent.rfind('/');
    const std::string grand = slash2 == std::string::npos ? "." : parent.substr(0, slash2);
    if (IsDataRoot(grand)) return grand;
    return dir;
}

bool EnterDirectory(const std::string& dir) {
    if (chdir(dir.c_str()) != 0) return false;
    PathResolver::Instance().Flush();   // its listings are keyed by relative paths
    return true;
}

// Warnings of the game's debug log, counted by their text (digits dropped,
// so that lines differing only in a number or offset count as one).
struct Warning {
    std::string text;
    uint32_t count;
};
uint32_t s_warnings = 0;
std::vector<Warning> s_warningKinds;
void CollectLog(const char* line) {
    OwnHeap own;
    ++s_warnings;
    const char* bar = std::strchr(line, '|');
    std::string key;
    // Words holding a digit and 8-digit hex words (numbers, hashes, offsets) read as "#".
    for (const char* p = bar != nullptr ? bar + 1 : line; *p != 0 && *p != '\n' && key.size() < 100;) {
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_') {
            key += *p++;
            continue;
        }
        auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
        auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
        auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        const char* end = p;
        while (isWord(*end)) ++end;
        const bool digit = std::any_of(p, end, isDigit);
        const bool hash = end - p == 8 && std::all_of(p, end, isHex);
        if (digit || hash) key += '#';
        else key.append(p, end);
        p = end;
    }
    for (Warning& w : s_warningKinds)
        if (w.text == key) {
            ++w.count;
            return;
        }
    if (s_warningKinds.size() < 16) s_warningKinds.push_back({key, 1});
}

struct Figures {
    std::vector<double> load, start, unload;
    uint64_t bytesPerLoad = 0;
    uint32_t entityClasses = 0;
    uint32_t pooledNames = 0;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}


// One warm-up cycle, then `runs` timed cycles of load, start and unload.
Figures RunMission(const char* mission, int runs) {
    SetMissionName(mission);
    Figures f;
    f.load.reserve(static_cast<size_t>(runs));
    f.start.reserve(static_cast<size_t>(runs));
    f.unload.reserve(static_cast<size_t>(runs));
    for (int i = 0; i <= runs; ++i) {
        const uint64_t before = BytesRead();
        const Clock::time_point t0 = Clock::now();
        GameState::Load(GameState::kLoadMission);
        const Clock::time_point t1 = Clock::now();
        StartMission();
        FinishMissionLoad();
        const Clock::time_point t2 = Clock::now();
        const uint64_t after = BytesRead();
        if (i == runs) {
            const LevelResourceCounts c = GetLevelResourceCounts();
            f.entityClasses = c.entityClasses;
            f.pooledNames = c.pooledNames;
        }
        const Clock::time_point t3 = Clock::now();
        EndMission();
        GameState::Unload(GameState::kLoadMission);
        const Clock::time_point t4 = Clock::now();
        MemHeapSelect(kHeapApplication);
        if (i == 0) continue;   // warm-up: first-load work and a cold page cache
        f.load.push_back(Ms(t0, t1));
        f.start.push_back(Ms(t1, t2));
        f.unload.push_back(Ms(t3, t4));
        f.bytesPerLoad = after - before;
    }
    return f;
}

// One untimed cycle with the debug log's warnings counted (the timed ones run
// with the log silent, as the game does by default).
void CountWarnings(const char* mission) {
    SetMissionName(mission);
    LogSetLevels(1u << 3, LOG_WARNING);
    GameState::Load(GameState::kLoadMission);
    StartMission();
    FinishMissionLoad();
    EndMission();
    GameState::Unload(GameState::kLoadMission);
    MemHeapSelect(kHeapApplication);
    LogSetLevels(1u << 3, LOG_SILENT);
}

// Whether the mission script's ReadDataFile reads level files yet (a load
// must be current).
bool ReadDataFileIsReal() {
    lua_State* L = GetLuaState();
    if (L == nullptr) return false;
    lua_getglobal(L, "ReadDataFile");
    const lua_CFunction fn = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    return fn != nullptr && fn != &ScriptFunctionPlaceholder;
}

// "entc" x 10,000 (unique TYPE names over a handful of root bases, a few PROP
// lines each) and one "wrld" placing 10,000 instances of them.
void WriteClassesAndWorld(ChunkWriter& w, int count) {
    char type[64], value[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(type, sizeof type, "gen_class_%05d", i);
        w.Begin("entc");
        w.StringChunk("BASE", kBases[i % kBaseCount]);
        w.StringChunk("TYPE", type);
        std::snprintf(value, sizeof value, "gen_model_%05d", i);
        w.HashTextChunk("PROP", HashName("GeometryName"), value);
        std::snprintf(value, sizeof value, "%d.0", 100 + i % 900);
        w.HashTextChunk("PROP", HashName("MaxHealth"), value);
        std::snprintf(value, sizeof value, "gen_icon_%05d", i);
        w.HashTextChunk("PROP", HashName("MapTexture"), value);
        w.HashTextChunk("PROP", HashName("FoleyFXClass"), "metal");
        w.End();
    }
    w.Begin("wrld");
    w.StringChunk("NAME", "gen1");
    for (int i = 0; i < count; ++i) {
        // Every class placed once, in an order unrelated to the definitions.
        std::snprintf(type, sizeof type, "gen_class_%05d", static_cast<int>((int64_t(i) * 7919) % count));
        char name[32];
        std::snprintf(name, sizeof name, "gen_obj_%05d", i);
        w.Begin("inst");
        w.Begin("INFO");
        w.StringChunk("TYPE", type);
        w.StringChunk("NAME", name);
        const float x = static_cast<float>(i % 100) * 8.0f - 400.0f;
        const float z = static_cast<float>(i / 100) * 8.0f - 400.0f;
        w.FloatsChunk("XFRM", {1, 0, 0, 0, 1, 0, 0, 0, 1, x, 0, z});
        w.End();
        w.HashTextChunk("PROP", HashName("Team"), i % 3 == 0 ? "1" : "2");
        w.End();
    }
    w.End();
}

bool CopyFile(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) return false;
    FILE* out = std::fopen(to.c_str(), "wb");
    if (out == nullptr) {
        std::fclose(in);
        return false;
    }
    char buffer[65536];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = ok && std::fwrite(buffer, 1, n, out) == n;
    std::fclose(in);
    return std::fclose(out) == 0 && ok;
}

// The generated mission "gen1" under dir/data/_lvl_pc/. With `inMissionFile`
// its classes and world go into "gen1.lvl", read by the script's ScriptInit;
// otherwise into "common.lvl". Yields the bytes of every file a load reads.
bool WriteGeneratedMission(const std::string& dir, const std::string& sampleRoot, bool inMissionFile, int count,
                           uint64_t* levelBytes) {
    const std::string lvl = dir + "/data/_lvl_pc/";
    mkdir((dir + "/data").c_str(), 0755);
    mkdir(lvl.c_str(), 0755);
    const char* script = inMissionFile
        ? "function ScriptPreInit() end\n"
          "function ScriptInit() ReadDataFile(\"gen1.lvl\") end\n"
          "function ScriptPostLoad() end\n"
        : "function ScriptPreInit() end\n"
          "function ScriptInit() end\n"
          "function ScriptPostLoad() end\n";
    ChunkWriter mission;
    mission.Begin("ucfb").Begin("lvl_").BeginSection("gen1").Begin("scr_");
    mission.StringChunk("NAME", "gen1");
    mission.Chunk("BODY", script, std::strlen(script));
    mission.End();
    mission.End();
    mission.End();
    mission.End();
    if (!mission.SaveTo((lvl + "mission.lvl").c_str())) return false;

    // The texts of the sample, so the load reads what a real one does.
    if (!CopyFile(sampleRoot + "/data/_lvl_pc/core.lvl", lvl + "core.lvl")) {
        ChunkWriter core;
        core.Begin("ucfb");
        core.End();
        if (!core.SaveTo((lvl + "core.lvl").c_str())) return false;
    }
    ChunkWriter data;
    data.Begin("ucfb");
    WriteClassesAndWorld(data, count);
    data.End();
    ChunkWriter common;
    common.Begin("ucfb");
    common.End();
    const std::string dataFile = lvl + (inMissionFile ? "gen1.lvl" : "common.lvl");
    if (!data.SaveTo(dataFile.c_str())) return false;
    if (inMissionFile && !common.SaveTo((lvl + "common.lvl").c_str())) return false;
    *levelBytes = FileSize(lvl + "mission.lvl") + FileSize(lvl + "core.lvl") + FileSize(lvl + "common.lvl") +
                  (inMissionFile ? FileSize(lvl + "gen1.lvl") : 0);
    return true;
}

struct FrameFigures {
    double updateUs = 0.0;   // GameUpdate alone
    double frameUs = 0.0;    // GameState::Frame: frame step, state update, everything
    uint32_t hostTicks = 0;
    uint32_t frames = 0;
};

void NoSleep(uint32_t) {}

// A mission entered through the state machine, then `frames` frames of
// GameState::Frame and of GameUpdate at the fixed rate.
FrameFigures RunFrames(const char* mission, int frames) {
    FrameFigures f;
    SetMissionName(mission);
    GameState::SetState(GameState::kMissionId);
    if (!GameState::Frame()) return f;
    // The sample's script ends the mission when a side runs out of
    // reinforcements: the timed frames are of the mission in play.
    if (lua_State* L = GetLuaState())
        (void)luaL_dostring(L, "SetReinforcementCount(1, 1000000) SetReinforcementCount(2, 1000000)");
    for (int i = 0; i < 100; ++i) GameState::Frame();   // warm-up
    const MissionFrameCounts before = GetMissionFrameCounts();
    Clock::time_point t0 = Clock::now();
    int timed = 0;
    while (timed < frames && !IsMissionOver()) {
        GameState::Frame();
        ++timed;
    }
    Clock::time_point t1 = Clock::now();
    frames = std::max(timed, 1);
    const MissionFrameCounts after = GetMissionFrameCounts();
    f.frameUs = Ms(t0, t1) * 1000.0 / frames;
    f.hostTicks = after.hostTicks - before.hostTicks;
    f.frames = after.frames - before.frames;
    const float dt = 1.0f / kFixedRate;
    t0 = Clock::now();
    for (int i = 0; i < frames; ++i) GameUpdate(dt, dt);
    t1 = Clock::now();
    f.updateUs = Ms(t0, t1) * 1000.0 / frames;
    GameState::SetState(0);
    GameState::Frame();   // exit: EndMission, unload
    GameState::ResetStateMachine();
    MemHeapSelect(kHeapApplication);
    return f;
}

double Min(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

// Medians, and the best load for the time per MB (the least disturbed by
// other work on the machine).
void PrintRow(const char* what, const Figures& f, uint64_t levelBytes) {
    const double mb = static_cast<double>(f.bytesPerLoad) / (1024.0 * 1024.0);
    const double best = Min(f.load) + Min(f.start);
    std::printf("%-16s %9.3f %9.3f %9.3f %9.3f %8.3f %8.3f %10.2f\n", what, Median(f.load), Min(f.load),
                Median(f.start), Median(f.unload), mb, static_cast<double>(levelBytes) / (1024.0 * 1024.0),
                mb > 0.0 ? best / mb : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 20;
    int frames = 20000;
    int size = kDefaultGeneratedCount;
    std::string root;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) size = std::max(10, std::atoi(argv[++i]));
        else root = argv[i];
    }
    root = root.empty() ? DefaultRoot() : RootFromArgument(root);
    char resolved[4096];
    if (realpath(root.c_str(), resolved) != nullptr) root = resolved;
    if (!IsDataRoot(root)) {
        std::fprintf(stderr, "no data/_lvl_pc/mission.lvl under %s (build sample_data, or name the folder)\n",
                     root.c_str());
        return 1;
    }

    g_startupOptions.headless = true;
    g_startupOptions.soundOff = true;
    g_startupOptions.noPresentPause = true;
    g_startupOptions.fixedFrameRate = kFixedRate;
    GameState::SetTimingHooks(nullptr, NoSleep);   // the headless frame's 1 ms nap is not frame cost
    LogSetCallback(CollectLog);
    MemHeapSelect(kHeapApplication);
    InstallLowerLayerHooks();   // as the game does at start-up
    if (!StartSoundFileThread(0x7FFFFFFF)) {
        std::fprintf(stderr, "the file thread did not start\n");
        return 1;
    }

    // Sample mission.
    if (!EnterDirectory(root)) return 1;
    const Figures sample = RunMission("tst1", runs);
    CountWarnings("tst1");
    const std::string lvl = root + "/data/_lvl_pc/";
    SetMissionName("tst1");
    GameState::Load(GameState::kLoadMission);
    const bool realReadDataFile = ReadDataFileIsReal();
    GameState::Unload(GameState::kLoadMission);
    MemHeapSelect(kHeapApplication);
    const uint64_t sampleBytes = FileSize(lvl + "mission.lvl") + FileSize(lvl + "core.lvl") +
                                 FileSize(lvl + "common.lvl") + (realReadDataFile ? FileSize(lvl + "tst1.lvl") : 0);

    // Generated missions: the full size and smaller ones, to show how the cost grows.
    char tmp[] = "/tmp/sk_bench_mission_XXXXXX";
    if (mkdtemp(tmp) == nullptr) return 1;
    const std::string dir = tmp;
    const int sizes[] = {size / 2, size * 4 / 5, size};
    Figures generated[3];
    uint64_t generatedBytes[3] = {};
    for (int k = 0; k < 3; ++k) {
        if (!WriteGeneratedMission(dir, root, realReadDataFile, sizes[k], &generatedBytes[k]) || !EnterDirectory(dir)) {
            std::fprintf(stderr, "could not write the generated mission under %s\n", dir.c_str());
            return 1;
        }
        generated[k] = RunMission("gen1", std::max(1, runs / 2));
    }
    CountWarnings("gen1");

    // Frames of an empty mission (no classes, no objects) and of the sample.
    if (!WriteGeneratedMission(dir, root, realReadDataFile, 0, &generatedBytes[0]) || !EnterDirectory(dir)) {
        std::fprintf(stderr, "could not write the empty mission under %s\n", dir.c_str());
        return 1;
    }
    const FrameFigures empty = RunFrames("gen1", frames);
    if (!EnterDirectory(root)) return 1;
    const FrameFigures frame = RunFrames("tst1", frames);

    StopSoundFileThread();
    LogSetLevels(1u << 3, LOG_SILENT);
    LogSetCallback(nullptr);
    const std::string rm = "rm -rf " + dir;
    if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir.c_str());

    std::printf("mission load benchmark: %d timed cycles (sample), %d (generated); medians\n", runs,
                std::max(1, runs / 2));
    std::printf("data: %s/data/_lvl_pc\n", root.c_str());
    std::printf("generated mission: N classes and N instances in \"%s\" (the mission script's ReadDataFile %s)\n",
                realReadDataFile ? "gen1.lvl" : "common.lvl",
                realReadDataFile ? "reads it in ScriptInit" : "is still a placeholder");
    std::printf("\n%-16s %9s %9s %9s %9s %8s %8s %10s\n", "mission", "load ms", "best ms", "start ms", "unload ms",
                "MB read", "lvl MB", "ms per MB");
    PrintRow("tst1 (sample)", sample, sampleBytes);
    for (int k = 0; k < 3; ++k) {
        char label[64];
        std::snprintf(label, sizeof label, "gen1 N=%d", sizes[k]);
        PrintRow(label, generated[k], generatedBytes[k]);
    }
    const double perItemHalf = (Min(generated[0].load) + Min(generated[0].start)) / sizes[0];
    const double perItemFull = (Min(generated[2].load) + Min(generated[2].start)) / sizes[2];
    std::printf("\nbest cost per class and instance: N=%d %.2f us, N=%d %.2f us (ratio %.2f; 1.00 is linear)\n",
                sizes[0], perItemHalf * 1000.0, sizes[2], perItemFull * 1000.0,
                perItemHalf > 0.0 ? perItemFull / perItemHalf : 0.0);
    std::printf("entity classes listed after load: tst1 %u, gen1 N=%d %u; pooled names: tst1 %u, gen1 N=%d %u\n",
                sample.entityClasses, sizes[2], generated[2].entityClasses, sample.pooledNames, sizes[2],
                generated[2].pooledNames);
    std::printf("\nempty mission frame (no objects, fixed rate %.0f, %d frames): GameState::Frame %.2f us, "
                "GameUpdate %.2f us; %u host ticks in %u frames\n",
                kFixedRate, frames, empty.frameUs, empty.updateUs, empty.hostTicks, empty.frames);
    std::printf("sample mission frame (tst1, fixed rate %.0f, %d frames): GameState::Frame %.2f us, "
                "GameUpdate %.2f us; %u host ticks in %u frames\n",
                kFixedRate, frames, frame.frameUs, frame.updateUs, frame.hostTicks, frame.frames);
    std::printf("debug-log warnings of one untimed cycle of each mission: %u\n", s_warnings);
    for (const Warning& w : s_warningKinds) std::printf("  %6u x %s\n", w.count, w.text.c_str());
    std::fflush(stdout);   // before a leak checker's exit
    return 0;
}
