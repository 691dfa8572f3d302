#include "Graphics/PC/shaders/pcDecalShader.h"

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"

using namespace shader_states_detail;

namespace {

constexpr DWORD kMidGrey = 0x80808080u;

pcDecalShader* Self(pcRedShader* shader) { return static_cast<pcDecalShader*>(shader); }

RedTexture* TextureOf(uint32_t hash) { return hash != 0 ? RedTexture::Find(hash) : nullptr; }

uint32_t ChooseTechnique0(pcRedShader*, DrawRecord*) { return 0; }

uint32_t ChooseTechnique1(pcRedShader* shader, DrawRecord*) {
    const pcDecalShader* self = Self(shader);
    if (self->texture1_ == 0) return 0;
    return self->texture0_ == 0 ? 2 : 1;
}

// Destination x source + source x destination: a 2x multiply of the scene.
void BeginPassCommon() {
    SetCullMode(0);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_COLORWRITEENABLE, 7);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
    SetFogColorMode(3);
    SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    SetRenderState(D3DRS_ALPHAREF, 1);
}

void BeginPass0(pcRedShader* shader, uint32_t, uint32_t) {
    if (Self(shader)->texture0_ == 0) return;
    BeginPassCommon();
    SetRenderState(D3DRS_COLORVERTEX, TRUE);
    SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    SetSampler(0, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
    SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    SetRenderState(D3DRS_TEXTUREFACTOR, kMidGrey);
    SetStageOps(0, D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_TFACTOR);
    SetStageOps(1, D3DTOP_BLENDDIFFUSEALPHA, D3DTA_CURRENT, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TFACTOR);
    DisableStage(2);
}

void DrawPass0(pcRedShader* shader, DrawRecord* r, uint32_t) {
    const pcDecalShader* self = Self(shader);
    if (self->texture0_ == 0) return;
    SetVertexDeclaration(self->format_);
    SetTexture(0, TextureOf(self->texture0_));
    r->primitive->Draw();
}

void BeginPass1(pcRedShader*, uint32_t, uint32_t) {
    BeginPassCommon();
    SetSampler(0, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
    SetSampler(1, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
}

void DrawPass1(pcRedShader* shader, DrawRecord* r, uint32_t) {
    const pcDecalShader* self = Self(shader);
    WriteColourConstant(39, r->colour);
    UploadVertexShaderConstants();
    SetVertexDeclaration(self->format_);
    if (ChooseTechnique1(shader, r) == 0) {
        SetTexture(0, TextureOf(self->texture0_));
    } else if (self->texture0_ != 0) {
        SetTexture(0, TextureOf(self->texture0_));
        SetTexture(1, TextureOf(self->texture1_));
    } else {
        SetTexture(0, TextureOf(self->texture1_));
    }
    SetPixelConstant(0, 0.5f, 0.5f, 0.5f, 0.5f);
    // Default light 1, as the scene's light manager last published it.
    Vector4 light(1, 1, 1, 1);
    const LightSet* set = GetDefaultLightSet();
    if (set != nullptr && set->directional[0] != nullptr) light = set->directional[0]->colour_;
    SetPixelConstant(1, light.x, light.y, light.z, light.w);
    r->primitive->Draw();
}

}  // namespace

void pcDecalShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = &ChooseTechnique0;
    tables.chooseTechnique[1] = &ChooseTechnique1;
    tables.beginPass[0] = &BeginPass0;
    tables.drawPass[0] = &DrawPass0;
    tables.beginPass[1] = &BeginPass1;
    tables.drawPass[1] = &DrawPass1;
}

void pcDecalShader::Setup(const ShaderCreateArgs& args) {
    // A list of one entry has no second texture (the list is not read past its count).
    if (args.textures != nullptr && args.textureCount > 0) {
        texture0_ = args.textures[0];
        texture1_ = args.textureCount > 1 ? args.textures[1] : 0;
    }
    materialFlags_ = args.materialFlags;
    format_ = GetVertexFormat(args.vertexFormat, args.vertexFormat);
}
