// A walk over the children of a class-definition chunk.
//
//   ChunkCursor cursor(classChunk);          // takes the first child; Extra() = its first u32
//   while (cursor.HasMore()) {
//       if (cursor.PeekTag() == ChunkTag("SCOP")) {
//           ChunkCursor scope;
//           cursor.EnterScope(scope);         // scope reads the "SCOP" chunk's children
//           ...
//           continue;
//       }
//       PropertyRecord rec;
//       if (cursor.ReadProperty(rec)) Dispatch(rec.nameHash, rec);
//   }
//
// The cursor keeps a copy of the chunk it walks, the parent (the chunk whose
// children are read next; either a caller's chunk or the cursor's own copy)
// and the current child. Nested cursors copy state instead of allocating; all
// of them share the parent's stream and seek before every read.
#pragma once

#include <cstdint>

#include "base/FileChunk.h"
#include "base/PropertyRecord.h"

class ChunkCursor {
public:
    ChunkCursor() = default;
    // Copies `chunk`, takes it as the parent (advancing it), opens its first
    // child as the current child and reads that child's first u32 as Extra().
    explicit ChunkCursor(FileChunk& chunk);
    // A cursor over `chunk` itself (own copy, parent and current are `chunk`).
    ChunkCursor(uint32_t extra, FileChunk& chunk);

    ChunkCursor(const ChunkCursor& other);
    ChunkCursor& operator=(const ChunkCursor& other);

    // Own chunk := other's parent; current and extra copied; parent := other's
    // parent when keepParent is set, else the cursor's own chunk.
    void Assign(const ChunkCursor& other, bool keepParent);

    // Opens the parent's next child and reads it as a property record. Null
    // when there is no child or the record is malformed (it is then skipped).
    PropertyRecord* ReadProperty(PropertyRecord& out);
    // Opens the parent's next child (a "SCOP" chunk) and makes `out` a cursor
    // over its children. False (and `out` empty) when there is no child.
    bool EnterScope(ChunkCursor& out);
    // Opens the parent's next child without reading its data.
    bool SkipChild();

    bool HasMore() const { return parent_ != nullptr && parent_->HasMoreChildren(); }
    uint32_t PeekTag() { return parent_ != nullptr ? parent_->PeekChildTag() : 0; }

    FileChunk& Chunk() { return own_; }
    FileChunk* Parent() { return parent_; }
    FileChunk& Current() { return current_; }
    uint32_t Extra() const { return extra_; }

private:
    FileChunk own_;
    FileChunk* parent_ = nullptr;
    FileChunk current_;
    uint32_t extra_ = 0;
};
