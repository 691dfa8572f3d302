// Fuzz target: a folder name and a level path (split at the first newline).
// When the scan would accept the folder, the add-on's "dc:" form of the path
// and its "mission.lvl" are resolved against it: every path the loader
// accepts lies under the add-on's level folder, with no ".." component.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Source/core/AddOn.h"
#include "Source/core/LevelLoader.h"

namespace {

bool HasParentStep(const std::string& path) {
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find_first_of("\\/", at);
        if (end == std::string::npos) end = path.size();
        if (end - at == 2 && path.compare(at, 2, "..") == 0) return true;
        at = end + 1;
    }
    return false;
}

void Check(const std::string& filePart, const std::string& folder) {
    char out[512];
    if (!BuildLevelFilePath(filePart.c_str(), true, folder.c_str(), out, sizeof out)) return;
    const std::string prefix = folder + "\\Data\\_lvl_pc\\";
    const std::string path(out);
    if (path.compare(0, prefix.size(), prefix) != 0) __builtin_trap();   // outside the add-on's level folder
    const std::string rest = path.substr(prefix.size());
    if (HasParentStep(rest) || rest.find(':') != std::string::npos || rest.empty() || rest[0] == '\\' ||
        rest[0] == '/')
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\n');
    const std::string name = input.substr(0, cut);
    const std::string path = cut == std::string::npos ? std::string() : input.substr(cut + 1);
    if (name.find('\0') != std::string::npos || path.find('\0') != std::string::npos) return 0;
    if (!IsPlainAddOnFolderName(name.c_str())) return 0;
    const std::string folder = "AddOn\\" + name;
    if (folder.size() > static_cast<size_t>(kMaxAddOnFolder)) return 0;
    Check("dc:" + path, folder);
    Check("DC:" + path, folder);
    Check("mission.lvl", folder);
    return 0;
}
