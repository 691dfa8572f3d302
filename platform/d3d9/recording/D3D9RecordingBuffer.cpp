// Recording vertex and index buffers: their bytes, nested locks.
#include "platform/d3d9/recording/D3D9RecordingLocal.h"

#include <algorithm>

// Hands the base class a flag for the default pool and keeps the description. No bytes are
// allocated here; the first Lock does that.
template <class Interface, class Desc>
RecordingBuffer<Interface, Desc>::RecordingBuffer(std::shared_ptr<RecordingShared> shared, IDirect3DDevice9* device,
                                                  const Desc& desc)
    : RecordingObject<Interface>(std::move(shared), device, desc.Pool == D3DPOOL_DEFAULT), desc_(desc) {}

template <class Interface, class Desc>
HRESULT RecordingBuffer<Interface, Desc>::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    HRESULT hr = S_OK;
    // The size is compared with what is left after offset, so offset + size cannot wrap. In a 100
    // byte buffer, offset 90 allows a size up to 10.
    if (data == nullptr || offset > desc_.Size || size > desc_.Size - offset) hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) {
        if (this->shared_->options.lockScratch) {
            // Only the outermost lock borrows scratch memory; nested locks point into the same
            // block.
            if (locks_ == 0) this->shared_->LendScratch(lent_, desc_.Size);
            *data = lent_.data() + offset;
        } else {
            if (bytes_.size() != desc_.Size) bytes_.assign(desc_.Size, 0);
            *data = bytes_.data() + offset;
        }
        ++locks_;
        if ((flags & D3DLOCK_READONLY) == 0) {
            // Size 0 means up to the end of the buffer.
            const UINT end = size == 0 ? desc_.Size : offset + size;
            // An empty range is replaced rather than merged, otherwise its begin of 0 would
            // stretch the result. Locks of 16..32 and then 64..80 give 16..80.
            if (dirty_.begin == dirty_.end) dirty_ = {offset, end, dirty_.discarded};
            dirty_.begin = std::min(dirty_.begin, offset);
            dirty_.end = std::max(dirty_.end, end);
            if (flags & D3DLOCK_DISCARD) dirty_.discarded = true;
        }
    }
    this->shared_->Log("Lock", hr, {this->Serial(), offset, size, flags});
    return hr;
}

template <class Interface, class Desc>
HRESULT RecordingBuffer<Interface, Desc>::Unlock() {
    const HRESULT hr = locks_ == 0 ? D3DERR_INVALIDCALL : S_OK;
    // Memory is given back or freed at the last Unlock only, because pointers from outer locks are
    // still in use until then.
    if (locks_ > 0 && --locks_ == 0) {
        if (!lent_.empty()) this->shared_->TakeBackScratch(lent_);
        if (!this->shared_->options.keepLockMemory) std::vector<uint8_t>().swap(bytes_);
    }
    this->shared_->Log("Unlock", hr, {this->Serial()});
    return hr;
}

// Hands over the merged written range and resets it, so each write is reported once.
template <class Interface, class Desc>
typename RecordingBuffer<Interface, Desc>::Dirty RecordingBuffer<Interface, Desc>::TakeDirty() {
    const Dirty d = dirty_;
    dirty_ = {0, 0, false};
    return d;
}

template <class Interface, class Desc>
HRESULT RecordingBuffer<Interface, Desc>::GetDesc(Desc* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return S_OK;
}

template class RecordingBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;
template class RecordingBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>;
