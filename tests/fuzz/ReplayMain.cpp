// Corpus replay driver for fuzz targets in builds without libFuzzer: one
// program holds every target (each compiled with its entry points renamed,
// see CMakeLists.txt), the first argument names the target.
//
//   fuzz_replay chunk tests/fuzz/corpus/chunk        # every file of the folder
//   fuzz_replay chunk crash-1234 other-input         # single files
//   fuzz_replay --list                               # the targets
//
// Each input is copied into a heap block of exactly its size, so the
// sanitizers catch reads outside it. Exits non-zero when the target is
// unknown, an argument cannot be read or a folder holds no file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

using FuzzRun = int (*)(const uint8_t* data, size_t size);
using FuzzInit = int (*)(int* argc, char*** argv);

#define SK_FUZZ_TARGET(name)                                                        \
    extern "C" int SkFuzzRun_##name(const uint8_t* data, size_t size);              \
    extern "C" __attribute__((weak)) int SkFuzzInit_##name(int* argc, char*** argv);
#include "FuzzTargets.inc"
#undef SK_FUZZ_TARGET

namespace {

struct Target {
    const char* name;
    FuzzRun run;
    FuzzInit init;
};

const Target kTargets[] = {
#define SK_FUZZ_TARGET(name) {#name, SkFuzzRun_##name, SkFuzzInit_##name},
#include "FuzzTargets.inc"
#undef SK_FUZZ_TARGET
};

bool RunFile(FuzzRun run, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t size = bytes.size();
    std::unique_ptr<uint8_t[]> block(new uint8_t[size]);
    std::copy(bytes.begin(), bytes.end(), block.get());
    run(block.get(), size);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Target& t : kTargets) std::printf("%s\n", t.name);
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <target> <corpus folder or file>...\n       %s --list\n", argv[0], argv[0]);
        return 2;
    }
    const Target* target = nullptr;
    for (const Target& t : kTargets)
        if (std::strcmp(t.name, argv[1]) == 0) target = &t;
    if (target == nullptr) {
        std::fprintf(stderr, "no fuzz target '%s' (--list names them)\n", argv[1]);
        return 2;
    }
    // The target's own arguments start after its name, as in a program of its own.
    argv[1] = argv[0];
    --argc;
    ++argv;
    if (target->init != nullptr) target->init(&argc, &argv);
    int failures = 0;
    size_t runs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(arg, ec))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            if (files.empty()) {
                std::fprintf(stderr, "no inputs in %s\n", arg.c_str());
                ++failures;
            }
            for (const auto& f : files) {
                if (RunFile(target->run, f)) ++runs;
                else ++failures;
            }
        } else if (RunFile(target->run, arg)) {
            ++runs;
        } else {
            ++failures;
        }
    }
    std::printf("%zu inputs replayed, %d failures\n", runs, failures);
    return failures == 0 ? 0 : 1;
}
