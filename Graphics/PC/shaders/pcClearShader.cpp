/*
 * Draws a primitive in the record's colour, multiplied by texture 0 if there is one, through
 * fixed-function stages with depth, lighting and fog off. Setup clears both texture pointers, so
 * textures have to be assigned after it. BeginPass sets the common states, and DrawPass then sets
 * those that depend on the instance and the record before drawing.
 */
#include "Graphics/PC/shaders/pcClearShader.h"

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"

using namespace shader_states_detail;

namespace {

uint32_t ChooseTechnique(pcRedShader*, DrawRecord*) { return 0; }

void BeginPass(pcRedShader*, uint32_t, uint32_t) {
    SetCullMode(0);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetSampler(0, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
    if (GetGpuFeatures().pixelShaderLevel == 0) SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
}

void DrawPass(pcRedShader* shader, DrawRecord* record, uint32_t) {
    const pcClearShader* self = static_cast<pcClearShader*>(shader);
    SetRenderState(D3DRS_TEXTUREFACTOR, record->colour);
    SetTexture(0, self->texture0_);
    SetTexture(1, self->texture1_);
    if (self->texture0_ != nullptr) SetStageOp(0, D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_TEXTURE);
    else SetStageOp(0, D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT);
    // Stage 1 passes stage 0's colour through but replaces its alpha with the factor's alpha times
    // texture 1's, so texture 0's alpha has no effect here.
    if (self->texture1_ != nullptr) {
        SetSampler(1, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);   // stage 1 reads it only here
        SetStageOps(1, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_TEXTURE);
        DisableStage(2);
    } else {
        DisableStage(1);
    }
    // Row 0 is not read, since mode 0 leaves blending off. Mode 3 gives source times destination:
    // 0.5 over 0.8 becomes 0.4.
    static constexpr DWORD kBlends[5][2] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                                            {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                                            {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                                            {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
                                            {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}};
    // A mode above 4 counts as 0, which keeps the index inside the table.
    const uint32_t mode = self->blendMode_ <= 4 ? self->blendMode_ : 0;
    SetRenderState(D3DRS_ALPHABLENDENABLE, mode != 0 ? TRUE : FALSE);
    if (mode != 0) {
        SetRenderState(D3DRS_SRCBLEND, kBlends[mode][0]);
        SetRenderState(D3DRS_DESTBLEND, kBlends[mode][1]);
    }
    // Has to follow the stage 0 set-up above, which would overwrite this alpha operation.
    if (mode == 4) {
        SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    }
    const DWORD address = (self->materialFlags_ & kClearClampTexture) != 0 ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
    SetSamplerState(0, D3DSAMP_ADDRESSU, address);
    SetSamplerState(0, D3DSAMP_ADDRESSV, address);
    SetVertexDeclaration(self->format_);
    // 8 is the alpha bit alone, 15 all four channels; set either way so that an earlier draw's
    // mask does not linger.
    SetRenderState(D3DRS_COLORWRITEENABLE, (self->materialFlags_ & kClearAlphaOnly) != 0 ? 8u : 15u);
    record->primitive->Draw();
}

}  // namespace

void pcClearShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = &ChooseTechnique;
    tables.beginPass[0] = &BeginPass;
    tables.drawPass[0] = &DrawPass;
}

void pcClearShader::Setup(const ShaderCreateArgs& args) {
    format_ = GetVertexFormat(args.vertexFormat, args.vertexFormat);
    texture0_ = nullptr;
    texture1_ = nullptr;
    materialFlags_ = args.materialFlags;
    // The flags give only mode 0 or 1; modes 2 to 4 have to be assigned after Setup.
    blendMode_ = (args.materialFlags & kClearStartsBlended) != 0 ? 1 : 0;
}
