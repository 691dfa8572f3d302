/*
 * Draws terrain patches by blending tiled layers chosen per instance, then applying light, shadow
 * and detail according to technique. The setters at the end fill one shared TerrainShaderState,
 * and Setup gives each instance its format and layer slots. For a draw, Technique0 or Technique1
 * picks a number, the begin function sets what the pass shares, and the draw function binds the
 * instance's layers. Level 0 generates texture coordinates with fixed-function matrices, while
 * level 1 passes the same planes as vertex constants from c40 on. Begin and draw functions split
 * the technique numbers into the same ranges, so a change to one needs the other.
 */
#include "Graphics/PC/shaders/pcTerrainShader.h"

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShadowReception.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

using namespace shader_states_detail;

namespace {

// Draw flags.
constexpr uint32_t kNoDepthWrite = 0x20;
constexpr uint32_t kFarScene = 0x20000;

// One step above 2^-14: the extra layers lie just in front of the base.
constexpr float kLayerDepthStep = 6.1035164e-5f;
// A negative bias selects more detailed mip levels, by 0.9 of a level, for the tiled layers.
constexpr float kLodBias = -0.9f;

// The formats are created by Setup as layouts turn up and shared by all instances. savedProjection
// carries the real projection from BeginPass0 to EndPass0.
struct Statics {
    uint32_t linearRamp = HashName("linear_ramp");
    pcRedVertexFormat* full = nullptr;       // 0x122 with the patch's compression
    pcRedVertexFormat* position = nullptr;   // its positions alone
    pcRedVertexFormat* positionNormal = nullptr;
    pcRedVertexFormat* layer = nullptr;      // (0x82, 0x82)
    pcRedVertexFormat* lowDetail = nullptr;  // positions of the low-detail grid
    Matrix4 savedProjection;
    D3DMATERIAL9 material{};
};

Statics& S() {
    static Statics s_statics;
    return s_statics;
}

pcTerrainShader* Self(pcRedShader* shader) { return static_cast<pcTerrainShader*>(shader); }

// Hash 0 stands for no texture and gives null without a lookup.
RedTexture* TextureOf(uint32_t hash) { return hash != 0 ? RedTexture::Find(hash) : nullptr; }

bool SlotUsed(uint8_t slot) { return slot < TerrainShaderState::kLayers; }

// Unpacks ARGB bytes to 0..1: 0x80FF0000 becomes red 1 with alpha 0.502. Ambient equals diffuse,
// so both kinds of light are tinted alike. With no device the colour is only stored.
void SetMaterialColour(uint32_t argb) {
    Statics& s = S();
    const D3DCOLORVALUE c{static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                          static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
    s.material.Diffuse = s.material.Ambient = c;
    s.material.Emissive = {0, 0, 0, 0};
    if (IDirect3DDevice9* device = GetD3DDevice()) device->SetMaterial(&s.material);
}

// Camera space (the device's mirrored view) to world: the camera's world
// matrix with its third row negated.
Matrix4 CameraToWorld() { return InvertRigidMatrix(GetRenderViewMatrix()); }

// Texture coordinates of a stage from the camera-space position through C x M.
void SetGeneratedCoordinates(DWORD stage, const Matrix4& worldToTexture) {
    // The low bits of this state still carry the stage's coordinate index, so they are combined
    // with the generation mode.
    SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION | stage);
    SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // The device supplies camera-space positions while the layers are defined in world space, so
    // the point goes back to world first. With row vectors that step stands on the left.
    const Matrix4 m = CameraToWorld() * worldToTexture;
    SetTextureTransform(stage, &m);
}

// Puts the planes in columns, so that u = dot(u.xyz, position) + u.w. With u = (0.1, 0, 0, 0.5), a
// point at x = 20 gets 2 + 0.5 = 2.5.
Matrix4 PlaneMatrix(const Vector4& u, const Vector4& v) {
    return Matrix4(u.x, v.x, 0, 0, u.y, v.y, 0, 0, u.z, v.z, 0, 0, u.w, v.w, 0, 1);
}

// Projects straight down: u comes from x, v from z, and height is ignored. A scaleU of 0.01 and an
// offsetU of 0.5 put x = 20 at u = 0.7.
Matrix4 MapMatrix(const TerrainShaderState::ProjectedMap& m) {
    return Matrix4(m.scaleU, 0, 0, 0, 0, 0, 0, 0, 0, m.scaleV, 0, 0, m.offsetU, m.offsetV, 0, 1);
}

void SetWrapLinear(DWORD sampler, bool bias) {
    SetSampler(sampler, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
    const float b = bias ? kLodBias : 0.0f;
    DWORD word;
    static_assert(sizeof word == sizeof b);
    // The render state takes the float's bit pattern in a DWORD; a numeric conversion would lose
    // the fraction and the meaning. Writing 0 when no bias is wanted clears an earlier one.
    __builtin_memcpy(&word, &b, sizeof word);
    SetSamplerState(sampler, D3DSAMP_MIPMAPLODBIAS, word);
}

void SetLayerStage(DWORD stage, const TerrainShaderState::Layer& layer) {
    SetTexture(stage, TextureOf(layer.texture));
    SetWrapLinear(stage, true);
    SetGeneratedCoordinates(stage, PlaneMatrix(layer.u, layer.v));
}

void SetMapStage(DWORD stage, const TerrainShaderState::ProjectedMap& map) {
    SetTexture(stage, TextureOf(map.texture));
    SetSampler(stage, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
    SetGeneratedCoordinates(stage, MapMatrix(map));
}

// The matrix works on camera space directly, without the world step, because only depth matters.
// Clamping holds the end colours of the ramp beyond its range.
void SetRampStage(DWORD stage, const Matrix4& depthToU) {
    SetTexture(stage, TextureOf(S().linearRamp));
    SetSampler(stage, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
    SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION | stage);
    SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    SetTextureTransform(stage, &depthToU);
}

// The published screen shadow texture, projected from camera space.
void SetShadowStage(DWORD stage) {
    const ShadowReception& r = GetShadowReception();
    TerrainShaderState& t = GetTerrainShaderState();
    // The published address mode replaces the one that SetTerrainShaderShadow stored.
    t.shadowAddress = r.addressMode;
    SetTexture(stage, r.texture);
    SetSamplerState(stage, D3DSAMP_ADDRESSU, r.addressMode);
    SetSamplerState(stage, D3DSAMP_ADDRESSV, r.addressMode);
    SetSampler(stage, r.addressMode, D3DTEXF_LINEAR);
    SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION | stage);
    // Three coordinates are produced and the first two are divided by the third, which gives the
    // perspective projection.
    SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
    Matrix4 rows;
    // Each projector vector yields one coordinate, so it becomes a column here. The fourth column
    // stays 0 because only three coordinates are used.
    for (int k = 0; k < 4; ++k) {
        rows.m[k][0] = (&r.projector[0].x)[k];
        rows.m[k][1] = (&r.projector[1].x)[k];
        rows.m[k][2] = (&r.projector[2].x)[k];
        rows.m[k][3] = 0.0f;
    }
    const Matrix4 m = CameraToWorld() * rows;
    SetTextureTransform(stage, &m);
}

void ZWrites(const DrawRecord& r) { SetRenderState(D3DRS_ZWRITEENABLE, (r.flags & kNoDepthWrite) == 0); }

// Source times destination is added twice, giving 2 * s * d. A source of 0.5 leaves the picture
// unchanged, and 0.75 turns 0.4 into 0.6.
void Modulate2xBlend() {
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
}

// Chooses which lighting terms read the vertex colour. As diffuse, its alpha reaches the texture
// stages and can blend layers; as emissive, it is added to the result without being scaled by the
// lights.
void VertexColourLighting(DWORD diffuseSource, DWORD emissiveSource) {
    SetRenderState(D3DRS_COLORVERTEX, TRUE);
    SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, diffuseSource);
    SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, diffuseSource);
    SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, emissiveSource);
}

// Only fills the shared bank. Callers run UploadVertexShaderConstants before the draw that needs
// the values.
void WriteConstant(uint32_t reg, float x, float y, float z, float w) {
    float* c = GetVertexShaderConstants(reg, 1) + reg * 4;
    c[0] = x;
    c[1] = y;
    c[2] = z;
    c[3] = w;
}

void WritePlanes(uint32_t reg, const Vector4& u, const Vector4& v) {
    WriteConstant(reg, u.x, u.y, u.z, u.w);
    WriteConstant(reg + 1, v.x, v.y, v.z, v.w);
}

// The pass's vertex format: the position-only one for the projected maps and
// the detail pass, the layer format for extra layers, else the full one.
pcRedVertexFormat* FormatOf(const pcTerrainShader& self, const DrawRecord& r, pcRedVertexFormat* wanted) {
    // A shared format can still be null if no patch of its layout has been set up, so the
    // instance's format and then the primitive's stand in.
    return wanted != nullptr ? wanted : self.format_ != nullptr ? self.format_ : r.primitive->format_;
}

void Draw(DrawRecord* r, pcRedVertexFormat* format) {
    SetVertexDeclaration(format);
    r->primitive->Draw();
}

// ---- level 0 ----

uint32_t ChooseTechnique0(pcRedShader* shader, DrawRecord* r) { return pcTerrainShader::Technique0(*Self(shader), *r); }

// Techniques 0 and 1 draw the projected maps in one pass, 2 to 5 build the patch in a layer, a
// lighting and a detail pass, and 6 and up add one extra layer over a finished patch.
void BeginPass0(pcRedShader*, uint32_t technique, uint32_t pass) {
    TerrainShaderState& t = GetTerrainShaderState();
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
    if (technique <= 1) {
        SetRenderState(D3DRS_COLORWRITEENABLE, 7);
        SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        SetRenderState(D3DRS_COLORVERTEX, FALSE);
        SetMapStage(0, t.firstMap);
        SetStageOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT);
        // Technique 1 falls back to one stage if the second map is not found, so the stage count
        // follows what was really bound.
        const bool second = technique == 1 && TextureOf(t.secondMap.texture) != nullptr;
        if (second) {
            SetMapStage(1, t.secondMap);
            SetStageOps(1, D3DTOP_MODULATE2X, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_CURRENT,
                        D3DTA_TEXTURE);
        }
        DisableStage(second ? 2 : 1);
        return;
    }
    if (technique >= 6) {
        Statics& s = S();
        // Keep the unmodified matrix before shifting the copy, because EndPass0 puts this one
        // back.
        s.savedProjection = GetRenderProjectionMatrix();
        Matrix4 p = s.savedProjection;
        p.m[2][2] -= kLayerDepthStep;
        SetTransform(D3DTS_PROJECTION, p);
        SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        SetRenderState(D3DRS_COLORWRITEENABLE, 7);
        SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        VertexColourLighting(D3DMCS_COLOR1, D3DMCS_MATERIAL);
        // Colour comes from the layer and alpha from the vertex, so the vertex alpha decides how
        // strongly the layer covers the ground.
        SetStageOps(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
        DisableStage(1);
        return;
    }
    switch (pass) {
        case 0:
            SetRenderState(D3DRS_COLORWRITEENABLE, 15);
            SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            VertexColourLighting(D3DMCS_COLOR1, D3DMCS_MATERIAL);
            break;
        case 1: {
            SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
            Modulate2xBlend();
            SetFogColorMode(3);
            VertexColourLighting(D3DMCS_MATERIAL, D3DMCS_COLOR1);
            // Half alpha offsets the doubling of the blend. Pass 0 wrote alpha 1, so 2 * 1 * (ramp
            // * 0.502) leaves roughly the ramp value. This pass sets no write mask and relies on
            // the 15 from pass 0 to store it.
            SetRenderState(D3DRS_TEXTUREFACTOR, 0x80FFFFFFu);
            SetRampStage(0, GetFarFadeTextureMatrix());
            SetStageOps(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR);
            // The shadow darkens colour only; the alpha stage passes the ramp through unchanged.
            const bool shadowed = technique == 4 || technique == 5;
            if (shadowed) {
                SetShadowStage(1);
                SetStageOps(1, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_CURRENT,
                            D3DTA_TEXTURE);
            }
            DisableStage(shadowed ? 2 : 1);
            break;
        }
        default: {
            SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
            // Alpha is masked off so that the depth ramp from the lighting pass survives.
            SetRenderState(D3DRS_COLORWRITEENABLE, 7);
            Modulate2xBlend();
            SetFogColorMode(3);
            SetRenderState(D3DRS_COLORVERTEX, FALSE);
            SetLayerStage(0, t.detail);
            SetStageOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT);
            // Camera distance d to u = (d - D/2) / (D - D/2).
            const float d = t.detailFade > 0.0f ? t.detailFade : 32.0f;
            Matrix4 ramp;
            // With D = 32 this is 1/16 per unit: distance 16 gives u = 0, 24 gives 0.5 and 32
            // gives 1.
            ramp.m[2][0] = 2.0f / d;
            ramp.m[3][0] = -1.0f;
            ramp.m[3][3] = 1.0f;
            SetRampStage(1, ramp);
            // Mid-grey is neutral under the doubled multiply, so the ground is left almost
            // unchanged where the detail has faded out.
            SetRenderState(D3DRS_TEXTUREFACTOR, 0x00808080u);
            // The ramp's alpha is 1 near the camera: the detail there, the factor's grey from D on.
            SetStageOps(1, D3DTOP_BLENDTEXTUREALPHA, D3DTA_CURRENT, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_CURRENT,
                        D3DTA_CURRENT);
            DisableStage(2);
            break;
        }
    }
}

void EndPass0(pcRedShader*, uint32_t technique, uint32_t) {
    // The same range that shifted the projection in BeginPass0; without this, later draws would
    // inherit the depth offset.
    if (technique >= 6) SetTransform(D3DTS_PROJECTION, S().savedProjection);
}

void DrawPass0(pcRedShader* shader, DrawRecord* r, uint32_t pass) {
    pcTerrainShader* self = Self(shader);
    TerrainShaderState& t = GetTerrainShaderState();
    Statics& s = S();
    const uint32_t technique = r->technique;
    if (technique <= 1) {
        SetMaterialColour(r->colour);
        ZWrites(*r);
        Draw(r, FormatOf(*self, *r, s.lowDetail));
        return;
    }
    if (technique >= 6) {
        SetMaterialColour(0xFFFFFFFFu);
        // An extra-layer patch holds its one layer in slot 0. With no layer there is nothing to
        // blend, so the draw is skipped.
        if (!SlotUsed(self->slots_[0])) return;
        SetLayerStage(0, t.layers[self->slots_[0]]);
        Draw(r, FormatOf(*self, *r, s.layer));
        return;
    }
    if (pass == 0) {
        SetMaterialColour(0xFFFFFFFFu);
        ZWrites(*r);
        const bool second = SlotUsed(self->slots_[1]);
        if (SlotUsed(self->slots_[0])) SetLayerStage(0, t.layers[self->slots_[0]]);
        else SetTexture(0, nullptr);
        // With a second layer, stage 0 hands the vertex alpha on as the blend weight. Otherwise
        // alpha comes from the factor, which BeginPass0 set to 1.
        SetStageOps(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1,
                    second ? D3DTA_DIFFUSE : D3DTA_TFACTOR, D3DTA_CURRENT);
        if (second) {
            // Vertex alpha 1 shows the second layer and 0 the first.
            SetLayerStage(1, t.layers[self->slots_[1]]);
            // The vertex alpha only blends the layers: the pass writes alpha 1, which the
            // lighting pass turns into the depth ramp the sky fog reads.
            SetStageOps(1, D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TFACTOR,
                        D3DTA_CURRENT);
            DisableStage(2);
        } else {
            DisableStage(1);
        }
        Draw(r, FormatOf(*self, *r, nullptr));
        return;
    }
    if (pass == 1) {
        SetMaterialColour(r->colour);
        Draw(r, FormatOf(*self, *r, nullptr));
        return;
    }
    // The detail pass needs its texture and the ramp; without either it would darken the patch.
    if (TextureOf(t.detail.texture) == nullptr || TextureOf(s.linearRamp) == nullptr) return;
    Draw(r, FormatOf(*self, *r, s.position));
}

// ---- level 1 ----

uint32_t ChooseTechnique1(pcRedShader* shader, DrawRecord* r) { return pcTerrainShader::Technique1(*Self(shader), *r); }

// Gives the slope of the detail fade. With the 2 that callers place next to it, slope * d + 2 is 1
// at half the fade distance and 0 at the full distance. A distance of 0 or less gives slope 0,
// with no default like the 32 of level 0.
float DetailScale() {
    const float d = GetTerrainShaderState().detailFade;
    return d > 0.0f ? -2.0f / d : 0.0f;
}

// Techniques 2 to 9 draw layers first and detail in a later pass, 10 to 15 handle high-detail
// instances, and 16 and up add up point lights before multiplying the layers in. That last group
// turns depth writes off in each pass.
void BeginPass1(pcRedShader*, uint32_t technique, uint32_t pass) {
    TerrainShaderState& t = GetTerrainShaderState();
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    WriteConstant(39, 1, 1, 1, 1);
    if (technique <= 1) {
        SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        SetRenderState(D3DRS_COLORWRITEENABLE, 7);
        SetTexture(0, TextureOf(t.firstMap.texture));
        SetSampler(0, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
        WriteConstant(40, t.firstMap.scaleU, t.firstMap.scaleV, t.firstMap.offsetU, t.firstMap.offsetV);
        if (technique == 1) {
            SetTexture(1, TextureOf(t.secondMap.texture));
            SetSampler(1, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
            WriteConstant(41, t.secondMap.scaleU, t.secondMap.scaleV, t.secondMap.offsetU, t.secondMap.offsetV);
        }
        UploadVertexShaderConstants();
        return;
    }
    const bool lightTechnique = technique >= 16;
    // Techniques 16 and 17 have no light pass. From 30 on there are four lights, drawn as three
    // and then one. DrawPass1 repeats this rule and must match it.
    const uint32_t lightPasses = technique < 18 ? 0 : technique >= 30 ? 2 : 1;
    if (technique <= 9 && pass == 0) {
        SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        SetRenderState(D3DRS_COLORWRITEENABLE, 15);
        // Odd techniques use two layers. Even ones use four, but only three when shadowed, since
        // stage 3 then holds the shadow.
        const uint32_t k = technique % 2 == 1 ? 2 : technique >= 6 ? 3 : 4;
        for (DWORD i = 0; i < k; ++i) SetWrapLinear(i, true);
        // These are full-layer techniques with two layers, which leaves stage 2 free for the
        // detail in the same pass.
        const bool detail = technique == 5 || technique == 9;
        if (detail) {
            SetTexture(2, TextureOf(t.detail.texture));
            // BindLayers would place the planes of layer 2 in c45 and c46. That is free here
            // because these techniques bind only layers 0 and 1.
            WritePlanes(45, t.detail.u, t.detail.v);
        }
        if (technique >= 6) SetShadowStage(3);
        // Without detail in this pass both fade terms are 0, so nothing from an earlier technique
        // remains in them.
        WriteConstant(40, detail ? DetailScale() : 0.0f, detail ? 2.0f : 0.0f, t.flash, 1.0f / 255.0f);
    } else if (technique <= 9) {
        SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        SetRenderState(D3DRS_COLORWRITEENABLE, 7);
        Modulate2xBlend();
        SetFogColorMode(3);
        SetTexture(0, TextureOf(t.detail.texture));
        SetWrapLinear(0, true);
        WriteConstant(40, DetailScale(), 2.0f, 0, 0);
        WritePlanes(41, t.detail.u, t.detail.v);
    } else if (technique <= 15) {
        SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        SetRenderState(D3DRS_COLORWRITEENABLE, 15);
        if (technique >= 14) SetShadowStage(2);
        // The overlay takes the place of the detail texture on stage 0, planes included; 14 and 15
        // are the shadowed forms of 11 and 12.
        const bool overlay = technique == 12 || technique == 15;
        const TerrainShaderState::Layer& l = overlay ? t.overlay : t.detail;
        SetTexture(0, TextureOf(l.texture));
        SetWrapLinear(0, true);
        WritePlanes(41, l.u, l.v);
        WriteConstant(40, DetailScale(), 2.0f, t.flash, 0.0f);
    } else if (lightTechnique && pass < lightPasses) {
        SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        SetRenderState(D3DRS_COLORWRITEENABLE, 7);
        SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // Light is added in proportion to source alpha, so several passes can build up before the
        // layers multiply the sum.
        SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        SetFogColorMode(1);
        // Undoes the numbering of Technique1, where the overlay variant is 2 higher: 18 has none
        // and 20 has it.
        const bool overlay = ((technique - 18) & 2) != 0;
        if (overlay) {
            SetTexture(0, TextureOf(t.overlay.texture));
            SetWrapLinear(0, false);
            WritePlanes(41, t.overlay.u, t.overlay.v);
        } else {
            SetTexture(0, TextureOf(t.cubeNormalisation));
            SetSampler(0, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
        }
        // Each light needs one attenuation texture, on stages 1 to n. Technique 26 gives (26 - 18)
        // / 4 + 1 = 3.
        const uint32_t n = technique < 30 ? (technique - 18) / 4 + 1 : pass == 0 ? 3 : 1;
        for (DWORD i = 1; i <= n; ++i) {
            SetTexture(i, TextureOf(t.attenuation));
            SetSampler(i, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
        }
        WriteConstant(40, DetailScale(), 2.0f, 0, 0);
    } else {
        SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        SetRenderState(D3DRS_COLORWRITEENABLE, 7);
        // The last pass multiplies the layers into the light gathered so far, where additive
        // blending would wash it out.
        Modulate2xBlend();
        SetFogColorMode(3);
        const DWORD samplers = technique % 2 == 1 ? 2 : 4;
        for (DWORD i = 0; i < samplers; ++i) SetWrapLinear(i, true);
        WriteConstant(40, 0, 0, 0, 1.0f / 255.0f);
    }
    UploadVertexShaderConstants();
}

// The layer slots of the instance on stages 0.., their planes from c41 on.
void BindLayers(const pcTerrainShader& self, uint32_t count) {
    const TerrainShaderState& t = GetTerrainShaderState();
    for (uint32_t i = 0; i < count && i < 4; ++i) {
        const uint8_t slot = self.slots_[i];
        if (!SlotUsed(slot)) {
            SetTexture(i, nullptr);
            continue;
        }
        SetTexture(i, TextureOf(t.layers[slot].texture));
        WritePlanes(41 + 2 * i, t.layers[slot].u, t.layers[slot].v);
    }
}

void DrawPass1(pcRedShader* shader, DrawRecord* r, uint32_t pass) {
    pcTerrainShader* self = Self(shader);
    Statics& s = S();
    const uint32_t technique = r->technique;
    if (technique <= 1) {
        ZWrites(*r);
        Draw(r, FormatOf(*self, *r, s.lowDetail));
        return;
    }
    const uint32_t lightPasses = technique < 18 ? 0 : technique >= 30 ? 2 : 1;
    const bool odd = technique % 2 == 1;
    if (technique <= 9 && pass == 0) {
        ZWrites(*r);
        if (technique >= 6) {
            // A record without a light set gets black ambient, so the constant never keeps the
            // value of the previous patch.
            const Vector4 a = r->lights != nullptr ? r->lights->ambient.colour : Vector4(0, 0, 0, 0);
            SetPixelConstant(0, a.x, a.y, a.z, a.w);
        }
        // The count has to equal the number of samplers BeginPass1 prepared, or the third layer
        // set would overwrite the shadow on stage 3.
        BindLayers(*self, odd ? 2 : technique >= 6 ? 3 : 4);
        UploadVertexShaderConstants();
        Draw(r, FormatOf(*self, *r, nullptr));
        return;
    }
    if (technique <= 9) {
        // Positions suffice, because the detail coordinates come from the planes in c41 and c42.
        Draw(r, FormatOf(*self, *r, s.position));
        return;
    }
    if (technique <= 15) {
        ZWrites(*r);
        const Vector4 a = r->lights != nullptr ? r->lights->ambient.colour : Vector4(0, 0, 0, 0);
        SetPixelConstant(0, a.x, a.y, a.z, a.w);
        SetPixelConstant(1, a.x, a.y, a.z, a.w);
        Draw(r, FormatOf(*self, *r, nullptr));
        return;
    }
    if (technique >= 18 && pass < lightPasses) {
        const uint32_t n = technique < 30 ? (technique - 18) / 4 + 1 : pass == 0 ? 3 : 1;
        for (uint32_t k = 0; k < n; ++k) {
            // Pass 0 takes lights 0 to 2 and pass 1 continues with 3 * 1 + 0 = 3, the last one the
            // array is read for.
            const uint32_t index = 3 * pass + k;
            const LightRecord* light = r->lights != nullptr && index < 4 ? r->lights->omni[index] : nullptr;
            if (light == nullptr) continue;
            const Vector3 p = light->position_;
            WriteConstant(43 + k, p.x, p.y, p.z, light->inverseRange_);
            SetPixelConstant(k, light->colour_.x, light->colour_.y, light->colour_.z, light->colour_.w);
        }
        UploadVertexShaderConstants();
        Draw(r, FormatOf(*self, *r, s.positionNormal));
        return;
    }
    // The remaining pass of techniques 16 and up: the layers that multiply the lit result.
    BindLayers(*self, odd ? 2 : 4);
    UploadVertexShaderConstants();
    Draw(r, FormatOf(*self, *r, nullptr));
}

}  // namespace

TerrainShaderState& GetTerrainShaderState() {
    static TerrainShaderState s_state;
    return s_state;
}

// Tests run from most to least restrictive. Outside the scene pass, or for far-scene draws, the
// projected maps are enough; extra layers come next and ignore the shadow option; only then does
// the shadow pick between the base techniques.
uint32_t pcTerrainShader::Technique0(const pcTerrainShader& self, const DrawRecord& r) {
    const uint8_t o = self.options_;
    if (!IsInScenePass() || (r.flags & kFarScene) != 0) return o & kFullLayers;
    if ((o & (kExtraLayer1 | kExtraLayer2)) != 0) {
        // Both bits would ask for an eighth extra technique that does not exist: 7 serves.
        const uint32_t t = 5 + ((o >> 4) & 3);
        return t > 7 ? 7 : t;
    }
    const bool shadowed = (GetTerrainShaderState().options & TerrainShaderState::kShadowed) != 0;
    if ((o & kFullLayers) != 0) return shadowed ? 5 : 3;
    return shadowed ? 4 : 2;
}

// Builds the number from parts that BeginPass1 and DrawPass1 take apart again. The low bit means
// two layers instead of more, and below 10 adding 4 means shadowed. Renumbering therefore affects
// all three functions.
uint32_t pcTerrainShader::Technique1(const pcTerrainShader& self, const DrawRecord& r) {
    const TerrainShaderState& t = GetTerrainShaderState();
    const uint8_t o = self.options_;
    if (!IsInScenePass()) return o & kFullLayers;
    const bool shadowed = (t.options & TerrainShaderState::kShadowed) != 0;
    const bool overlay = (t.options & TerrainShaderState::kOverlay) != 0;
    // Slots fill from the front, so an empty slot 2 means that two layers are enough.
    const uint32_t u = SlotUsed(self.slots_[2]) ? 0 : 1;
    if ((t.options & TerrainShaderState::kHighDetail) != 0 && (o & kFullLayers) != 0) {
        // The shadowed overlay case is 12 + 3 = 15. These techniques have no layer-count variants.
        if ((o & kHighDetailInstance) != 0) return (overlay ? 12 : 11) + (shadowed ? 3 : 0);
        uint32_t e = r.lightCode & 3;
        // Two bits can only count to 3, so a fourth omni light is found by looking at the set.
        if (e == 3 && r.lights != nullptr && r.lights->omni[3] != nullptr) e = 4;
        if (e == 0) return 16 + u;
        // Two lights, no overlay and two layers give 14 + 8 + 1 = 23, and BeginPass1 recovers (23
        // - 18) / 4 + 1 = 2 lights.
        return (overlay ? 16 : 14) + 4 * e + u;
    }
    if ((o & kFullLayers) != 0) return 4 + u + (shadowed ? 4 : 0);
    return 2 + u + (shadowed ? 4 : 0);
}

void pcTerrainShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = &ChooseTechnique0;
    tables.beginPass[0] = &BeginPass0;
    tables.endPass[0] = &EndPass0;
    tables.drawPass[0] = &DrawPass0;
    tables.chooseTechnique[1] = &ChooseTechnique1;
    tables.beginPass[1] = &BeginPass1;
    tables.drawPass[1] = &DrawPass1;
}

// The low 12 bits of the layout decide the role of the patch: 0x82 extra layer, 0x122 full patch,
// 0x2 low-detail grid. Other layouts leave format_ null and draw with the primitive's format.
// options_ is reset here, so further option bits have to be set afterwards.
void pcTerrainShader::Setup(const ShaderCreateArgs& args) {
    Statics& s = S();
    const uint32_t layout = args.vertexFormat;
    const uint32_t compression = layout & kVertexFormatCompressedMask;
    options_ = 0;
    if ((layout & 0xFFF) == 0x82 && compression == 0) {
        options_ = kExtraLayer1;
        if (s.layer == nullptr) s.layer = GetVertexFormat(0x82, 0x82);
        format_ = s.layer;
    } else if ((layout & 0xFFF) == 0x122) {
        // The first full patch fixes the compression of the shared formats, so patches drawn with
        // them must all use that compression.
        if (s.full == nullptr) {
            s.full = GetVertexFormat(layout, 0x122);
            s.position = GetVertexFormat(layout, 0x2);
            s.positionNormal = GetVertexFormat(layout, 0x22);
        }
        format_ = GetVertexFormat(layout, 0x122);
    } else if ((layout & 0xFFF) == 0x2) {
        if (s.lowDetail == nullptr) s.lowDetail = GetVertexFormat(layout, 0x2);
        format_ = GetVertexFormat(layout, 0x2);
    } else {
        format_ = nullptr;
    }
    for (int i = 0; i < 4; ++i) {
        // The texture arguments are layer slot numbers, not hashes. Missing ones become 255, which
        // SlotUsed rejects: two arguments a and b give slots a, b, 255, 255.
        const uint32_t n = args.textures != nullptr && static_cast<uint32_t>(i) < args.textureCount ? args.textures[i] : 255;
        slots_[i] = static_cast<uint8_t>(n & 0xFF);
    }
}

uint32_t pcTerrainShader::GetDrawQueue(const DrawRecord&) {
    const bool high = (GetTerrainShaderState().options & TerrainShaderState::kHighDetail) != 0;
    // With high detail on, only instances whose bits under 0x0D are exactly kFullLayers move to
    // queue 8.
    return high && (options_ & 0x0D) == kFullLayers ? 8 : 1;
}

void pcTerrainShader::DrawDepthOnly(DrawRecord& record) {
    SetCullMode(2);
    // Depth needs positions alone; the instance's format serves until a full patch has created the
    // shared one.
    SetVertexDeclaration(S().position != nullptr ? S().position : format_);
    record.primitive->Draw();
}

void pcTerrainShader::ResetStatics() {
    TerrainShaderState& t = GetTerrainShaderState();
    // The terrain2 switch is carried over the reset, while layers, maps and options return to
    // their defaults.
    const uint8_t terrain2 = t.terrain2;
    t = TerrainShaderState{};
    t.terrain2 = terrain2;
    Statics& s = S();
    const Statics fresh;
    s.savedProjection = fresh.savedProjection;
    s.material = fresh.material;
    // Formats live for the device; the next Create makes what is missing.
    s.full = s.position = s.positionNormal = s.layer = s.lowDetail = nullptr;
}

void SetTerrain2Enabled(bool on) { GetTerrainShaderState().terrain2 = on ? 1 : 0; }

// The switch takes effect only when the GPU has pixel shaders; the setters below use this answer
// to decide which set of values to fill.
bool IsTerrain2Enabled() { return GetTerrainShaderState().terrain2 != 0 && GetGpuFeatures().pixelShaderLevel != 0; }

void SetTerrainShaderLayer(int slot, uint32_t texture, const Vector4& u, const Vector4& v) {
    if (slot < 0 || slot >= TerrainShaderState::kLayers) return;
    TerrainShaderState& t = GetTerrainShaderState();
    // With terrain2 active the first set keeps its earlier contents and only layers2 is updated.
    // Slots out of range were already ignored.
    if (!IsTerrain2Enabled()) t.layers[slot] = {texture, u, v};
    t.layers2[slot] = {texture, u, v};
}

void SetTerrainShaderDetail(uint32_t texture, const Vector4& u, const Vector4& v, float fadeDistance) {
    TerrainShaderState& t = GetTerrainShaderState();
    if (!IsTerrain2Enabled()) {
        t.detail = {texture, u, v};
        t.detailFade = fadeDistance;
    }
    // A zero hash is replaced by a named texture, so detail2 always refers to something that can
    // be looked up.
    t.detail2 = texture != 0 ? texture : HashName("null_detailmap");
    const float scales[3] = {0.91f, 1.72f, 3.2f};
    for (int k = 0; k < 3; ++k) {
        // Three tilings of the same planes: a u.x of 0.1 becomes 0.091, 0.172 and 0.32. The offset
        // in w is scaled as well.
        t.detail2Planes[k][0] = u * scales[k];
        t.detail2Planes[k][1] = v * scales[k];
    }
}

void SetTerrainShaderOverlay(uint32_t attenuation, uint32_t overlay, const Vector4& u, const Vector4& v, float value) {
    // Without volume textures, or with terrain2 active, the call changes nothing and the overlay
    // option keeps its state.
    if (IsTerrain2Enabled() || GetGpuFeatures().volumeTextures == 0) return;
    TerrainShaderState& t = GetTerrainShaderState();
    t.attenuation = attenuation;
    t.overlay = {overlay, u, v};
    t.overlayValue = value;
    t.options |= TerrainShaderState::kOverlay;
}

// Besides dropping the overlay option, this supplies the cube texture that the light passes bind
// on stage 0 when no overlay is used.
void ClearTerrainShaderOverlay(uint32_t attenuation, uint32_t cube) {
    const GpuFeatures& f = GetGpuFeatures();
    if (IsTerrain2Enabled() || f.cubeTextures == 0 || f.volumeTextures == 0) return;
    TerrainShaderState& t = GetTerrainShaderState();
    t.attenuation = attenuation;
    t.cubeNormalisation = cube;
    t.options &= ~TerrainShaderState::kOverlay;
}

void SetTerrainShaderFirstMap(uint32_t texture, float scaleU, float scaleV, float offsetU, float offsetV) {
    GetTerrainShaderState().firstMap = {texture, scaleU, scaleV, offsetU, offsetV};
}

void SetTerrainShaderSecondMap(uint32_t texture, float scaleU, float scaleV, float offsetU, float offsetV) {
    GetTerrainShaderState().secondMap = {texture, scaleU, scaleV, offsetU, offsetV};
}

void SetTerrainShaderShadow(uint32_t texture, uint32_t addressMode) {
    TerrainShaderState& t = GetTerrainShaderState();
    t.shadowTexture = texture;
    t.shadowAddress = addressMode;
}

void SetTerrainShaderOption(uint32_t bits, bool on) {
    TerrainShaderState& t = GetTerrainShaderState();
    // Several bits can be given at once; options outside the mask keep their state.
    t.options = on ? t.options | bits : t.options & ~bits;
}
