// Fuzz target: the chunk readers (memory walker, stream walker, class cursor)
// over arbitrary bytes. Every chunk is tried as a container and as a leaf.
#include <cstddef>
#include <cstdint>

#include "base/ChunkCursor.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/KtlMemChunk.h"
#include "base/PropertyRecord.h"

namespace {

constexpr int kMaxDepth = 6;

// One budget is shared by reference through a whole recursion, because trying every chunk as a
// container at each level could multiply the work. Spend succeeds 4096 times, then fails for all
// nested walks, which unwinds them.
struct Budget {
    int chunks = 4096;
    bool Spend() { return --chunks >= 0; }
};

// Uses up the chunk's read position: the loop ends only once a read overruns, so the caller passes
// a copy.
void ReadLeaf(KtlMemChunk& c) {
    char text[16];
    c.ReadString(text, sizeof text);
    c.ReadFloat();
    while (!c.Overrun()) c.ReadU32();
}

void WalkMemory(KtlMemChunk& chunk, int depth, Budget& budget) {
    KtlMemChunk child;
    while (chunk.HasMoreChildren() && budget.Spend()) {
        chunk.PeekChildTag();
        if (!chunk.NextChild(child)) break;
        KtlMemChunk leaf(child);
        ReadLeaf(leaf);
        if (depth < kMaxDepth) WalkMemory(child, depth + 1, budget);
    }
}

void ReadProperties(ChunkCursor& cursor, int depth, Budget& budget) {
    PropertyRecord rec;
    while (cursor.HasMore() && budget.Spend()) {
        const uint32_t tag = cursor.PeekTag();
        // An odd tag opens a scope; at the depth limit it is read as a plain property instead.
        if ((tag & 1u) != 0 && depth < kMaxDepth) {
            ChunkCursor scope;
            if (!cursor.EnterScope(scope)) break;
            ReadProperties(scope, depth + 1, budget);
            continue;
        }
        if (cursor.ReadProperty(rec) != nullptr) {
            // The index runs one past the last value: a record with 2 values is asked for 0, 1 and
            // 2.
            for (uint32_t i = 0; i <= rec.valueCount; ++i) {
                if (const char* t = rec.GetText(i))
                    while (*t != 0) ++t;
                rec.GetFloat(i);
            }
        }
    }
}

void WalkStream(FileChunk& chunk, int depth, Budget& budget) {
    FileChunk child;
    while (chunk.HasMoreChildren() && budget.Spend()) {
        chunk.PeekChildTag();
        if (!chunk.NextChild(child)) break;
        char text[16];
        child.ReadString(text, sizeof text);
        child.ReadU32();
        if (depth < kMaxDepth) {
            // Copied after the two reads but before the walk, so the property pass starts from the
            // same state as the walk.
            FileChunk again = child;
            WalkStream(child, depth + 1, budget);
            ChunkCursor cursor(again);
            ReadProperties(cursor, depth + 1, budget);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Keeps the cast to uint32_t below from cutting off the size.
    if (size > 0xFFFFFFF0u) return 0;
    {
        Budget budget;
        KtlMemChunk root(data, size, "fuzz");
        if (root.IsValid()) WalkMemory(root, 0, budget);
    }
    {
        Budget budget;
        FileStream stream;
        stream.OpenMemory(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
        FileChunk root;
        if (root.Open(stream, "fuzz")) {
            FileChunk again = root;
            WalkStream(root, 0, budget);
            ChunkCursor cursor(again);
            // Gets only what the stream walk left of this block's budget.
            ReadProperties(cursor, 0, budget);
        }
    }
    return 0;
}
