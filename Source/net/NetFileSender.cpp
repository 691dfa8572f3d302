/*
 * Sends the files of a list to one joiner as numbered blocks, repeating blocks until they are
 * acknowledged. WriteFileBlocks drives everything: it loads a file when none is held, moves on
 * once the window's base has reached the block count, and writes open blocks from a cursor that
 * goes round the window. AcknowledgeFileBlocks only moves the base and marks window bits, so a
 * finished file is replaced at the next write, not when its last acknowledgement comes in.
 */
#include "Source/net/NetFileSender.h"

#include <cstring>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "base/Log.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Files.h"

namespace {

// Files a lobby sends are small: anything larger than 24-bit block numbers
// address (or than a sane lobby download) is passed over.
constexpr uint32_t kMaxFileBytes = 64u << 20;

// The name block 0 carries: the path's last component.
const char* PlainName(const std::string& path) {
    // Either slash ends the folder part: "maps/a.dat" cuts at 4 and gives "a.dat". A path with no
    // slash is returned whole.
    const size_t cut = path.find_last_of("/\\");
    return path.c_str() + (cut == std::string::npos ? 0 : cut + 1);
}

}  // namespace

void FileSender::Init(int fileCount, const char* const* fileNames) {
    Release();
    for (int i = 0; i < fileCount && fileNames != nullptr; ++i)
        if (fileNames[i] != nullptr && fileNames[i][0] != 0) names_.emplace_back(fileNames[i]);
}

void FileSender::Release() {
    names_.clear();
    names_.shrink_to_fit();
    fileIndex_ = 0;
    loaded_ = false;
    data_.clear();
    data_.shrink_to_fit();
    base_ = 0;
    window_ = 0;
    blockCount_ = 0;
    cursor_ = 0;
}

bool FileSender::LoadCurrent() {
    while (fileIndex_ < static_cast<int>(names_.size())) {
        const std::string& name = names_[static_cast<size_t>(fileIndex_)];
        HANDLE h = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        DWORD high = 0;
        // GetFileSize returns the low 32 bits only; without the high == 0 test a file over 4 GB
        // could pass as a small one.
        const DWORD size = h != INVALID_HANDLE_VALUE ? GetFileSize(h, &high) : 0;
        bool ok = h != INVALID_HANDLE_VALUE && high == 0 && size > 0 && size <= kMaxFileBytes;
        if (ok) {
            // Rounded up, with a zero-filled tail: 5,000 bytes make 3 blocks and a 6,144-byte
            // buffer, so the last block can be written at full length like the others.
            blockCount_ = static_cast<int>((size + kFileBlockBytes - 1) / kFileBlockBytes);
            data_.assign(static_cast<size_t>(blockCount_) * kFileBlockBytes, 0);
            DWORD read = 0;
            ok = ReadFile(h, data_.data(), size, &read, nullptr) != 0 && read == size;
        }
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        if (ok) {
            loaded_ = true;
            base_ = 0;
            window_ = 0;
            cursor_ = 0;
            return true;
        }
        SK_LOG(LOG_WARNING, "lobby: file %s cannot be sent (missing, empty or over 64 MB)", name.c_str());
        ++fileIndex_;
    }
    return false;
}

// The base, window and cursor keep the old file's values until LoadCurrent resets them; loaded_
// guards their use until then.
void FileSender::NextFile() {
    loaded_ = false;
    data_.clear();
    blockCount_ = 0;
    ++fileIndex_;
}

// Bit i of the window stands for block base_ + i. With base 10 and bits 0, 1 and 3 set, the base
// becomes 12 and bit 1 is left for block 13. The cursor counts from the base, so it drops in step
// to stay on its block.
void FileSender::Shift() {
    while (window_ & 1u) {
        window_ >>= 1;
        ++base_;
        if (cursor_ > 0) --cursor_;
    }
}

void WriteFileBlocks(BitStream& s, FileSender* sender) {
    if (sender == nullptr || sender->IsEmpty()) {
        s.WriteBool(true);
        return;
    }
    FileSender& f = *sender;
    if (f.loaded_ && f.base_ >= f.blockCount_) f.NextFile();
    if (!f.loaded_ && !f.LoadCurrent()) {
        // Emptying the sender at the list's end makes later calls leave through the first test.
        f.Release();
        s.WriteBool(true);
        return;
    }
    s.WriteBool(false);
    s.WriteBits(static_cast<uint32_t>(f.base_), 24);
    for (int n = 0; n < kFileBlocksPerState; ++n) {
        // The next position from the cursor whose block is not acknowledged.
        for (int tries = 0;; ++tries) {
            if (f.cursor_ >= kFileWindowBlocks || f.base_ + f.cursor_ >= f.blockCount_) f.cursor_ = 0;
            if ((f.window_ & (1u << f.cursor_)) == 0) break;
            // Bounds the search when every block in reach is acknowledged; the zero still closes
            // the list.
            if (tries > kFileWindowBlocks) {
                s.WriteBits(0, 8);
                return;
            }
            ++f.cursor_;
        }
        const int block = f.base_ + f.cursor_;
        // Positions go out one higher, 1 to 32, because 0 ends the list.
        s.WriteBits(static_cast<uint32_t>(f.cursor_ + 1), 8);
        if (block == 0) WriteNetString(s, PlainName(f.names_[static_cast<size_t>(f.fileIndex_)]), 32);
        s.WriteBytes(f.data_.data() + static_cast<size_t>(block) * kFileBlockBytes, kFileBlockBytes);
        if (++f.cursor_ >= kFileWindowBlocks) f.cursor_ = 0;
    }
    s.WriteBits(0, 8);
}

void AcknowledgeFileBlocks(FileSender* sender, bool finished, uint32_t base, uint32_t window) {
    if (sender == nullptr || finished || !sender->loaded_) return;
    FileSender& f = *sender;
    const int received = base > static_cast<uint32_t>(f.blockCount_) ? f.blockCount_ : static_cast<int>(base);
    // An acknowledgement older than the current base moves nothing back.
    while (f.base_ < received) {
        f.window_ >>= 1;
        ++f.base_;
        if (f.cursor_ > 0) --f.cursor_;
    }
    for (int i = 0; i < kFileWindowBlocks; ++i) {
        if ((window & (1u << i)) == 0) continue;
        // The joiner's bits count from its own base: with received 8 and base_ 10, bit 3 is block
        // 11, which is bit 1 here. Shift can move base_ inside this loop, so the offset is worked
        // out anew for each bit.
        const int block = received + i;
        if (block < f.base_ || block >= f.blockCount_ || block - f.base_ >= kFileWindowBlocks) continue;
        f.window_ |= 1u << (block - f.base_);
        f.Shift();
    }
}

void ReadFileAck(BitStream& s, FileSender* sender) {
    // A finished joiner sends neither number, so reading them would put the stream out of step.
    const bool finished = s.ReadBool();
    const uint32_t base = finished ? 0 : s.ReadBits(24);
    const uint32_t window = finished ? 0 : s.ReadBits(32);
    AcknowledgeFileBlocks(sender, finished, base, window);
}
