// The files under a FileStream: a synchronous file and an asynchronous reader
// that a file thread serves. The file layer does no file I/O of its own; the
// library that owns the file thread implements these (sound/SoundStreamFiles.h)
// and the game installs them at start-up. Until then no file opens.
//
//   SetStreamFileServices(&SoundStreamFileServices());   // process start
//   StreamFileSync* f = NewStreamFileSync();              // null: none installed, or no memory
//   if (f && f->Open(path, kStreamFileRead, 0, 2048, 4)) ... f->Read(buffer, n) ...
//   delete f;                                             // allocated in the current heap
//
// Any thread may open files; one file is used by one thread at a time.
#pragma once

#include <cstdint>

// Open modes (bit flags).
enum : uint8_t {
    kStreamFileRead = 0x01,
    kStreamFileWrite = 0x02,
    kStreamFileCreate = 0x04,
    kStreamFileDirect = 0x08,   // no alignment rules: transfers go straight to the raw file
    kStreamFileBeneath = 0x10,  // a relative path opens only beneath the working folder
    kStreamFileExclusive = 0x20,  // with kStreamFileCreate: fails when the file exists
};

class StreamFile {
public:
    virtual ~StreamFile() = default;
    virtual void Close() = 0;
    virtual uint32_t GetSize() = 0;
};

class StreamFileSync : public StreamFile {
public:
    virtual bool Open(const char* path, uint8_t mode, uint32_t bufferSize, uint32_t blockSize,
                      uint32_t alignment) = 0;
    virtual uint32_t Read(void* destination, uint32_t count) = 0;
    virtual uint32_t Write(const void* source, uint32_t count) = 0;
    virtual void SeekTo(uint32_t position) = 0;
    virtual uint32_t Tell() const = 0;
};

// Requests complete on the file thread, which then calls the completion.
class StreamFileAsync : public StreamFile {
public:
    using Completion = void (*)(void* context, bool success);
    virtual void SetReadAhead(uint32_t blockBytes, uint32_t blocks) = 0;
    virtual bool OpenAsync(const char* path, uint8_t mode, uint32_t bufferSize, uint32_t blockSize,
                           uint32_t alignment) = 0;
    virtual void SetCompletion(Completion completion, void* context) = 0;
    virtual void ReadAsync(void* destination, uint32_t count) = 0;
    virtual uint32_t GetPosition() const = 0;
    virtual void SetPosition(uint32_t position) = 0;
};

struct StreamFileServices {
    StreamFileSync* (*newSync)() = nullptr;
    StreamFileAsync* (*newAsync)(StreamFileAsync::Completion completion, void* context) = nullptr;
};

// Null uninstalls (no file opens). The services must outlive every stream.
void SetStreamFileServices(const StreamFileServices* services);
// New files from the installed services; null when none are installed or
// the allocation fails.
StreamFileSync* NewStreamFileSync();
StreamFileAsync* NewStreamFileAsync(StreamFileAsync::Completion completion, void* context);
