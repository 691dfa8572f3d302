// A chunk held in memory: walks a chunk's children and reads its payload.
//
//   KtlMemChunk root(block, blockSize, "anims.lvl");   // header at the (aligned) block start
//   KtlMemChunk child;
//   while (root.NextChild(child)) {
//       if (child.Tag() == ChunkTag("NAME")) child.ReadString(name, sizeof name);
//   }
//
// Chunk layout: u32 tag, u32 size, size data bytes; children begin on 4-byte
// boundaries (absolute addresses) inside the parent's data. Every header is
// checked against the enclosing area (the block for a root, the parent's data
// for a child): a chunk that does not fit is refused with a warning naming the
// context and offset, and its parent's walk ends there. Payload reads stop at
// the chunk's data end: a read past it yields zeros, sets Overrun() and warns
// once per chunk.
#pragma once

#include <cstddef>
#include <cstdint>

class KtlMemChunk {
public:
    KtlMemChunk() = default;
    // A root chunk at `address` (aligned up to 4) within a block of `length` bytes.
    // `context` (a file name, may be null) must outlive the chunk and its children.
    KtlMemChunk(const void* address, size_t length, const char* context = nullptr);
    virtual ~KtlMemChunk();

    KtlMemChunk(const KtlMemChunk&) = default;
    KtlMemChunk& operator=(const KtlMemChunk&) = default;

    bool IsValid() const { return valid_; }
    uint32_t Tag() const { return tag_; }
    uint32_t Size() const { return size_; }
    const uint8_t* Data() const { return data_; }
    const uint8_t* DataEnd() const { return dataEnd_; }
    const uint8_t* Cursor() const { return cursor_; }
    uint32_t Remaining() const { return static_cast<uint32_t>(dataEnd_ - cursor_); }
    bool Overrun() const { return overrun_; }
    const char* Context() const { return context_; }
    // Offset of the chunk's header from the root block start.
    size_t Offset() const;

    // True while the aligned next-child address is below the data end.
    bool HasMoreChildren() const;
    // Opens the next child into `out` (the cursor moves to the child's header).
    // False (and `out` invalid) when there is none or the child is malformed;
    // a malformed child ends the walk.
    bool NextChild(KtlMemChunk& out);
    // Tag of the next child without moving; 0 when there is no complete header.
    uint32_t PeekChildTag() const;

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    float ReadFloat();
    // Copies n bytes from the cursor; false (nothing copied, cursor at the end) when fewer remain.
    bool ReadBytes(void* out, uint32_t n);
    // Moves the cursor by n bytes; false (cursor at the end) when fewer remain.
    bool Skip(uint32_t n);
    // Reads a zero-terminated text; null when it needs more than `length` bytes
    // (terminator included) or has no terminator before the data end. The cursor
    // is then past the bytes read.
    const char* ReadString(char* buffer, uint32_t length);

private:
    bool ReadHeader(const uint8_t* at, const uint8_t* limit);
    bool Take(uint32_t n);

    uint32_t tag_ = 0;
    uint32_t size_ = 0;
    const uint8_t* nextChild_ = nullptr;
    const uint8_t* dataEnd_ = nullptr;
    const uint8_t* cursor_ = nullptr;
    const uint8_t* data_ = nullptr;
    const uint8_t* origin_ = nullptr;   // start of the root block, for offsets in messages
    const char* context_ = nullptr;
    bool valid_ = false;
    bool overrun_ = false;
};
