/*
 * Turns shadow requests into flat quads and draws them as one triangle strip. AddDropShadow passes
 * a request to the level's single renderable, where Add projects the light into the ground plane,
 * fades the quad at grazing views and stores four corners with an alpha. DrawDropShadows has
 * Render scale the alphas by Darkness, write vertices and indices and submit them with one shader.
 * Render empties the list, so shadows have to be added again before each draw.
 */
#include "Graphics/scene/DropShadows.h"

#include <cmath>
#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcParticleShader.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedAmbientLight.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/StencilShadows.h"
#include "base/NameHash.h"

namespace {

DropShadowRenderable* s_instance = nullptr;

bool ProgramsInUse() { return GetGpuFeatures().shaderPrograms != 0; }

// A colour channel as a byte (brighter than 1 counts as 255).
uint8_t Channel(float c) {
    // Clamped before the cast, because converting a float outside the byte's range is undefined;
    // NaN fails the first test and gives 0.
    const float b = c * 255.0f;
    return static_cast<uint8_t>(b > 0.0f ? (b < 255.0f ? b : 255.0f) : 0.0f);
}

// (0.32 R + 0.43 G + 0.25 B) / 255 of a colour's channels as bytes.
float Brightness(const Vector4& c) {
    return (0.32f * Channel(c.x) + 0.43f * Channel(c.y) + 0.25f * Channel(c.z)) / 255.0f;
}

void PutFloat(uint8_t*& p, float f) {
    std::memcpy(p, &f, 4);
    p += 4;
}

}  // namespace

DropShadowRenderable::DropShadowRenderable() : Renderable(3) {}

DropShadowRenderable::~DropShadowRenderable() { ReleaseShaderInstance(shader_); }

void DropShadowRenderable::Add(uint32_t texture, const Request& q) {
    const Vector3 up(0.0f, 1.0f, 0.0f);
    const Vector3& N = q.normal;
    // V is at right angles to N, because the two terms have the same dot product with it: N = (0,
    // 1, 0) and D = (0.6, -0.8, 0) give V = (0.6, 0, 0).
    const Vector3& D = q.lightDirection;
    // The light flattened into the plane; a light along the normal leaves no direction.
    const Vector3 V = D * N.y - up * Dot(N, D);
    const float lengthV = D3DXVec3Length(&V);
    if (!(lengthV > 0.0f)) return;

    const RedCamera* camera = GetCurrentCamera();
    float t = 1.0f;
    Vector3 towardsCamera(0.0f, 0.0f, 0.0f);
    if (camera != nullptr) {
        // For a unit normal, t is the cosine between the normal and the line of sight: 1 from
        // straight above, 0 edge-on. Without a camera it stays 1, so nothing is rejected or faded.
        t = -Dot(N, Normalized(q.position - camera->GetPosition()));
        towardsCamera = camera->GetWorldMatrix().Row(2) * cameraPush_;
    }
    if (t <= 0.05f) return;

    count_ = count_ < kMaxShadows ? count_ + 1 : kMaxShadows;
    Record& r = records_[count_ - 1];
    requests_[count_ - 1] = q;

    const Vector3 F = V * (1.0f / lengthV);
    const float facing = -Dot(N, D);
    // The stretch grows as the light gets lower, up to 2: length 0.6 and facing 0.8 give 0.75.
    // With facing at or below 0 the test fails and 2 is used, so nothing is divided by zero.
    const float s = lengthV <= 2.0f * facing ? lengthV / facing : 2.0f;
    const Vector3 R = Normalized(Cross(D, N));
    float alpha = q.alpha;
    // Reaches 0 at the cut-off above, so a shadow doesn't pop in or out; t = 0.1 halves the alpha.
    if (t < 0.15f) alpha = alpha * (t - 0.05f) / (0.15f - 0.05f);
    const float a = alpha * 255.0f;
    r.colour = static_cast<uint32_t>(a > 0.0f ? (a < 255.0f ? a : 255.0f) : 0.0f) << 24;

    const Vector3 base = q.position + F * ((q.start - startOffset_) * s * lengthScale_) + towardsCamera;
    const Vector3 L = F * ((q.end - q.start) * s * lengthScale_);
    r.corners[0] = base - R;
    r.corners[1] = base + R;
    r.corners[2] = base + R + L;
    r.corners[3] = base - R + L;

    // One shader serves all queued shadows, so a new texture also changes those added earlier in
    // the frame. Texture 0 leaves no shader, and Render then drops the frame's shadows.
    if (texture != texture_) {
        ReleaseShaderInstance(shader_);
        shader_ = nullptr;
        texture_ = texture;
        if (texture != 0) {
            const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
            shader_ = CreateShaderInstance(HashName("Particle"), ProgramsInUse() ? 0x8282u : 0x282u, &texture, 1,
                                           0x10004u, &white, &black, 32.0f);
        }
    }
}

float DropShadowRenderable::Darkness() {
    if (AreStencilShadowsEnabled()) return 1.0f;
    const RedDirectionalLight* sun = GetDefaultLight(0);
    const RedAmbientLight* ambient = GetAmbientLight();
    const float y1 = sun != nullptr ? Brightness(sun->colour_) : 0.0f;
    const float y2 = ambient != nullptr ? Brightness(ambient->colour_) : 0.0f;
    // Sun 0.75 and ambient 0.25 give 0.75; two black lights give 0 instead of 0 / 0.
    return y1 + y2 > 0.0f ? y1 / (y2 + y1) : 0.0f;
}

void DropShadowRenderable::Render(uint32_t passFlags) {
    if (count_ < 1) return;
    const int n = count_;
    // Reset ahead of the early returns below, so shadows that can't be drawn don't carry over.
    count_ = 0;
    if (shader_ == nullptr) return;   // no texture: nothing to draw with
    const bool programs = ProgramsInUse();
    // Position takes 12 bytes and colour 4, then the texture coordinates are two shorts (4) or two
    // floats (8); the writes below must add up to this.
    const uint32_t stride = programs ? 20 : 24;
    // Four indices a quad plus two joining ones between quads: 4n + 2(n - 1) = 6n - 2, so 3 quads
    // take 16.
    pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, programs ? 0x8282u : 0x282u, stride,
                                               static_cast<uint32_t>(4 * n), static_cast<uint32_t>(6 * n - 2), true);
    if (p == nullptr) return;
    if (const RedCamera* camera = GetCurrentCamera()) {
        for (int k = 0; k < 3; ++k) {
            p->boundsMin_[k] = (&camera->GetBoundsMin().x)[k] - 20.0f;
            p->boundsMax_[k] = (&camera->GetBoundsMax().x)[k] + 20.0f;
        }
    }

    if (auto* particle = dynamic_cast<pcParticleShader*>(shader_)) particle->alphaOnly_ = AreStencilShadowsEnabled() ? 1 : 0;
    const float t = Darkness();

    uint8_t* v = static_cast<uint8_t*>(p->LockVertices());
    uint16_t* i = v != nullptr ? p->LockIndices() : nullptr;
    if (v != nullptr && i != nullptr) {
        static const float kU[4] = {0.8f, 0.2f, 0.2f, 0.8f}, kV[4] = {1.0f, 1.0f, 0.0f, 0.0f};
        // The float coordinates times 2048 with the fraction dropped: 0.8 gives 1638 and 0.2 gives
        // 409.
        static const uint16_t kShortU[4] = {1638, 409, 409, 1638}, kShortV[4] = {2048, 2048, 0, 0};
        for (int s = 0; s < n; ++s) {
            const Record& r = records_[s];
            const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(r.colour >> 24) * t);
            const uint32_t colour = (alpha > 255 ? 255 : alpha) << 24 | (r.colour & 0x00FFFFFFu);
            for (int c = 0; c < 4; ++c) {
                PutFloat(v, r.corners[c].x);
                PutFloat(v, r.corners[c].y);
                PutFloat(v, r.corners[c].z);
                std::memcpy(v, &colour, 4);
                v += 4;
                if (programs) {
                    std::memcpy(v, &kShortU[c], 2);
                    std::memcpy(v + 2, &kShortV[c], 2);
                    v += 4;
                } else {
                    PutFloat(v, kU[c]);
                    PutFloat(v, kV[c]);
                }
            }
            const uint16_t a = static_cast<uint16_t>(4 * s);
            // Repeated indices make zero-area triangles that link the quads: two quads give 0 1 3
            // 2, then 2 4, then 4 5 7 6. Adding two keeps each quad starting at an even position,
            // so its winding doesn't flip.
            if (s != 0) {
                *i++ = static_cast<uint16_t>(a - 2);   // the previous quad's last index
                *i++ = a;
            }
            *i++ = a;
            *i++ = static_cast<uint16_t>(a + 1);
            *i++ = static_cast<uint16_t>(a + 3);
            *i++ = static_cast<uint16_t>(a + 2);
        }
    }
    if (i != nullptr) p->UnlockIndices();
    if (v != nullptr) p->UnlockVertices();
    if (v != nullptr && i != nullptr)
        SubmitPrimitive(p, shader_, GetIdentityMatrix(), 0xFFFFFFFFu, passFlags | 0x10u, nullptr, 0, nullptr);
    p->Release();
}

DropShadowRenderable* GetDropShadowRenderable() { return s_instance; }

void CreateDropShadows() {
    if (s_instance == nullptr) s_instance = new DropShadowRenderable;
}

void DestroyDropShadows() {
    if (s_instance == nullptr) return;
    s_instance->Deactivate();
    delete s_instance;
    s_instance = nullptr;
}

void AddDropShadow(uint32_t texture, const Vector3& position, const Vector3& normal, const Vector3& lightDirection,
                   float start, float end, float ignored, float alpha) {
    if (s_instance == nullptr || GetVideoSettings().shadowDetail == 0) return;
    s_instance->Add(texture, {position, normal, lightDirection, start, end, ignored, alpha});
}

void DrawDropShadows(uint32_t passFlags) {
    if (s_instance != nullptr) s_instance->Render(passFlags);
}
