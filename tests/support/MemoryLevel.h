// Reads level-file bytes held in memory through the game's level reader.
//
//   std::vector<uint8_t> bytes = writer.Bytes();   // kept while the level's data may point into it
//   ASSERT_TRUE(ReadMemoryLevel(bytes));
#pragma once

#include <cstdint>
#include <vector>

#include "Source/core/LevelLoader.h"
#include "base/FileStream.h"

inline bool ReadMemoryLevel(std::vector<uint8_t>& bytes) {
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return ReadLevelStream(stream);
}
