// Walks a chunk tree with both readers and describes what they saw, so tests
// can check that memory and stream readers agree.
//
//   std::string seen = WalkMemory(bytes, {ChunkTag("ucfb"), ChunkTag("lvl_")});
//   // "ucfb{lvl_{NAME[5]} INFO[12]}"; "!" marks a chunk refused by the reader
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/KtlMemChunk.h"

namespace chunkwalk {

inline bool IsContainer(uint32_t tag, const std::vector<uint32_t>& containers) {
    for (uint32_t c : containers)
        if (c == tag) return true;
    return false;
}

// The template lets the memory and stream readers share this walk, so a difference in the text
// comes from the reader. Chunk must be default constructible and offer Tag, Size, HasMoreChildren
// and NextChild.
template <class Chunk>
void Describe(Chunk& chunk, const std::vector<uint32_t>& containers, std::string& out, int depth) {
    char t[5];
    out += ChunkTagText(chunk.Tag(), t);
    // Depth counts from 0 at the root, so a listed container at depth 17 is printed as a leaf with
    // its size, which bounds the recursion on deeply nested input.
    if (!IsContainer(chunk.Tag(), containers) || depth > 16) {
        out += "[" + std::to_string(chunk.Size()) + "]";
        return;
    }
    out += "{";
    bool first = true;
    Chunk child;
    while (chunk.HasMoreChildren()) {
        if (!first) out += " ";
        first = false;
        // The walk of this parent ends at the first refused child, yet the brace is still closed:
        // a bad first child gives "ucfb{!}".
        if (!chunk.NextChild(child)) {
            out += "!";
            break;
        }
        Describe(child, containers, out, depth + 1);
    }
    out += "}";
}

}  // namespace chunkwalk

inline std::string WalkMemory(const std::vector<uint8_t>& bytes, std::initializer_list<uint32_t> containers,
                              const char* context = "test.lvl") {
    KtlMemChunk root(bytes.data(), bytes.size(), context);
    if (!root.IsValid()) return "!";
    std::string out;
    chunkwalk::Describe(root, std::vector<uint32_t>(containers), out, 0);
    return out;
}

// The bytes arrive by value, so the stream works on a private copy that lives until the walk is
// over.
inline std::string WalkStream(std::vector<uint8_t> bytes, std::initializer_list<uint32_t> containers,
                              const char* context = "test.lvl") {
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    if (!root.Open(stream, context)) return "!";
    std::string out;
    chunkwalk::Describe(root, std::vector<uint32_t>(containers), out, 0);
    return out;
}
