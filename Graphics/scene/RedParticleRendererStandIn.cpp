// Stand-in for the particle renderer until it is built: batches, their keys and limits and the two flushing renderables are as the renderer has them, but a flush draws only billboards (as plain camera-facing quads) and beams (as one camera-facing quad from start to end) of modes 0 and 1, with the "particle" shader when one is registered, else the model shader; trails, oriented quads and distortion batches are kept and emptied, not drawn.
#include "Graphics/scene/RedParticleRenderer.h"

#include <cmath>
#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "base/NameHash.h"

namespace {

// Must agree with Vertex below: this layout and sizeof(Vertex) go to the same Create call, so a
// change to one needs the other.
constexpr uint32_t kLayout = 0x282;   // position, colour, u v: 24 bytes
constexpr uint32_t kSortKey = 300;
constexpr uint32_t kUnlitFlag = 0x10;
constexpr uint32_t kTranslucent = 0x4, kAdditiveFlag = 0x40, kDoubleSided = 0x10000;

struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(Vertex) == 24);

// Vertices and indices each kind reserves: billboard, trail start/point/end, beam start, beam, oriented quad, billboard.
constexpr uint32_t kReservedVertices[8] = {4, 0, 2, 4, 0, 9, 4, 4};
// These figures only describe what a batch would need in full. Flush sizes its buffers with
// CountDrawn instead. A batch whose vertexCount stays 0, such as one holding only start records,
// is skipped by Flush and can be rekeyed by BeginBatch.
constexpr uint32_t kReservedIndices[8] = {6, 0, 6, 12, 0, 21, 6, 6};

bool s_distortion = false;
ParticleBatch s_batches[RedParticleRenderer::kMaxBatches];
// Slots 0 to s_open - 1 are open, in drawing order.
int s_open = 0;
// Either -1 or an index below s_open. At -1 AddParticle refuses and SetBatchParams does nothing.
int s_current = -1;
uint32_t s_drawnBatches = 0, s_drawnParticles = 0;
RedParticleRenderer::ParticleHook s_hook = nullptr;

class FlushRenderable : public Renderable {
public:
    explicit FlushRenderable(uint32_t layer) : Renderable(layer) {}
    void Render(uint32_t) override { RedParticleRenderer::Flush(); }
};

FlushRenderable& FarRenderable() {
    static FlushRenderable r(1);
    return r;
}
FlushRenderable& NearRenderable() {
    static FlushRenderable r(3);
    return r;
}

// Only the particle counts are cleared. BeginBatch resets the vertex and index totals when it
// takes a slot, and GetOpenBatch hides slots past s_open.
void EmptyBatches() {
    for (int i = 0; i < s_open; ++i) s_batches[i].particleCount = 0;
    s_open = 0;
    s_current = -1;
}

Vector3 Normalized(const Vector3& v, const Vector3& fallback) {
    const float l = D3DXVec3Length(&v);
    // A NaN length fails the first comparison, so zero, infinite and NaN vectors all give the
    // fallback.
    return l > 1e-6f && std::isfinite(l) ? v * (1.0f / l) : fallback;
}

struct Camera {
    // With no current camera these defaults stand: world axes, seen from the origin.
    Vector3 right{1, 0, 0}, up{0, 1, 0}, position;
};

// Appends to locked buffers without a bounds check, so Build must write exactly what CountDrawn
// counted. Sixteen-bit indices suffice: 200 particles of 4 vertices make 800.
class Builder {
public:
    Builder(Vertex* v, uint16_t* i) : vertices_(v), indices_(i) {}
    void Add(const Vector3& p, uint32_t colour, float u, float v) { vertices_[vertexCount_++] = {p.x, p.y, p.z, colour, u, v}; }
    void Quad(uint32_t first) {
        // Two triangles sharing the edge 1-2, both wound the same way. With first = 4 the indices
        // are 5, 4, 6, 5, 6, 7.
        const uint16_t k[6] = {1, 0, 2, 1, 2, 3};
        for (uint16_t o : k) indices_[indexCount_++] = static_cast<uint16_t>(first + o);
    }
    uint32_t VertexCount() const { return vertexCount_; }
    uint32_t IndexCount() const { return indexCount_; }

private:
    Vertex* vertices_;
    uint16_t* indices_;
    uint32_t vertexCount_ = 0;
    uint32_t indexCount_ = 0;
};

bool Draws(int32_t kind) { return kind == 0 || kind == 7 || kind == 5; }

// Vertices and indices the stand-in writes for a batch (a beam needs the record before it).
void CountDrawn(const ParticleBatch& b, uint32_t* vertices, uint32_t* indices) {
    *vertices = *indices = 0;
    for (int i = 0; i < b.particleCount; ++i) {
        const int32_t kind = b.particles[i].kind;
        // The same conditions as the branches of Build; change both together, or the buffers no
        // longer fit. A billboard, a beam start and a beam give 8 vertices and 12 indices.
        if (!Draws(kind) || (kind == 5 && i == 0)) continue;
        *vertices += 4;
        *indices += 6;
    }
}

void Build(const ParticleBatch& b, const Camera& cam, Builder& out) {
    for (int i = 0; i < b.particleCount; ++i) {
        const ParticleRecord& r = b.particles[i];
        const uint32_t first = out.VertexCount();
        if (r.kind == 0 || r.kind == 7) {
            // A billboard's size is its full width, while a beam's size below is the half width at
            // that end: 0.4 gives a billboard 0.4 wide but a beam 0.8 wide.
            const float h = r.size * 0.5f;
            // A rotation of 128 is a quarter turn: the quad's right becomes the camera's up, and
            // its up the camera's left.
            const float a = r.rotation * 6.2831853f / 512.0f;
            const float c = std::cos(a), s = std::sin(a);
            const Vector3 right = (cam.right * c + cam.up * s) * h;
            const Vector3 up = (cam.up * c - cam.right * s) * h;
            out.Add(r.position + right + up, r.colour, r.rightU, r.topV);
            out.Add(r.position - right + up, r.colour, r.leftU, r.topV);
            out.Add(r.position + right - up, r.colour, r.rightU, r.bottomV);
            out.Add(r.position - right - up, r.colour, r.leftU, r.bottomV);
            out.Quad(first);
        } else if (r.kind == 5 && i > 0) {
            // The record directly before is the start, whatever its kind, so records 4, 5, 5 draw
            // two segments that share the middle one.
            const ParticleRecord& start = b.particles[i - 1];
            // Perpendicular to the plane through the eye and both ends, which turns the quad's
            // face to the camera. When the eye is in line with the beam the product vanishes and
            // the camera's left serves instead.
            const Vector3 n = Normalized(Cross(r.position - cam.position, start.position - cam.position), -cam.right);
            // Beams run u from 0 at the start to 1 at the end; the record's rectangle is not used.
            out.Add(start.position + n * start.size, start.colour, 0.0f, 0.0f);
            out.Add(start.position - n * start.size, start.colour, 0.0f, 1.0f);
            out.Add(r.position + n * r.size, r.colour, 1.0f, 0.0f);
            out.Add(r.position - n * r.size, r.colour, 1.0f, 1.0f);
            out.Quad(first);
        }
    }
}

// The caller owns the returned instance and releases it; null means neither shader could be made.
// An untextured batch passes a null list with count 0.
pcRedShader* BatchShader(const ParticleBatch& b) {
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    const uint32_t flags = b.mode == RedParticleRenderer::kAdditive ? kTranslucent | kAdditiveFlag : kTranslucent;
    const uint32_t* textures = b.texture != 0 ? &b.texture : nullptr;
    const uint32_t count = b.texture != 0 ? 1 : 0;
    if (pcRedShader* s = CreateShaderInstance(HashName("particle"), kLayout, textures, count, flags, &white, &black, 32.0f))
        return s;
    // The model shader culls by default: both faces, as a particle shows them.
    return CreateShaderInstance(HashName("Normal"), kLayout, textures, count, flags | kDoubleSided, &white, &black, 32.0f);
}

}  // namespace

void SetScreenDistortionEnabled(bool on) { s_distortion = on; }
bool IsScreenDistortionEnabled() { return s_distortion; }

void RedParticleRenderer::Startup() {
    EmptyBatches();
    NearRenderable().Activate(kSortKey);
    FarRenderable().Activate(kSortKey);
    s_drawnBatches = s_drawnParticles = 0;
}

void RedParticleRenderer::Shutdown() {
    NearRenderable().Deactivate();
    FarRenderable().Deactivate();
    EmptyBatches();
}

ParticleBatch* RedParticleRenderer::BeginBatch(uint32_t textureHash, int32_t mode, uint32_t submissionFlags) {
    // Every open batch is searched, so returning to earlier keys appends to that batch, which
    // keeps its place in the drawing order.
    for (int i = 0; i < s_open; ++i) {
        const ParticleBatch& b = s_batches[i];
        if (b.texture == textureHash && b.mode == mode && b.flags == submissionFlags) {
            s_current = i;
            return &s_batches[i];
        }
    }
    if (s_open == kMaxBatches) {
        // Without this, particles meant for the refused keys would land in the batch that was
        // current before.
        s_current = -1;
        return nullptr;
    }
    // A current batch that has reserved no vertices is rekeyed in place. Two BeginBatch calls in a
    // row with different new keys therefore use one slot, not two.
    if (s_current < 0 || s_batches[s_current].vertexCount != 0) s_current = s_open++;
    ParticleBatch& b = s_batches[s_current];
    b.texture = textureHash;
    b.mode = mode;
    b.flags = submissionFlags;
    b.particleCount = 0;
    b.vertexCount = b.indexCount = 0;
    return &b;
}

void RedParticleRenderer::SetBatchParams(float distance, int32_t value) {
    if (s_current < 0) return;
    s_batches[s_current].distortion = distance;
    s_batches[s_current].parameter = value;
}

bool RedParticleRenderer::AddParticle(int32_t kind, const Vector3& position, uint32_t colour, float size, float rotation,
                                      uint32_t rectangle, const Vector3& vectorA, const Vector3& vectorB) {
    if (s_current < 0) return false;
    ParticleBatch& b = s_batches[s_current];
    if (b.particleCount >= ParticleBatch::kMaxParticles) return false;
    ParticleRecord& r = b.particles[b.particleCount];
    r.kind = kind;
    r.position = position;
    r.colour = colour;
    r.size = size;
    r.rotation = rotation;
    // From the low byte up: left, top, right, bottom. 0xFFFF0000 gives 0, 0, 255/256 and 255/256.
    r.leftU = static_cast<float>(rectangle & 0xFFu) / 256.0f;
    r.topV = static_cast<float>((rectangle >> 8) & 0xFFu) / 256.0f;
    r.rightU = static_cast<float>((rectangle >> 16) & 0xFFu) / 256.0f;
    r.bottomV = static_cast<float>(rectangle >> 24) / 256.0f;
    r.vectorA = vectorA;
    r.vectorB = vectorB;
    // Other kinds are stored but reserve nothing; the test also keeps the table index in range.
    if (kind >= 0 && kind < 8) {
        b.vertexCount += kReservedVertices[kind];
        b.indexCount += kReservedIndices[kind];
        // The first point after a start has no earlier point to join, so it takes no indices.
        // Kinds 1, 2, 2, 3 reserve 8 vertices and 0 + 0 + 6 + 12 = 18 indices. particleCount does
        // not yet include the new record here.
        if (kind == kTrailPoint && b.particleCount > 0 && b.particles[b.particleCount - 1].kind == kTrailStart)
            b.indexCount -= 6;
    }
    ++b.particleCount;
    // Called after the count is raised, so the hook sees a batch that already includes the
    // particle. Refused particles never reach it.
    if (s_hook != nullptr) s_hook(r, b);
    return true;
}

bool RedParticleRenderer::IsBatchTableFull() { return s_open >= kMaxBatches; }

void RedParticleRenderer::SetParticleHook(ParticleHook hook) { s_hook = hook; }

bool RedParticleRenderer::IsBatchFull() {
    // Also false without a current batch, where AddParticle fails all the same.
    return s_current >= 0 && s_batches[s_current].particleCount >= ParticleBatch::kMaxParticles;
}

void RedParticleRenderer::Flush() {
    Camera cam;
    if (const RedCamera* c = GetCurrentCamera()) {
        const Matrix4& m = c->GetWorldMatrix();
        cam.right = m.Row(0);
        cam.up = m.Row(1);
        cam.position = m.Row(3);
    }
    for (int i = 0; i < s_open; ++i) {
        const ParticleBatch& b = s_batches[i];
        if (b.mode == kDistortion || b.vertexCount == 0) continue;
        uint32_t vertices = 0, indices = 0;
        CountDrawn(b, &vertices, &indices);
        // A batch of trails alone has reserved vertices but nothing to draw here; no empty
        // primitive is created for it.
        if (vertices == 0) continue;
        pcRedPrimitive* primitive = pcRedPrimitive::Create(D3DPT_TRIANGLELIST, kLayout, sizeof(Vertex), vertices, indices, true);
        if (primitive == nullptr) return;   // kept for the next flush
        auto* v = static_cast<Vertex*>(primitive->LockVertices());
        if (v == nullptr) {
            primitive->Release();
            return;
        }
        uint16_t* index = primitive->LockIndices();
        if (index == nullptr) {
            primitive->UnlockVertices();
            primitive->Release();
            return;
        }
        Builder builder(v, index);
        Build(b, cam, builder);
        primitive->UnlockIndices();
        primitive->UnlockVertices();
        if (pcRedShader* shader = BatchShader(b)) {
            // The vertices are already in world space, hence the identity matrix.
            SubmitPrimitive(primitive, shader, GetIdentityMatrix(), 0xFFFFFFFFu, b.flags | kUnlitFlag, nullptr, 0, nullptr);
            ReleaseShaderInstance(shader);
            ++s_drawnBatches;
            // Counts every record of the batch, including beam starts and kinds that wrote no
            // vertices.
            s_drawnParticles += static_cast<uint32_t>(b.particleCount);
        }
        primitive->Release();
    }
    EmptyBatches();
}

int RedParticleRenderer::GetOpenBatchCount() { return s_open; }
const ParticleBatch* RedParticleRenderer::GetOpenBatch(int index) {
    return index >= 0 && index < s_open ? &s_batches[index] : nullptr;
}
uint32_t RedParticleRenderer::GetDrawnBatchCount() { return s_drawnBatches; }
uint32_t RedParticleRenderer::GetDrawnParticleCount() { return s_drawnParticles; }

// The level hooks: no batch survives a load or an unload.
void ResetParticleRenderer() { EmptyBatches(); }
void ClearParticleBatches() { EmptyBatches(); }
