/*
 * Draws rain streaks as untextured blended geometry whose alpha is worked out on the CPU for each
 * draw. The begin functions set the states that hold for a whole pass; the shared draw function
 * then adds the blend mode of the instance and the computed colour. Level 0 passes that colour
 * through the texture factor, level 1 through vertex constant 39.
 */
#include "Graphics/PC/shaders/pcRainShader.h"

#include <cmath>

#include "Graphics/PC/CameraView.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"

using namespace shader_states_detail;

namespace {

constexpr uint32_t kAdditive = 0x40;

pcRainShader* Self(pcRedShader* shader) { return static_cast<pcRainShader*>(shader); }

uint32_t ChooseTechnique(pcRedShader*, DrawRecord*) { return 0; }

void BeginPassCommon() {
    SetCullMode(0);
    // Blended streaks must not write depth, or a near one would hide those drawn after it farther
    // away.
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetTexture(0, nullptr);
}

void BeginPass0(pcRedShader*, uint32_t, uint32_t) {
    SetColourVertexMaterial();
    BeginPassCommon();
    SetStageOp(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TFACTOR);
    DisableStage(1);
}

void BeginPass1(pcRedShader*, uint32_t, uint32_t) { BeginPassCommon(); }

// The record's colour with the alpha its streak width on screen gives.
uint32_t StreakColour(const pcRainShader* self, const DrawRecord& r) {
    // Without a view, a positive scaleX_ or a world matrix no width can be computed, and the
    // result keeps the colour with alpha 0.
    const CameraView* view = GetCurrentView();
    if (view == nullptr || view->scaleX_ <= 0.0f || r.world == nullptr) return r.colour & 0x00FFFFFFu;
    // Pixels per world unit at distance 1: viewport width x near / near-plane width.
    const float f = static_cast<float>(GetViewport().Width) / (2.0f * view->scaleX_);
    // Depth is measured along the camera's z row and from the origin of the record's world matrix,
    // so all streaks of one draw share one alpha.
    const Vector3& z = view->world_.Row(2);
    const Vector3 toCamera = view->world_.Row(3) - r.world->Row(3);
    const float d = z.x * toCamera.x + z.y * toCamera.y + z.z * toCamera.z;
    return (r.colour & 0x00FFFFFFu) | self->StreakAlpha(r.colour >> 24, d, f) << 24;
}

void DrawPass(pcRedShader* shader, DrawRecord* r, bool level1) {
    const pcRainShader* self = Self(shader);
    // The blend factor depends on the instance's material flags, which the begin functions do not
    // read, so it is set with each draw.
    SetRenderState(D3DRS_DESTBLEND, (self->materialFlags_ & kAdditive) != 0 ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    const uint32_t colour = StreakColour(self, *r);
    if (level1) {
        WriteColourConstant(39, colour);
        UploadVertexShaderConstants();
    } else {
        SetRenderState(D3DRS_TEXTUREFACTOR, colour);
    }
    SetVertexDeclaration(self->format_);
    r->primitive->Draw();
}

void DrawPass0(pcRedShader* shader, DrawRecord* r, uint32_t) { DrawPass(shader, r, false); }
void DrawPass1(pcRedShader* shader, DrawRecord* r, uint32_t) { DrawPass(shader, r, true); }

}  // namespace

void pcRainShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = tables.chooseTechnique[1] = &ChooseTechnique;
    tables.beginPass[0] = &BeginPass0;
    tables.drawPass[0] = &DrawPass0;
    tables.beginPass[1] = &BeginPass1;
    tables.drawPass[1] = &DrawPass1;
}

void pcRainShader::Setup(const ShaderCreateArgs& args) {
    // Only bits 0x80 and 0x100 of the format are carried into the mask: 0x282 gives 0x80 | 0x2 =
    // 0x82.
    format_ = GetVertexFormat(args.vertexFormat, (args.vertexFormat & 0x180) | 0x2);
    materialFlags_ = args.materialFlags;
    streakWidth_ = 0.02f;
    widthLimit_ = 2.0f;
}

uint32_t pcRainShader::StreakAlpha(uint32_t alpha, float depth, float pixelsPerUnit) const {
    // Behind the camera (or at it) a streak has no width to show.
    if (!(depth > 0.0f) || !std::isfinite(pixelsPerUnit)) return 0;
    const float w = streakWidth_ * pixelsPerUnit;
    // Comparing before dividing keeps a tiny depth from producing a huge quotient. With width
    // 0.02, limit 2 and 800 pixels per unit, w is 16: depth 4 is held at scale 2, depth 16 gives 1
    // and depth 32 gives 0.5.
    const float scale = w > widthLimit_ * depth ? widthLimit_ : w / depth;
    const float a = static_cast<float>(alpha) * scale;
    // Capped at 255 so that the caller's shift by 24 loses no bits: alpha 128 at scale 2 would be
    // 256 and becomes 255.
    return a >= 255.0f ? 255u : a > 0.0f ? static_cast<uint32_t>(a) : 0u;
}
