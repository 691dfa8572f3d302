#include "Graphics/PC/shaders/pcFlareShader.h"

#include <cmath>

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"

using namespace shader_states_detail;

namespace {

constexpr uint32_t kAdditive = 0x40;
constexpr uint32_t kNoDepthTest = 0x20000;
constexpr uint32_t kPointFilter = 0x100000;

pcFlareShader* Self(pcRedShader* shader) { return static_cast<pcFlareShader*>(shader); }

uint32_t ChooseTechnique0(pcRedShader*, DrawRecord*) { return 0; }
uint32_t ChooseTechnique1(pcRedShader* shader, DrawRecord*) { return Self(shader)->texture_ == nullptr ? 1 : 0; }

void BeginPassCommon() {
    SetCullMode(0);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    SetRenderState(D3DRS_ALPHAREF, 0);
    SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}

void BeginPass0(pcRedShader*, uint32_t, uint32_t) {
    BeginPassCommon();
    SetStageOps(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
    SetStageOp(1, D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_CURRENT);
    DisableStage(2);
    SetColourVertexMaterial();
}

void BeginPass1(pcRedShader*, uint32_t, uint32_t) { BeginPassCommon(); }

// The instance colour scaled by the record's, channel by channel.
uint32_t FlareColour(const pcFlareShader* self, uint32_t record) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float r = static_cast<float>((record >> shift) & 0xFF) / 255.0f;
        const float c = static_cast<float>((self->colour_ >> shift) & 0xFF);
        out |= static_cast<uint32_t>(std::lround(r * c)) << shift;
    }
    return out;
}

void SetDrawStates(const pcFlareShader* self) {
    const uint32_t flags = self->materialFlags_;
    SetRenderState(D3DRS_ZENABLE, (flags & kNoDepthTest) != 0 ? D3DZB_FALSE : D3DZB_TRUE);
    const DWORD filter = (flags & kPointFilter) != 0 ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    SetSamplerState(0, D3DSAMP_MIPFILTER, filter);
    SetRenderState(D3DRS_DESTBLEND, (flags & kAdditive) != 0 ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
}

void DrawPass0(pcRedShader* shader, DrawRecord* r, uint32_t) {
    const pcFlareShader* self = Self(shader);
    SetDrawStates(self);
    if (self->texture_ != nullptr) {
        SetTexture(0, self->texture_);
        SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    } else {
        SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);   // the bound texture stays
    }
    SetRenderState(D3DRS_TEXTUREFACTOR, FlareColour(self, r->colour));
    SetVertexDeclaration(self->format_);
    r->primitive->Draw();
}

void DrawPass1(pcRedShader* shader, DrawRecord* r, uint32_t) {
    const pcFlareShader* self = Self(shader);
    SetDrawStates(self);
    WriteColourConstant(39, FlareColour(self, r->colour));
    UploadVertexShaderConstants();
    SetTexture(0, self->texture_);
    SetVertexDeclaration(self->format_);
    r->primitive->Draw();
}

}  // namespace

void pcFlareShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = &ChooseTechnique0;
    tables.chooseTechnique[1] = &ChooseTechnique1;
    tables.beginPass[0] = &BeginPass0;
    tables.drawPass[0] = &DrawPass0;
    tables.beginPass[1] = &BeginPass1;
    tables.drawPass[1] = &DrawPass1;
}

void pcFlareShader::Setup(const ShaderCreateArgs& args) {
    texture_ = nullptr;
    materialFlags_ = args.materialFlags;
    colour_ = args.diffuse;
    format_ = GetVertexFormat(args.vertexFormat, args.vertexFormat);
}
