// Data-file stream: a synchronous file, an asynchronous reader served by the
// sound library's file thread, or a block of memory. The files come from the
// services the game installs (base/StreamFile.h); without them no file opens.
//
//   FileStream s;
//   if (s.Open("data\\_lvl_pc\\core.lvl", true, false, true)) {   // async, sequential
//       uint32_t tag = s.ReadU32();                               // little-endian
//       s.Seek(16, 0);                                            // 16 bytes on
//       s.Close();
//   }
//   FileStream m; m.OpenMemory(block, size);                      // memory stream
//
// Asynchronous reads wait in WaitForAsyncFile, which runs the hook installed
// with SetAsyncWaitHook (the message pump) until the file thread completes
// the request; StartSoundFileThread must have been called before. Seek
// origins: 0 from the current position, 1 from the start, 2 back from the end
// (size - offset); any other origin does nothing. File objects are allocated
// with the file heap selected (SelectFileHeap): the debug heap when the query
// the game installs (SetFileHeapDebugQuery) says so, else "Temp", else
// "Runtime".
#pragma once

#include <atomic>
#include <cstdint>

#include "base/StreamFile.h"

class FileStream {
public:
    FileStream();
    ~FileStream();   // closes a file still open; memory is never owned
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Opens a file for reading. Yields the open flag; on failure the stream
    // stays closed and nothing is logged. `beneathWorkingFolder`: the path
    // must not lead outside the working folder, symlinks included.
    bool Open(const char* path, bool asynchronous, bool alternateMode, bool sequential,
              bool beneathWorkingFolder = false);
    // Creates (or truncates) a file for writing.
    bool Create(const char* path);
    // Creates a file that does not exist yet (false when it does), for reading and writing.
    bool CreateNew(const char* path);
    // Makes this a memory stream over `size` bytes at `base` (position 0).
    // The memory stays the caller's.
    void OpenMemory(void* base, uint32_t size);
    void Close();
    void CloseIfOpen();

    bool IsOpen() const { return open_.load(std::memory_order_acquire) != 0; }
    bool IsAsynchronous() const { return async_; }
    bool IsMemory() const { return memory_; }

    uint32_t GetSize() const;
    // Bytes actually read (a memory stream copies what is left).
    uint32_t Read(void* buffer, uint32_t n);
    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    float ReadFloat();
    uint32_t Write(const void* data, uint32_t n);
    uint32_t WriteString(const char* text);   // without the terminator
    void Seek(int32_t offset, int origin);
    uint32_t Tell() const;

private:
    static void AsyncCompletion(void* context, bool success);
    bool CreateWith(const char* path, uint8_t mode);

    StreamFile* file_ = nullptr;           // synchronous file or asynchronous reader
    uint8_t* memory_base_ = nullptr;
    uint32_t size_ = 0;                    // memory stream
    uint32_t position_ = 0;                // memory stream
    std::atomic<uint8_t> open_{0};         // the asynchronous open's result target
    std::atomic<uint8_t> read_result_{0};  // the asynchronous reads' result target
    bool async_ = false;
    bool memory_ = false;
};

// Installs the function run while waiting for an asynchronous file (null: none).
void SetAsyncWaitHook(void (*hook)());
// Waits until the pending asynchronous operation has completed.
void WaitForAsyncFile();
// The completion flag of the pending asynchronous operation (for the wait).
void SetAsyncFileComplete(bool complete);
bool IsAsyncFileComplete();

// enter: makes the file heap current and remembers the previous one; leave
// restores it.
void SelectFileHeap(bool enter);
// Installs the game's answer to "do file objects go to the debug heap?"
// (null: never).
void SetFileHeapDebugQuery(bool (*useDebugHeap)());
// Platform result of deleting the file.
bool DeleteDataFile(const char* path);
bool FileExists(const char* path);

// Storage queries of the save machinery.
int StorageGetStatus();                    // 0: present and formatted
uint32_t StorageGetFreeBytes();            // 0xFFFFFFFF when above 32 bits
uint32_t StorageGetSizeFor(uint32_t bytes);
int StorageGetFreeSlots();
bool StorageTestMark();
