// Fuzz target: arbitrary bytes as the children of a level root; every "fx__"
// chunk is read into the effect classes, one instance of each class read is
// placed (a shield is activated; a decal class gets one decal), and 90 frames
// of the scheduler passes and the instances' drawing run (the first 30 also
// draw the sky's suns and the screen effects' layers, with view 0's scope
// open, its motion blur asked for, the bloom on and the heat shimmer drawn,
// the shields, the decals, a blade trail, the light beams and the space dust; the first 60
// the weather's layer, the god rays (view 0 the fuzz camera) and the lightning
// bolts); then the level's effects are destroyed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Graphics/scene/Renderable.h"
#include "Source/effects/DecalClass.h"
#include "Source/effects/DecalManager.h"
#include "Source/effects/EffectChunkReaders.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/GodrayManager.h"
#include "Source/effects/LightningBoltEffectObject.h"
#include "Source/effects/ManagedLightBeam.h"
#include "Source/effects/HDREffect.h"
#include "Source/effects/HeatShimmerEffect.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/ParticleEmitterObject.h"
#include "Source/effects/LumbrandTrail.h"
#include "Source/effects/ScopeBlurEffect.h"
#include "Source/effects/ShieldEffect.h"
#include "Source/effects/SpaceDustEffect.h"
#include "Graphics/PC/DrawQueues.h"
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
    const RedCamera* views[1] = {&camera};
    GodrayManager::SetViewCameras(views, 1);   // god rays light up for this camera
    static const Vector3 origin(0, 0, 0);
    std::vector<KtlHandleRef<OvEffectObject>> held;
    std::vector<KtlHandleRef<OvEffectObject>> shields;
    static const DecalVertex kQuad[4] = {{-1, 0, -1, 0, 0, 0}, {1, 0, -1, 0, 1, 0}, {-1, 0, 1, 0, 0, 1}, {1, 0, 1, 0, 1, 1}};
    static const uint16_t kStrip[4] = {0, 1, 2, 3};
    for (uint32_t name : names) {
        OvEffectClass* cls = OvEffectClass::Find(name);
        if (cls == nullptr) continue;
        if (OvEffectObject* e = cls->CreateInstance()) {
            e->PlaceAtPointUpright(&origin, false);
            if (auto* bolt = dynamic_cast<LightningBoltEffectObject*>(e)) bolt->SetEnd(Vector3(3, -20, 1));
            if (auto* shield = dynamic_cast<ShieldEffect*>(e)) {
                shield->Activate();
                shields.emplace_back(e);
            }
            held.emplace_back(e);
        } else if (auto* decals = dynamic_cast<DecalClass*>(cls)) {
            decals->AddDecal(Vector3(0, 0, 0), 1.5f, kQuad, 4, kStrip, 4);
        }
    }
    LumbrandBlade blade;
    blade.length = 1.0f;
    blade.width = 0.1f;
    auto* trail = new LumbrandTrail(nullptr, blade);   // an effect instance: DestroyAllEffects deletes it
    trail->SetEmitting(true);
    SpaceDustEffect::EnableForView(0);
    if (HDREffect* hdr = GetHDREffect()) hdr->SetBloomEnabled(true);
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
            MotionBlurEffect::Request(0, 1.0f);
            BeginScene();
            DrawLayer(1);
            DrawLayer(6);
            DrawLayer(5);
            if (HeatShimmerEffect* heat = HeatShimmerEffect::Get()) heat->Render(0);
            DrawLayer(7);
            DrawLayer(9);
            for (KtlHandleRef<OvEffectObject>& h : shields)
                if (OvEffectObject* e = h.Get()) static_cast<ShieldEffect*>(e)->Render(0, 1.0f, 0);
            if (DecalManager* d = DecalManager::Get()) d->Render(0);
            for (KtlHandleRef<OvEffectObject>& h : held)
                if (auto* beam = dynamic_cast<ManagedLightBeam*>(h.Get())) beam->Render(0, 1.0f, 0);
            const Vector3 at(static_cast<float>(frame) * 0.1f, 0.0f, 0.0f);
            trail->Update(1.0f / 30.0f, at, Vector3(0, 1, 0), at, Vector3(0, 1, 0), frame < 20);
            DrawLumbrandTrail(trail, 0);
            if (SpaceDustEffect* dust = SpaceDustEffect::Get()) dust->Render(0);
            FlushDrawQueues();
            EndScene();
        }
    }
    SetCurrentCamera(nullptr);
    GodrayManager::SetViewCameras(nullptr, 0);
    DestroyAllEffects();
    ReleaseParticleEmitters();
    return 0;
}
