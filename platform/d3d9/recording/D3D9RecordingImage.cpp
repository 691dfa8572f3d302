// Storage of one recording surface or texture level: sized by format and
// level, allocated at the first lock or write.
#include "platform/d3d9/recording/D3D9RecordingLocal.h"

#include "platform/d3d9/D3D9Formats.h"

#include <algorithm>
#include <cstring>

void RecordingImage::Init(D3DFORMAT f, UINT w, UINT h, UINT d) {
    format = f;
    // Sizes are raised to at least 1, so a small mip level whose halved side reaches 0 still has
    // storage.
    width = std::max<UINT>(w, 1);
    height = std::max<UINT>(h, 1);
    depth = std::max<UINT>(d, 1);
    pitch = D3DFormatPitch(f, width);
    // The product is taken in 64 bits so it can't wrap. A pitch of 65536 with 32768 rows gives
    // 0x80000000, over the limit, so slicePitch becomes 0, Size() is 0 and Lock refuses the image.
    const uint64_t slice = uint64_t{pitch} * D3DFormatRows(f, height);
    slicePitch = slice > 0x7FFFFFFFu ? 0 : static_cast<UINT>(slice);
}

uint8_t* RecordingImage::Data() {
    // Contents survive while the size matches; otherwise the storage starts again as zeros.
    if (bytes.size() != Size()) bytes.assign(Size(), 0);
    return bytes.empty() ? nullptr : bytes.data();
}

HRESULT RecordingImage::Lock(RecordingShared& shared, const RECT* rect, UINT front, UINT back, void** bits) {
    if (bits == nullptr || locked || Size() == 0) return D3DERR_INVALIDCALL;
    UINT left = 0, top = 0;
    if (rect != nullptr) {
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            static_cast<UINT>(rect->right) > width || static_cast<UINT>(rect->bottom) > height)
            return D3DERR_INVALIDCALL;
        left = static_cast<UINT>(rect->left);
        top = static_cast<UINT>(rect->top);
    }
    if (front >= back || back > depth) return D3DERR_INVALIDCALL;
    const bool blocks = D3DFormatIsCompressed(format);
    // Compressed formats are addressed in 4x4 blocks, so the corner must lie on one. Left 8, top 4
    // becomes column 2, row 1: with 8-byte blocks, pitch + 16 bytes into the slice.
    if (blocks && ((left % 4) != 0 || (top % 4) != 0)) return D3DERR_INVALIDCALL;
    const size_t column = blocks ? left / 4 : left;
    const size_t row = blocks ? top / 4 : top;
    uint8_t* base = nullptr;
    // Writes into a lent block never reach bytes.
    if (shared.options.lockScratch) {
        shared.LendScratch(lent, Size());
        base = lent.data();
    } else {
        base = Data();
    }
    *bits = base + size_t{front} * slicePitch + row * pitch + column * D3DFormatUnitBytes(format);
    locked = true;
    return S_OK;
}

HRESULT RecordingImage::Unlock(RecordingShared& shared) {
    if (!locked) return D3DERR_INVALIDCALL;
    locked = false;
    ++version;
    if (!lent.empty()) shared.TakeBackScratch(lent);
    // Swapping with an empty vector frees the memory, which clear() would not. The next Data()
    // then starts from zeros.
    if (!shared.options.keepLockMemory) std::vector<uint8_t>().swap(bytes);
    return S_OK;
}

void RecordingImage::Fill(const RECT& rect, uint32_t word) {
    if (D3DFormatUnitBytes(format) != 4 || D3DFormatIsCompressed(format)) return;
    const LONG x0 = std::max<LONG>(rect.left, 0), y0 = std::max<LONG>(rect.top, 0);
    const LONG x1 = std::min<LONG>(rect.right, static_cast<LONG>(width));
    const LONG y1 = std::min<LONG>(rect.bottom, static_cast<LONG>(height));
    // An empty clipped rectangle returns before Data(), so it neither allocates storage nor raises
    // the version.
    if (x0 >= x1 || y0 >= y1) return;
    uint8_t* base = Data();
    ++version;
    // The first row is filled word by word, the others are copies of it.
    uint32_t* first = reinterpret_cast<uint32_t*>(base + size_t(y0) * pitch);
    std::fill(first + x0, first + x1, word);
    const size_t bytes = size_t(x1 - x0) * 4;
    for (LONG y = y0 + 1; y < y1; ++y)
        std::memcpy(base + size_t(y) * pitch + size_t(x0) * 4, first + x0, bytes);
}
