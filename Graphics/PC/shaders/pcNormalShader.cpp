/*
 * Draws textured, lit surfaces along two paths: fixed-function stages on path 0 and shader
 * constants on path 1. GetShaderList first advances the material animation and decides which
 * shaders join the draw; a choose function then maps the record to a technique, a begin function
 * sets what the technique shares, and a draw function adds the record's own state and draws.
 * Instances share one Statics block, whose technique tables and clock base come from ResetStatics,
 * so that must run before path 1 is used. BeginPass1 and DrawPass1 also share cached constants
 * there and must be changed together.
 */
#include "Graphics/PC/shaders/pcNormalShader.h"

#include <cmath>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShadowReception.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"
#include "base/GameClock.h"
#include "base/NameHash.h"
#include "base/SinCosTable.h"
#include "base/VectorMath.h"

using namespace shader_states_detail;

namespace {

// Material flags.
constexpr uint32_t kAlphaTested = 0x2;
constexpr uint32_t kTranslucentMask = 0x44;
// The translucent bits plus kAlphaTested. Alpha-tested materials therefore count as blended where
// depth writes and the alpha test are chosen, but not where translucency is decided.
constexpr uint32_t kBlendedMask = 0x46;
constexpr uint32_t kAdditive = 0x40;
constexpr uint32_t kPixelW = 0x10;
constexpr uint32_t kPerPixelCandidate = 0x20;
constexpr uint32_t kSpecularWithLights = 0x80;
constexpr uint32_t kSpecularAlways = 0x100;
constexpr uint32_t kDepthLayingDraw = 0x4000;
constexpr uint32_t kBackFacesFirst = 0x8000;
constexpr uint32_t kDoubleSided = 0x10000;
constexpr uint32_t kScrolling = 0x1000000;
constexpr uint32_t kPulsing = 0x2000000;
constexpr uint32_t kAtlas = 0x4000000;
constexpr uint32_t kLightColour = 0x8000000;
// The union of the four animation bits above. SetMaterialParams reads its parameters as a detail
// scale when none of them is set.
constexpr uint32_t kAnimationMask = 0x0F000000;

// Record flags.
constexpr uint32_t kExtraDraws = 0x4;
constexpr uint32_t kUnlit = 0x10;
constexpr uint32_t kNoDepthWrite = 0x20;
constexpr uint32_t kNoShadowL1 = 0x20000;
constexpr uint32_t kTranslucentShadowed = 0x8000000;
constexpr uint32_t kNoPerPixel = 0x10000000;
constexpr uint32_t kDrawnTranslucent = 0x20000000;
// Combines kNoPerPixel, kTranslucentShadowed, kUnlit and bit 0x8. The level 1 mask leaves
// kTranslucentShadowed out, because there that flag admits a translucent record to shadowing
// instead of refusing it.
constexpr uint32_t kRefuseShadowL0 = 0x18000018;
constexpr uint32_t kRefuseShadowL1 = 0x10020018;
// Contains kUnlit, as kRefuseShadowL1 does, so an unlit record never gets the light-texture or
// shadow bit in ChooseTechnique1. That keeps its codes within 16 to 19, the highest ones the
// technique tables cover.
constexpr uint32_t kRefuseProjector = 0x18020010;
constexpr uint32_t kRefuseLighting = 0x10220010;

struct Statics {
    uint32_t linearRamp = HashName("linear_ramp");
    uint32_t white = HashName("white");
    uint32_t nullDetailName = HashName("null_detailmap");
    RedTexture* nullDetail = nullptr;
    D3DMATERIAL9 material{};
    GameClock* clock = nullptr;
    uint64_t clockBase = 0;
    // The three cached fields mirror what vertex constants 39 and 41 to 44 currently hold. They
    // let DrawPass1 skip the upload when nothing differs from the previous draw.
    uint32_t cachedColour = 0xFFFFFFFFu;
    uint8_t cachedFirstInUse = 0;
    uint8_t cachedDetailInUse = 0;
    uint32_t codeToTechnique[32] = {};
    uint32_t techniqueToCode[20] = {};
    ShaderLightColourLookup lightLookup = nullptr;
    uint32_t lookupGeneration = 0;
};

// Built on the first call, so the block is ready whatever order other static objects are
// constructed in.
Statics& S() {
    static Statics s_statics;
    return s_statics;
}

pcNormalShader* Self(pcRedShader* shader) { return static_cast<pcNormalShader*>(shader); }

// Hash 0 stands for no texture and yields null without a lookup.
RedTexture* TextureOf(uint32_t hash) { return hash != 0 ? RedTexture::Find(hash) : nullptr; }

uint32_t AlphaOf(uint32_t argb) { return argb >> 24; }

// round(byte(material x 255) x record / 255) per channel, as ARGB.
uint32_t ItemColour(const pcNormalShader* self, uint32_t record) {
    const auto channel = [](float material, uint32_t byte) {
        // The material channel is truncated to a byte before the multiply, and just the final
        // quotient is rounded. Material 0.5 becomes 127; with a record byte of 200 that is 25400 /
        // 255 = 99.6, which gives 100.
        const uint32_t m = static_cast<uint32_t>(static_cast<int64_t>(material * 255.0f)) & 0xFF;
        return static_cast<uint32_t>(static_cast<float>(m * byte) / 255.0f + 0.5f) & 0xFF;
    };
    return channel(self->diffuse_[3], record >> 24) << 24 | channel(self->diffuse_[0], (record >> 16) & 0xFF) << 16 |
           channel(self->diffuse_[1], (record >> 8) & 0xFF) << 8 | channel(self->diffuse_[2], record & 0xFF);
}

// Reorders ARGB into x = red, y = green, z = blue, w = alpha, each from 0 to 1: 0x80FF0000 gives
// (1, 0, 0, 0.502).
Vector4 ColourVector(uint32_t argb) {
    return Vector4(static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                   static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f);
}

bool ShadowsOn() { return GetShadowReception().enabled && GetVideoSettings().shadowDetail == 2; }

// One cause is enough: a material bit, a record alpha below 255, a material alpha below 1, or the
// record's own flag. Both choose functions share this test, so the two paths agree on what is
// translucent.
bool Translucent(const pcNormalShader* self, const DrawRecord& r) {
    return (self->materialFlags_ & kTranslucentMask) != 0 || AlphaOf(r.colour) < 255 || self->diffuse_[3] < 1.0f ||
           (r.flags & kDrawnTranslucent) != 0;
}

RedShadingState* StateOf(const DrawRecord& r) { return static_cast<RedShadingState*>(r.shadingState); }

// The record's base texture and first transform: its shading state's, else
// texture 0 and (instanceTransform) the instance's own or none.
void BaseTextureOf(const pcNormalShader* self, const DrawRecord& r, bool instanceTransform, uint32_t* texture,
                   const ShadingTransform** transform) {
    *texture = self->texture0_;
    *transform = instanceTransform ? &self->transform_ : nullptr;
    // A shading state replaces both values outright. If it lacks the texture parameter the result
    // is 0, not texture0_, and the transform can come back null, which callers have to handle.
    if (RedShadingState* state = StateOf(r)) {
        const uint32_t* t = state->FindParameter(kShadingTexture);
        *texture = t != nullptr ? *t : 0;
        *transform = state->FindTransform(kShadingTransform);
    }
}

void SetCulling(const pcNormalShader* self) { SetCullMode((self->materialFlags_ & kDoubleSided) != 0 ? 0 : 2); }

// An instance set up with layout 0 fetches no format of its own, so the primitive's format serves
// when own is null.
void SetVertexDeclarationFor(const DrawRecord& r, pcRedVertexFormat* own) {
    SetVertexDeclaration(own != nullptr ? own : r.primitive->format_);
}

// Destination blend and fog colour of a translucent draw.
void SetTranslucentBlend(uint32_t materialFlags) {
    if ((materialFlags & kAdditive) != 0) {
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        SetFogColorMode(1);
    } else {
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        SetFogColorMode(0);
    }
}

// Stage 1 (or 0) reads the ramp by camera-space depth through the far-fade matrix.
void SetRampStage(DWORD stage) {
    SetTexture(stage, TextureOf(S().linearRamp));
    SetSampler(stage, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
    SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    SetTextureTransform(stage, &GetFarFadeTextureMatrix());
}

// Also undoes SetRampStage(0) from a later pass, which leaves stage 0 clamped and reading
// camera-space position. Without this the next base texture would be sampled by depth.
void SetWrappedBaseStage() {
    SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
}

void SetLinearFilters(DWORD sampler) {
    SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
}

// Camera space to shadow-texture space: the camera's world matrix with its
// third row negated (the inverse of the renderer's view) times the projector rows.
Matrix4 ShadowProjection() {
    const Matrix4 cameraToWorld = InvertRigidMatrix(GetRenderViewMatrix());
    const ShadowReception& r = GetShadowReception();
    Matrix4 rows;
    // Each projector row becomes a column, because a row vector multiplies the matrix from the
    // left: the first output is the dot product of the world position with projector[0]. The
    // fourth column stays zero, as the projected lookup divides by the third output.
    for (int k = 0; k < 4; ++k) {
        rows.m[k][0] = (&r.projector[0].x)[k];
        rows.m[k][1] = (&r.projector[1].x)[k];
        rows.m[k][2] = (&r.projector[2].x)[k];
        rows.m[k][3] = 0.0f;
    }
    return cameraToWorld * rows;
}

// ---- level 0 ----

uint32_t ChooseTechnique0(pcRedShader* shader, DrawRecord* r) {
    const pcNormalShader* self = Self(shader);
    if (!IsInScenePass()) return 0;
    const bool translucent = Translucent(self, *r);
    const bool shadowed = ShadowsOn() && (r->flags & kRefuseShadowL0) == 0;
    // Translucency is tested before shadowing, so a translucent record takes technique 3 even when
    // it could receive a shadow. A shadowed alpha-tested one takes 4 and not 2, and DrawPass0 then
    // turns the alpha test on for it.
    if (translucent) return 3;
    if (shadowed) return 4;
    return (self->materialFlags_ & kAlphaTested) != 0 ? 2 : 1;
}

void BeginPass0(pcRedShader*, uint32_t technique, uint32_t pass) {
    SetLinearFilters(0);
    // The second pass of techniques 2 and 4 writes the depth ramp into the target's alpha alone,
    // which their first pass masked out. The equal depth test confines it to surfaces already laid
    // down; pixels the alpha test rejected wrote no depth. It returns early because the switch
    // below would restore the first pass's states.
    if ((technique == 2 || technique == 4) && pass > 0) {
        SetRenderState(D3DRS_FOGENABLE, FALSE);
        SetRenderState(D3DRS_COLORWRITEENABLE, 8);
        SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        SetRenderState(D3DRS_ZFUNC, D3DCMP_EQUAL);
        SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        SetRampStage(0);
        SetStageOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT);
        DisableStage(1);
        return;
    }
    switch (technique) {
        // Used outside the scene pass, with no ramp and no alpha write. Blending and the alpha
        // test are left to DrawPass0, since they depend on the record.
        case 0:
            SetRenderState(D3DRS_COLORWRITEENABLE, 7);
            SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
            SetWrappedBaseStage();
            SetStageOp(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
            DisableStage(1);
            break;
        case 1:
            SetRenderState(D3DRS_COLORWRITEENABLE, 15);
            SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
            SetWrappedBaseStage();
            SetStageOps(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_CURRENT,
                        D3DTA_TEXTURE);
            SetRampStage(1);
            // Stage 1 keeps the lit colour and swaps the alpha for the ramp. With write mask 15,
            // colour and ramp reach the target in one pass; this works because an untested opaque
            // surface has no other use for its alpha.
            SetStageOps(1, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
                        D3DTA_CURRENT);
            DisableStage(2);
            break;
        case 2:
            SetRenderState(D3DRS_COLORWRITEENABLE, 7);
            SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
            SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
            // The comparison is strictly greater, so an alpha of 128 passes and 127 is rejected.
            SetRenderState(D3DRS_ALPHAREF, 127);
            SetWrappedBaseStage();
            SetStageOp(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
            DisableStage(1);
            break;
        case 3:
            SetRenderState(D3DRS_COLORWRITEENABLE, 7);
            SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
            SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
            SetWrappedBaseStage();
            SetStageOp(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
            SetRampStage(1);
            // The ramp multiplies the alpha, so a translucent surface fades out with depth. Write
            // mask 7 leaves the target's alpha, and any ramp value stored there, as it was.
            SetStageOps(1, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_CURRENT,
                        D3DTA_TEXTURE);
            DisableStage(2);
            break;
        case 4: {
            SetRenderState(D3DRS_COLORWRITEENABLE, 7);
            SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
            SetWrappedBaseStage();
            // The alpha comes from the texture alone, so the alpha test DrawPass0 may enable
            // ignores the item colour's alpha. Stage 1 passes that alpha on and darkens just the
            // colour by the shadow texture.
            SetStageOps(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
                        D3DTA_CURRENT);
            const ShadowReception& shadow = GetShadowReception();
            SetTexture(1, shadow.texture);
            SetSamplerState(1, D3DSAMP_ADDRESSU, shadow.addressMode);
            SetSamplerState(1, D3DSAMP_ADDRESSV, shadow.addressMode);
            SetLinearFilters(1);
            SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
            // Three coordinates with projection: the first two are divided by the third before the
            // lookup, matching the columns built by ShadowProjection.
            SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
            const Matrix4 projection = ShadowProjection();
            SetTextureTransform(1, &projection);
            SetStageOps(1, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_CURRENT,
                        D3DTA_TEXTURE);
            DisableStage(2);
            break;
        }
        default: break;
    }
}

// For an alpha-tested material the threshold follows the item alpha, so the cut-out keeps its
// shape while the object fades: item alpha 200 gives a reference of 100, which still cuts at about
// half the texture's alpha. Other blended materials use 1, which drops almost invisible pixels.
void SetAlphaTest(uint32_t materialFlags, uint32_t itemAlpha) {
    if ((materialFlags & kBlendedMask) != 0) {
        SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        SetRenderState(D3DRS_ALPHAREF, (materialFlags & kAlphaTested) != 0 ? itemAlpha / 2 : 1);
    } else {
        SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    }
}

void DrawPass0(pcRedShader* shader, DrawRecord* r, uint32_t pass) {
    pcNormalShader* self = Self(shader);
    Statics& s = S();
    const uint32_t mf = self->materialFlags_;
    const uint32_t item = ItemColour(self, r->colour);
    const uint32_t itemAlpha = AlphaOf(item);
    const Vector4 c = ColourVector(item);
    s.material.Diffuse = s.material.Ambient = {c.x, c.y, c.z, c.w};
    if (IDirect3DDevice9* device = GetD3DDevice()) device->SetMaterial(&s.material);

    const uint32_t layout = RecordLayoutFlags(*r);
    // With layout bit 0x100 the vertex colour is added as emitted light and the material keeps the
    // item colour. Bit 0x80 makes the vertex colour the diffuse and ambient material instead. If
    // both bits are set, 0x100 wins.
    if ((layout & 0x100) != 0) {
        SetRenderState(D3DRS_COLORVERTEX, TRUE);
        SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_COLOR1);
        SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
        SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    } else if ((layout & 0x80) != 0) {
        SetRenderState(D3DRS_COLORVERTEX, TRUE);
        SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
        SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
        SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
        // Here the vertex colour has replaced the material, so the item colour would be lost. For
        // a record with light code 0 it goes in as the ambient light, which the device multiplies
        // by the vertex colour.
        if (item != 0xFFFFFFFFu && r->lightCode == 0) SetRenderState(D3DRS_AMBIENT, item);
    } else {
        SetRenderState(D3DRS_COLORVERTEX, FALSE);
    }
    SetCulling(self);

    const uint32_t technique = r->technique;
    const bool laterPass = (technique == 2 || technique == 4) && pass > 0;
    // A later pass must keep the states BeginPass0 gave it. Running this block would turn depth
    // writes back on and put the base texture in place of the ramp.
    if (!laterPass) {
        // Depends on the material bits, not on the final alpha: an unflagged material faded to
        // alpha 128 still writes depth, while one with 0x4 does not.
        const DWORD zwriteBlended = (mf & kBlendedMask) == 0 && (r->flags & kNoDepthWrite) == 0;
        const DWORD zwrite = (r->flags & kNoDepthWrite) == 0;
        switch (technique) {
            case 0:
                if ((mf & kTranslucentMask) != 0 || itemAlpha < 255 || (r->flags & kDrawnTranslucent) != 0) {
                    SetRenderState(D3DRS_ZWRITEENABLE, zwriteBlended);
                    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
                    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                    SetTranslucentBlend(mf);
                } else {
                    SetRenderState(D3DRS_ZWRITEENABLE, zwrite);
                    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
                }
                SetAlphaTest(mf, itemAlpha);
                break;
            case 3:
                SetRenderState(D3DRS_ZWRITEENABLE, zwriteBlended);
                SetTranslucentBlend(mf);
                SetAlphaTest(mf, itemAlpha);
                break;
            case 1:
            case 2: SetRenderState(D3DRS_ZWRITEENABLE, zwrite); break;
            case 4:
                SetRenderState(D3DRS_ALPHATESTENABLE, (mf & kAlphaTested) != 0);
                if ((mf & kAlphaTested) != 0) SetRenderState(D3DRS_ALPHAREF, 127);
                SetRenderState(D3DRS_ZWRITEENABLE, zwrite);
                break;
            default: break;
        }
        uint32_t texture = 0;
        const ShadingTransform* transform = nullptr;
        // Passing false keeps the instance's transform_ out, so on this path a base texture moves
        // only through a shading state.
        BaseTextureOf(self, *r, false, &texture, &transform);
        SetTexture(0, TextureOf(texture));
        if (transform != nullptr && transform->inUse != 0) {
            // The device extends a two-part coordinate with 1 in third place, so the offset
            // belongs in the third row. With unit scale and tu = 0.25, u = 0.5 becomes 0.75.
            const Matrix4 m(transform->m00, transform->m01, 0, 0, transform->m10, transform->m11, 0, 0, transform->tu,
                            transform->tv, 1, 0, 0, 0, 0, 1);
            SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
            SetTextureTransform(0, &m);
        } else {
            // Clears the transform a previous draw or the ramp pass left enabled on stage 0.
            SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        }
    }
    SetVertexDeclarationFor(*r, self->format_);
    r->primitive->Draw();
}

// ---- level 1 ----

uint32_t ChooseTechnique1(pcRedShader* shader, DrawRecord* r) {
    const pcNormalShader* self = Self(shader);
    const bool translucent = Translucent(self, *r);
    // A translucent record is shadowed here just when it asks for it through kTranslucentShadowed.
    const bool shadowed = ShadowsOn() && (r->flags & kRefuseShadowL1) == 0 &&
                          (!translucent || (r->flags & kTranslucentShadowed) != 0);
    const bool perPixel = self->perPixelLit_ != 0 && (r->flags & kNoPerPixel) == 0;
    const bool lightTexture = r->lights != nullptr && r->lights->projector != nullptr && !perPixel &&
                              (r->flags & kRefuseProjector) == 0;
    const uint32_t code = (translucent ? 2u : 0u) + ((self->materialFlags_ & kAlphaTested) != 0 ? 1u : 0u) +
                          (lightTexture ? 4u : 0u) + (shadowed ? 8u : 0u) + ((r->flags & kUnlit) != 0 ? 16u : 0u);
    return pcNormalShader::TechniqueOfCode(code);
}

void BeginPass1(pcRedShader*, uint32_t technique, uint32_t) {
    const uint32_t code = pcNormalShader::CodeOfTechnique(technique);
    // Target alpha is written by opaque draws inside the scene pass; translucent draws and other
    // passes leave it untouched.
    SetRenderState(D3DRS_COLORWRITEENABLE, !IsInScenePass() || (code & 2) != 0 ? 7 : 15);
    SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    for (DWORD sampler : {0u, 1u}) {
        SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        SetLinearFilters(sampler);
    }
    if ((code & 4) != 0) {
        SetTextureStageState(2, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED);
        SetLinearFilters(2);
    }
    // The shadow texture is the same for the whole pass and is bound once. The light texture on
    // stage 2 varies by record, so DrawPass1 binds it.
    if ((code & 8) != 0) {
        const ShadowReception& shadow = GetShadowReception();
        SetTexture(3, shadow.texture);
        SetSamplerState(3, D3DSAMP_ADDRESSU, shadow.addressMode);
        SetSamplerState(3, D3DSAMP_ADDRESSV, shadow.addressMode);
        SetTextureStageState(3, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED);
        SetLinearFilters(3);
    }
    // Registers 39 and 41 to 44 now hold white and two identity transforms, exactly what the cache
    // reset below claims. Change one without the other and the first plain draw would skip its
    // upload and use wrong constants.
    WriteConstant(39, 1, 1, 1, 1);
    WriteConstant(40, 1, 0, 0, 0);
    WriteConstant(41, 1, 0, 0, 0);
    WriteConstant(42, 0, 1, 0, 0);
    WriteConstant(43, 1, 0, 0, 0);
    WriteConstant(44, 0, 1, 0, 0);
    UploadVertexShaderConstants();
    Statics& s = S();
    s.cachedColour = 0xFFFFFFFFu;
    s.cachedFirstInUse = s.cachedDetailInUse = 0;
}

void DrawPass1(pcRedShader* shader, DrawRecord* r, uint32_t) {
    pcNormalShader* self = Self(shader);
    Statics& s = S();
    const uint32_t code = pcNormalShader::CodeOfTechnique(r->technique);
    const uint32_t mf = self->materialFlags_;
    SetVertexDeclarationFor(*r, self->format_);
    const uint32_t item = ItemColour(self, r->colour);
    const bool perPixel = self->perPixelLit_ != 0 && (r->flags & kNoPerPixel) == 0;
    SetCulling(self);

    const float blendedZ = (mf & kBlendedMask) != 0 ? 1.0f : 0.0f;
    float z = 0.0f;
    if ((code & 2) != 0) {
        SetRenderState(D3DRS_ZWRITEENABLE, (mf & kBlendedMask) == 0 && (r->flags & kNoDepthWrite) == 0);
        SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        SetTranslucentBlend(mf);
        z = blendedZ;
    } else if (perPixel) {
        SetRenderState(D3DRS_ZWRITEENABLE, (r->flags & kNoDepthWrite) == 0);
        SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        SetFogColorMode(0);
        z = blendedZ;
    } else {
        SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        SetRenderState(D3DRS_ZWRITEENABLE, (r->flags & kNoDepthWrite) == 0);
        SetFogColorMode(0);
    }
    // z stays 0 for a plain opaque draw even if the material is alpha tested. The same material
    // gives 1 when drawn translucent or per-pixel lit.
    SetPixelConstant(0, 0.0f, 0.0f, z, (mf & kPixelW) != 0 ? 1.0f : 0.0f);
    SetRenderState(D3DRS_ALPHATESTENABLE, (mf & kAlphaTested) != 0);
    if ((mf & kAlphaTested) != 0) SetRenderState(D3DRS_ALPHAREF, 1);

    uint32_t texture = 0;
    const ShadingTransform* first = nullptr;
    BaseTextureOf(self, *r, true, &texture, &first);
    SetTexture(0, TextureOf(texture));
    SetTexture(1, self->texture1_ != 0 ? TextureOf(self->texture1_) : s.nullDetail);

    const uint8_t firstInUse = first != nullptr && first->inUse != 0 ? 1 : 0;
    const uint8_t detailInUse = self->detailTransform_.inUse != 0 ? 1 : 0;
    // Written for each draw and kept out of the cache, since kNoPerPixel can change the choice
    // from one record to the next.
    if (perPixel) WriteConstant(40, 0, GetSceneBrightness(), 0, 0);
    else WriteConstant(40, 1, 0, 0, 0);
    // A transform in use is always rewritten, because the cache remembers that one was active but
    // not its values. The cached flags make the first draw after it restore the identity rows; the
    // colour is compared by value.
    if (firstInUse != 0 || detailInUse != 0 || s.cachedFirstInUse != 0 || s.cachedDetailInUse != 0 ||
        item != s.cachedColour) {
        s.cachedFirstInUse = firstInUse;
        s.cachedDetailInUse = detailInUse;
        s.cachedColour = item;
        const Vector4 c = ColourVector(item);
        WriteConstant(39, c.x, c.y, c.z, c.w);
        WriteTransformRows(41, first);
        WriteTransformRows(43, &self->detailTransform_);
    }
    UploadVertexShaderConstants();

    const LightRecord* projector = r->lights != nullptr ? r->lights->projector : nullptr;
    if ((code & 4) != 0 && projector != nullptr) {
        for (D3DSAMPLERSTATETYPE a : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
            SetSamplerState(2, a, projector->addressMode_);
        SetTexture(2, TextureOf(projector->texture_));
        const Vector4& lc = projector->colour_;
        SetPixelConstant(1, lc.x, lc.y, lc.z, (projector->flags_ & 0x200) != 0 ? 1.0f : 0.0f);
    } else {
        // Stage 2 always receives a texture, so a light texture from an earlier record cannot
        // linger into this draw.
        SetTexture(2, TextureOf(s.white));
    }

    if ((r->flags & kExtraDraws) != 0) {
        // An extra draw with depth writes on comes before the blended one. With the alpha test
        // enabled, reference 252 lets alphas 253 to 255 through, so nearly solid parts lay down
        // depth and the softer edges do not. The reference and depth write are then set back for
        // the draws that follow.
        if ((mf & kBlendedMask) != 0 && AlphaOf(item) == 255 && (mf & kDepthLayingDraw) != 0) {
            SetRenderState(D3DRS_ALPHAREF, 252);
            SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
            r->primitive->Draw();
            SetRenderState(D3DRS_ALPHAREF, 1);
            SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        }
        // Splits a double-sided surface into two draws, back faces and then front faces, so the
        // far side is blended before the near one. Cull mode 2 stays set for the final draw below.
        if ((mf & kBackFacesFirst) != 0 && (mf & kDoubleSided) != 0) {
            SetCullMode(1);
            r->primitive->Draw();
            SetCullMode(2);
        }
    }
    r->primitive->Draw();
}

}  // namespace

void pcNormalShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = &ChooseTechnique0;
    tables.beginPass[0] = &BeginPass0;
    tables.drawPass[0] = &DrawPass0;
    tables.chooseTechnique[1] = &ChooseTechnique1;
    tables.beginPass[1] = &BeginPass1;
    tables.drawPass[1] = &DrawPass1;
}

// The instance owns animation_; Setup and SetMaterialParams also delete it before replacing it.
pcNormalShader::~pcNormalShader() { delete animation_; }

void pcNormalShader::Setup(const ShaderCreateArgs& args) {
    Statics& s = S();
    s.nullDetail = RedTexture::Find(s.nullDetailName);
    const uint32_t layout = args.vertexFormat;
    // Picks the parts of the layout this shader reads. Bit 0x2 is always set, and 0x80 is dropped
    // when 0x100 is present: layout 0x1A2 gives 0x22, then 0x122.
    uint32_t mask = (layout & 0x1C) != 0 ? (layout & 0x3C) | 0x2 : (layout & 0x20) != 0 ? 0x22 : 0x2;
    if ((layout & 0x200) != 0) mask |= 0x200;
    if ((layout & 0x100) != 0) mask |= 0x100;
    else if ((layout & 0x80) != 0) mask |= 0x80;
    ColourFloats(args.diffuse, diffuse_);
    ColourFloats(args.specular, specular_);
    materialFlags_ = args.materialFlags;
    specularPower_ = args.specularPower;
    const uint32_t count = args.textures != nullptr ? args.textureCount : 0;
    // The argument order is not the member order: the second texture goes to texture2_ and the
    // third to texture1_, the one DrawPass1 binds as detail. Slots beyond the count become 0.
    texture0_ = count >= 1 ? args.textures[0] : 0;
    texture2_ = count >= 2 ? args.textures[1] : 0;
    texture1_ = count >= 3 ? args.textures[2] : 0;
    texture3_ = count >= 4 ? args.textures[3] : 0;
    // Points into this object, so it follows later changes to texture0_, and a bytewise copy would
    // still refer to the original.
    sortId_ = &texture0_;
    if (layout != 0) {
        format_ = GetVertexFormat(layout, mask);
        // The alpha-tested depth draw keeps more of the layout because it samples the texture:
        // mask 0x222 becomes 0x202 there and 0x2 otherwise.
        depthFormat_ = GetVertexFormat(layout, (materialFlags_ & kAlphaTested) != 0 ? mask & 0x39E : mask & 0x1E);
    }
    transform_ = ShadingTransform{};
    detailTransform_ = ShadingTransform{};
    // Setup drops any animation and clears both transforms, so SetMaterialParams has to be called
    // after it, not before.
    delete animation_;
    animation_ = nullptr;
    perPixelLit_ = 0;
}

uint32_t pcNormalShader::GetDrawQueue(const DrawRecord& record) {
    return (materialFlags_ & kTranslucentMask) != 0 || AlphaOf(record.colour) < 255 ? 16 : 1;
}

// The new state starts with the instance's texture and a default transform. From then on a record
// carrying it ignores later changes to texture0_, because BaseTextureOf and GetSortId read the
// state first. Returns null if no state could be created.
RedShadingState* pcNormalShader::CreateShadingState() {
    RedShadingState* state = RedShadingState::Create(TypeHash());
    if (state == nullptr) return nullptr;
    if (uint32_t* t = state->AddIntParameter(kShadingTexture)) *t = texture0_;
    if (ShadingTransform* t = state->AddTransformParameter(kShadingTransform)) *t = ShadingTransform{};
    return state;
}

void pcNormalShader::SetMaterialParams(const ShaderMaterialParams& params) {
    if ((materialFlags_ & kAnimationMask) == 0) {
        // A parameter of 0 counts as 1, so 4 and 0 scale the detail coordinates by 4 in u and 1 in
        // v. If both come out as 1, the transform is left as it was.
        const float su = params.param0 != 0 ? params.param0 : 1;
        const float sv = params.param1 != 0 ? params.param1 : 1;
        if (su == 1 && sv == 1) return;
        if (detailTransform_.inUse == 0) detailTransform_.tu = detailTransform_.tv = 0.0f;
        detailTransform_.inUse = 1;
        detailTransform_.m00 = su;
        detailTransform_.m01 = detailTransform_.m10 = 0.0f;
        detailTransform_.m11 = sv;
        return;
    }
    delete animation_;
    animation_ = new MaterialAnimation;
    // Pulsing and light colour compute diffuse_ from this copy, so their effect does not build up
    // from update to update.
    for (int i = 0; i < 4; ++i) animation_->baseColour[i] = diffuse_[i];
    // Scrolling, atlas and pulsing share the two parameters, so the first flag found in this order
    // wins. The light colour uses the name instead and can accompany any of them.
    if ((materialFlags_ & kScrolling) != 0) {
        animation_->scrollU = params.param0;
        animation_->scrollV = params.param1;
    } else if ((materialFlags_ & kAtlas) != 0) {
        // An atlas of fewer than one frame has one row and column.
        const auto side = static_cast<uint8_t>(std::sqrt(static_cast<float>(params.param0)));
        // The side is the square root cut to a whole number: 16 frames give 4 by 4, while 10 give
        // 3 by 3 and so 9 frames. It must not be 0, because UpdateMaterialAnimation divides by it.
        animation_->atlasRows = animation_->atlasColumns = side != 0 ? side : 1;
        animation_->atlasRate = params.param1;
    } else if ((materialFlags_ & kPulsing) != 0) {
        animation_->pulseMinimum = params.param0;
        animation_->pulseSpeed = params.param1;
    }
    if ((materialFlags_ & kLightColour) != 0) animation_->lightName = params.nameHash;
}

void pcNormalShader::UpdateMaterialAnimation() {
    MaterialAnimation* a = animation_;
    if (a == nullptr) return;
    const Statics& s = S();
    float t = 0.0f;
    if (s.clock != nullptr && s.clock->GetTotal() > s.clockBase) {
        // The base is subtracted while the time is still an integer, so the float stays precise
        // over a long run. Any elapsed time counts as at least one reduced tick; without a clock,
        // t stays 0.
        uint64_t reduced = (s.clock->GetTotal() - s.clockBase) >> GameClock::GetShift();
        if (reduced == 0) reduced = 1;
        t = static_cast<float>(reduced) * GameClock::GetSecondsPerTick();
    }
    float tu = 0.0f, tv = 0.0f;
    if ((materialFlags_ & kScrolling) != 0) {
        // The speed is in 255ths of a texture per second: 51 moves the offset by -0.2 each second,
        // reaching -1.2 after six, which wrap turns into -0.2.
        tu = -(a->scrollU / 255.0f) * t;
        tv = -(a->scrollV / 255.0f) * t;
    } else if ((materialFlags_ & kAtlas) != 0) {
        const uint32_t frames = static_cast<uint32_t>(a->atlasRows) * a->atlasColumns;
        // At 8 frames a second on a 4 by 4 atlas, t = 1.25 gives frame 10, which is column 2 and
        // row 2, so both offsets are 0.5. The modulo restarts the sequence after the last frame.
        const uint32_t frame = static_cast<uint32_t>(static_cast<uint64_t>(a->atlasRate * t) % frames);
        tu = static_cast<float>(frame % a->atlasColumns) / a->atlasColumns;
        tv = static_cast<float>(frame / a->atlasColumns) / a->atlasRows;
    } else if ((materialFlags_ & kPulsing) != 0) {
        // Scales the speed so that 25.5 is one cycle a second. The brightness swings between
        // pulseMinimum / 255 and 1: a minimum of 51 never falls below 0.2. Alpha is not touched.
        static const float k = 2.0f * 3.14159265f * 10.0f / 255.0f;
        const float wave = FastSin(a->pulseSpeed * k * t) * 0.5f + 0.5f;
        const float m = (a->pulseMinimum / 255.0f) * (1.0f - wave) + wave;
        for (int i = 0; i < 3; ++i) diffuse_[i] = a->baseColour[i] * m;
    }
    if ((materialFlags_ & kLightColour) != 0) {
        // The cached pointer came from an earlier lookup function, so a new generation discards
        // it. While it is null the lookup is tried again at each update.
        if (a->lookupGeneration != s.lookupGeneration) {
            a->lightColour = nullptr;
            a->lookupGeneration = s.lookupGeneration;
        }
        if (a->lightColour == nullptr && s.lightLookup != nullptr) a->lightColour = s.lightLookup(a->lightName);
        if (const Vector4* lc = a->lightColour) {
            // The weights add up to 1, so white light gives 1 and leaves the base colour
            // unchanged, while darkness pulls each channel to 0.2. A base of 0.8 at brightness 0.5
            // gives 0.5. This overwrites the pulse's result once a light is found.
            const float l = 0.3f * lc->x + 0.45f * lc->y + 0.25f * lc->z;
            for (int i = 0; i < 3; ++i) diffuse_[i] = 0.2f + (a->baseColour[i] - 0.2f) * l;
        }
    }
    // Drops the whole part towards zero and keeps the sign, so offsets stay small; on a wrapped
    // texture a whole step makes no difference.
    const auto wrap = [](float v) { return v > 1.0f || v < -1.0f ? v - std::trunc(v) : v; };
    // An unused transform first gets unit scale, as marking it in use with zeros would collapse
    // the coordinates. One already in use keeps its scale.
    if (transform_.inUse == 0) {
        transform_.m00 = transform_.m11 = 1.0f;
        transform_.m01 = transform_.m10 = 0.0f;
    }
    transform_.inUse = 1;
    transform_.tu = wrap(tu);
    transform_.tv = wrap(tv);
}

uint32_t pcNormalShader::GetShaderList(pcRedShader** list, uint32_t max, DrawRecord& record) {
    if (list == nullptr || max == 0) return 0;
    // The flag lives on the instance but is decided anew for each record. ChooseTechnique1 and
    // DrawPass1 read it to pick the multiplying blend, so it must match the list returned here.
    perPixelLit_ = 0;
    if (animation_ != nullptr) UpdateMaterialAnimation();
    if (GetShaderSupport() == 0 || !IsInScenePass() || (record.flags & kRefuseLighting) != 0) {
        list[0] = this;
        return 1;
    }
    const VideoSettings& video = GetVideoSettings();
    uint32_t n = 0;
    pcRedShader* perPixelShader = GetBuiltinShader(3);
    // The per-pixel shader goes in first because this one multiplies over its output. That needs a
    // fully opaque surface, hence the checks on the material bits, both alphas and the record
    // flag.
    if (perPixelShader != nullptr && n < max && (materialFlags_ & kTranslucentMask) == 0 &&
        AlphaOf(record.colour) == 255 && diffuse_[3] >= 1.0f && (record.flags & kDrawnTranslucent) == 0 &&
        (materialFlags_ & kPerPixelCandidate) != 0 && video.perPixelLighting != 0) {
        list[n++] = perPixelShader;
        perPixelLit_ = 1;
    }
    if (n < max) list[n++] = this;
    pcRedShader* specularShader = GetBuiltinShader(4);
    // Specular is listed after the base surface. Flag 0x100 requests it unconditionally, 0x80 just
    // when the record's lights include a specular one.
    if (specularShader != nullptr && n < max && video.specularLevel != 0 &&
        ((materialFlags_ & kSpecularAlways) != 0 ||
         ((materialFlags_ & kSpecularWithLights) != 0 && record.lights != nullptr && record.lights->specularCount != 0)))
        list[n++] = specularShader;
    return n;
}

uint32_t pcNormalShader::GetSortId(DrawRecord& record, uint32_t) {
    // Matches the texture BaseTextureOf would pick, so records sort by what they will actually
    // bind.
    if (RedShadingState* state = StateOf(record)) {
        const uint32_t* t = state->FindParameter(kShadingTexture);
        return t != nullptr ? *t : 0;
    }
    return texture0_;
}

void pcNormalShader::DrawDepthOnly(DrawRecord& record) {
    SetCulling(this);
    SetRenderState(D3DRS_ZWRITEENABLE, (record.flags & kNoDepthWrite) == 0);
    // Depth technique 1 is the one that needs the texture's alpha to cut holes; otherwise no
    // texture or constants are set.
    if (GetDepthTechnique() == 1) {
        uint32_t texture = 0;
        const ShadingTransform* transform = nullptr;
        BaseTextureOf(this, record, true, &texture, &transform);
        if (RedTexture* t = TextureOf(texture)) {
            SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
            SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
            SetTexture(0, t);
        }
        SetRenderState(D3DRS_ALPHAREF, 127);
        const Vector4 c = ColourVector(ItemColour(this, record.colour));
        WriteConstant(39, c.x, c.y, c.z, c.w);
        // The transform starts at register 40 here, not at 41 as in DrawPass1. These writes bypass
        // the cached fields, which are valid again once BeginPass1 has rewritten the registers.
        WriteTransformRows(40, transform);
        UploadVertexShaderConstants();
    }
    SetVertexDeclarationFor(record, depthFormat_);
    record.primitive->Draw();
}

void pcNormalShader::ResetStatics() {
    Statics& s = S();
    s.material = D3DMATERIAL9{};
    s.clock = GetRenderClock();
    // Animation time counts from this moment, so a reset restarts scrolling, atlas and pulse.
    s.clockBase = s.clock != nullptr ? s.clock->GetTotal() : 0;
    for (uint32_t& t : s.codeToTechnique) t = 0;
    // Codes 0 to 19 map one-to-one onto techniques 0 to 19: 0 to 9 become 4 to 13, and the pairs
    // below fill the rest. The inverse loop relies on this, since a technique used twice would
    // lose one code and leave another entry unset.
    for (uint32_t code = 0; code <= 9; ++code) s.codeToTechnique[code] = code + 4;
    const uint32_t rest[][2] = {{10, 16}, {11, 17}, {12, 14}, {13, 15}, {14, 18}, {15, 19},
                                {16, 0},  {17, 1},  {18, 2},  {19, 3}};
    for (const auto& pair : rest) s.codeToTechnique[pair[0]] = pair[1];
    for (uint32_t code = 0; code < 20; ++code) s.techniqueToCode[s.codeToTechnique[code]] = code;
    s.cachedColour = 0xFFFFFFFFu;
    s.cachedFirstInUse = s.cachedDetailInUse = 0;
}

// The mask keeps the index inside the table; codes 20 to 31 hold technique 0.
uint32_t pcNormalShader::TechniqueOfCode(uint32_t code) { return S().codeToTechnique[code & 31]; }

uint32_t pcNormalShader::CodeOfTechnique(uint32_t technique) { return technique < 20 ? S().techniqueToCode[technique] : 0; }

// Raising the generation makes each animated instance drop its cached light colour at its next
// update.
void pcNormalShader::SetLightColourLookup(ShaderLightColourLookup lookup) {
    S().lightLookup = lookup;
    ++S().lookupGeneration;
}
