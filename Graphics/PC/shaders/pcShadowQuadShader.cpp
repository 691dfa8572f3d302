/*
 * Fills a quad with the record's colour wherever the stencil buffer holds a non-zero value,
 * testing the stencil without setting its operations. Table index 0 blends over the target's
 * colour with fixed-function stages, while index 1 replaces the target's alpha through a pixel
 * constant. The begin passes set the states, and the draw passes take the colour from each record.
 */
#include "Graphics/PC/shaders/pcShadowQuadShader.h"

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"

using namespace shader_states_detail;

namespace {

uint32_t ChooseTechnique(pcRedShader*, DrawRecord*) { return 0; }

void BeginPass(pcRedShader*, uint32_t, uint32_t) {
    SetRenderState(D3DRS_STENCILENABLE, TRUE);
    SetRenderState(D3DRS_STENCILREF, 0);
    // With reference 0 and mask 255, a stencil value of 0 fails and 1 to 255 pass.
    SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL);
    SetRenderState(D3DRS_STENCILMASK, 255);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Bits 1, 2 and 4 are red, green and blue, so the target's alpha survives.
    SetRenderState(D3DRS_COLORWRITEENABLE, 7);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetCullMode(0);
    SetTransform(D3DTS_VIEW, Matrix4::Identity());
    SetTransform(D3DTS_PROJECTION, Matrix4::Identity());
    // The texture factor alone feeds the blend: black with alpha 0x80 leaves 1 - 128 / 255, about
    // half, of the colour behind it.
    SetStageOp(0, D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT);
    DisableStage(1);
}

void DrawPass(pcRedShader* shader, DrawRecord* record, uint32_t) {
    SetRenderState(D3DRS_TEXTUREFACTOR, record->colour);
    SetVertexDeclaration(static_cast<pcShadowQuadShader*>(shader)->format_);
    record->primitive->Draw();
}

// The shader path writes the shadow into the destination alpha only.
void BeginPass1(pcRedShader*, uint32_t, uint32_t) {
    SetRenderState(D3DRS_STENCILENABLE, TRUE);
    SetRenderState(D3DRS_STENCILREF, 0);
    SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL);
    SetRenderState(D3DRS_STENCILMASK, 255);
    // Bit 8 is alpha, so the target's colour stays as it was.
    SetRenderState(D3DRS_COLORWRITEENABLE, 8);
    // Without blending the value replaces the old alpha, so overlapping quads do not accumulate.
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetCullMode(0);
}

void DrawPass1(pcRedShader* shader, DrawRecord* record, uint32_t) {
    float c[4];
    ColourFloats(record->colour, c);
    SetPixelConstant(0, c[0], c[1], c[2], c[3]);
    SetVertexDeclaration(static_cast<pcShadowQuadShader*>(shader)->format_);
    record->primitive->Draw();
}

}  // namespace

void pcShadowQuadShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = &ChooseTechnique;
    tables.beginPass[0] = &BeginPass;
    tables.drawPass[0] = &DrawPass;
    tables.chooseTechnique[1] = &ChooseTechnique;
    tables.beginPass[1] = &BeginPass1;
    tables.drawPass[1] = &DrawPass1;
}

void pcShadowQuadShader::Setup(const ShaderCreateArgs& args) { format_ = GetVertexFormat(args.vertexFormat, 0x2); }
