/*
 * Lays down depth without colour, with an alpha test for cut-out materials. Setup decides between
 * the two cases by keeping or dropping texture 0, and ChooseTechnique reads that choice back. At
 * level 0 the instance sets the fixed-function stages and draws the primitive itself; at level 1
 * it sets the shared depth states and hands the draw to the record's own shader.
 */
#include "Graphics/PC/shaders/pcZPrepassShader.h"

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"

using namespace shader_states_detail;

namespace {

constexpr uint32_t kAlphaTested = 0x2;
constexpr uint32_t kNoVertexColour = 0x200;
constexpr uint32_t kDoubleSided = 0x10000;
constexpr uint32_t kFirstColour = 0x80;

const pcZPrepassShader* Self(const pcRedShader* s) { return static_cast<const pcZPrepassShader*>(s); }

uint32_t ChooseTechnique(pcRedShader* shader, DrawRecord*) { return Self(shader)->texture0_ != 0 ? 1 : 0; }

// Depth on, colour and blending off; technique 1 tests alpha at 127.
void BeginDepthStates(uint32_t technique) {
    SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    if (technique == 1) {
        SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        // With the greater-than test, alpha 127 is rejected and 128 passes.
        SetRenderState(D3DRS_ALPHAREF, 127);
        SetSampler(0, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
    } else {
        // Turns the alpha test off explicitly, so a setting left by an earlier draw cannot cut
        // holes in opaque depth.
        SetTexture(0, nullptr);
        SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    }
}

void BeginPass0(pcRedShader*, uint32_t technique, uint32_t) {
    BeginDepthStates(technique);
    if (technique == 1) {
        SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        // The tested alpha is diffuse times texture: 200 and 160 give about 125, which fails the
        // test.
        SetStageOp(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
    } else {
        SetStageOp(0, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_CURRENT);
    }
    DisableStage(1);
}

// Sets no texture stages, as the shader called from DrawPass1 brings its own.
void BeginPass1(pcRedShader*, uint32_t technique, uint32_t) { BeginDepthStates(technique); }

void DrawPass0(pcRedShader* shader, DrawRecord* record, uint32_t) {
    const pcZPrepassShader* self = Self(shader);
    // Materials flagged double-sided get cull mode 0, the rest mode 2.
    SetCullMode((self->materialFlags_ & kDoubleSided) != 0 ? 0 : 2);
    if (record->technique == 1) {
        const pcRedVertexFormat* f = record->primitive->format_;
        // Vertex colour is used just when the primitive's own layout has one; a primitive without
        // a format counts as having none.
        const bool colour = f != nullptr && (f->LayoutFlags() & kFirstColour) != 0;
        SetRenderState(D3DRS_COLORVERTEX, colour ? TRUE : FALSE);
        if (colour) {
            SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
            SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
            SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
        }
        SetTexture(0, self->texture0_ != 0 ? RedTexture::Find(self->texture0_) : nullptr);
        const ShadingTransform& t = self->transform_;
        const bool inUse = t.inUse != 0;
        // An unused transform becomes identity. The offset is in the third row, which is where a
        // two-component coordinate picks it up.
        const Matrix4 m(inUse ? t.m00 : 1.0f, inUse ? t.m01 : 0.0f, 0, 0, inUse ? t.m10 : 0.0f, inUse ? t.m11 : 1.0f,
                        0, 0, inUse ? t.tu : 0.0f, inUse ? t.tv : 0.0f, 1, 0, 0, 0, 0, 1);
        SetTextureTransform(0, &m);
    } else {
        SetRenderState(D3DRS_COLORVERTEX, FALSE);
    }
    // Falls back to the primitive's format when Setup obtained none. The record must have a
    // primitive here, as it is used without a check.
    SetVertexDeclaration(self->format_ != nullptr ? self->format_ : record->primitive->format_);
    record->primitive->Draw();
}

// The item's own shader sets its culling, depth write, texture and constants and draws.
void DrawPass1(pcRedShader*, DrawRecord* record, uint32_t) {
    // A record without a shader draws nothing.
    if (record->shader != nullptr) record->shader->DrawDepthOnly(*record);
}

}  // namespace

void pcZPrepassShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = tables.chooseTechnique[1] = &ChooseTechnique;
    tables.beginPass[0] = &BeginPass0;
    tables.beginPass[1] = &BeginPass1;
    tables.drawPass[0] = &DrawPass0;
    tables.drawPass[1] = &DrawPass1;
}

void pcZPrepassShader::Setup(const ShaderCreateArgs& args) {
    texture0_ = texture1_ = texture2_ = texture3_ = 0;
    ColourFloats(args.diffuse, diffuse_);
    ColourFloats(args.specular, specular_);
    materialFlags_ = args.materialFlags;
    specularPower_ = args.specularPower;
    transform_ = ShadingTransform{};
    detailTransform_ = ShadingTransform{};
    // Starts from a reduced layout and adds just what the alpha test needs. Format 0x29E gives
    // 0x1E for an opaque material and 0x29E for an alpha-tested one, or 0x21E if vertex colour is
    // switched off.
    uint32_t mask = (args.vertexFormat & 0x1C) | 0x2;
    const uint32_t first = args.textures != nullptr && args.textureCount >= 1 ? args.textures[0] : 0;
    // Texture 0 is kept just for alpha-tested materials; a textured opaque one leaves it 0 and so
    // takes technique 0.
    if (first != 0 && (materialFlags_ & kAlphaTested) != 0) {
        texture0_ = first;
        mask |= 0x200;
        if ((materialFlags_ & kNoVertexColour) == 0) mask |= args.vertexFormat & kFirstColour;
    }
    format_ = GetVertexFormat(args.vertexFormat, mask);
}
