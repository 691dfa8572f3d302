// The renderer's shared vertex and index buffers and its texture table with
// the executable's heap-backed operator new: buffers and textures made while a
// level heap is current (a level's models, a cloth's draw) leave the lists
// when that heap is laid out anew, so the next level's draws and look-ups
// never walk into a freed block; their Direct3D objects are released first. The renderer runs in a child process, so that
// gtest's own records never lie in a heap it lays out anew.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/PC/RedTexture.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "platform/d3d9/recording/D3D9Recording.h"

namespace {

// Exit codes of the child: 0 when every check held, else the first that failed.
int ThreeLevelsOfBuffers() {
    MemHeapSelect(kHeapApplication);
    RecordingOptions o;
    o.log = false;
    RecordingDirect3D* d3d = CreateRecordingDirect3D(o);
    RenderDeviceOptions r;
    r.direct3D = d3d;
    CreateRenderDevice(r);
    InitTextures();
    ApplyDisplayMode();
    const size_t before = d3d->LiveObjects();
    const uint32_t named = RedTexture::TableCount(), targets = RedTexture::DefaultPoolCount();   // the device's own
    for (int level = 0; level < 3; ++level) {
        SetupLevelHeaps(false);   // the last level's buffers leave the lists here
        if (d3d->LiveObjects() != before) return 10 + level;   // their Direct3D objects went too
        if (RedTexture::TableCount() != named || RedTexture::DefaultPoolCount() != targets ||
            RedTexture::Find(HashName("tst_level_skin")) != nullptr)
            return 15;
        const int runtime = MemHeapFind("Runtime");
        MemHeapSelect(runtime);
        // Draws of a level: a cloth's dynamic buffers, a model's static ones, a private one.
        for (int draw = 0; draw < 4; ++draw) {
            pcRedIndexBuffer* dynamicIndices = AcquireIndexBuffer(96 + draw, false, true);
            pcRedVertexBuffer* dynamicVertices = AcquireVertexBuffer(64 + draw, 32, false, true);
            pcRedIndexBuffer* staticIndices = AcquireIndexBuffer(36, true, true);
            pcRedVertexBuffer* staticVertices = AcquireVertexBuffer(24, 24, true, true);
            pcRedVertexBuffer* privateVertices = AcquireVertexBuffer(8, 16, false, false);
            for (pcRedIndexBuffer* b : {dynamicIndices, staticIndices}) {
                if (b == nullptr) return 20;
                if (MemHeapOf(b) != runtime || MemHeapOf(b->D3DBuffer()) != runtime) return 21;
                UINT first = 0;
                if (b->Lock(b == staticIndices ? 36 : 96 + draw, &first) == nullptr) return 22;
                b->Unlock();
            }
            for (pcRedVertexBuffer* b : {dynamicVertices, staticVertices, privateVertices}) {
                if (b == nullptr) return 30;
                if (MemHeapOf(b) != runtime || MemHeapOf(b->D3DBuffer()) != runtime) return 31;
            }
            dynamicIndices->Release();
            dynamicVertices->Release();
        }
        // A named texture of the level's models and a render target of its effects.
        auto* skin = new RedTexture;
        auto* target = new RedTexture;
        if (!skin->Create(16, 16, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("tst_level_skin")) ||
            !target->Create(32, 32, D3DFMT_A8R8G8B8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 0))
            return 35;
        if (RedTexture::Find(HashName("tst_level_skin")) != skin || RedTexture::DefaultPoolCount() != targets + 1) return 36;
        MarkDynamicIndexBuffersForDiscard();
        MarkDynamicVertexBuffersForDiscard();
        MemHeapSelect(kHeapApplication);
    }
    SetupLevelHeaps(false);
    if (d3d->LiveObjects() != before) return 40;
    ReleaseDeviceObjects();
    DestroyAllTextures();
    ReleaseDevice();
    return 0;
}

TEST(RenderBufferHeap, BuffersAndTexturesOfALevelLeaveTheListsWhenItsHeapsAreLaidOutAnew) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(ThreeLevelsOfBuffers());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the renderer's process ended with status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "check " << WEXITSTATUS(status) << " failed";
}

}  // namespace
