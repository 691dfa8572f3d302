// The level builder: turns a chunk-tree description (a manifest such as
// "data/_lvl_pc/mission.lvl.txt") and the sources it names into one level file.
//
//   LevelBuilder b("/src/data");                       // source paths are relative to this root
//   if (!b.BuildFile("/src/data/_lvl_pc/core.lvl.txt") || !b.Save("out/core.lvl"))
//       std::fputs(b.Log().Text().c_str(), stderr);     // "file:line: message" lines
//
// Save writes a temporary file beside the output and renames it over the
// output, so a failed or interrupted build never leaves a partial file; the
// side files (movie files) are written the same way beside it first.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/ChunkWriter.h"
#include "tools/lvlbuild/BuildLog.h"

class LevelBuilder {
public:
    explicit LevelBuilder(std::string root) : root_(std::move(root)) {}

    // Builds a description read from a file (a path as given, not under the root).
    bool BuildFile(const std::string& path);
    // Builds a description held in memory; `file` names it in messages.
    bool BuildText(const std::string& text, const std::string& file);

    // Writes the output (nothing when the build failed). False, with a message, on failure.
    bool Save(const std::string& path);

    const ChunkWriter& Output() const { return writer_; }
    BuildLog& Log() { return log_; }
    // Every source file read, in the order read.
    const std::vector<std::string>& Sources() const { return sources_; }

    // Reads a source named on `line` of `fromFile`, relative to the root.
    // False (with a message at that line) when it cannot be read.
    bool ReadSource(const std::string& relative, const std::string& fromFile, int line, std::string& text,
                    std::string& resolved);

    // True the first time a texture of this name is claimed in the build:
    // textures named by several models and texture lines are written once.
    bool ClaimTexture(const std::string& name) { return textures_.insert(name).second; }

    // A file written beside the output by Save (a movie file); a second one of the same name replaces the first.
    void AddSideFile(const std::string& name, std::vector<uint8_t> bytes);
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& SideFiles() const { return sideFiles_; }

    // Whole-file read; false when the file cannot be opened or read.
    static bool ReadWholeFile(const std::string& path, std::string& out);

private:
    bool SaveBytes(const std::string& path, const void* data, size_t size);

    std::string root_;
    ChunkWriter writer_;
    BuildLog log_;
    std::vector<std::string> sources_;
    std::set<std::string> textures_;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> sideFiles_;
};
