/*
 * Draws a primitive with one or two textures on path 1, with depth test, culling and fog off; path
 * 0 is filled with functions that do nothing. option_ steers three places that must agree: Choose1
 * turns it into the technique, Begin1 makes technique 1 blend and technique 0 overwrite, and Draw1
 * picks the constants and the vertex format. Setup clears the textures and the option, so the
 * caller has to set them afterwards.
 */
#include "Graphics/PC/shaders/pcNormalMapAdderShader.h"

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"
#include "base/NameHash.h"

using namespace shader_states_detail;

namespace {

pcNormalMapAdderShader* Self(pcRedShader* s) { return static_cast<pcNormalMapAdderShader*>(s); }

uint32_t Choose0(pcRedShader*, DrawRecord*) { return 0; }
void Nothing(pcRedShader*, uint32_t, uint32_t) {}
void DrawNothingAtAll(pcRedShader*, DrawRecord*, uint32_t) {}

uint32_t Choose1(pcRedShader* shader, DrawRecord*) { return Self(shader)->option_ != 0 ? 1 : 0; }

void Begin1(pcRedShader*, uint32_t t, uint32_t) {
    SetCullMode(0);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    SetRenderState(D3DRS_ZENABLE, FALSE);
    SetRenderState(D3DRS_FOGENABLE, FALSE);
    // Technique 1 layers over the target by source alpha. Technique 0 replaces what it covers,
    // including layers drawn there earlier.
    if (t != 0) {
        SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    } else {
        SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
    SetSampler(0, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
    for (DWORD stage = 0; stage < 4; ++stage)
        SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED);
}

void Draw1(pcRedShader* shader, DrawRecord* r, uint32_t) {
    pcNormalMapAdderShader* self = Self(shader);
    SetTexture(0, self->textureA_);
    // With a second texture, blend_ fills all four parts of pixel constant 3, 0.5 each by default.
    // Without one, stage 1 is cleared so that no earlier texture stays bound there, and stage 2
    // gets the normalization map.
    if (self->textureB_ != nullptr) {
        SetSampler(1, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
        SetTexture(1, self->textureB_);
        SetPixelConstant(3, self->blend_, self->blend_, self->blend_, self->blend_);
    } else {
        SetSampler(2, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
        SetTexture(1, nullptr);
        static const uint32_t s_hemisphere = HashName("hemisphere_normalizationmap");
        SetTexture(2, RedTexture::Find(s_hemisphere));
    }
    // Each transform takes two rows: registers 40 and 41, then 42 and 43. Option 1 writes neither,
    // so the transforms have no effect on it.
    if (self->option_ == 0) {
        WriteTransformRows(40, &self->transformA_);
        WriteTransformRows(42, &self->transformB_);
        UploadVertexShaderConstants();
    }
    SetVertexDeclaration(self->option_ == 0 ? self->formatA_ : self->formatB_);
    if (r->primitive != nullptr) r->primitive->Draw();
}

}  // namespace

void pcNormalMapAdderShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = &Choose0;
    tables.beginPass[0] = &Nothing;
    tables.endPass[0] = &Nothing;
    tables.drawPass[0] = &DrawNothingAtAll;
    tables.chooseTechnique[1] = &Choose1;
    tables.beginPass[1] = &Begin1;
    tables.endPass[1] = &Nothing;
    tables.drawPass[1] = &Draw1;
}

void pcNormalMapAdderShader::Setup(const ShaderCreateArgs& args) {
    formatA_ = GetVertexFormat(args.vertexFormat, 0x202);
    formatB_ = GetVertexFormat(args.vertexFormat, 0x2E2);
    textureA_ = textureB_ = nullptr;
    transformA_ = transformB_ = ShadingTransform{};
    blend_ = 0.5f;
    option_ = 0;
}
