/*
 * Decodes the block field of a session state, writes its blocks into a download file and encodes
 * the progress as an acknowledgement. ReadFileBlocks stages a whole field before Take stores its
 * blocks, so a malformed field leaves the progress unchanged. Take moves the window that
 * WriteFileAck reports, and a block that could not be stored stays unacknowledged. The done flag
 * leads to Finish, which renames the download; after that, or after Decline, blocks are still
 * parsed but ignored until Init.
 */
#include "Source/net/NetFileReceiver.h"

#include <cstdio>
#include <cstring>

#include "Source/net/BitStream.h"
#include "Source/net/LobbyMessages.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetFileSender.h"
#include "base/KtlString.h"
#include "base/Log.h"
#include "platform/win32/Win32Files.h"

namespace {

constexpr const char* kDownloadName = "sendfile.dat";
constexpr uint32_t kMaxBlocks = (64u << 20) / kFileBlockBytes;

// The received name as a plain file name: its directory part and control characters dropped.
void PlainName(const char* in, char* out, size_t capacity) {
    const char* start = in;
    // Ends just past the last separator: "C:\maps\a.dat" gives "a.dat", while "maps/" gives an
    // empty name, which Finish discards.
    for (const char* p = in; *p != 0; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') start = p + 1;
    StringCopy(out, start, capacity);
    StripControlCharacters(out);
}

}  // namespace

FileReceiver::~FileReceiver() { Close(); }

namespace {
bool s_accepted = false;
}  // namespace

void SetFileTransfersAccepted(bool on) { s_accepted = on; }
bool GetFileTransfersAccepted() { return s_accepted; }

void FileReceiver::Decline() {
    Close();
    finished_ = true;
}

void FileReceiver::Init() {
    Close();
    name_[0] = 0;
    finished_ = false;
    receiving_ = false;
    base_ = 0;
    window_ = 0;
}

void FileReceiver::Close() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
}

void FileReceiver::Abort() {
    // Without an open handle nothing is deleted. The handle is closed first because the file was
    // opened without sharing.
    const bool open = file_ != INVALID_HANDLE_VALUE;
    Close();
    if (open) DeleteFileA(kDownloadName);
}

void FileReceiver::Finish() {
    if (!finished_ && receiving_) {
        const bool open = file_ != INVALID_HANDLE_VALUE;
        Close();
        char plain[32];
        PlainName(name_, plain, sizeof plain);
        // A download without its name block (or with an empty name) has nowhere to go.
        if (open && plain[0] != 0 && std::strcmp(plain, ".") != 0 && std::strcmp(plain, "..") != 0) {
            char target[40];
            std::snprintf(target, sizeof target, "dl_%s", plain);
            // MoveFileA fails when the target exists, so an earlier file of that name is removed
            // first.
            DeleteFileA(target);
            if (MoveFileA(kDownloadName, target) != 0)
                SK_LOG(LOG_INFORM, "join: received %s", target);
            else
                DeleteFileA(kDownloadName);
        } else if (open) {
            DeleteFileA(kDownloadName);
        }
    }
    finished_ = true;
}

void FileReceiver::Take(uint32_t block, const uint8_t* data) {
    // The test against base_ comes first because the unsigned subtraction would wrap for an older
    // block. The kMaxBlocks limit keeps the byte offset below 64 MB, within a LONG.
    if (block < base_ || block - base_ >= static_cast<uint32_t>(kFileWindowBlocks) || block >= kMaxBlocks) return;
    const uint32_t bit = 1u << (block - base_);
    if ((window_ & bit) == 0) {
        // Not acknowledged unless written: the host sends it again.
        if (file_ == INVALID_HANDLE_VALUE) return;
        DWORD written = 0;
        if (SetFilePointer(file_, static_cast<LONG>(block * kFileBlockBytes), nullptr, FILE_BEGIN) ==
                INVALID_SET_FILE_POINTER ||
            WriteFile(file_, data, kFileBlockBytes, &written, nullptr) == 0 || written != kFileBlockBytes)
            return;
    }
    window_ |= bit;
    // Slides past the unbroken run of received blocks, leaving bit 0 clear. With base_ 5 and
    // window_ binary 110, block 5 makes it 111, so base_ becomes 8 and window_ 0.
    while (window_ & 1u) {
        window_ >>= 1;
        ++base_;
    }
}

bool ReadFileBlocks(BitStream& s, FileReceiver* receiver, bool* done, int* blocks) {
    if (blocks != nullptr) *blocks = 0;
    const bool nothing = s.ReadBool();
    if (done != nullptr) *done = nothing;
    if (nothing) {
        if (receiver != nullptr) receiver->Finish();
        return true;
    }
    const uint32_t base = s.ReadBits(24);
    uint32_t numbers[kFileBlocksPerState];
    char name[32] = {};
    bool named = false;
    static uint8_t s_scratch[kFileBlockBytes];
    if (receiver != nullptr) receiver->staged_.resize(static_cast<size_t>(kFileBlocksPerState) * kFileBlockBytes);
    int n = 0;
    for (;; ++n) {
        // Positions count from 1 because 0 ends the list: base 40 and position 3 mean block 42.
        const uint32_t position = s.ReadBits(8);
        if (position == 0) break;
        if (n >= kFileBlocksPerState || position > static_cast<uint32_t>(kFileWindowBlocks) || s.AtEnd()) return false;
        numbers[n] = base + position - 1;
        // Block 0 carries the name ahead of its data, so it must be read even without a receiver
        // to keep the stream aligned.
        if (numbers[n] == 0) {
            ReadNetString(s, name, sizeof name);
            named = true;
        }
        uint8_t* into = receiver != nullptr ? receiver->staged_.data() + static_cast<size_t>(n) * kFileBlockBytes
                                            : s_scratch;
        if (s.ReadBytes(into, kFileBlockBytes) != kFileBlockBytes) return false;
    }
    if (blocks != nullptr) *blocks = n;
    if (receiver == nullptr) return true;
    FileReceiver& r = *receiver;
    r.receiving_ = true;
    // Opened on the first state with blocks to send, emptying any leftover download. A failed open
    // is retried on the next such state.
    if (r.file_ == INVALID_HANDLE_VALUE && !r.finished_)
        r.file_ = CreateFileA(kDownloadName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BENEATH_WORKING_FOLDER, nullptr);
    if (named) StringCopy(r.name_, name, sizeof r.name_);
    for (int i = 0; i < n && !r.finished_; ++i)
        r.Take(numbers[i], r.staged_.data() + static_cast<size_t>(i) * kFileBlockBytes);
    return true;
}

void WriteFileAckField(BitStream& s, bool finished, uint32_t base, uint32_t window) {
    s.WriteBool(finished);
    // A finished acknowledgement ends after its flag, so a reader must test that before expecting
    // the base and window.
    if (finished) return;
    s.WriteBits(base & 0xFFFFFFu, 24);
    s.WriteBits(window, 32);
}

void WriteFileAck(BitStream& s, const FileReceiver* receiver) {
    if (receiver == nullptr) {
        WriteFileAckField(s, true, 0, 0);
        return;
    }
    WriteFileAckField(s, receiver->IsFinished(), receiver->GetBase(), receiver->GetWindow());
}
