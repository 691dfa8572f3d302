/*
 * Passes a primitive and a shader, each held by one reference, to SubmitPrimitive when rendered.
 * The queries are answered from the same pair. Either pointer may be null, from construction or
 * after ReleaseResources, so the queries then fall back to 0, null or false.
 */
#include "Graphics/PC/pcShaderSegment.h"

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedShadingState.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/PC/pcRedVertexFormat.h"

pcShaderSegment::pcShaderSegment(pcRedPrimitive* primitive, pcRedShader* shader, uint32_t drawFlags)
    : primitive_(primitive), shader_(shader), drawFlags_(drawFlags) {}

pcShaderSegment::~pcShaderSegment() { ReleaseResources(); }

void pcShaderSegment::Render(const Matrix4* world, const Matrix4* palette, uint32_t paletteCount, uint32_t flags,
                             uint32_t colour, RedShadingState* state) {
    // Without a bone map the palette and its count are dropped together, whatever the caller
    // passes.
    const bool skinned = HasBoneMap();
    SubmitPrimitive(primitive_, shader_, world, colour, flags | drawFlags_, skinned ? palette : nullptr,
                    skinned ? paletteCount : 0, state);
}

uint32_t pcShaderSegment::GetShaderTypeHash() const { return shader_ != nullptr ? shader_->GetTypeHash() : 0; }

void pcShaderSegment::ReleaseResources() {
    if (primitive_ != nullptr) primitive_->Release();
    if (shader_ != nullptr) shader_->Release();
    // Cleared so that a second call, such as the destructor's after an explicit release, does not
    // drop the references twice.
    primitive_ = nullptr;
    shader_ = nullptr;
}

RedShadingState* pcShaderSegment::CreateShadingState() {
    return shader_ != nullptr ? shader_->CreateShadingState() : nullptr;
}

bool pcShaderSegment::IsTranslucent() const { return shader_ != nullptr && shader_->IsTranslucent(); }

bool pcShaderSegment::HasVertexColor1() const {
    return primitive_ != nullptr && primitive_->format_ != nullptr && (primitive_->format_->LayoutFlags() & 0x100) != 0;
}
