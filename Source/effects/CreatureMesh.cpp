/*
 * Builds the triangles of small animals on the CPU and submits them as short-lived primitives. The
 * two Build functions fill an array owned by the caller; SubmitCreatureMesh adds a kind's shader
 * and size and passes it to SubmitAmbientMesh, which writes the vertices in a packed or a float
 * layout. CreateCreatureShaders chooses its vertex format by the same GetShaderSupport test, and
 * the two choices have to agree. A kind's shader must exist before its mesh is submitted, or
 * nothing is drawn.
 */
#include "Source/effects/CreatureMesh.h"

#include <algorithm>
#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedShader.h"
#include "Source/effects/QuantizedPosition.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kNormalShader = HashName("normal");
// Stops the build if the name or the hash function changes, since the shader is looked up by this
// value.
static_assert(kNormalShader == 0xE68B9C52u);

// Negating x also reverses a triangle's winding, so mirrored wings face the other way from the
// originals.
Vector3 Mirror(const Vector3& p) { return Vector3(-p.x, p.y, p.z); }

// One texture unit is 2048 steps, so 0.5 is stored as 1024 and the range is -16 to just under 16.
// The clamp comes before the cast because an out-of-range conversion is undefined.
int16_t PackUv(float t) { return static_cast<int16_t>(std::clamp(t * 2048.0f, -32768.0f, 32767.0f)); }

void Put(CreatureVertex* out, const Vector3& p, float u, float v) { *out = {p, u, v}; }

}  // namespace

// The body is a flat upright quad in the x = 0 plane, and each wing is two hinged panels. The
// inner panel runs from R to T along inner's x axis, the outer from T to T2 along outer's. Both
// use the inner matrix's F for their width, so they share the edge at T and no gap opens when the
// wing bends. With identity matrices T2 lies at x = s, a full span of 2s.
void BuildBirdMesh(float s, const Matrix4& inner, const Matrix4& outer, CreatureVertex out[kBirdMeshVertices]) {
    const float h = s / 4.0f, L = s / 2.0f;
    const Vector3 R(0.0f, 0.0f, 0.325f * s);
    const Vector3 F = inner.Row(2) * (s / 4.0f);
    const Vector3 T = R + inner.Row(0) * (s / 2.0f);
    const Vector3 T2 = T + outer.Row(0) * (s / 2.0f);
    const Vector3 body[6] = {{0, -h, -L}, {0, -h, L}, {0, h, L}, {0, -h, -L}, {0, h, L}, {0, h, -L}};
    const float bodyUv[6][2] = {{0, 1}, {1, 1}, {1, 0.5f}, {0, 1}, {1, 0.5f}, {0, 0.5f}};
    for (int i = 0; i < 6; ++i) Put(&out[i], body[i], bodyUv[i][0], bodyUv[i][1]);
    const Vector3 innerWing[6] = {R - F, R + F, T + F, R - F, T + F, T - F};
    const float innerUv[6][2] = {{0, 0.5f}, {0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0}, {0.5f, 0.5f}};
    const Vector3 outerWing[6] = {T - F, T + F, T2 + F, T - F, T2 + F, T2 - F};
    const float outerUv[6][2] = {{0.5f, 0.5f}, {0.5f, 0}, {1, 0}, {0.5f, 0.5f}, {1, 0}, {1, 0.5f}};
    // The panels are written in blocks of six: body 0, inner wing 6, its mirror 12, outer wing 18,
    // its mirror 24. The vertices form a plain triangle list.
    for (int i = 0; i < 6; ++i) {
        Put(&out[6 + i], innerWing[i], innerUv[i][0], innerUv[i][1]);
        Put(&out[12 + i], Mirror(innerWing[i]), innerUv[i][0], innerUv[i][1]);
        Put(&out[18 + i], outerWing[i], outerUv[i][0], outerUv[i][1]);
        Put(&out[24 + i], Mirror(outerWing[i]), outerUv[i][0], outerUv[i][1]);
    }
}

// The columns from P[0] to P[2] follow n, while the last column stays at z = -a, so turning n
// bends the body against a fixed tail. With n = (0, 0, 1) and size 2 the columns lie at z = 1,
// 0.334, -0.332 and -1, almost evenly spaced. n is expected to have unit length.
void BuildFishMesh(float size, const Vector3& n, CreatureVertex out[kFishMeshVertices]) {
    const float a = size / 2.0f;
    Vector3 P[12];
    P[0] = n * a + Vector3(0, a / 2.0f, 0);
    P[1] = P[0] - n * (0.666f * a);
    P[2] = P[1] - n * (0.666f * a);
    P[3] = Vector3(0, a / 2.0f, -a);
    P[4] = Vector3(P[0].x, 0, P[0].z);
    P[5] = Vector3(P[1].x + 0.1f * a, 0, P[1].z);
    P[6] = Vector3(P[2].x + 0.1f * a, 0, P[2].z);
    P[7] = Vector3(0, a / 2.0f, -a);
    P[8] = P[0] - Vector3(0, a, 0);
    P[9] = P[1] - Vector3(0, a, 0);
    P[10] = P[2] - Vector3(0, a, 0);
    P[11] = Vector3(0, -a / 2.0f, -a);
    const float uv[12][2] = {{0, 0},      {0.333f, 0},   {0.666f, 0},   {1, 0},
                             {0, 0.5f},   {0.333f, 0.5f}, {0.666f, 0.5f}, {1, 0.5f},
                             {0, 1},      {0.333f, 1},   {0.666f, 1},   {1, 1}};
    // 12 and 13 are P5' and P6': the middle row moved across the spine.
    const Vector3 shift(-0.1f * size, 0, 0);
    // The middle row sits 0.1a to one side, and the shift of -0.1 x size is -0.2a, so the copies
    // end up 0.1a to the other side and give the body its thickness.
    const Vector3 all[14] = {P[0], P[1], P[2], P[3], P[4],  P[5],  P[6],
                             P[7], P[8], P[9], P[10], P[11], P[5] + shift, P[6] + shift};
    // The order is a triangle strip, so it has to be submitted as one. Repeated indices make
    // triangles of no area that carry the strip to its next part.
    static const int8_t kStrip[kFishMeshVertices] = {0, 4, 1, 5, 2,  6,  6,  10, 5, 9,  4,  8,  4, 9,
                                                     12, 10, 13, 13, 2, 12, 1,  4,  0, 0,  11, 11, 7, 10,
                                                     6, 6,  2,  7,  3, 7,  2,  13, 13, 10, 7,  11};
    for (int i = 0; i < kFishMeshVertices; ++i) {
        const int k = kStrip[i];
        // The copies have no texture coordinates of their own and borrow those of points 5 and 6.
        const int t = k == 12 ? 5 : k == 13 ? 6 : k;
        Put(&out[i], all[k], uv[t][0], uv[t][1]);
    }
}

bool SubmitAmbientMesh(pcRedShader* shader, D3DPRIMITIVETYPE type, const CreatureVertex* vertices, int count,
                       const Matrix4* world, float half, uint32_t colour, uint32_t flags) {
    if (shader == nullptr || count <= 0) return false;
    const bool packed = GetShaderSupport() != 0;
    // Packed: 6 bytes of position, 2 of padding, 4 of colour and 4 of texture coordinates. Float:
    // 12, 4 and 8.
    const uint32_t stride = packed ? 16u : 24u;
    pcRedPrimitive* p = pcRedPrimitive::Create(type, packed ? kCreaturePackedFormat : kCreatureFloatFormat, stride,
                                               static_cast<uint32_t>(count), 0, true);
    if (p == nullptr) return false;
    const float box[6] = {-half, -half, -half, half, half, half};
    for (int k = 0; k < 3; ++k) p->boundsMin_[k] = box[k], p->boundsMax_[k] = box[3 + k];
    if (uint8_t* at = static_cast<uint8_t*>(p->LockVertices())) {
        // QuantizePosition works relative to this box, so it has to be set before the first
        // vertex. The same box serves as the primitive's bounds, so vertices should stay within
        // half on each axis.
        if (packed) SetQuantizationBox(box);
        for (int i = 0; i < count; ++i, at += stride) {
            const CreatureVertex& v = vertices[i];
            if (packed) {
                int16_t q[3] = {0, 0, 0};
                QuantizePosition(q, v.position.x, v.position.y, v.position.z);
                const int16_t uv[2] = {PackUv(v.u), PackUv(v.v)};
                std::memcpy(at, q, 6);
                std::memcpy(at + 8, &colour, 4);
                std::memcpy(at + 12, uv, 4);
            } else {
                const float xyz[3] = {v.position.x, v.position.y, v.position.z}, uv[2] = {v.u, v.v};
                std::memcpy(at, xyz, 12);
                std::memcpy(at + 12, &colour, 4);
                std::memcpy(at + 16, uv, 8);
            }
        }
        p->UnlockVertices();
    }
    MakeRoomForDraw(shader, 0xFFFFFFFFu, flags);   // a full queue is drawn first
    SubmitPrimitive(p, shader, world, 0xFFFFFFFFu, flags, nullptr, 0, nullptr);
    // Gives up the reference from Create once the primitive is submitted; a new one is made on
    // each call.
    p->Release();
    return true;
}

bool SubmitCreatureMesh(const CreatureType& kind, D3DPRIMITIVETYPE type, const CreatureVertex* vertices, int count,
                        const Matrix4* world) {
    // The kind's size is the half extent of the box: a bird built at that size with its wings
    // straight out just reaches the edge.
    return SubmitAmbientMesh(kind.shader, type, vertices, count, world, kind.size, kCreatureVertexColour,
                             kDrawKeepMatrix | kDrawUnlit);
}

void CreateCreatureShaders(CreatureType* kinds, int count, uint32_t flags) {
    const uint32_t format = GetShaderSupport() != 0 ? kCreaturePackedFormat : kCreatureFloatFormat;
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    for (int i = 0; i < count; ++i) {
        // A kind that already has a shader keeps it, so repeated calls do not leak instances.
        if (kinds[i].shader != nullptr) continue;
        kinds[i].shader = CreateShaderInstance(kNormalShader, format, &kinds[i].texture, 1, flags, &white, &black, 32.0f);
    }
}

void ReleaseCreatureShaders(CreatureType* kinds, int count) {
    for (int i = 0; i < count; ++i) {
        if (kinds[i].shader != nullptr) kinds[i].shader->Release();
        // The null lets a second release pass harmlessly and makes CreateCreatureShaders build the
        // shader again.
        kinds[i].shader = nullptr;
    }
}
