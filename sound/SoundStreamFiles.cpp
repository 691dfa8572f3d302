/*
 * Adapts the library's two file classes to the stream file interfaces and offers them as a table
 * of two factory functions. Calls on a SyncFile or AsyncReader go straight to the file it wraps.
 * Completions travel the other way: AsyncFile calls a static function with the reader's address,
 * and that passes the result to the completion set at that time.
 */
#include "sound/SoundStreamFiles.h"

#include <new>

#include "sound/AsyncFile.h"
#include "sound/FilePlatform.h"

namespace Snd {
namespace {

// Mode bits are handed on without translation, so a value changed in only one of the two enums
// must stop the build.
static_assert(int(kStreamFileRead) == int(FilePlatform::kRead) && int(kStreamFileWrite) == int(FilePlatform::kWrite) &&
              int(kStreamFileCreate) == int(FilePlatform::kCreate) &&
              int(kStreamFileDirect) == int(FilePlatform::kDirect) &&
              int(kStreamFileBeneath) == int(FilePlatform::kBeneath) &&
              int(kStreamFileExclusive) == int(FilePlatform::kExclusive));

class SyncFile final : public StreamFileSync {
public:
    bool Open(const char* path, uint8_t mode, uint32_t bufferSize, uint32_t blockSize,
              uint32_t alignment) override {
        return file_.Open(path, mode, bufferSize, blockSize, alignment);
    }
    void Close() override { file_.Close(); }
    uint32_t GetSize() override { return file_.GetSize(); }
    uint32_t Read(void* destination, uint32_t count) override { return file_.Read(destination, count); }
    uint32_t Write(const void* source, uint32_t count) override { return file_.Write(source, count); }
    void SeekTo(uint32_t position) override { file_.SeekTo(position); }
    uint32_t Tell() const override { return file_.Tell(); }

private:
    FilePlatform file_;
};

class AsyncReader final : public StreamFileAsync {
public:
    // The file keeps this object's address as its callback context, so a reader must stay where it
    // was constructed.
    AsyncReader(Completion completion, void* context)
        : file_(&Completed, this), completion_(completion), context_(context) {}

    void Close() override { file_.Close(); }
    uint32_t GetSize() override { return file_.GetSize(); }
    void SetReadAhead(uint32_t blockBytes, uint32_t blocks) override { file_.SetReadAhead(blockBytes, blocks); }
    bool OpenAsync(const char* path, uint8_t mode, uint32_t bufferSize, uint32_t blockSize,
                   uint32_t alignment) override {
        return file_.OpenAsync(path, mode, bufferSize, blockSize, alignment);
    }
    // Set between requests only: the file thread reads it when one completes.
    void SetCompletion(Completion completion, void* context) override {
        completion_ = completion;
        context_ = context;
    }
    void ReadAsync(void* destination, uint32_t count) override { file_.ReadAsync(destination, count); }
    uint32_t GetPosition() const override { return file_.GetPosition(); }
    void SetPosition(uint32_t position) override { file_.SetPosition(position); }

private:
    static void Completed(AsyncFile*, void* self, bool success) {
        auto* reader = static_cast<AsyncReader*>(self);
        // Without a completion the result is dropped.
        if (reader->completion_ != nullptr) reader->completion_(reader->context_, success);
    }

    AsyncFile file_;
    Completion completion_;
    void* context_;
};

// Gives null when memory runs out instead of throwing; nothing here keeps the pointer, so the
// receiver owns the object.
StreamFileSync* NewSync() { return new (std::nothrow) SyncFile; }

StreamFileAsync* NewAsync(StreamFileAsync::Completion completion, void* context) {
    return new (std::nothrow) AsyncReader(completion, context);
}

}  // namespace

const StreamFileServices& SoundStreamFileServices() {
    // Built on the first call and kept for the rest of the program, so its address can be stored.
    static const StreamFileServices services{&NewSync, &NewAsync};
    return services;
}

}  // namespace Snd
