// Builds a level of one world source (and optional description lines before
// it, such as class files) with the level builder and reads it as a level
// load would.
//
//   std::vector<uint8_t> bytes;   // kept while the level's data is in use
//   BuildAndReadWorld(dir, "name w\nregion tst_pit box 0 0 0 3 3 3\n", "", bytes);
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/core/LevelLoader.h"
#include "base/FileStream.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

inline void BuildAndReadWorld(TempFolder& dir, const std::string& world, const std::string& description,
                              std::vector<uint8_t>& bytes) {
    dir.Write("w/w.wld", world);
    LevelBuilder builder(dir.Path());
    ASSERT_TRUE(builder.BuildText(description + "world \"w/w.wld\"\n", "test.lvl.txt")) << builder.Log().Text();
    bytes = builder.Output().Bytes();
    FileStream s;
    s.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(ReadLevelStream(s));
}
