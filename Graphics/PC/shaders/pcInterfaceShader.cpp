#include "Graphics/PC/shaders/pcInterfaceShader.h"

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"

using namespace shader_states_detail;

namespace {

pcRedVertexFormat* s_formats[4] = {};

enum { kFormatA, kFormatB, kFormatC, kFormatD };

pcInterfaceShader* Self(pcRedShader* shader) { return static_cast<pcInterfaceShader*>(shader); }

uint32_t ChooseTechnique(pcRedShader* shader, DrawRecord*) {
    const pcInterfaceShader* self = Self(shader);
    return self->mode_ == 2 && self->texture0_ != 0 ? 3 : self->mode_;
}

void BeginPassCommon() {
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetCullMode(0);
    SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetSampler(0, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
    SetSampler(1, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
}

void BeginPass0(pcRedShader*, uint32_t, uint32_t) {
    BeginPassCommon();
    SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
}

void BeginPass1(pcRedShader*, uint32_t, uint32_t) { BeginPassCommon(); }

RedTexture* TextureOf(uint32_t hash) { return hash != 0 ? RedTexture::Find(hash) : nullptr; }

// Textures, destination blend and the mode's vertex format (both levels).
pcRedVertexFormat* SetUpDraw(const pcInterfaceShader* self) {
    SetTexture(0, TextureOf(self->texture0_));
    SetTexture(1, TextureOf(self->texture1_));
    SetRenderState(D3DRS_DESTBLEND,
                   (self->materialFlags_ & kInterfaceAdditive) != 0 ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    pcRedVertexFormat* format = self->mode_ == 0   ? s_formats[kFormatC]
                                : self->mode_ == 1 ? s_formats[kFormatD]
                                : self->texture0_ != 0 ? s_formats[kFormatA]
                                                       : s_formats[kFormatB];
    SetVertexDeclaration(format);
    return format;
}

uint32_t ShadowColour(uint32_t colour) { return ((colour >> 24) / 2) << 24; }

void DrawPass0(pcRedShader* shader, DrawRecord* record, uint32_t) {
    const pcInterfaceShader* self = Self(shader);
    SetUpDraw(self);
    if (self->mode_ == 0) {
        SetRenderState(D3DRS_COLORVERTEX, FALSE);
        SetStageOp(0, D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_TEXTURE);
        SetStageOp(1, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TEXTURE);
        DisableStage(2);
    } else if (self->mode_ == 1) {
        SetRenderState(D3DRS_COLORVERTEX, TRUE);
        SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
        SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
        SetStageOp(0, D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_DIFFUSE);
        DisableStage(1);
    } else {
        SetRenderState(D3DRS_COLORVERTEX, FALSE);
        if (self->texture0_ != 0) SetStageOp(0, D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_TEXTURE);
        else SetStageOp(0, D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT);
        DisableStage(1);
    }
    const Matrix4 world = record->world != nullptr ? *record->world : Matrix4::Identity();
    if (self->dropShadow_ != 0) {
        Matrix4 offset = world;
        offset.m[3][0] += 1.5f;
        offset.m[3][1] -= 1.5f;
        SetTransform(D3DTS_WORLD, offset);
        SetRenderState(D3DRS_TEXTUREFACTOR, ShadowColour(record->colour));
        record->primitive->Draw();
    }
    SetTransform(D3DTS_WORLD, world);
    SetRenderState(D3DRS_TEXTUREFACTOR, record->colour);
    record->primitive->Draw();
}

// c40: scale and offset of the position in x and y; c0: the colour.
void SetScaleOffset(float dx, float dy) {
    float* c = GetVertexShaderConstants(40, 1) + 40 * 4;
    c[0] = 1.0f;
    c[1] = 1.0f;
    c[2] = dx;
    c[3] = dy;
    UploadVertexShaderConstants();
}

void SetColourConstant(uint32_t colour) {
    SetPixelConstant(0, float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                     float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
}

void DrawPass1(pcRedShader* shader, DrawRecord* record, uint32_t) {
    const pcInterfaceShader* self = Self(shader);
    SetUpDraw(self);
    if (self->dropShadow_ != 0) {
        SetScaleOffset(2.0f, -2.0f);
        SetColourConstant(ShadowColour(record->colour));
        record->primitive->Draw();
    }
    SetScaleOffset(0.0f, 0.0f);
    SetColourConstant(record->colour);
    record->primitive->Draw();
}

}  // namespace

void pcInterfaceShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = tables.chooseTechnique[1] = &ChooseTechnique;
    tables.beginPass[0] = &BeginPass0;
    tables.beginPass[1] = &BeginPass1;
    tables.drawPass[0] = &DrawPass0;
    tables.drawPass[1] = &DrawPass1;
}

void pcInterfaceShader::Setup(const ShaderCreateArgs& args) {
    texture0_ = args.textures != nullptr && args.textureCount >= 1 ? args.textures[0] : 0;
    texture1_ = args.textures != nullptr && args.textureCount >= 2 ? args.textures[1] : 0;
    dropShadow_ = 0;
    mode_ = 2;
    materialFlags_ = args.materialFlags;
}

void pcInterfaceShader::ResetStatics() {
    s_formats[kFormatA] = GetVertexFormat(0x202, 0x202);
    s_formats[kFormatB] = GetVertexFormat(0x202, 0x2);
    s_formats[kFormatC] = GetVertexFormat(0x402, 0x402);
    s_formats[kFormatD] = GetVertexFormat(0x82, 0x82);
}

pcRedVertexFormat* pcInterfaceShader::Format(int index) {
    return index >= 0 && index < 4 ? s_formats[index] : nullptr;
}
