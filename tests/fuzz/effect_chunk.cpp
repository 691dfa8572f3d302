// Fuzz target: arbitrary bytes as the children of a level root; every "fx__"
// chunk is read into the effect classes, one instance of each class read is
// placed, and 90 frames of the scheduler passes and the instances' drawing run
// (the first 30 also draw the screen effects' layers, with view 0's scope
// open; the first 60 the weather's layer and the lightning bolts); then the
// level's effects are destroyed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Graphics/scene/Renderable.h"
#include "Source/effects/EffectChunkReaders.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/LightningBoltEffectObject.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/ParticleEmitterObject.h"
#include "Source/effects/ScopeBlurEffect.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/KtlHandleRef.h"
#include "base/ThreadScheduler.h"
#include "fuzz/FuzzRenderDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    EnsureFuzzRenderDevice();
    static const bool s_started = [] {
        RedParticleRenderer::Startup();
        return true;
    }();
    (void)s_started;
    std::vector<uint8_t> bytes(data, data + size);
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ResetParticleEmitterSettings();
    CreateAllEffects();
    std::vector<uint32_t> names;
    FileChunk root;
    if (root.Open(stream, "fuzz")) {
        FileChunk child;
        int budget = 64;
        while (--budget > 0 && root.NextChild(child)) {
            if (child.Tag() != ChunkTag("fx__")) continue;
            // The default name of the chunk, to find the class it made.
            FileChunk copy = child;
            ChunkCursor peek(copy);
            names.push_back(peek.Extra());
            ReadEffectChunk(child);
        }
    }
    RedCamera camera;
    camera.SetMatrix(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -10, 1));
    SetCurrentCamera(&camera);
    static const Vector3 origin(0, 0, 0);
    std::vector<KtlHandleRef<OvEffectObject>> held;
    for (uint32_t name : names)
        if (OvEffectClass* cls = OvEffectClass::Find(name))
            if (OvEffectObject* e = cls->CreateInstance()) {
                e->PlaceAtPointUpright(&origin, false);
                if (auto* bolt = dynamic_cast<LightningBoltEffectObject*>(e)) bolt->SetEnd(Vector3(3, -20, 1));
                held.emplace_back(e);
            }
    for (int frame = 0; frame < 90; ++frame) {
        RunThreadSchedules(false, false, 1.0f / 30.0f);
        RunThreadSchedules(true, false, 1.0f / 30.0f);
        for (KtlHandleRef<OvEffectObject>& h : held)
            if (OvEffectObject* e = h.Get())
                if (e->GetEffectClass() != nullptr && e->GetEffectClass()->GetKind() == OvEffectClass::kParticleEmitter)
                    static_cast<ParticleEmitterObject*>(e)->Draw(0, 1.0f, 0);
        if (frame < 60) {
            for (KtlHandleRef<OvEffectObject>& h : held)
                if (auto* bolt = dynamic_cast<LightningBoltEffectObject*>(h.Get())) bolt->Render(0, 1.0f, 0);
            BeginScene();
            DrawLayer(3);
            EndScene();
        }
        RedParticleRenderer::Flush();
        if (frame < 30) {
            ScopeBlurEffect::SetScopeStrength(0, 255);
            BeginScene();
            DrawLayer(7);
            DrawLayer(9);
            EndScene();
        }
    }
    SetCurrentCamera(nullptr);
    DestroyAllEffects();
    ReleaseParticleEmitters();
    return 0;
}
