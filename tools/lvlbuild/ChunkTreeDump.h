// Prints a level file (or any chunk container) as a chunk-tree description
// that the level builder turns back into the same bytes.
//
//   std::string text;
//   if (ChunkTreeDump::Dump(bytes.data(), bytes.size(), text)) std::fputs(text.c_str(), stdout);
//
// A chunk whose data is exactly a run of aligned child chunks (zero padding
// between them) is printed as a container; "lvl_" children as sections by
// hash. Other data is printed as "str" (printable text with one terminator),
// "text" (printable text without one) or "bytes". Models, skeletons,
// textures, animation and sample banks and terrains get a comment line
// that sums them up (ChunkSummary.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ChunkTreeDump {
public:
    // False when the bytes are not one whole root chunk.
    static bool Dump(const uint8_t* data, size_t size, std::string& out);
};
