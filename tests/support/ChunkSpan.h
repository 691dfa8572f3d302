// A chunk inside a level file's bytes, for tests that read what a writer
// made field by field: its tag, payload and children.
//
//   const ChunkSpan root = ChunkSpan::Root(builder.Output().Bytes());
//   const ChunkSpan info = root.One("modl").One("INFO");
//   uint32_t segments = info.U32(8);
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/ChunkTag.h"

struct ChunkSpan {
    uint32_t tag = 0;
    const uint8_t* data = nullptr;
    uint32_t size = 0;

    // The payload of a whole file (its root chunk's children).
    static ChunkSpan Root(const std::vector<uint8_t>& bytes) {
        return bytes.size() < 8 ? ChunkSpan() : ChunkSpan{0, bytes.data() + 8, static_cast<uint32_t>(bytes.size() - 8)};
    }

    template <typename T>
    T At(size_t at) const {
        T v{};
        std::memcpy(&v, data + at, sizeof v);
        return v;
    }
    uint32_t U32(size_t at) const { return At<uint32_t>(at); }
    float F32(size_t at) const { return At<float>(at); }

    std::vector<ChunkSpan> Children() const {
        std::vector<ChunkSpan> out;
        size_t at = 0;
        while (at + 8 <= size) {
            ChunkSpan c{At<uint32_t>(at), data + at + 8, At<uint32_t>(at + 4)};
            if (c.size > size - at - 8) break;
            out.push_back(c);
            at = (at + 8 + c.size + 3) & ~size_t{3};
        }
        return out;
    }
    std::vector<ChunkSpan> All(uint32_t wanted) const {
        std::vector<ChunkSpan> out;
        for (const ChunkSpan& c : Children())
            if (c.tag == wanted) out.push_back(c);
        return out;
    }
    std::vector<ChunkSpan> All(const char (&t)[5]) const { return All(ChunkTag(t)); }
    ChunkSpan One(uint32_t wanted) const {
        const std::vector<ChunkSpan> all = All(wanted);
        return all.empty() ? ChunkSpan() : all[0];
    }
    ChunkSpan One(const char (&t)[5]) const { return One(ChunkTag(t)); }
    // The NUL-terminated texts of the payload from `at`.
    std::vector<std::string> Texts(size_t at = 0) const {
        std::vector<std::string> out;
        while (at < size) {
            const char* s = reinterpret_cast<const char*>(data + at);
            const size_t n = strnlen(s, size - at);
            out.emplace_back(s, n);
            at += n + 1;
        }
        return out;
    }
};
