// The level-builder fuzz targets' frame: files written into a private
// folder under /tmp (made once per process) and a description built from
// them; the output is never saved. Every fault must come back as a log line.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "tools/lvlbuild/LevelBuilder.h"

inline const std::string& FuzzBuildFolder() {
    static const std::string s_folder = [] {
        char pattern[] = "/tmp/sk_fuzz_build_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return s_folder;
}

// Writes `bytes` as `relative` below the folder (its directory made first).
inline void FuzzBuildFile(const std::string& relative, const std::string& bytes) {
    const std::string path = FuzzBuildFolder() + "/" + relative;
    const size_t slash = path.find_last_of('/');
    ::mkdir(path.substr(0, slash).c_str(), 0700);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Builds the description; a failed build must have said why.
inline void FuzzBuild(const std::string& description) {
    LevelBuilder builder(FuzzBuildFolder());
    const bool ok = builder.BuildText(description, "fuzz.lvl.txt");
    if (!ok && builder.Log().Messages().empty()) __builtin_trap();
}
