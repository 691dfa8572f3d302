// Stand-in for the depth pre-pass shader until it is built: technique 0 on every level, its pass writes neither colour nor depth (no texture, no alpha test), its DrawPass draws the primitive with the instance's format.
#include "Graphics/PC/shaders/pcZPrepassShader.h"

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"

namespace {

// Bit 16 of the material flags; when it is set, DrawPass passes cull mode 0 instead of 2.
constexpr uint32_t kDoubleSided = 0x10000;

uint32_t ChooseTechnique(pcRedShader*, DrawRecord*) { return 0; }

// Sets the state shared by every draw of the pass. What depends on the instance or the record
// (culling, vertex declaration) is left to DrawPass.
void BeginPass(pcRedShader*, uint32_t, uint32_t) {
    SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetTexture(0, nullptr);
    // On stage 0 D3DTA_CURRENT stands for the diffuse colour, so the stage needs no texture.
    SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_CURRENT);
    SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    // A disabled stage ends the cascade, so texture stages set up by an earlier shader have no
    // effect here.
    SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void DrawPass(pcRedShader* shader, DrawRecord* record, uint32_t) {
    const pcZPrepassShader* self = static_cast<pcZPrepassShader*>(shader);
    SetCullMode((self->materialFlags_ & kDoubleSided) != 0 ? 0 : 2);
    SetRenderState(D3DRS_COLORVERTEX, FALSE);
    // format_ is null when Setup was given vertex format 0; the primitive's own format then
    // describes the vertices.
    SetVertexDeclaration(self->format_ != nullptr ? self->format_ : record->primitive->format_);
    record->primitive->Draw();
}

}  // namespace

void pcZPrepassShader::FillTables(ShaderPathTables& tables) {
    for (int level = 0; level < 2; ++level) {
        tables.chooseTechnique[level] = &ChooseTechnique;
        tables.beginPass[level] = &BeginPass;
        tables.drawPass[level] = &DrawPass;
    }
}

void pcZPrepassShader::Setup(const ShaderCreateArgs& args) {
    materialFlags_ = args.materialFlags;
    // Keeps bits 2 to 4 of the format and always adds bit 1: 0x116 gives 0x14 | 0x2 = 0x16.
    const uint32_t mask = (args.vertexFormat & 0x1C) | 0x2;
    format_ = args.vertexFormat != 0 ? GetVertexFormat(args.vertexFormat, mask) : nullptr;
}
