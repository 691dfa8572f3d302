// Where a bench finds the sample data: the build tree above the program
// (<build>/bench/bench_x) holds data/_lvl_pc/ once sample_data is built.
//
//   const std::string root = SampleDataRootAboveProgram();   // "" when none
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

// dir/data/_lvl_pc/mission.lvl exists and is not empty.
inline bool HasSampleMission(const std::string& dir) {
    struct stat st;
    return stat((dir + "/data/_lvl_pc/mission.lvl").c_str(), &st) == 0 && st.st_size > 0;
}

inline std::string SampleDataRootAboveProgram() {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = 0;
    std::string dir(exe);
    for (int up = 0; up < 3; ++up) {
        const size_t slash = dir.rfind('/');
        if (slash == std::string::npos) break;
        dir.resize(slash);
        if (HasSampleMission(dir)) return dir;
    }
    return "";
}
