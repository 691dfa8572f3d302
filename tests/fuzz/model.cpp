// Fuzz target: "skel" and "modl" chunks of a level file over arbitrary bytes
// (each skeleton, then the models after it, as a level reads them), every
// model drawn with and without a bone table and a shading pose, on the null
// device; then the level's models and buffers go as at unload.
#include <cstddef>
#include <cstdint>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RedShadingPose.h"
#include "Graphics/PC/RenderChunkReaders.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "tests/fuzz/FuzzRenderDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzRenderDevice();
    FileStream stream;
    stream.OpenMemory(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    FileChunk root, chunk;
    RedModel* models[64];
    int count = 0;
    if (root.Open(stream, "fuzz.lvl")) {
        while (root.NextChild(chunk)) {
            if (chunk.Tag() == ChunkTag("skel")) LoadSkeleton(chunk);
            else if (chunk.Tag() == ChunkTag("modl"))
                if (RedModel* m = LoadModel(chunk); m != nullptr && count < 64) models[count++] = m;
        }
    }
    BeginScene();
    const Matrix4 world = Matrix4::Identity();
    for (int i = 0; i < count; ++i) {
        RedModel* m = models[i];
        BoneMatrixTable bones;
        m->CollectBoneMatrices(bones);
        RedShadingPose pose;
        pose.SetModel(m);
        m->Render(&world, nullptr, 0xFFFFFFFFu, 0x10000, nullptr);
        m->Render(&world, &bones, 0x80FFFFFFu, 0, &pose);
        m->Render(&world, &bones, 0xFFFFFFFFu, 0x4000000, &pose);
        FlushDrawQueues();
    }
    EndScene();
    ClearModelTable();
    ReleaseDrawQueues();
    DestroyAllVertexBuffers();
    DestroyAllIndexBuffers();
    InitVertexBuffers();
    InitIndexBuffers();
    return 0;
}
