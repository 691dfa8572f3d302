/*
 * Drives one build from a description to saved files. BuildFile reads the description and passes
 * its text to BuildText, which empties the writer, the texture names and the side files, then lets
 * a ChunkTreeSource fill them through this object. Errors gather in the one log, and Save refuses
 * to write once that log has failed, so it belongs after a build.
 */
#include "tools/lvlbuild/LevelBuilder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/lvlbuild/ChunkTreeSource.h"

bool LevelBuilder::ReadWholeFile(const std::string& path, std::string& out) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

bool LevelBuilder::ReadSource(const std::string& relative, const std::string& fromFile, int line, std::string& text,
                              std::string& resolved) {
    if (relative.empty()) {
        log_.Error(fromFile, line, "empty file name");
        return false;
    }
    // With root "/src/data", "worlds/a.lights" becomes "/src/data/worlds/a.lights"; a name
    // starting with '/' is used as it stands.
    resolved = relative[0] == '/' || root_.empty() ? relative : root_ + "/" + relative;
    if (!ReadWholeFile(resolved, text)) {
        log_.Error(fromFile, line, "cannot read '%s': %s", resolved.c_str(), std::strerror(errno));
        return false;
    }
    sources_.push_back(resolved);
    return true;
}

bool LevelBuilder::BuildFile(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        log_.Error(path, 0, "cannot read the description: %s", std::strerror(errno));
        return false;
    }
    sources_.push_back(path);
    return BuildText(text, path);
}

bool LevelBuilder::BuildText(const std::string& text, const std::string& file) {
    // The source list is kept here, because BuildFile has already entered the description in it.
    writer_.Clear();
    textures_.clear();
    sideFiles_.clear();
    ChunkTreeSource tree(*this);
    const bool ok = tree.BuildRoot(text, file, writer_);
    // Must come before the return, which reads the log's state.
    if (writer_.OpenDepth() != 0) log_.Error(file, 0, "internal: %d chunks left open", writer_.OpenDepth());
    return ok && !log_.Failed();
}

void LevelBuilder::AddSideFile(const std::string& name, std::vector<uint8_t> bytes) {
    for (auto& f : sideFiles_) {
        if (f.first != name) continue;
        f.second = std::move(bytes);
        return;
    }
    sideFiles_.emplace_back(name, std::move(bytes));
}

bool LevelBuilder::Save(const std::string& path) {
    if (log_.Failed()) return false;
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    // Side files go first, so a failure among them leaves the old output in place.
    for (const auto& side : sideFiles_) {
        // A side file may name a folder beside the output ("Movies/ingame.mvs").
        for (size_t at = side.first.find('/'); at != std::string::npos; at = side.first.find('/', at + 1))
            mkdir((folder + side.first.substr(0, at)).c_str(), 0755);
        if (!SaveBytes(folder + side.first, side.second.data(), side.second.size())) return false;
    }
    const auto& bytes = writer_.Bytes();
    return SaveBytes(path, bytes.data(), bytes.size());
}

bool LevelBuilder::SaveBytes(const std::string& path, const void* data, size_t size) {
    // The temporary name stays in the output's folder, since rename cannot cross file systems, and
    // the process id keeps parallel builds apart.
    const std::string temp = path + ".tmp." + std::to_string(getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) {
        log_.Error(path, 0, "cannot create '%s': %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    struct {
        const void* p;
        size_t n;
        const void* data() const { return p; }
        size_t size() const { return n; }
    } bytes{data, size};
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The call stands left of && so that it runs even after a failed write; fclose below must also
    // run, to release the file.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        log_.Error(path, 0, "cannot write '%s'", temp.c_str());
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        log_.Error(path, 0, "cannot rename '%s' to the output: %s", temp.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
