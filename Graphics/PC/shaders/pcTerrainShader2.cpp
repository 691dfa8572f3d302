/*
 * Draws terrain through the level 1 shader path as a base pass of up to three texture layers plus
 * detail, and a further pass that multiplies finer detail, a light's texture and the shadow
 * texture over it. GetShaderList decides whether a per-pixel shader goes first and stores the
 * answer in litFirst_, which ChooseTechnique1 and DrawPass1 then read, so it has to run before
 * them. BeginPass1 sets what holds for a whole pass, DrawPass1 what differs per record. Layer
 * textures and planes come from the shared TerrainShaderState; an instance holds its slots, vertex
 * formats and litFirst_.
 */
#include "Graphics/PC/shaders/pcTerrainShader2.h"

#include <cmath>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShadowReception.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"
#include "Graphics/PC/shaders/pcTerrainShader.h"
#include "base/NameHash.h"

using namespace shader_states_detail;

namespace {

constexpr uint32_t kFarScene = 0x20000;
// One matching bit is enough to refuse. The mask contains 0x20000, the kFarScene bit, so far-scene
// draws never get the per-pixel shader in front.
constexpr uint32_t kRefuseLighting = 0x10220010;
constexpr uint32_t kRefuseShadow = 0x18020018;
constexpr uint32_t kRefuseProjector = 0x18020010;

struct Statics {
    uint32_t nullDetail = HashName("null_detailmap");
    uint32_t white = HashName("white");
    // Refreshed by GetShaderList and shared by all instances.
    uint8_t lowLighting = 0;   // video lighting level below 1
};

Statics& S() {
    static Statics s_statics;
    return s_statics;
}

pcTerrainShader2* Self(pcRedShader* shader) { return static_cast<pcTerrainShader2*>(shader); }

RedTexture* TextureOf(uint32_t hash) { return hash != 0 ? RedTexture::Find(hash) : nullptr; }

bool ShadowsOn() { return GetShadowReception().enabled; }

void WriteConstant(uint32_t reg, float x, float y, float z, float w) {
    // The returned pointer is the start of the constant array, not of the register, hence the
    // offset of reg * 4 floats. The values take effect with the next UploadVertexShaderConstants.
    float* c = GetVertexShaderConstants(reg, 1) + reg * 4;
    c[0] = x;
    c[1] = y;
    c[2] = z;
    c[3] = w;
}

void WritePlane(uint32_t reg, const Vector4& p) { WriteConstant(reg, p.x, p.y, p.z, p.w); }

void AnisotropicSampler(DWORD s) {
    SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    SetSamplerState(s, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
}

// The first directional light flagged as a caster wins; otherwise the projector is used, which may
// be null, so callers test the result.
const LightRecord* ShadowCaster(const DrawRecord& r) {
    if (r.lights == nullptr) return nullptr;
    for (const LightRecord* l : r.lights->directional)
        if (l != nullptr && (l->flags_ & kLightShadowCaster) != 0) return l;
    return r.lights->projector;
}

uint32_t ChooseTechnique1(pcRedShader* shader, DrawRecord* r) {
    const pcTerrainShader2* self = Self(shader);
    // Low lighting is tested first and forces technique 0 even for near draws; otherwise a draw
    // without kFarScene gets technique 1.
    if (S().lowLighting != 0) return 0;
    if ((r->flags & kFarScene) == 0) return 1;
    const bool lit = self->litFirst_ != 0;
    const bool shadowed = ShadowsOn() && (r->flags & kRefuseShadow) == 0;
    const bool caster = ShadowCaster(*r) != nullptr && !lit && (r->flags & kRefuseProjector) == 0;
    return lit || shadowed || caster ? 1 : 0;
}

void BeginPass1(pcRedShader*, uint32_t, uint32_t pass) {
    const TerrainShaderState& t = GetTerrainShaderState();
    if (pass == 0) {
        SetRenderState(D3DRS_COLORWRITEENABLE, 15);
        for (DWORD s = 0; s < 4; ++s) AnisotropicSampler(s);
    } else {
        SetRenderState(D3DRS_COLORWRITEENABLE, 7);
        AnisotropicSampler(0);
        AnisotropicSampler(1);
        // Registers 41 to 44 held layer planes during pass 0, so these must be written after the
        // last pass 0 draw.
        WritePlane(41, t.detail2Planes[1][0]);
        WritePlane(42, t.detail2Planes[1][1]);
        WritePlane(43, t.detail2Planes[2][0]);
        WritePlane(44, t.detail2Planes[2][1]);
        SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        SetSamplerState(2, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        SetTextureStageState(2, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED);
        if (ShadowsOn()) {
            const ShadowReception& r = GetShadowReception();
            SetTexture(3, r.texture);
            SetSampler(3, r.addressMode, D3DTEXF_LINEAR);
            SetTextureStageState(3, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED);
        } else {
            // White replaces whatever an earlier draw left bound on this sampler.
            SetTexture(3, TextureOf(S().white));
        }
    }
    WriteConstant(39, 1, 1, 1, 1);
    UploadVertexShaderConstants();
    SetFogColorMode(0);
    // Source times destination: 0.5 drawn over 0.8 leaves 0.4. Only the factors are set here;
    // DrawPass1 switches blending on or off for each record.
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
}

void DrawPass1(pcRedShader* shader, DrawRecord* r, uint32_t pass) {
    pcTerrainShader2* self = Self(shader);
    const TerrainShaderState& t = GetTerrainShaderState();
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // Technique 0 alone gives power 1; technique 1 over a per-pixel pass gives 1 + 1 + 1 = 3.
    SetFogColorPower(static_cast<float>(1 + r->technique + self->litFirst_));
    if (pass == 0) {
        SetRenderState(D3DRS_COLORWRITEENABLE, 15);
        // With nothing drawn before it, the base pass must overwrite the target; after the
        // per-pixel shader it multiplies into that result instead.
        SetRenderState(D3DRS_ALPHABLENDENABLE, self->litFirst_ != 0);
        WriteConstant(40, r->technique == 0 ? 1.0f : 0.0f, r->technique == 0 ? 0.0f : 1.0f, 0.0f, 1.0f / 255.0f);
        for (DWORD i = 0; i < 3; ++i) {
            const uint8_t slot = self->slots_[i];
            // The empty slot value 255 lands here, as does any number from 16 up, which keeps
            // layers2 from being indexed out of range.
            if (slot >= TerrainShaderState::kLayers) {
                SetTexture(i, nullptr);
                continue;
            }
            SetTexture(i, TextureOf(t.layers2[slot].texture));
            // Slot i owns two registers: 41 and 42, 43 and 44, 45 and 46. The detail planes follow
            // at 47 and 48.
            WritePlane(41 + 2 * i, t.layers2[slot].u);
            WritePlane(42 + 2 * i, t.layers2[slot].v);
        }
        SetTexture(3, TextureOf(t.detail2));
        WritePlane(47, t.detail2Planes[0][0]);
        WritePlane(48, t.detail2Planes[0][1]);
    } else {
        // Mask 7 leaves out alpha, so the value written by pass 0 survives.
        SetRenderState(D3DRS_COLORWRITEENABLE, 7);
        SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        SetTexture(0, TextureOf(t.detail2));
        SetTexture(1, TextureOf(t.detail2));
        if (self->litFirst_ != 0) WriteConstant(40, 0, GetSceneBrightness(), 0, 0);
        else WriteConstant(40, 1, 0, 0, 0);
        if (const LightRecord* l = ShadowCaster(*r)) {
            for (D3DSAMPLERSTATETYPE a : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
                SetSamplerState(2, a, l->addressMode_);
            SetTexture(2, TextureOf(l->texture_));
            SetPixelConstant(1, l->colour_.x, l->colour_.y, l->colour_.z, l->ShadowCasterWeight());
        } else {
            SetTexture(2, TextureOf(S().white));
        }
    }
    UploadVertexShaderConstants();
    SetVertexDeclaration(self->format_ != nullptr ? self->format_ : r->primitive->format_);
    r->primitive->Draw();
}

}  // namespace

void pcTerrainShader2::FillTables(ShaderPathTables& tables) {
    // Level 0: no callbacks draw (the definition stays empty).
    tables.chooseTechnique[1] = &ChooseTechnique1;
    tables.beginPass[1] = &BeginPass1;
    tables.drawPass[1] = &DrawPass1;
}

void pcTerrainShader2::Setup(const ShaderCreateArgs& args) {
    TerrainShaderState& t = GetTerrainShaderState();
    // This changes the shared state, so the fallback detail texture applies to all instances, not
    // just this one.
    if (t.detail2 == 0 || TextureOf(t.detail2) == nullptr) t.detail2 = S().nullDetail;
    format_ = GetVertexFormat(args.vertexFormat, 0x122);
    positionFormat_ = GetVertexFormat(args.vertexFormat, 0x2);
    for (int i = 0; i < 4; ++i) {
        // Missing entries become 255, the empty slot: with two textures given, slots 2 and 3 are
        // empty.
        const uint32_t n = args.textures != nullptr && static_cast<uint32_t>(i) < args.textureCount ? args.textures[i] : 255;
        slots_[i] = static_cast<uint8_t>(n & 0xFF);
    }
}

void pcTerrainShader2::DrawDepthOnly(DrawRecord& record) {
    SetCullMode(2);
    SetVertexDeclaration(positionFormat_ != nullptr ? positionFormat_ : format_);
    record.primitive->Draw();
}

uint32_t pcTerrainShader2::GetShaderList(pcRedShader** list, uint32_t max, DrawRecord& record) {
    if (list == nullptr || max == 0) return 0;
    // Cleared on each call so that a draw without the per-pixel shader doesn't blend as if one had
    // run.
    litFirst_ = 0;
    const uint32_t level = GetVideoSettings().lightingLevel;
    S().lowLighting = level < 1 ? 1 : 0;
    pcRedShader* perPixel = GetBuiltinShader(3);
    // Both list entries must fit: at level 2 with no refusing flag, max 2 returns the pair, while
    // max 1 returns this shader alone.
    if (level >= 2 && S().lowLighting == 0 && (record.flags & kRefuseLighting) == 0 && perPixel != nullptr && max >= 2) {
        // Order matters, because this shader's base pass multiplies over what the per-pixel shader
        // has drawn.
        list[0] = perPixel;
        list[1] = this;
        litFirst_ = 1;
        return 2;
    }
    list[0] = this;
    return 1;
}

void pcTerrainShader2::ResetStatics() {
    TerrainShaderState& t = GetTerrainShaderState();
    for (TerrainShaderState::Layer& l : t.layers2) l = {};
    // Zero makes the next Setup pick the null detail texture again.
    t.detail2 = 0;
    for (auto& pair : t.detail2Planes) pair[0] = pair[1] = Vector4(0, 0, 0, 0);
}
