/*
 * Adds weighted texels into a single target pixel, with one path per level: fixed function at
 * index 0, shader programs at index 1. FillTables hooks both up, and each level runs its begin
 * pass for the states, then its draw pass for the values of one instance. Setup leaves the texture
 * null and the pixel at (0, 0), so the owner fills in those fields before drawing. Both draw
 * passes read them afresh on each call.
 */
#include "Graphics/PC/shaders/pcSampleShader.h"

#include <algorithm>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"

using namespace shader_states_detail;

namespace {

pcSampleShader* Self(pcRedShader* shader) { return static_cast<pcSampleShader*>(shader); }

uint32_t ChooseTechnique(pcRedShader*, DrawRecord*) { return 0; }

void BeginPassCommon() {
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    SetCullMode(0);
    SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    SetRenderState(D3DRS_FOGENABLE, FALSE);
    // Clamping matters for the last texel: with 16 texels, position 15 gives u = 15 / 15 = 1,
    // which wrapping would send back to texel 0. Point filtering keeps neighbouring texels out of
    // the sum.
    SetSampler(0, D3DTADDRESS_CLAMP, D3DTEXF_POINT);
}

void BeginPass0(pcRedShader*, uint32_t, uint32_t) {
    BeginPassCommon();
    // The vertex position itself serves as texture coordinate, so the view must be identity or the
    // camera would shift the texels read.
    SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    SetTransform(D3DTS_VIEW, Matrix4::Identity());
    // The texture's alpha, not its colour, is what gets weighted into all four channels.
    SetStageOps(0, D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTOP_MODULATE,
                D3DTA_TFACTOR, D3DTA_TEXTURE);
    DisableStage(1);
}

void BeginPass1(pcRedShader*, uint32_t, uint32_t) { BeginPassCommon(); }

// The texture's size less one (at least 1, so a 1-texel side divides by 1).
float Span(uint32_t size) { return float(std::max<uint32_t>(size, 2) - 1); }

// Where pixel (x, y) of the viewport lies in clip space.
void PixelToClip(const pcSampleShader* self, float* cx, float* cy) {
    float left = 0, top = 0, right = 0, bottom = 0;
    GetViewportRect(&left, &top, &right, &bottom);
    // At least 1, so an empty viewport cannot divide by zero. In a 16-pixel-wide one, x = 8 gives
    // 2 x 8 / 16 - 1 = 0, the middle.
    const float width = std::max(right - left, 1.0f), height = std::max(bottom - top, 1.0f);
    *cx = 2.0f * float(self->x_) / width - 1.0f;
    *cy = -(2.0f * float(self->y_) / height - 1.0f);
}

// Packs as ARGB, clamping first so that no channel spills into its neighbour. Fractions are cut
// off: 0.5 becomes 127.
DWORD ColourBytes(const float c[4]) {
    const auto byte = [](float v) { return DWORD(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return byte(c[3]) << 24 | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
}

void DrawPass0(pcRedShader* shader, DrawRecord* record, uint32_t) {
    const pcSampleShader* self = Self(shader);
    const RedTexture* t = self->texture_;
    Matrix4 scale = Matrix4::Identity();
    scale.m[0][0] = 1.0f / Span(t != nullptr ? t->width : 1);
    scale.m[1][1] = 1.0f / Span(t != nullptr ? t->height : 1);
    SetTextureTransform(0, &scale);
    float cx = 0, cy = 0;
    PixelToClip(self, &cx, &cy);
    Matrix4 projection;   // every vertex onto the centre of the pixel
    projection.m[2][2] = 1.0f;
    projection.m[3][0] = cx;
    projection.m[3][1] = cy;
    projection.m[3][3] = 1.0f;
    SetTransform(D3DTS_PROJECTION, projection);
    SetRenderState(D3DRS_TEXTUREFACTOR, ColourBytes(self->colour_));
    SetTexture(0, self->texture_);
    SetVertexDeclaration(self->format_);
    record->primitive->Draw();
}

void DrawPass1(pcRedShader* shader, DrawRecord* record, uint32_t) {
    const pcSampleShader* self = Self(shader);
    const RedTexture* t = self->texture_;
    float cx = 0, cy = 0;
    PixelToClip(self, &cx, &cy);
    // The offset of 40 x 4 floats steps to register 40; c[0..3] fill c40 and c[4..7] fill c41,
    // written before the upload.
    float* c = GetVertexShaderConstants(40, 2) + 40 * 4;
    c[0] = 1.0f / Span(t != nullptr ? t->width : 1);
    c[1] = 1.0f / Span(t != nullptr ? t->height : 1);
    c[2] = self->z_;
    c[3] = self->w_;
    c[4] = cx;
    c[5] = cy;
    c[6] = 0.0f;
    c[7] = 1.0f;
    UploadVertexShaderConstants();
    SetPixelConstant(0, self->colour_[0], self->colour_[1], self->colour_[2], self->colour_[3]);
    SetTexture(0, self->texture_);
    SetVertexDeclaration(self->format_);
    record->primitive->Draw();
}

}  // namespace

void pcSampleShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = tables.chooseTechnique[1] = &ChooseTechnique;
    tables.beginPass[0] = &BeginPass0;
    tables.beginPass[1] = &BeginPass1;
    tables.drawPass[0] = &DrawPass0;
    tables.drawPass[1] = &DrawPass1;
}

void pcSampleShader::Setup(const ShaderCreateArgs& args) {
    texture_ = nullptr;
    x_ = y_ = 0;
    z_ = w_ = 0.0f;
    // One step of an 8-bit channel, which ColourBytes turns into byte 1.
    for (float& c : colour_) c = 1.0f / 255.0f;
    materialFlags_ = args.materialFlags;
    format_ = GetVertexFormat(args.vertexFormat, args.vertexFormat);
}
