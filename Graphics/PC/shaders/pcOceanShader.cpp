/*
 * Draws a water surface from two separately transformed maps, with fixed-function texture stages
 * at level 0 and shader constants at level 1. FillTables installs the functions: Choose picks the
 * technique, the begin functions set the state a whole pass shares, and the draw functions then
 * bind what belongs to one instance. The caller assigns the maps and transforms after Setup and
 * before the first draw. The two levels bind the maps in opposite order, so a stage number at one
 * level does not name the same map at the other.
 */
#include "Graphics/PC/shaders/pcOceanShader.h"

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"
#include "base/NameHash.h"

using namespace shader_states_detail;

namespace {

pcOceanShader* Self(pcRedShader* s) { return static_cast<pcOceanShader*>(s); }

RedTexture* Named(uint32_t hash) { return RedTexture::Find(hash); }

void SetTransformMatrix(DWORD stage, const ShadingTransform& t) {
    // Two-component texture coordinates reach the matrix as (u, v, 1), so the offset sits in the
    // third row, not the fourth. With m00 = 2, m10 = 0 and tu = 0.25, u = 0.5 becomes 1.25. An
    // unused transform still writes identity, because the stage would otherwise keep the matrix of
    // an earlier draw.
    const Matrix4 m = t.inUse != 0 ? Matrix4(t.m00, t.m01, 0, 0, t.m10, t.m11, 0, 0, t.tu, t.tv, 0, 0, 0, 0, 0, 1)
                                   : Matrix4::Identity();
    SetTextureTransform(stage, &m);
}

uint32_t Choose(pcRedShader*, DrawRecord*) { return IsInScenePass() ? 1 : 0; }

void Begin0(pcRedShader*, uint32_t t, uint32_t p) {
    SetColourVertexMaterial();
    SetCullMode(0);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetSampler(0, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
    SetSampler(1, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
    // This pass writes destination alpha alone (mask 8) over the pixels of the colour pass. The
    // camera-space position, taken through the far-fade matrix, becomes the ramp coordinate, and
    // the alpha stage selects the ramp's alpha. Clamping holds the end values for points beyond
    // the ramp; wrapping would start the fade again.
    if (t == 1 && p == 1) {
        SetRenderState(D3DRS_FOGENABLE, FALSE);
        SetRenderState(D3DRS_COLORWRITEENABLE, 8);
        static const uint32_t s_ramp = HashName("linear_ramp");
        SetTexture(0, Named(s_ramp));
        SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
        SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        SetTextureTransform(0, &GetFarFadeTextureMatrix());
        SetStageOps(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT);
        DisableStage(1);
        return;
    }
    if (t == 0) SetRenderState(D3DRS_COLORWRITEENABLE, 7);
    for (DWORD stage = 0; stage < 2; ++stage) {
        SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
        SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    }
    SetStageOps(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
    // The result is diffuse colour times mapA_ plus the alpha of stage 0, which is diffuse alpha
    // times mapB_ alpha. With diffuse 0.5, mapA_ 0.6, diffuse alpha 0.4 and mapB_ alpha 0.5 that
    // is 0.3 + 0.2 = 0.5.
    SetStageOps(1, D3DTOP_MODULATECOLOR_ADDALPHA, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_CURRENT,
                D3DTA_CURRENT);
    DisableStage(2);
}

void Draw0(pcRedShader* shader, DrawRecord* r, uint32_t p) {
    pcOceanShader* self = Self(shader);
    // Pass 1 must not bind the maps: Begin0 has already put the ramp and its matrix on stage 0.
    if (p == 0) {
        SetTransformMatrix(0, self->transformB_);
        SetTransformMatrix(1, self->transformA_);
        SetTexture(0, self->mapB_);
        SetTexture(1, self->mapA_);
    }
    SetVertexDeclaration(self->format_);
    if (r->primitive != nullptr) r->primitive->Draw();
}

void Begin1(pcRedShader*, uint32_t, uint32_t) {
    SetCullMode(0);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetSampler(0, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
    SetSampler(1, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
    SetSampler(2, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
    SetSamplerState(2, D3DSAMP_ADDRESSW, D3DTADDRESS_CLAMP);
}

void Draw1(pcRedShader* shader, DrawRecord* r, uint32_t) {
    pcOceanShader* self = Self(shader);
    WriteColourConstant(39, r->colour);
    WriteTransformRows(40, &self->transformA_);
    WriteTransformRows(42, &self->transformB_);
    UploadVertexShaderConstants();
    const LightSet* set = r->lights;
    const LightRecord* sun = set != nullptr ? set->directional[0] : nullptr;
    if (sun != nullptr) {
        const D3DLIGHT9* l = sun->FixedFunctionRecord();
        if (l != nullptr) {
            // The light's direction points away from it; the negated vector points from the
            // surface towards the light.
            SetPixelConstant(0, -l->Direction.x, -l->Direction.y, -l->Direction.z, 0.0f);
            SetPixelConstant(1, l->Diffuse.r, l->Diffuse.g, l->Diffuse.b, l->Diffuse.a);
        }
    } else {
        // Without a directional light both constants are cleared, or the water would keep the sun
        // of an earlier draw.
        SetPixelConstant(0, 0, 0, 0, 0);
        SetPixelConstant(1, 0, 0, 0, 0);
    }
    const Vector4 ambient = set != nullptr ? set->ambient.colour : Vector4(0, 0, 0, 0);
    SetPixelConstant(2, ambient.x, ambient.y, ambient.z, ambient.w);
    SetTexture(0, self->mapA_);
    SetTexture(1, self->mapB_);
    static const uint32_t s_cube = HashName("cube_normalizationmap");
    SetTexture(2, Named(s_cube));
    SetVertexDeclaration(self->format_);
    if (r->primitive != nullptr) r->primitive->Draw();
}

void Nothing(pcRedShader*, uint32_t, uint32_t) {}

}  // namespace

void pcOceanShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = tables.chooseTechnique[1] = &Choose;
    tables.beginPass[0] = &Begin0;
    tables.drawPass[0] = &Draw0;
    tables.endPass[0] = tables.endPass[1] = &Nothing;
    tables.beginPass[1] = &Begin1;
    tables.drawPass[1] = &Draw1;
}

void pcOceanShader::Setup(const ShaderCreateArgs& args) {
    // The textures in args are not read. Setup clears mapB_ and both transforms, so values
    // assigned to them before this call are lost.
    format_ = GetVertexFormat(args.vertexFormat, 0x2A2);
    depthFormat_ = GetVertexFormat(args.vertexFormat, 0x2);
    mapB_ = nullptr;
    transformA_ = transformB_ = ShadingTransform{};
}

void pcOceanShader::DrawDepthOnly(DrawRecord& record) {
    SetCullMode(0);
    SetVertexDeclaration(depthFormat_);
    if (record.primitive != nullptr) record.primitive->Draw();
}
