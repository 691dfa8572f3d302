/*
 * Lays the fog texture over the frame, weighting it by one minus the destination alpha and
 * weighting the picture already there by that alpha. Both levels share BeginPassCommon and differ
 * in how vertices are placed: level 0 sets fixed-function matrices, while level 1 fills c40 to c42
 * on each draw. Setup picks the vertex format and clears the texture, so fogTexture_ has to be
 * assigned after Setup has run.
 */
#include "Graphics/PC/shaders/pcSkyFogShader.h"

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"

using namespace shader_states_detail;

namespace {

pcSkyFogShader* Self(pcRedShader* shader) { return static_cast<pcSkyFogShader*>(shader); }

uint32_t ChooseTechnique(pcRedShader*, DrawRecord*) { return 0; }

void BeginPassCommon(const pcSkyFogShader* self) {
    SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // A destination alpha of 0.25 gives 0.75 of the fog texture plus 0.25 of the scene; at alpha 1
    // the scene stays as it is.
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetCullMode(0);
    // Red, green and blue only: the destination alpha that drives the blend is left intact.
    SetRenderState(D3DRS_COLORWRITEENABLE, 7);
    SetSampler(0, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
    SetTexture(0, self->fogTexture_);
}

void BeginPass0(pcRedShader* shader, uint32_t, uint32_t) {
    BeginPassCommon(Self(shader));
    SetTransform(D3DTS_VIEW, Matrix4::Identity());
    Matrix4 projection = Matrix4::Identity();
    // Points are row vectors, so this shifts depth by -1: a vertex at z = 1 lands on depth 0.
    projection.m[3][2] = -1.0f;
    SetTransform(D3DTS_PROJECTION, projection);
    SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF000000u);
    SetStageOps(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT);
    DisableStage(1);
}

void BeginPass1(pcRedShader* shader, uint32_t, uint32_t) { BeginPassCommon(Self(shader)); }

void EndPass1(pcRedShader*, uint32_t, uint32_t) { SetTexture(0, nullptr); }

void DrawPass0(pcRedShader* shader, DrawRecord* record, uint32_t) {
    SetVertexDeclaration(Self(shader)->format_);
    record->primitive->Draw();
}

void DrawPass1(pcRedShader* shader, DrawRecord* record, uint32_t) {
    const float s = GetFarSceneStartCurrent();
    const Matrix4 p = GetProjectionMatrix();
    float viewport[4];   // left, top, width, height
    GetViewportFractions(viewport);
    // The returned pointer is the start of the whole constant bank, hence the offset of 40
    // registers of four floats.
    float* c = GetVertexShaderConstants(40, 3) + 40 * 4;
    // c41 is the projection's third column with its z term negated. c42 holds size before origin,
    // the reverse of the order in viewport.
    const float values[12] = {s, s, s, 1.0f, p.m[0][2], p.m[1][2], -p.m[2][2], p.m[3][2],
                              viewport[2], viewport[3], viewport[0], viewport[1]};
    for (int i = 0; i < 12; ++i) c[i] = values[i];
    UploadVertexShaderConstants();
    SetVertexDeclaration(Self(shader)->format_);
    record->primitive->Draw();
}

}  // namespace

void pcSkyFogShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = tables.chooseTechnique[1] = &ChooseTechnique;
    tables.beginPass[0] = &BeginPass0;
    tables.beginPass[1] = &BeginPass1;
    tables.endPass[1] = &EndPass1;
    tables.drawPass[0] = &DrawPass0;
    tables.drawPass[1] = &DrawPass1;
}

void pcSkyFogShader::Setup(const ShaderCreateArgs& args) {
    fogTexture_ = nullptr;
    format_ = GetVertexFormat(args.vertexFormat, 0x202);
}
