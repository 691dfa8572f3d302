// Cost of case-insensitive path resolution on repeated opens: resolving a
// mixed-case path with the directory cache warm, against rescanning every
// directory each time (cache flushed), and against a plain stat() of the
// exact host path. Prints the ratios.
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Win32Files.h"

namespace {

template <typename F>
double TimePerCall(int n, F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) f();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / n;
}

}  // namespace

int main() {
    char tmpl[] = "/tmp/sk_bench_paths_XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::filesystem::path root = tmpl;
    // data/_lvl_pc/mission with 300 files in every level.
    std::filesystem::path dir = root;
    for (const char* part : {"data", "_lvl_pc", "mission"}) {
        dir /= part;
        std::filesystem::create_directories(dir);
        for (int i = 0; i < 300; ++i) std::ofstream(dir / ("file" + std::to_string(i) + ".lvl")) << "x";
    }
    const std::string windowsPath = std::string(tmpl) + "\\Data\\_LVL_PC\\MISSION\\FILE150.LVL";
    const std::string hostPath = (dir / "file150.lvl").string();

    std::string out;
    volatile size_t sink = 0;
    const int n = 20000;
    const double warm = TimePerCall(n, [&] {
        PlatformResolvePath(windowsPath.c_str(), out);
        sink = sink + out.size();
    });
    const double cold = TimePerCall(n / 20, [&] {
        PlatformFlushPathCache();
        PlatformResolvePath(windowsPath.c_str(), out);
        sink = sink + out.size();
    });
    const double plain = TimePerCall(n, [&] {
        struct stat st;
        sink = sink + static_cast<size_t>(stat(hostPath.c_str(), &st));
    });
    if (out != hostPath) std::printf("unexpected resolution: %s\n", out.c_str());

    std::printf("resolve, cache warm:    %9.0f ns\n", warm);
    std::printf("resolve, cache flushed: %9.0f ns\n", cold);
    std::printf("stat of the exact path: %9.0f ns\n", plain);
    std::printf("ratio flushed / warm:   %9.1f\n", cold / warm);
    std::printf("ratio warm / stat:      %9.2f\n", warm / plain);
    std::filesystem::remove_all(root);
    return 0;
}
