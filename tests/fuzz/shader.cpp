// Fuzz target: the SHDR reader over arbitrary bytes, on a recording device
// with pixel shader 2.0, into a registered class; the definition is released
// after every input.
#include <cstddef>
#include <cstdint>

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderChunkReaders.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedShaderClass.h"
#include "Graphics/PC/pcRedShaderDef.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "platform/d3d9/recording/D3D9Recording.h"

namespace {

void Draw(pcRedShader*, DrawRecord*, uint32_t) {}

class FuzzShader : public pcRedShaderClass<FuzzShader> {
public:
    static constexpr const char* kTypeName = "Normal";
    static constexpr const char* kDescriptorName = "normal_shader.xml";
    static constexpr int32_t kFlags = 0x28;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x42}}};
    static void FillTables(ShaderPathTables& t) { t.drawPass[0] = t.drawPass[1] = t.drawPass[2] = Draw; }
    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool s_device = [] {
        FuzzShader::Register();
        RecordingOptions recording;
        recording.profile = RecordingProfile::PixelShader20();
        recording.log = false;
        RenderDeviceOptions o;
        o.direct3D = CreateRecordingDirect3D(recording);
        CreateRenderDevice(o);
        ApplyDisplayMode();
        return true;
    }();
    (void)s_device;
    FileStream stream;
    stream.OpenMemory(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    FileChunk chunk;
    if (chunk.Open(stream, "fuzz.lvl")) {
        LoadShaderDefinitions(chunk);
        // Every pass of every technique is applied once, as a draw would.
        const pcRedShaderDef& def = FuzzShader::Definition();
        for (uint32_t t = 0; t < def.TechniqueCount(); ++t)
            for (uint32_t p = 0; p < def.PassCount(t); ++p) def.ApplyPassPrograms(t, p, 16);
    }
    ReleaseShaderDefinitions();
    return 0;
}
