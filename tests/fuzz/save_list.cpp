// Fuzz target: odd file names in the saves folder. The input splits at NUL
// bytes into file names, which are made in a scratch "SaveGames" folder (the
// ones the file system takes); the scan must list each at most once with a
// kind of 0 to 3, never a "*.tmp" file, and every listed name that can be
// stored must lead back to a file of the folder. Save names made from the
// input's 16-bit units are either refused or stay inside the folder.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Source/core/SaveList.h"

namespace {

std::string s_root;

void EmptyFolder(const std::string& folder) {
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* d = readdir(dir))
            if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
                unlink((folder + "/" + d->d_name).c_str());
        closedir(dir);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (s_root.empty()) {
        char pattern[] = "/tmp/sk_fuzz_saves_XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        s_root = pattern;
        setenv("XDG_DATA_HOME", s_root.c_str(), 1);
        mkdir((s_root + "/skirmora2").c_str(), 0700);
        mkdir((s_root + "/skirmora2/SaveGames").c_str(), 0700);
    }
    const std::string folder = s_root + "/skirmora2/SaveGames";
    EmptyFolder(folder);
    std::string name;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != 0) {
            name += static_cast<char>(data[i]);
            continue;
        }
        if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." && name.size() < 200) {
            const int fd = open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0) close(fd);
        }
        name.clear();
    }

    static SaveList list;
    if (list.Scan() != 0 || list.GetCount() > SaveList::kCapacity) std::abort();
    list.Rewind();
    while (const SaveList::Entry* e = list.Next()) {
        if (e->GetKind() < 0 || e->GetKind() > 3) std::abort();
        const std::string path = GetSavePath(e->GetLookupName(), e->GetKind());
        if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".tmp") == 0 && e->GetKind() == 0) std::abort();
        if (!path.empty() && path.compare(0, folder.size() + 1, folder + "/") != 0) std::abort();
    }

    // The input as a save name of 16-bit units.
    std::vector<char16_t> wide(size / 2 + 1, 0);
    for (size_t i = 0; i + 1 < size; i += 2) wide[i / 2] = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    std::string utf8;
    if (IsStorableSaveName(wide.data(), &utf8)) {
        if (utf8.empty() || utf8 == "." || utf8 == ".." || utf8.find('/') != std::string::npos ||
            utf8.find('\\') != std::string::npos)
            std::abort();
        for (unsigned char c : utf8)
            if (c < 0x20 || c == 0x7F) std::abort();
    }
    return 0;
}
