// The sky's render side: the dome's layers around the camera, the star
// field's points, the sky fog layer that lays the far-scene image over the
// frame, and the effects hung on dome layers.
#include <cmath>
#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcSkyFogShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/SceneSettings.h"
#include "Graphics/scene/TerrainRender.h"
#include "Graphics/scene/WaterRender.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/ParticleEmitterObject.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityDesc.h"
#include "Source/effects/SkyRenderServices.h"
#include "Source/world/SkyDome.h"
#include "Source/world/SkyStars.h"
#include "base/GameClock.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"

namespace {

constexpr uint32_t kSkyDrawFlags = 0x20211;
constexpr uint32_t kFarScene = 0x20000;
constexpr uint32_t kReflection = 0x200000;
constexpr uint32_t kFirstLayerOnly = 0x400000;
constexpr float kTwoPi = 6.2831853f;

// The bytes are stored blue, green, red, alpha: {0x10, 0x20, 0x30, 0xFF} gives 0xFF302010.
uint32_t Argb(const uint8_t bgra[4]) {
    return static_cast<uint32_t>(bgra[3]) << 24 | static_cast<uint32_t>(bgra[2]) << 16 |
           static_cast<uint32_t>(bgra[1]) << 8 | bgra[0];
}

class SkyFogRenderable : public Renderable {
public:
    SkyFogRenderable() : Renderable(5) {}
    void Render(uint32_t) override {
        if (primitive_ == nullptr || shader_ == nullptr) return;
        static_cast<pcSkyFogShader*>(shader_)->fogTexture_ = GetRenderTargetTexture(1);
        SubmitPrimitive(primitive_, shader_, GetIdentityMatrix(), 0xFFFFFFFFu, 0x200, nullptr, 0, nullptr);
    }
    // Makes only what is missing, so a part that failed before gets another try. The layer is
    // activated either way, as Render draws nothing until both parts exist.
    void Create() {
        if (shader_ == nullptr) {
            shader_ = CreateShaderInstance(HashName("SkyFog"), 0x202, nullptr, 0, 0, nullptr, nullptr, 32.0f);
            // Render casts the shader to pcSkyFogShader, so an instance of another type must not
            // be kept.
            if (shader_ != nullptr && shader_->GetTypeHash() != pcSkyFogShader::TypeHash()) {
                ReleaseShaderInstance(shader_);
                shader_ = nullptr;
            }
        }
        if (primitive_ == nullptr) {
            primitive_ = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, 0x202, 20, 4, 0, true);
            if (primitive_ != nullptr) {
                for (int i = 0; i < 3; ++i) {
                    primitive_->boundsMin_[i] = -1.0f;
                    primitive_->boundsMax_[i] = 1.0f;
                }
                Fill();
            }
        }
        Activate(9999);
    }
    void Release() {
        Deactivate();
        if (primitive_ != nullptr) primitive_->Release();
        primitive_ = nullptr;
        ReleaseShaderInstance(shader_);
        shader_ = nullptr;
    }
    void Fill() {
        auto* v = static_cast<float*>(primitive_->LockVertices());
        if (v == nullptr) return;
        // Four corners of x, y, z, u, v, 20 bytes each to match the stride. They span -1..1 at z =
        // 1, and v runs against y because Direct3D textures start at the top.
        const float quad[20] = {-1, -1, 1, 0, 1, 1, -1, 1, 1, 1, -1, 1, 1, 0, 0, 1, 1, 1, 1, 0};
        std::memcpy(v, quad, sizeof quad);
        primitive_->UnlockVertices();
    }

private:
    pcRedPrimitive* primitive_ = nullptr;
    pcRedShader* shader_ = nullptr;
};

SkyFogRenderable& SkyFog() {
    static SkyFogRenderable s_fog;
    return s_fog;
}

// The dome's effect instances by a small handle (slot + 1).
constexpr int kMaxSkyEffects = 64;
// Slot + 1 leaves 0 free to mean no effect. A slot whose Get gives null counts as free, so an
// effect that has ended gives its slot back.
KtlHandleRef<OvEffectObject> s_effects[kMaxSkyEffects];

double RenderSeconds() {
    const GameClock* clock = GetRenderClock();
    return clock != nullptr ? static_cast<double>(clock->GetTotal()) * GameClock::GetSecondsPerTick() : 0.0;
}

OvEffectObject* SkyEffect(uint32_t handle) {
    return handle >= 1 && handle <= static_cast<uint32_t>(kMaxSkyEffects) ? s_effects[handle - 1].Get() : nullptr;
}

// A layer's effects at their points of the layer model: the point's place is
// stored (the instance follows it); those in front of the camera are drawn.
void DrawLayerEffects(SkyDomeLayer& layer, const RedModel& model, const Matrix4& m, const RedCamera* camera) {
    for (int e = 0; e < layer.effectCount; ++e) {
        SkyEffectEntry& entry = layer.effects[e];
        OvEffectObject* effect = SkyEffect(entry.instance);
        if (effect == nullptr) {
            entry.instance = 0;   // a stale reference is dropped
            continue;
        }
        Matrix4 bone = Matrix4::Identity();
        model.GetBoneMatrix(entry.attachPoint, &bone);
        // With row vectors the bone applies first and the layer after it. The place is stored
        // before the camera tests, so the points of effects out of view keep up with the dome too.
        entry.position = (bone * m).Row(3);
        if (camera == nullptr) continue;
        const Matrix4& eye = camera->GetWorldMatrix();
        // The camera looks down its negative z axis, so a product of 0 or more means beside or
        // behind it.
        if (Dot(eye.Row(2), entry.position - eye.Row(3)) >= 0.0f) continue;
        // A step of no time takes the instance to the point just stored.
        if (!effect->Run(0.0f)) continue;
        // Only particle emitters are drawn here; another kind of effect is just run.
        if (ParticleEmitterObject* emitter = ParticleEmitterObject::FromEffect(effect)) emitter->Draw(0, 1.0f, 0);
    }
}

void DrawStars(SkyDome& dome, const RedCamera* camera) {
    if (dome.stars != nullptr && camera != nullptr) dome.stars->Render(*camera);
}

}  // namespace

Matrix4 SkyLayerMatrix(const SkyDomeLayer& layer, const Vector3& eye, double seconds) {
    Matrix4 m = Matrix4::Identity();
    // Whole turns are dropped in double precision before the cast, so a long session does not
    // coarsen the angle: 250 seconds at a rate of 0.01 is 2.5 turns, which leaves 0.5, half a
    // circle.
    const float angle = static_cast<float>(std::fmod(seconds * layer.spinRate, 1.0)) * kTwoPi;
    // The rotation overwrites the whole matrix, so the position row has to be set after it.
    if (angle != 0.0f) D3DXMatrixRotationAxis(&m, &layer.spinAxis, angle);
    Vector3 at = eye;
    // The follow factor blends the layer's own height with the eye's: 0 stays put, 1 moves with
    // the eye. With height 100, eye 20 and follow 0.25 the layer sits at 80.
    if (layer.fixedHeight) at.y = layer.height - (layer.height - eye.y) * layer.follow;
    m.Row(3) = at;
    return m;
}

void CreateSkyRenderResources() { SkyFog().Create(); }

void ReleaseSkyRenderResources() {
    SkyFog().Release();
    // They follow points of the dome that goes now.
    for (KtlHandleRef<OvEffectObject>& r : s_effects) {
        if (OvEffectObject* e = r.Get()) e->Remove();
        r.Clear();
    }
}

// Paints the sky with the depth test off, so order alone decides what covers what: layer 0, the
// stars, then the other layers. The far terrain and water follow with the test on again. The fog
// and clip-plane states are read first and put back on each way out.
void RenderSkyDome(SkyDome& dome, uint32_t passFlags) {
    const RedCamera* camera = GetCurrentCamera();
    const bool fog = IsFogEnabled();
    SetFogEnable(false);
    SetRenderState(D3DRS_ZENABLE, FALSE);
    const bool clip = IsClipPlaneEnabled();
    const Vector3 eye = camera != nullptr ? camera->GetPosition() : Vector3(0, 0, 0);
    if (dome.layerCount > 0) {
        SetClipPlaneEnabled(false);
        for (int i = 0; i < dome.layerCount; ++i) {
            SkyDomeLayer& layer = dome.layers[i];
            RedModel* model = layer.model != 0 ? RedModel::Find(layer.model) : nullptr;
            if (model != nullptr) {
                const Matrix4 m = SkyLayerMatrix(layer, eye, RenderSeconds());
                DrawLayerEffects(layer, *model, m, camera);
                // The matrix goes to the pool because m is a local that ends with this turn of the
                // loop, while draws may still be queued. Without a pool copy the layer is skipped.
                if (const Matrix4* world = CopyMatrixToPool(m))
                    model->Render(world, nullptr, i == 0 ? Argb(dome.firstLayerTint) : 0xFFFFFFFFu, kSkyDrawFlags, nullptr);
            }
            // Stars come right after layer 0, even when its model is not found, so the later
            // layers are drawn over them.
            if (i != 0) continue;
            DrawStars(dome, camera);
            if ((passFlags & kFirstLayerOnly) != 0) {
                SetClipPlaneEnabled(clip);
                // Queued sky draws have to go out while the depth test is still off, hence the
                // flush before the state is restored. This path also leaves out the far terrain
                // and water.
                FlushDrawQueues();
                SetRenderState(D3DRS_ZENABLE, TRUE);
                SetFogEnable(fog);
                return;
            }
        }
        SetClipPlaneEnabled(clip);
        RedParticleRenderer::Flush();
        FlushDrawQueues();
    } else if (dome.stars != nullptr) {
        SetClipPlaneEnabled(false);
        DrawStars(dome, camera);
        SetClipPlaneEnabled(clip);
        FlushDrawQueues();
    }
    SetRenderState(D3DRS_ZENABLE, TRUE);
    SetFogEnable(fog);
    if (GetFarSceneStart() < GetFarSceneEnd()) {
        DrawTerrain(passFlags | kFarScene);
        // The distant water, unless the dome itself draws into a reflection.
        if ((passFlags & kReflection) == 0) DrawWater(kFarScene);
        FlushDrawQueueGroups(1);
    }
}

void CreateStarSprite(SkyStars& stars) {
    if (stars.sprite != nullptr) return;
    stars.sprite = CreateShaderInstance(HashName("LightBeam"), 0x82, nullptr, 0, 64, nullptr, nullptr, 32.0f);
}

void ReleaseStarSprite(SkyStars& stars) {
    ReleaseShaderInstance(static_cast<pcRedShader*>(stars.sprite));
    stars.sprite = nullptr;
}

void DrawStarBin(const SkyStars& stars, const StarRecord* records, int count, const Matrix4* matrices, int matrixCount) {
    auto* shader = static_cast<pcRedShader*>(stars.sprite);
    if (shader == nullptr || records == nullptr || count <= 0 || matrixCount <= 0) return;
    // The records are copied unchanged as point vertices, so StarRecord has to match the 16-byte
    // stride. One primitive serves all the matrices.
    pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_POINTLIST, 0x82, 16, static_cast<uint32_t>(count), 0, true);
    if (p == nullptr) return;
    auto* out = static_cast<StarRecord*>(p->LockVertices());
    if (out == nullptr) {
        p->Release();
        return;
    }
    std::memcpy(out, records, sizeof(StarRecord) * static_cast<size_t>(count));
    if (stars.twinkle > 0.0f) {
        const float a = stars.twinkleRate * stars.time;
        // Time is cut into steps: k is the whole step, f the way through it. Seeds k and k + 1
        // give each star two random values to blend, and the next step starts from this one's
        // second sequence, so brightness runs on without a jump.
        const float k = std::floor(a), f = a - k;
        RandomGenerator g0, g1;
        g0.Seed(static_cast<uint32_t>(static_cast<int64_t>(k)));
        g1.Seed(static_cast<uint32_t>(static_cast<int64_t>(k) + 1));
        for (int i = 0; i < count; ++i) {
            // Each star takes one number from each generator in record order; if that order
            // changed between frames, stars would swap their flicker.
            const float u0 = g0.NextFloat(), u1 = g1.NextFloat();
            // With twinkle 0.5, values 0.2 and 0.6 and f = 0.5, the blend is 0.4: a star at y = 0
            // keeps 0.8 of its alpha, one at y = 1 keeps 0.9, so higher stars flicker less.
            const float dim = 1.0f - (u0 * (1.0f - f) + u1 * f) * stars.twinkle * (1.0f - out[i].y * 0.5f);
            out[i].colour[3] = static_cast<uint8_t>(static_cast<float>(out[i].colour[3]) * std::fmax(0.0f, std::fmin(dim, 1.0f)));
        }
    }
    p->UnlockVertices();
    for (int i = 0; i < matrixCount; ++i)
        if (const Matrix4* world = CopyMatrixToPool(matrices[i]))
            SubmitPrimitive(p, shader, world, Argb(stars.tint), kSkyDrawFlags, nullptr, 0, nullptr);
    p->Release();
}

// Returns 0 for an unknown class, a null point, a failed instance or when all 64 slots are taken.
// The instance goes on following the point, so the vector must stay valid as long as the effect
// lives.
uint32_t StartSkyEffect(uint32_t effectClass, const Vector3* followed) {
    OvEffectClass* cls = effectClass != 0 ? OvEffectClass::Find(effectClass) : nullptr;
    if (cls == nullptr || followed == nullptr) return 0;
    for (int i = 0; i < kMaxSkyEffects; ++i) {
        if (s_effects[i].Get() != nullptr) continue;
        OvEffectObject* e = cls->CreateInstance();
        if (e == nullptr) return 0;
        e->PlaceAtPointUpright(followed, true);
        if (ParticleEmitterObject* emitter = ParticleEmitterObject::FromEffect(e)) emitter->KeepOutOfScene();   // the dome draws it
        s_effects[i].Set(e);
        return static_cast<uint32_t>(i + 1);
    }
    return 0;
}

void PlaceSkyObjectField(uint32_t entityClass, float height) {
    EntityClass* cls = entityClass != 0 ? FindEntityClass(entityClass) : nullptr;
    if (cls == nullptr) return;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const float r1 = RandomFloat(), r2 = RandomFloat(), r3 = RandomFloat();
            EntityDesc desc;
            // Cells are 250 wide around the origin, and the jitter covers 0.8 of a cell, so
            // neighbours along an axis stay at least 50 apart. For i = 0, x lies between -1000 and
            // -800.
            desc.placement.Row(3) = Vector3((static_cast<float>(i) + 0.8f * r3 - 4.0f) * 250.0f, height + 35.0f * r2,
                                            (static_cast<float>(j) + 0.8f * r1 - 4.0f) * 250.0f);
            cls->CreateObject(desc);
        }
}

// A handle of 0 or out of range counts as not running, so the result of a failed StartSkyEffect
// can be passed in as it is.
bool IsSkyEffectRunning(uint32_t handle) {
    return handle >= 1 && handle <= static_cast<uint32_t>(kMaxSkyEffects) && s_effects[handle - 1].Get() != nullptr;
}
