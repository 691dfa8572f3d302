/*
 * Gives the interface elements a short way to the shader framework and the primitives. An element
 * creates a shader instance, sets its blend and shadow, and passes it with plain vertex arrays to
 * SubmitInterfacePrimitive. The instance belongs to the element until ReleaseInterfaceShader,
 * while the primitive is made, filled, submitted and released within one call.
 */
#include "Graphics/interface/InterfaceDrawing.h"

#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/shaders/pcInterfaceShader.h"
#include "base/NameHash.h"

pcInterfaceShader* CreateInterfaceShaderInstance(uint32_t vertexFormat, uint32_t mode) {
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    pcRedShader* s = CreateShaderInstance(HashName("interface"), vertexFormat, nullptr, 0, 0, &kWhite, nullptr, 32.0f);
    if (s == nullptr) return nullptr;
    // The cast below is valid only for this exact class, so the type is checked first; an instance
    // of another class is released, not leaked.
    if (s->GetTypeHash() != pcInterfaceShader::TypeHash()) {
        ReleaseShaderInstance(s);
        return nullptr;
    }
    auto* shader = static_cast<pcInterfaceShader*>(s);
    shader->mode_ = mode;
    return shader;
}

void ReleaseInterfaceShader(pcInterfaceShader*& shader) {
    ReleaseShaderInstance(shader);
    shader = nullptr;
}

void SetInterfaceBlend(pcInterfaceShader* shader, int blendMode, int style) {
    if (shader == nullptr) return;
    // Changes only the additive bit and keeps the other material flags; any blend mode but 1
    // clears it.
    shader->materialFlags_ = blendMode == 1 ? (shader->materialFlags_ | kInterfaceAdditive)
                                            : (shader->materialFlags_ & ~kInterfaceAdditive);
    shader->dropShadow_ = style == 1 ? 1 : 0;
}

bool SubmitInterfacePrimitive(D3DPRIMITIVETYPE type, uint32_t format, const void* vertices, uint32_t vertexCount,
                              uint32_t stride, const uint16_t* indices, uint32_t indexCount,
                              pcInterfaceShader* shader, const Matrix4& world, uint32_t colour) {
    if (shader == nullptr || vertexCount == 0) return false;
    pcRedPrimitive* primitive = pcRedPrimitive::Create(type, format, stride, vertexCount, indexCount, true);
    if (primitive == nullptr) return false;
    bool ok = false;
    if (void* v = primitive->LockVertices()) {
        // The stride must fit both the format and the caller's array, as the bytes are copied
        // unchanged: 4 vertices of 28 bytes copy 112 bytes.
        std::memcpy(v, vertices, static_cast<size_t>(vertexCount) * stride);
        primitive->UnlockVertices();
        ok = true;
        if (indexCount > 0) {
            uint16_t* i = primitive->LockIndices();
            if (i != nullptr) {
                std::memcpy(i, indices, static_cast<size_t>(indexCount) * sizeof(uint16_t));
                primitive->UnlockIndices();
            }
            // If the indices cannot be locked, the whole primitive counts as failed, so it is
            // never submitted with unfilled indices.
            ok = i != nullptr;
        }
    }
    if (ok) SubmitPrimitive(primitive, shader, &world, colour, kDrawNow, nullptr, 0, nullptr);
    // Drops this function's reference whether or not the primitive was submitted, so a failed lock
    // leaks nothing.
    primitive->Release();
    return ok;
}

// For a size of 100, align 0 gives 0 to 100, align 1 gives -50 to 50 and align 2 gives -100 to 0.
void AlignedSpan(float size, int align, float* from, float* to) {
    switch (align) {
        case 0: *from = 0.0f, *to = size; break;
        case 1: *from = -size * 0.5f, *to = size * 0.5f; break;
        case 2: *from = -size, *to = 0.0f; break;
        default: *from = *to = 0.0f; break;
    }
}

RedTexture* FindInterfaceTexture(uint32_t textureHash) {
    return textureHash != 0 ? RedTexture::Find(textureHash) : nullptr;
}
