/*
 * Draws shield shells additively, with a sun highlight and a fade by depth, through fixed-function
 * lighting at table index 0 and shader programs at index 1. In the first, the draw pass loads the
 * sun into light 0 and a ramp texture supplies the fade; in the second, the begin pass derives a
 * basis from the sun direction and the draw pass sends it as constants. Both take their fade from
 * FadeRamp, which reads class-wide limits. The basis and material are also shared by the
 * instances, and Setup resets all of this shared state.
 */
#include "Graphics/PC/shaders/pcShieldShader.h"

#include <cmath>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

using namespace shader_states_detail;

namespace {

constexpr uint32_t kLinearRamp = HashName("linear_ramp");
constexpr uint32_t kSpecularSpot = HashName("specularspot");
constexpr uint32_t kDrawFarScene = 0x20000;

struct Statics {
    Vector3 sun{0, 0, 0};
    Vector3 t{0, 0, 0};
    Vector3 b{0, 0, 0};
    // Zero also means that no basis has been derived yet, so t and b are still zero vectors.
    uint32_t basisUpdates = 0;
    D3DMATERIAL9 material{};
};

Statics& S() {
    static Statics s_statics;
    return s_statics;
}

pcShieldShader* Self(pcRedShader* shader) { return static_cast<pcShieldShader*>(shader); }

// Hash 0 stands for no texture, which is what Setup stores when the caller passes none.
RedTexture* TextureOf(uint32_t hash) { return hash != 0 ? RedTexture::Find(hash) : nullptr; }

// The scene's first default directional light.
const LightRecord* Sun() {
    const LightSet* set = GetDefaultLightSet();
    return set != nullptr ? set->directional[0] : nullptr;
}

uint8_t Channel(uint32_t argb, int shift) { return static_cast<uint8_t>((argb >> shift) & 0xFF); }

// u = camera-space depth x A + B, clamped on "linear_ramp".
void SetFadeStage(DWORD stage) {
    float a = 0.0f, b = 1.0f;
    pcShieldShader::FadeRamp(IsInScenePass(), false, &a, &b);
    // Row vectors multiply this matrix, so only depth (row 2) and the constant (row 3) reach u,
    // and v stays 0.
    Matrix4 m;   // zero rows
    m.m[2][0] = a;
    m.m[3][0] = b;
    m.m[3][3] = 1.0f;
    SetTexture(stage, RedTexture::Find(kLinearRamp));
    SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION | stage);
    SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    SetTextureTransform(stage, &m);
}

void SetLinearFilters(DWORD sampler) {
    SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
}

// ---- level 0 ----

uint32_t ChooseTechnique0(pcRedShader*, DrawRecord* r) { return (RecordLayoutFlags(*r) & 0x200) != 0 ? 1 : 0; }

void BeginPass0(pcRedShader*, uint32_t technique, uint32_t) {
    SetCullMode(0);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_COLORWRITEENABLE, 7);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    SetFogColorMode(1);
    SetLinearFilters(0);
    SetLinearFilters(1);
    SetRenderState(D3DRS_LIGHTING, TRUE);
    SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    if (technique == 1) {
        SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        // Drops pixels whose alpha is 0 or 1 out of 255, which would add next to nothing.
        SetRenderState(D3DRS_ALPHAREF, 1);
        SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        SetFadeStage(1);
        SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF606060u);
        SetStageOps(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_TFACTOR);
        // The highlight is added to the dimmed texture, and the ramp multiplies alpha. As the
        // blend scales the source by alpha, the fade dims texture and highlight alike.
        SetStageOps(1, D3DTOP_ADD, D3DTA_SPECULAR, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
        DisableStage(2);
        return;
    }
    SetRenderState(D3DRS_COLORVERTEX, TRUE);
    SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
    SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetFadeStage(0);
    // ADDSMOOTH gives a + b - a x b: ramp 0.5 and factor alpha 0.5 make 0.75, and either one at 1
    // gives full alpha.
    SetStageOps(0, D3DTOP_MODULATE, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE, D3DTA_TFACTOR, D3DTOP_ADDSMOOTH,
                D3DTA_TEXTURE, D3DTA_TFACTOR);
    DisableStage(1);
}

void DrawPass0(pcRedShader* shader, DrawRecord* r, uint32_t) {
    const pcShieldShader* self = Self(shader);
    IDirect3DDevice9* device = GetD3DDevice();
    if (device == nullptr) return;
    if (RecordLayoutFlags(*r) & 0x200) {
        SetTexture(0, TextureOf(self->texture_));
        Matrix4 scroll = Matrix4::Identity();
        // For two-dimensional coordinates Direct3D 9 takes the translation from the third row, not
        // the fourth.
        scroll.m[2][0] = self->animation_[0];
        scroll.m[2][1] = self->animation_[1];
        SetTextureTransform(0, &scroll);
    } else {
        // Alpha (1 - a2); each colour channel diffuse x draw colour, rounded, then halved.
        const float alpha = std::fmin(std::fmax(1.0f - self->animation_[2], 0.0f), 1.0f);
        uint32_t factor = static_cast<uint32_t>(alpha * 255.0f) << 24;
        // Stops before shift 24 so that the alpha set above is kept. Diffuse 255 and colour 128
        // give (32640 + 127) / 255 = 128, halved to 64.
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t c = (Channel(self->diffuse_, shift) * Channel(r->colour, shift) + 127) / 255;
            factor |= (c / 2) << shift;
        }
        SetRenderState(D3DRS_TEXTUREFACTOR, factor);
    }
    SetRenderState(D3DRS_AMBIENT, 0);
    const LightRecord* sun = Sun();
    const D3DLIGHT9* record = sun != nullptr ? sun->FixedFunctionRecord() : nullptr;
    if (record != nullptr) {
        // Works on a copy, so doubling the highlight does not alter the scene's own light record.
        D3DLIGHT9 light = *record;
        light.Specular.r *= 2.0f;
        light.Specular.g *= 2.0f;
        light.Specular.b *= 2.0f;
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
    }
    D3DMATERIAL9& m = S().material;
    // Clearing first leaves ambient, diffuse and emissive at zero; only the specular colour and
    // power are filled in.
    m = D3DMATERIAL9{};
    m.Specular = {Channel(self->specular_, 16) / 255.0f, Channel(self->specular_, 8) / 255.0f,
                  Channel(self->specular_, 0) / 255.0f, Channel(self->specular_, 24) / 255.0f};
    m.Power = self->power_;
    device->SetMaterial(&m);
    SetVertexDeclaration(self->format_);
    r->primitive->Draw();
    // Switched off again so that later fixed-function draws do not inherit this light.
    if (record != nullptr) device->LightEnable(0, FALSE);
}

// ---- level 1 ----

uint32_t ChooseTechnique1(pcRedShader*, DrawRecord*) { return 0; }

// Builds two axes across direction d: t is horizontal and b is d x t. For d = (0, 0, 1) they are
// (1, 0, 0) and (0, 1, 0). The basis is kept until d changes in any component.
void UpdateBasis(const Vector3& d) {
    Statics& s = S();
    // The count is checked as well because the cleared sun is (0, 0, 0), and matching it must not
    // pass for a derived basis.
    if (s.basisUpdates != 0 && d.x == s.sun.x && d.y == s.sun.y && d.z == s.sun.z) return;
    s.sun = d;
    ++s.basisUpdates;
    Vector3 t(d.z, 0.0f, -d.x);
    const float lengthSquared = t.x * t.x + t.z * t.z;
    // A nearly vertical sun has no usable horizontal part to normalise, so the x axis stands in; d
    // = (0, -1, 0) then gives b = (0, 0, 1).
    if (lengthSquared < 1e-6f) {
        t = Vector3(1.0f, 0.0f, 0.0f);
    } else {
        const float inv = 1.0f / std::sqrt(lengthSquared);
        t = Vector3(t.x * inv, 0.0f, t.z * inv);
    }
    s.t = t;
    s.b = Vector3(d.y * t.z - d.z * t.y, d.z * t.x - d.x * t.z, d.x * t.y - d.y * t.x);
}

void BeginPass1(pcRedShader*, uint32_t, uint32_t) {
    SetRenderState(D3DRS_COLORWRITEENABLE, 7);
    SetCullMode(0);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetFogColorMode(1);
    SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    SetRenderState(D3DRS_ALPHAREF, 1);
    SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    SetLinearFilters(0);
    SetLinearFilters(1);
    SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED);
    SetTexture(1, RedTexture::Find(kSpecularSpot));
    const LightRecord* sun = Sun();
    // Must precede DrawPass1, which reads the basis. Without a sun the previous one stays, or zero
    // vectors after a Setup.
    if (sun != nullptr) UpdateBasis(sun->direction_);
}

void DrawPass1(pcRedShader* shader, DrawRecord* r, uint32_t) {
    const pcShieldShader* self = Self(shader);
    const Statics& s = S();
    SetTexture(0, TextureOf(self->texture_));
    float c39[4];
    // Red, green, blue, alpha order. Unlike level 0, the draw colour's alpha is multiplied in too
    // and nothing is halved.
    const int shifts[4] = {16, 8, 0, 24};
    for (int i = 0; i < 4; ++i)
        c39[i] = static_cast<float>((Channel(self->diffuse_, shifts[i]) * Channel(r->colour, shifts[i]) + 127) / 255) / 255.0f;
    WriteConstant(39, c39[0], c39[1], c39[2], c39[3]);
    // Low powers dim the highlight in proportion: power 2 halves it. Setup's 32 takes the other
    // branch.
    if (self->power_ < 4.0f) {
        const float f = self->power_ / 4.0f / 255.0f;
        WriteConstant(40, Channel(self->specular_, 16) * f, Channel(self->specular_, 8) * f, Channel(self->specular_, 0) * f,
                      1.0f);
    } else {
        WriteColourConstant(40, self->specular_);
    }
    float* c = GetVertexShaderConstants(41, 2);
    c += 41 * 4;
    // c41 receives t and c42 receives b, both scaled by k_; their fourth components, c[3] and
    // c[7], are not written here.
    c[0] = s.t.x * self->k_;
    c[1] = s.t.y * self->k_;
    c[2] = s.t.z * self->k_;
    c[4] = s.b.x * self->k_;
    c[5] = s.b.y * self->k_;
    c[6] = s.b.z * self->k_;
    WriteConstant(43, self->animation_[0], self->animation_[1], self->animation_[2], self->animation_[3]);
    float a = 0.0f, b = 1.0f;
    // The direction of the ramp comes from the record's flag here, whereas SetFadeStage asks
    // IsInScenePass().
    pcShieldShader::FadeRamp((r->flags & kDrawFarScene) != 0, true, &a, &b);
    WriteConstant(44, a, b, 0.0f, 0.0f);
    UploadVertexShaderConstants();
    SetVertexDeclaration(self->format_);
    r->primitive->Draw();
}

}  // namespace

void pcShieldShader::FadeRamp(bool rising, bool programPath, float* a, float* b) {
    const float s = fadeStart_, e = fadeEnd_;
    // Written as !(e > s) so that a NaN limit is caught as well. The fallback makes u = 1 at any
    // depth.
    if (!(e > s) || (programPath && !(s > 0.0f)) || !std::isfinite(s) || !std::isfinite(e)) {
        *a = 0.0f;
        *b = 1.0f;
        return;
    }
    // Limits 40 and 80 give 0.025. Falling is then (-0.025, 2), so depth 40 maps to 1, 60 to 0.5
    // and 80 to 0; rising is (0.025, -1), the mirror image.
    const float inv = 1.0f / (e - s);
    *a = rising ? inv : -inv;
    *b = rising ? -s * inv : e * inv;
}

uint32_t pcShieldShader::BasisUpdateCount() { return S().basisUpdates; }

void pcShieldShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = &ChooseTechnique0;
    tables.beginPass[0] = &BeginPass0;
    tables.drawPass[0] = &DrawPass0;
    tables.chooseTechnique[1] = &ChooseTechnique1;
    tables.beginPass[1] = &BeginPass1;
    tables.drawPass[1] = &DrawPass1;
}

void pcShieldShader::Setup(const ShaderCreateArgs& args) {
    const uint32_t layout = args.vertexFormat;
    // Bit 0x80 wins over 0x200 when both are present, so layout 0x282 asks for 0xA2.
    const uint32_t mask = (layout & 0x80) != 0 ? 0xA2 : (layout & 0x200) != 0 ? 0x222 : 0x22;
    format_ = GetVertexFormat(layout, mask);
    texture_ = args.textures != nullptr && args.textureCount != 0 ? args.textures[0] : 0;
    diffuse_ = args.diffuse;
    specular_ = args.specular;
    power_ = 32.0f;   // whatever the caller gives
    // About 1.7 for power 32. It is computed only here, so changing power_ afterwards leaves k_ as
    // it was.
    k_ = std::sqrt(power_) * 0.3f;
    // These limits are class-wide: creating one shield turns off the fade of the existing ones
    // until the limits are written again.
    fadeStart_ = fadeEnd_ = 0.0f;
    Statics& s = S();
    s = Statics{};
}
