// The host's side of the lobby's file transfer to one joined player: the
// session state carries up to eight 2,048-byte blocks of the current file of
// a list, from a 32-block window the joiner acknowledges in its joiner info.
// With no list (the usual case) every session state carries the single
// "nothing to send" bit.
//
//   FileSender s; s.Init(1, names);            // a copy of the list
//   WriteFileBlocks(stream, &s);               // in each session state
//   AcknowledgeFileBlocks(&s, false, base, window);   // from a joiner info
//
// A file that cannot be read (or is empty) is passed over. A list's second
// file cannot reach a joiner (its base is past the new file's first blocks),
// so a host sends one. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BitStream;

constexpr int kFileBlockBytes = 2048;
constexpr int kFileWindowBlocks = 32;
constexpr int kFileBlocksPerState = 8;

class FileSender {
public:
    FileSender() = default;
    FileSender(const FileSender&) = delete;
    FileSender& operator=(const FileSender&) = delete;

    // Copies the list (paths of the files to send); no files: the sender is empty.
    void Init(int fileCount, const char* const* fileNames);
    // Back to empty: the list and the current file released.
    void Release();

    bool IsEmpty() const { return names_.empty(); }
    int GetFileIndex() const { return fileIndex_; }
    int GetBase() const { return base_; }
    uint32_t GetWindow() const { return window_; }
    int GetBlockCount() const { return blockCount_; }
    int GetCursor() const { return cursor_; }

private:
    friend void WriteFileBlocks(BitStream& s, FileSender* sender);
    friend void AcknowledgeFileBlocks(FileSender* sender, bool finished, uint32_t base, uint32_t window);

    // Loads the current file, passing over those that cannot be read; false at the list's end.
    bool LoadCurrent();
    void NextFile();
    void Shift();

    std::vector<std::string> names_;
    int fileIndex_ = 0;
    bool loaded_ = false;
    int base_ = 0;
    uint32_t window_ = 0;
    std::vector<uint8_t> data_;
    int blockCount_ = 0;
    int cursor_ = 0;
};

// The block field of a session state; a null or empty sender writes "nothing to send".
void WriteFileBlocks(BitStream& s, FileSender* sender);
// A joiner's acknowledgement (its receiver's base and window bits): blocks
// below the received base and each set bit's block are acknowledged. A base
// past the file's end counts as its end; bits past it mark nothing.
void AcknowledgeFileBlocks(FileSender* sender, bool finished, uint32_t base, uint32_t window);
// The acknowledgement field of a joiner info read into the sender (null: read and dropped).
void ReadFileAck(BitStream& s, FileSender* sender);
