// lvlbuild: builds a level file from a chunk-tree description, or prints a
// level file as one.
//
//   lvlbuild --root data -o build/data/_lvl_pc/core.lvl data/_lvl_pc/core.lvl.txt
//   lvlbuild --dump build/data/_lvl_pc/core.lvl
//
// Faults are printed as "file:line: message"; the exit code is then 1 and no
// output is written.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/lvlbuild/ChunkTreeDump.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

int Usage() {
    std::fputs("usage: lvlbuild [--root DIR] -o OUTPUT DESCRIPTION\n"
               "       lvlbuild --dump LEVELFILE\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root, output, input, dump;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if ((std::strcmp(a, "--root") == 0 || std::strcmp(a, "-r") == 0) && i + 1 < argc) {
            root = argv[++i];
        } else if ((std::strcmp(a, "-o") == 0 || std::strcmp(a, "--output") == 0) && i + 1 < argc) {
            output = argv[++i];
        } else if (std::strcmp(a, "--dump") == 0 && i + 1 < argc) {
            dump = argv[++i];
        } else if (a[0] == '-' || !input.empty()) {
            return Usage();
        } else {
            input = a;
        }
    }
    if (!dump.empty()) {
        std::string bytes, text;
        if (!LevelBuilder::ReadWholeFile(dump, bytes)) {
            std::fprintf(stderr, "%s: cannot read\n", dump.c_str());
            return 1;
        }
        if (!ChunkTreeDump::Dump(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text)) {
            std::fprintf(stderr, "%s: not one whole chunk\n", dump.c_str());
            return 1;
        }
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    if (input.empty() || output.empty()) return Usage();
    if (root.empty()) {
        const size_t slash = input.find_last_of('/');
        root = slash == std::string::npos ? "." : input.substr(0, slash);
    }
    LevelBuilder builder(root);
    const bool ok = builder.BuildFile(input) && builder.Save(output);
    if (!ok) {
        std::fputs(builder.Log().Text().c_str(), stderr);
        return 1;
    }
    return 0;
}
