// Recording shader programs: the token stream is checked and kept, never run.
#include "platform/d3d9/recording/D3D9RecordingLocal.h"

#include <cstring>

namespace {
// Checks shader bytecode on creation, keeps a copy up to and including the end token, and hands
// that copy back on request.
constexpr DWORD kEndToken = 0x0000FFFF;
constexpr size_t kMaxTokens = 1u << 16;
}  // namespace

// An empty result means refused. The version token holds the kind in its high word and the version
// in its low word: 0x0200 fails against a maximum of 0x0101.
std::vector<DWORD> RecordingShaderTokens(const DWORD* function, uint16_t kind, DWORD maxVersion) {
    if (function == nullptr || (function[0] >> 16) != kind) return {};
    if ((function[0] & 0xFFFF) > (maxVersion & 0xFFFF) || (maxVersion >> 16) != kind) return {};
    for (size_t n = 1; n < kMaxTokens; ++n)
        if (function[n] == kEndToken) return std::vector<DWORD>(function, function + n + 1);
    return {};
}

template <class Interface>
HRESULT RecordingShader<Interface>::GetFunction(void* data, UINT* size) {
    if (size == nullptr) return D3DERR_INVALIDCALL;
    const UINT bytes = static_cast<UINT>(tokens_.size() * sizeof(DWORD));
    // Null data asks for the size only.
    if (data != nullptr) {
        if (*size < bytes) return D3DERR_MOREDATA;
        std::memcpy(data, tokens_.data(), bytes);
    }
    *size = bytes;
    return S_OK;
}

// The member is defined in this source file, so both interfaces must be instantiated here to link.
template class RecordingShader<IDirect3DVertexShader9>;
template class RecordingShader<IDirect3DPixelShader9>;
