// A chunk read from a FileStream without loading it.
//
//   FileChunk root;
//   if (!root.Open(stream, path)) return false;     // header at the (aligned) stream position
//   FileChunk child;
//   while (root.NextChild(child)) {                  // stream is at child's data start
//       if (child.Tag() == ChunkTag("NAME")) child.ReadString(name, sizeof name);
//   }
//
// Chunk layout: u32 tag, u32 size, size data bytes; a chunk starts on a
// 4-byte boundary of the stream. Every header is checked against the area it
// lies in (the stream for a root, the parent's data for a child): a chunk that
// does not fit is refused with a warning naming the context (file) and
// offset, and its parent's walk ends there. The bounded payload reads (ReadU8
// ... ReadBytes) stop at the data end: past it they yield zeros, set Overrun()
// and warn once. Positions are absolute stream positions.
#pragma once

#include <cstdint>

class FileStream;

class FileChunk {
public:
    FileChunk() = default;

    // Aligns the stream position up to 4, reads the header there and checks
    // the chunk against the stream's size. `context` names the data in
    // warnings (may be null) and must outlive the chunk and its children.
    bool Open(FileStream& stream, const char* context = nullptr);
    // The alignment and header read of Open on the chunk's own stream, checked
    // against the area the chunk was last opened in.
    bool ReadHeader();

    bool IsValid() const { return valid_; }
    uint32_t Tag() const { return tag_; }
    uint32_t Size() const { return size_; }
    uint32_t DataStart() const { return dataEnd_ - size_; }
    uint32_t DataEnd() const { return dataEnd_; }
    uint32_t NextChildPosition() const { return nextChild_; }
    FileStream* Stream() const { return stream_; }
    const char* Context() const { return context_; }
    bool Overrun() const { return overrun_; }

    // True while the aligned next-child position is below the data end.
    bool HasMoreChildren() const;
    // Seeks to the next child, opens it into `out` and moves past it; the
    // stream is then at the child's data start. False when there is no child
    // or it is malformed (a malformed child ends the walk).
    bool NextChild(FileChunk& out);
    // NextChild for a reader's walk: false at the end, and then `malformed`
    // tells whether the walk stopped on a child that does not fit.
    //   bool malformed = false;
    //   while (chunk.NextChild(child, malformed)) { ... }
    bool NextChild(FileChunk& out, bool& malformed);
    // Tag of the next child; the stream position is kept. 0 when there is none.
    uint32_t PeekChildTag();

    // Copies tag and size into the first two words of `out` and the data
    // (from the current position, normally the data start) behind them.
    // False when size + 8 exceeds `capacity` bytes or the data runs past the end.
    bool ReadData(void* out, uint32_t capacity);

    // Reads a zero-terminated text from the current position; null when it
    // needs more than `length` bytes (terminator included) or is not
    // terminated before the data end (the stream is then past the bytes read).
    const char* ReadString(char* buffer, uint32_t length);

    // Bounded payload reads at the current stream position.
    uint32_t Remaining() const;
    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    float ReadFloat();
    bool ReadBytes(void* out, uint32_t n);
    bool Skip(uint32_t n);
    // Seeks to the data start plus `offset` (clamped to the data end).
    void SeekData(uint32_t offset);

private:
    bool OpenAt(FileStream& stream, uint32_t position, uint32_t limit);
    bool Take(uint32_t n);

    uint32_t tag_ = 0;
    uint32_t size_ = 0;
    uint32_t dataEnd_ = 0;
    uint32_t nextChild_ = 0;
    FileStream* stream_ = nullptr;
    uint32_t limit_ = 0;               // end of the area the chunk was opened in
    const char* context_ = nullptr;
    bool valid_ = false;
    bool overrun_ = false;
};

// The report of a level chunk that no reader takes yet: one VERBOSE debug
// line "<tag> chunk of N bytes not read (no reader yet)".
//   bool LoadSkyChunk(FileChunk& chunk) { ReportChunkNotRead(chunk.Tag(), chunk.Size()); return false; }
void ReportChunkNotRead(uint32_t tag, uint32_t size);
