#include "Graphics/PC/ShaderProgram.h"

#include <vector>

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/StatisticsRegistry.h"
#include "base/FileChunk.h"
#include "base/Log.h"

namespace {

constexpr DWORD kEndToken = 0x0000FFFF;

// The token stream of the chunk, closed by an end token so that no device
// reads past it; empty when the count is 0 or does not fit the chunk.
std::vector<DWORD> ReadTokens(FileChunk& chunk, const char* kind) {
    const uint32_t n = chunk.ReadU32();
    if (n == 0) return {};
    if (n > chunk.Remaining()) {
        SK_LOG(LOG_WARNING, "%s program of %u bytes does not fit its chunk (%u left), left empty", kind, n,
               chunk.Remaining());
        return {};
    }
    std::vector<DWORD> tokens((n + 3) / 4 + 1, 0);
    chunk.ReadBytes(tokens.data(), n);
    tokens.back() = kEndToken;
    return tokens;
}

void Count(const char* counter) {
    static StatisticsGroup* const s_load = GetStatisticsRegistry().GetGroup("load");
    if (int32_t* c = s_load->GetCounter(counter)) ++*c;
}

// The device's object for the chunk's program into the holder (null when the
// device refuses it), counted under `counter`.
template <class Program>
void LoadProgram(ShaderProgram* holder, FileChunk& chunk, const char* kind, const char* counter,
                 HRESULT (IDirect3DDevice9::*create)(const DWORD*, Program**)) {
    if (holder == nullptr) return;
    const std::vector<DWORD> tokens = ReadTokens(chunk, kind);
    IDirect3DDevice9* device = GetD3DDevice();
    if (tokens.empty() || device == nullptr) return;
    Program* program = nullptr;
    if (FAILED((device->*create)(tokens.data(), &program))) program = nullptr;
    holder->object = program;
    Count(counter);
}

}  // namespace

void LoadVertexProgram(ShaderProgram* holder, FileChunk& chunk) {
    LoadProgram(holder, chunk, "vertex", "VertexShaders", &IDirect3DDevice9::CreateVertexShader);
}

void LoadPixelProgram(ShaderProgram* holder, FileChunk& chunk) {
    LoadProgram(holder, chunk, "pixel", "PixelShaders", &IDirect3DDevice9::CreatePixelShader);
}

void ReleaseShaderProgram(ShaderProgram* holder) {
    if (holder == nullptr) return;
    if (holder->object != nullptr) holder->object->Release();
    delete holder;
}
