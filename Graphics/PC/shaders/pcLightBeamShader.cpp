/*
 * Draws translucent geometry whose vertex colour is multiplied by the record's colour, using
 * fixed-function stages on path 0 and vertex constants on path 1. FillTables hands both paths
 * their functions: a begin function sets the states that do not depend on the instance, then a
 * draw function adds the blend, the colour and the vertex declaration before drawing. The draw
 * functions read format_ and materialFlags_, so Setup has to run first.
 */
#include "Graphics/PC/shaders/pcLightBeamShader.h"

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"
#include "base/NameHash.h"

using namespace shader_states_detail;

namespace {

constexpr uint32_t kAdditive = 0x40;
constexpr uint32_t kLinearRamp = HashName("linear_ramp");

pcLightBeamShader* Self(pcRedShader* shader) { return static_cast<pcLightBeamShader*>(shader); }

uint32_t ChooseTechnique(pcRedShader*, DrawRecord*) { return 0; }

void BeginPassCommon() {
    SetCullMode(0);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}

void BeginPass0(pcRedShader*, uint32_t, uint32_t) {
    SetColourVertexMaterial();
    BeginPassCommon();
    // Looked up at each pass: no texture is kept past a level's.
    SetTexture(0, RedTexture::Find(kLinearRamp));
    SetSampler(0, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
    // Stage 0 passes the vertex colour through and multiplies the vertex alpha by the ramp, so
    // depth fades the alpha and leaves the colour alone. Stage 1 then multiplies in the texture
    // factor, which DrawPass0 sets from the record.
    SetStageOps(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
    SetStageOp(1, D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_CURRENT);
    DisableStage(2);
    SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    const Matrix4 ramp = DepthRampMatrix(GetFarSceneStartCurrent(), GetNearSceneFarClipCurrent());
    SetTextureTransform(0, &ramp);
}

void BeginPass1(pcRedShader*, uint32_t, uint32_t) {
    BeginPassCommon();
    SetTexture(0, nullptr);
}

// Set per draw, since the begin functions ignore their shader and two instances can differ in
// material flags. With a source alpha of 0.5, a background of 0.4 stays 0.4 when additive and
// drops to 0.2 otherwise.
void SetBlend(const pcLightBeamShader* self) {
    if ((self->materialFlags_ & kAdditive) != 0) {
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        SetFogColorMode(1);
    } else {
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        SetFogColorMode(0);
    }
}

void DrawPass0(pcRedShader* shader, DrawRecord* r, uint32_t) {
    const pcLightBeamShader* self = Self(shader);
    SetBlend(self);
    SetRenderState(D3DRS_TEXTUREFACTOR, r->colour);
    SetVertexDeclaration(self->format_);
    r->primitive->Draw();
}

void DrawPass1(pcRedShader* shader, DrawRecord* r, uint32_t) {
    const pcLightBeamShader* self = Self(shader);
    SetBlend(self);
    WriteColourConstant(39, r->colour);
    UploadVertexShaderConstants();
    SetVertexDeclaration(self->format_);
    r->primitive->Draw();
}

}  // namespace

void pcLightBeamShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = tables.chooseTechnique[1] = &ChooseTechnique;
    tables.beginPass[0] = &BeginPass0;
    tables.drawPass[0] = &DrawPass0;
    tables.beginPass[1] = &BeginPass1;
    tables.drawPass[1] = &DrawPass1;
}

void pcLightBeamShader::Setup(const ShaderCreateArgs& args) {
    // Keeps bits 0x180 of the caller's layout and forces 0x2, so layout 0x282 gives 0x82.
    format_ = GetVertexFormat(args.vertexFormat, (args.vertexFormat & 0x180) | 0x2);
    materialFlags_ = args.materialFlags;
}
