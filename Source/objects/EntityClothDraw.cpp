// Drawing of a stepped cloth: one triangle list built anew each draw, every
// particle twice (front, and back with the normal negated and the winding
// reversed), submitted again with the reflection matrix near a mirror.
#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/scene/Reflections.h"
#include "Source/objects/ClothData.h"
#include "Source/objects/EntityCloth.h"

namespace {

// Filled by Put and copied to the vertex buffer as it lies in memory, so field order and size are
// fixed by kVertexFormat: 12 + 12 + 8 bytes.
struct ClothVertex {
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(ClothVertex) == 32, "format 0x222 is 32 bytes a vertex");

constexpr uint32_t kVertexFormat = 0x222;

void Put(ClothVertex& v, const Vector3& p, const Vector3& n, const Vector3& uv) {
    v.position[0] = p.x;
    v.position[1] = p.y;
    v.position[2] = p.z;
    v.normal[0] = n.x;
    v.normal[1] = n.y;
    v.normal[2] = n.z;
    v.uv[0] = uv.x;
    v.uv[1] = uv.y;
}

}  // namespace

void EntityCloth::Draw(uint32_t colour, uint32_t renderFlags, const LightSet* lightSet, const Vector4& sphere) {
    const ClothData& d = *data_;
    if (d.shader == nullptr) return;
    if (lightSet != nullptr) SetCurrentLightSet(lightSet);
    // Both counts double for the back faces. Indices are 16 bits wide, so 2 * n must not exceed
    // 65536.
    const uint32_t n = d.particleCount, indices = 3 * d.triangleCount;
    pcRedPrimitive* primitive =
        pcRedPrimitive::Create(D3DPT_TRIANGLELIST, kVertexFormat, sizeof(ClothVertex), 2 * n, 2 * indices, true);
    if (primitive == nullptr) return;
    auto* v = static_cast<ClothVertex*>(primitive->LockVertices());
    if (v == nullptr) {
        // The primitive is held from Create on, so each early return after it has to release it.
        primitive->Release();
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        Put(v[i], positions_[i], normals_[i], d.textureCoords[i]);
        // The back copy of particle i sits at n + i, which is the offset the second half of the
        // indices adds.
        Put(v[n + i], positions_[i], -normals_[i], d.textureCoords[i]);
    }
    primitive->UnlockVertices();
    if (indices != 0) {
        uint16_t* out = primitive->LockIndices();
        if (out == nullptr) {
            primitive->Release();
            return;
        }
        std::memcpy(out, d.triangles, indices * sizeof(uint16_t));
        // Reading the list from its end reverses each triangle's winding. With n = 100 and
        // triangles 0 1 2, 2 1 3, the back half is 103 101 102, 102 101 100.
        for (uint32_t k = 0; k < indices; ++k) out[indices + k] = static_cast<uint16_t>(n + d.triangles[indices - 1 - k]);
        primitive->UnlockIndices();
    }
    SubmitPrimitive(primitive, d.shader, &worldMatrix_, colour, renderFlags, nullptr, 0, nullptr);
    Matrix4 reflection;
    if ((renderFlags & kNoReflection) == 0 && FindReflectionMatrix(Vector3(sphere.x, sphere.y, sphere.z), 0.0f, &reflection, false)) {
        // The cloth is placed in the world first and mirrored second; swapping the factors would
        // mirror it in its own space. The vertices are shared by both submissions, so nothing is
        // rebuilt.
        const Matrix4 mirrored = worldMatrix_ * reflection;
        SubmitPrimitive(primitive, d.shader, &mirrored, colour, renderFlags | kReflectionFlags, nullptr, 0, nullptr);
    }
    primitive->Release();
}
