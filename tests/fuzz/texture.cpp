// Fuzz target: the "tex_" reader over arbitrary bytes, on the null device.
#include <cstddef>
#include <cstdint>

#include "Graphics/PC/FakeD3D.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/TextureReader.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "tests/fuzz/FuzzRenderDevice.h"

// Textures made from one input are destroyed and the texture system is initialised again before
// the next, so inputs do not build on each other; a chunk that fails to open goes through the same
// reset.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzRenderDevice();
    FileStream stream;
    stream.OpenMemory(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    FileChunk chunk;
    if (chunk.Open(stream, "fuzz.lvl")) LoadTextureChunk(chunk);
    DestroyAllTextures();
    InitTextures();
    return 0;
}
