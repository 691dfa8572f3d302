// A game folder whose level ("tst1" unless named) is rebuilt by the level
// builder from a copy of the sample sources with edits, beside hard links to
// the build's other levels:
//   CopyLevelsWithSourceEdits(folder, {{"scripts/tst1.lua", "old text", "new text"}}, "mission");
//   CopyLevelsWithSourceEdits(folder, edits, std::vector<std::string>{"mission", "tst1"});   // both rebuilt
// Process tests then run the game in that folder. The edit kNoGraph takes
// tst1's connectivity graph away: the units placed in it (whose deathmatch
// agent holds without a graph) then stand where they are placed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/ReadTextFile.h"

struct SourceEdit {
    const char* file;   // below data/
    std::string from, to;
};

inline const SourceEdit kNoGraph{"_lvl_pc/tst1.lvl.txt", "graph \"graphs/tst1.graph\"\n", ""};

// A game folder of the build's levels whose `level` is rebuilt by the level
// builder from a copy of the sample sources with the edits (each text found once).
inline void CopyLevelsWithSourceEdits(const std::string& folder, const std::vector<SourceEdit>& edits,
                                      const std::vector<std::string>& rebuilt) {
    namespace fs = std::filesystem;
    const fs::path sources = fs::path(folder) / "sources";
    fs::copy(fs::path(SK_SOURCE_DIR) / "data", sources, fs::copy_options::recursive);
    for (const SourceEdit& e : edits) {
        const fs::path file = sources / e.file;
        std::string text = ReadTextFile(file.string());
        const size_t at = text.find(e.from);
        ASSERT_NE(at, std::string::npos) << e.file << " holds \"" << e.from << "\"";
        ASSERT_EQ(text.find(e.from, at + 1), std::string::npos) << "once";
        text.replace(at, e.from.size(), e.to);
        std::ofstream(file, std::ios::binary) << text;
    }
    const fs::path built = fs::path(SK_BINARY_DIR) / "data" / "_lvl_pc";
    const fs::path levels = fs::path(folder) / "data" / "_lvl_pc";
    fs::create_directories(levels);
    for (const auto& entry : fs::recursive_directory_iterator(built)) {
        const fs::path target = levels / fs::relative(entry.path(), built);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else if (std::find(rebuilt.begin(), rebuilt.end(), fs::relative(entry.path(), built).replace_extension().string()) ==
                       rebuilt.end() &&
                   entry.path().filename() != "vidmode.ini") {
            std::error_code linked;   // links may not lead outside the game's folder
            fs::create_hard_link(entry.path(), target, linked);
            if (linked) fs::copy_file(entry.path(), target);
        }
    }
    for (const std::string& level : rebuilt) {
        const std::string log = folder + "/lvlbuild.log";
        const std::string command = "'" + std::string(SK_BINARY_DIR) + "/tools/lvlbuild' --root '" +
                                    sources.string() + "' -o '" + (levels / (level + ".lvl")).string() + "' '" +
                                    (sources / "_lvl_pc" / (level + ".lvl.txt")).string() + "' > '" + log + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadTextFile(log);
    }
}

inline void CopyLevelsWithSourceEdits(const std::string& folder, const std::vector<SourceEdit>& edits,
                                      const std::string& level = "tst1") {
    CopyLevelsWithSourceEdits(folder, edits, std::vector<std::string>{level});
}

