/*
 * Draws water at three shader levels, each with its own set of choose, begin and draw functions
 * that FillTables puts in the path tables. The choose function picks a technique from the water
 * detail, the option switch and whether a normal map is set; the begin function sets render
 * states, and the draw function binds textures and constants and issues the primitive. Instances
 * hold their texture pairs, while colours, fade, sun and the bump matrix sit in one Statics object
 * shared by them. The bump matrix is computed in a begin function and read later, so begin has to
 * run before draw.
 */
#include "Graphics/PC/shaders/pcWaterShader.h"

#include <algorithm>
#include <cmath>

#include "Graphics/PC/CameraView.h"
#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

using namespace shader_states_detail;

namespace {

// Indices into pairs_; the order has to match the four Set...Pair methods and the array in the
// class.
enum Pair { kNormalFrames = 0, kSecond = 1, kBase = 2, kAnimated = 3 };

// The cast is unchecked: it relies on these functions being reached through the tables of this
// class.
pcWaterShader* Self(pcRedShader* shader) { return static_cast<pcWaterShader*>(shader); }
pcWaterShader::Statics& S() { return pcWaterShader::S(); }

// Hash 0 means no texture and gives null without a lookup.
RedTexture* TextureOf(uint32_t hash) { return hash != 0 ? RedTexture::Find(hash) : nullptr; }
uint32_t WaterDetail() { return GetVideoSettings().waterDetail; }

// Clamps before scaling, so out-of-range colours saturate instead of wrapping: 0.5 gives 127.5,
// rounded to 128, and 1.7 gives 255.
uint32_t Byte(float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void LinearFilters(DWORD sampler) {
    SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
}

// The W mode matters for cube and volume lookups, so callers ask for it just where a
// three-component coordinate is used.
void Address(DWORD sampler, DWORD mode, bool w = false) {
    SetSamplerState(sampler, D3DSAMP_ADDRESSU, mode);
    SetSamplerState(sampler, D3DSAMP_ADDRESSV, mode);
    if (w) SetSamplerState(sampler, D3DSAMP_ADDRESSW, mode);
}

// Makes the stage read texture coordinate set 0, so two stages can share one set and still scroll
// separately through their own texture matrices.
void CoordinatesFromSet0(DWORD stage) {
    SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0);
    SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
}

void Blend(DWORD source, DWORD destination) {
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, source);
    SetRenderState(D3DRS_DESTBLEND, destination);
}

// Rows (m00, m01, 0, 0), (m10, m11, 0, 0), (tu, tv, 0, 0), (0, 0, 0, 1); identity when not in use.
void SetTransformMatrix(DWORD stage, const ShadingTransform& t) {
    // The offset sits in the third row because fixed function extends a two-component coordinate
    // to (u, v, 1) before the multiply.
    Matrix4 m = Matrix4::Identity();
    if (t.inUse != 0) {
        m = Matrix4(t.m00, t.m01, 0, 0, t.m10, t.m11, 0, 0, t.tu, t.tv, 0, 0, 0, 0, 0, 1);
    }
    SetTextureTransform(stage, &m);
}

// Writes the transform by columns into two registers, so that a dot product of a register with (u,
// v, 0, 1) gives one output coordinate. With m00 = 2, m10 = 0 and tu = 0.25, u = 0.5 becomes 1.25.
// Each call takes reg and reg + 1, so callers step by two.
void WriteRows(uint32_t reg, const ShadingTransform& t) {
    WriteConstant(reg, pcWaterShader::GetTransformElement(t, 0, 0), pcWaterShader::GetTransformElement(t, 1, 0), 0,
                  pcWaterShader::GetTransformElement(t, 2, 0));
    WriteConstant(reg + 1, pcWaterShader::GetTransformElement(t, 0, 1), pcWaterShader::GetTransformElement(t, 1, 1),
                  0, pcWaterShader::GetTransformElement(t, 2, 1));
}

// This overload hides the five-argument function that the using directive brings in, so the inner
// call has to be qualified.
void SetPixelConstant(UINT reg, const Vector4& v) { shader_states_detail::SetPixelConstant(reg, v.x, v.y, v.z, v.w); }
void SetPixelConstant4(UINT reg, float v) { shader_states_detail::SetPixelConstant(reg, v, v, v, v); }

// Scaling 0.03 x rotation about z by the camera's heading - pi / 2.
void ComputeBumpMatrix() {
    const CameraView* view = GetCurrentView();
    // Without a current view the axis (0, 0, 1) gives atan2(1, 0) - pi / 2 = 0, which leaves the
    // plain 0.03 scaling. A view axis of (1, 0, 0) gives a turn of -pi / 2.
    const Vector3 z = view != nullptr ? Vector3(view->world_.m[2][0], view->world_.m[2][1], view->world_.m[2][2])
                                      : Vector3(0.0f, 0.0f, 1.0f);
    Matrix4 scale, rotation;
    D3DXMatrixScaling(&scale, 0.03f, 0.03f, 0.03f);
    D3DXMatrixRotationZ(&rotation, std::atan2(z.z, z.x) - 1.5707964f);
    // Kept in the shared statics, where SetBumpEnvironment and Draw2 pick it up; a later call for
    // another view overwrites it.
    S().bump = scale * rotation;
}

void SetBumpEnvironment(DWORD stage) {
    const Matrix4& m = S().bump;
    // Stage states take a DWORD, so the float's bits are copied unchanged. A numeric cast would
    // turn 0.03 into 0.
    auto word = [](float f) {
        DWORD w;
        __builtin_memcpy(&w, &f, sizeof w);
        return w;
    };
    SetTextureStageState(stage, D3DTSS_BUMPENVMAT00, word(m.m[0][0]));
    SetTextureStageState(stage, D3DTSS_BUMPENVMAT01, word(m.m[0][1]));
    SetTextureStageState(stage, D3DTSS_BUMPENVMAT10, word(m.m[1][0]));
    SetTextureStageState(stage, D3DTSS_BUMPENVMAT11, word(m.m[1][1]));
}

// The sun of the record's lights as Direct3D light 0 (none: light 0 as it is).
void EnableSun(const DrawRecord& r) {
    IDirect3DDevice9* device = GetD3DDevice();
    if (device == nullptr) return;
    if (r.lights != nullptr && r.lights->directional[0] != nullptr)
        if (const D3DLIGHT9* sun = r.lights->directional[0]->FixedFunctionRecord()) device->SetLight(0, sun);
    device->LightEnable(0, TRUE);
}

// Undoes EnableSun after the draw, so that light 0 does not stay on for whatever is drawn next.
void DisableSun() {
    if (IDirect3DDevice9* device = GetD3DDevice()) device->LightEnable(0, FALSE);
}

// Packs the ambient colour as ARGB with alpha fixed at 0xFF; a record without lights gets opaque
// black.
uint32_t AmbientWord(const DrawRecord& r) {
    if (r.lights == nullptr) return 0xFF000000u;
    const Vector4& c = r.lights->ambient.colour;
    return 0xFF000000u | Byte(c.x) << 16 | Byte(c.y) << 8 | Byte(c.z);
}

void DrawPrimitive(pcRedShader* shader, DrawRecord* r) {
    SetVertexDeclaration(Self(shader)->format_);
    if (r->primitive != nullptr) r->primitive->Draw();
}

// ---- Level 0: fixed function ----

uint32_t Choose0(pcRedShader*, DrawRecord*) {
    // Outside the scene pass the simple technique 0 is used, which has no distance fade. Technique
    // 2 needs both the option and water detail 2; other settings fall back to technique 1.
    if (!IsInScenePass()) return 0;
    return S().option != 0 && WaterDetail() == 2 ? 2 : 1;
}

void Begin0(pcRedShader*, uint32_t t, uint32_t p) {
    SetCullMode(0);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    LinearFilters(0);
    // Technique 0 is one texture times the lit diffuse colour, blended by alpha. Write mask 7
    // keeps red, green and blue and leaves the destination alpha alone.
    if (t == 0) {
        SetRenderState(D3DRS_COLORWRITEENABLE, 7);
        Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        Address(0, D3DTADDRESS_WRAP);
        CoordinatesFromSet0(0);
        SetStageOp(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
        DisableStage(1);
        return;
    }
    if (t != 1 && t != 2) return;
    LinearFilters(1);
    if (p == 0) {
        Address(0, D3DTADDRESS_WRAP);
        CoordinatesFromSet0(0);
        // Stage 1 looks up the ramp by camera-space position through the far fade matrix, so the
        // fade follows the view and not the mesh's own coordinates. Clamping holds the end texels
        // beyond the ramp.
        SetTexture(1, TextureOf(S().linearRamp));
        Address(1, D3DTADDRESS_CLAMP);
        SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION | 1);
        SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        SetTextureTransform(1, &GetFarFadeTextureMatrix());
        SetRenderState(D3DRS_COLORWRITEENABLE, 7);
        Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        SetStageOp(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
        // Colour passes through unchanged and just the alpha is multiplied by the ramp, so distant
        // water fades out instead of darkening.
        SetStageOps(1, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
        DisableStage(2);
    } else if (p == 1) {
        Address(0, D3DTADDRESS_WRAP);
        Address(1, D3DTADDRESS_WRAP);
        CoordinatesFromSet0(0);
        CoordinatesFromSet0(1);
        // Multiplies the destination alpha by the source alpha and, with write mask 8, touches no
        // colour. The result is the mask that pass 2 reads.
        Blend(D3DBLEND_ZERO, D3DBLEND_SRCALPHA);
        SetRenderState(D3DRS_COLORWRITEENABLE, 8);
        SetRenderState(D3DRS_FOGENABLE, FALSE);
        SetStageOps(0, D3DTOP_SELECTARG1, D3DTA_SPECULAR, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT);
        // The factor's alpha mixes the two frames as b * f + a * (1 - f): with f = 0.25, alphas a
        // = 0.8 and b = 0.4 give 0.7.
        SetStageOps(1, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE,
                    D3DTA_CURRENT);
        DisableStage(2);
    } else {
        // Adds the specular colour scaled by the destination alpha, so pass 1 must have run on the
        // same target: a glint of 0.8 over alpha 0.5 adds 0.4.
        Blend(D3DBLEND_DESTALPHA, D3DBLEND_ONE);
        SetFogColorMode(1);
        SetRenderState(D3DRS_COLORWRITEENABLE, 7);
        SetRenderState(D3DRS_SPECULARENABLE, TRUE);
        SetStageOps(0, D3DTOP_SELECTARG1, D3DTA_SPECULAR, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT);
        DisableStage(1);
    }
}

void Draw0(pcRedShader* shader, DrawRecord* r, uint32_t p) {
    pcWaterShader* self = Self(shader);
    pcWaterShader::Statics& s = S();
    // Diffuse and ambient: the first water colour times the record colour.
    const uint32_t rc = r->colour;
    // The record colour is packed as ARGB; it is unpacked in red, green, blue, alpha order to line
    // up with the water colour.
    const float rec[4] = {static_cast<float>((rc >> 16) & 0xFF), static_cast<float>((rc >> 8) & 0xFF),
                          static_cast<float>(rc & 0xFF), static_cast<float>(rc >> 24)};
    const float first[4] = {s.colour.x, s.colour.y, s.colour.z, s.colour.w};
    float mixed[4];
    // Multiplies in 8-bit steps and rounds: a water colour of 0.5 is 128, and times a record value
    // of 128 gives 64.25, stored as 64 / 255.
    for (int i = 0; i < 4; ++i)
        mixed[i] = std::round(static_cast<float>(Byte(first[i])) * rec[i] / 255.0f) / 255.0f;
    s.material.Diffuse = s.material.Ambient = D3DCOLORVALUE{mixed[0], mixed[1], mixed[2], mixed[3]};
    if (IDirect3DDevice9* device = GetD3DDevice()) device->SetMaterial(&s.material);
    if (p == 0) {
        const pcWaterShader::TexturePair& base = self->pairs_[kBase];
        SetTexture(0, base.b);
        SetTransformMatrix(0, base.transformB);
        const uint32_t f = Byte(base.blend);
        SetRenderState(D3DRS_TEXTUREFACTOR, f << 24 | f << 16 | f << 8 | f);
    } else if (p == 1) {
        // The mask pass takes just texture alpha, so it draws and returns before the ambient and
        // sun setup that the lit passes need.
        const pcWaterShader::TexturePair& anim = self->pairs_[kAnimated];
        SetTransformMatrix(0, anim.transformA);
        SetTransformMatrix(1, anim.transformB);
        SetTexture(0, anim.a);
        SetTexture(1, anim.b);
        SetRenderState(D3DRS_TEXTUREFACTOR, Byte(anim.blend) << 24);
        DrawPrimitive(shader, r);
        DisableSun();
        return;
    }
    SetRenderState(D3DRS_AMBIENT, AmbientWord(*r));
    EnableSun(*r);
    // Lighting is on and vertex colours are off, so the material filled in above supplies the
    // diffuse and ambient colours.
    SetRenderState(D3DRS_LIGHTING, TRUE);
    SetRenderState(D3DRS_COLORVERTEX, FALSE);
    DrawPrimitive(shader, r);
    DisableSun();
}

// ---- Level 1: shader model 1 ----

uint32_t Choose1(pcRedShader* shader, DrawRecord*) {
    // The option picks the even or odd member of a technique pair. With a normal map, projected
    // bump support, the scene pass and detail 2, the result is 0 with the option on and 1 with it
    // off; detail 1 gives 2 or 3 instead.
    const uint32_t o = S().option != 0 ? 0 : 1;
    if (WaterDetail() == 0) return 8 + o;
    // Without a normal map, or outside the scene pass, the two blended normal frames stand in for
    // it.
    if (Self(shader)->normalMap_ == nullptr || !IsInScenePass()) return 4 + o;
    if (S().projectedBump != 0 && WaterDetail() != 1) return o;
    return 2 + o;
}

bool InGroupA(uint32_t t) { return t == 0 || t == 1 || t == 4 || t == 5; }
bool InGroupB(uint32_t t) { return t == 2 || t == 3 || t == 6 || t == 7; }

void SetProjectedFlags(DWORD stage) { SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED); }

void Begin1(pcRedShader*, uint32_t t, uint32_t p) {
    SetCullMode(0);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Depth is written in pass 0 and not in later passes, which blend over the same surface.
    SetRenderState(D3DRS_ZWRITEENABLE, p == 0);
    SetRenderState(D3DRS_COLORWRITEENABLE, 7);
    for (DWORD sampler = 0; sampler < 4; ++sampler) LinearFilters(sampler);
    Address(0, D3DTADDRESS_WRAP);
    Address(1, D3DTADDRESS_WRAP);
    if (InGroupA(t) || InGroupB(t)) {
        if (p == 0) {
            // The result is destination * (source + 1 - source alpha), which tints what lies
            // behind the water: source 0.4 with alpha 0.7 leaves 0.7 of the background.
            Blend(D3DBLEND_DESTCOLOR, D3DBLEND_INVSRCALPHA);
            SetRenderState(D3DRS_FOGENABLE, FALSE);
        } else {
            Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
            SetProjectedFlags(0);
            SetProjectedFlags(3);
            const bool special = (InGroupA(t) && t == 1) || (InGroupB(t) && t == 3);
            if (InGroupA(t)) Address(3, D3DTADDRESS_CLAMP);
            if (special) {
                // In techniques 1 and 3 Draw1 binds the normalization cube map to stage 1. Its
                // coordinate is a direction, so it must not be projected, and it is clamped on
                // three axes.
                SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
                if (t == 1) SetProjectedFlags(2);
                Address(0, D3DTADDRESS_CLAMP);
                Address(1, D3DTADDRESS_CLAMP, true);
                if (t == 1) {
                    Address(2, D3DTADDRESS_WRAP);
                    // The matrix must be computed before it is sent. It goes to stage 3, the stage
                    // where Draw1 binds the reflection.
                    ComputeBumpMatrix();
                    SetBumpEnvironment(3);
                } else {
                    Address(3, D3DTADDRESS_CLAMP);
                }
            } else {
                SetProjectedFlags(1);
                // Techniques 4 and 5 have the cube map at stage 2 instead, so projection is turned
                // off there and W is clamped.
                SetTextureStageState(2, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
                Address(2, D3DTADDRESS_CLAMP, true);
            }
        }
    } else {
        Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        for (DWORD stage = 0; stage < 4; ++stage)
            SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        Address(2, D3DTADDRESS_WRAP);
        Address(3, D3DTADDRESS_WRAP);
    }
    WriteConstant(40, 0.0f, 0.5f, -0.5f, 0.0f);
    const float start = GetFarSceneStartCurrent(), end = GetNearSceneFarClipCurrent();
    // The offset of 41 * 4 floats reaches register 41 from the start of the constants. Just z and
    // w are written; x and y keep their values.
    float* c41 = GetVertexShaderConstants(41, 1) + 41 * 4;
    // Builds a linear fade z * d + w that is 1 at the start distance and 0 at the end. With 300
    // and 500, z is -0.005 and w is 2.5. The start < end test also keeps the division from hitting
    // zero; otherwise (0, 1) gives a constant 1, meaning no fade.
    if (start > 0.0f && start < end && IsInScenePass()) {
        c41[2] = -1.0f / (end - start);
        c41[3] = end / (end - start);
    } else {
        c41[2] = 0.0f;
        c41[3] = 1.0f;
    }
    const Vector3& sun = S().sun;
    WriteConstant(42, -sun.x, -sun.y, -sun.z, 32.0f);
    UploadVertexShaderConstants();
}

// Unbinds the four stages that Draw1 may have filled, so the reflection and the other maps do not
// stay bound after the pass.
void End1(pcRedShader*, uint32_t, uint32_t) {
    for (DWORD stage = 0; stage < 4; ++stage) SetTexture(stage, nullptr);
}

void Draw1(pcRedShader* shader, DrawRecord* r, uint32_t p) {
    pcWaterShader* self = Self(shader);
    const uint32_t t = r->technique;
    const pcWaterShader::TexturePair* pr = self->pairs_;
    // Pass 0 of techniques 0 to 7 matches no branch here: it binds no textures and draws with the
    // colour constants alone.
    if (t >= 4 && t <= 7 && p == 1) {
        WriteRows(43, pr[kNormalFrames].transformA);
        WriteRows(45, pr[kNormalFrames].transformB);
        SetTexture(0, pr[kNormalFrames].a);
        SetTexture(1, pr[kNormalFrames].b);
        SetTexture(2, TextureOf(S().cubeNormalization));
        SetTexture(3, self->reflection_);
        SetPixelConstant4(3, pr[kNormalFrames].blend);
    } else if (t == 8 || t == 9) {
        // Lowest detail uses both texture pairs in one go. The four transforms fill registers 43
        // to 50, two each, directly above the 40 to 42 written by Begin1.
        WriteRows(43, pr[kBase].transformA);
        WriteRows(45, pr[kBase].transformB);
        WriteRows(47, pr[kAnimated].transformA);
        WriteRows(49, pr[kAnimated].transformB);
        SetTexture(0, nullptr);
        SetTexture(1, pr[kBase].b);
        SetTexture(2, pr[kAnimated].a);
        SetTexture(3, pr[kAnimated].b);
        SetPixelConstant4(3, pr[kBase].blend);
        SetPixelConstant4(4, pr[kAnimated].blend);
    } else if (t <= 3 && p == 1) {
        WriteRows(43, pr[kSecond].transformA);
        SetTexture(0, self->normalMap_);
        SetTexture(1, TextureOf(S().cubeNormalization));
        SetTexture(2, t == 1 ? pr[kSecond].a : nullptr);
        SetTexture(3, self->reflection_);
    }
    // Must follow the WriteRows calls and precede the draw, or the primitive would use the
    // previous transforms.
    UploadVertexShaderConstants();
    SetPixelConstant(0, S().colour);
    SetPixelConstant(1, S().colour2);
    SetPixelConstant(2, S().fade);
    DrawPrimitive(shader, r);
}

// ---- Level 2: pixel shader 2.0 ----

uint32_t Choose2(pcRedShader* shader, DrawRecord*) { return Self(shader)->normalMap_ != nullptr ? 3 : 5; }

void Begin2(pcRedShader*, uint32_t t, uint32_t p) {
    SetCullMode(0);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Address(0, D3DTADDRESS_WRAP);
    LinearFilters(0);
    SetProjectedFlags(1);
    Address(1, D3DTADDRESS_CLAMP);
    LinearFilters(1);
    SetProjectedFlags(2);
    Address(2, D3DTADDRESS_CLAMP);
    LinearFilters(2);
    Address(3, D3DTADDRESS_CLAMP, true);
    LinearFilters(3);
    if (p == 0) {
        Blend(D3DBLEND_DESTCOLOR, D3DBLEND_INVSRCALPHA);
        SetFogColorMode(2);
    } else {
        Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        // Just this pass reads the bump matrix in Draw2, so it is not computed for the others.
        if (t == 3 && p == 1) ComputeBumpMatrix();
    }
}

void Draw2(pcRedShader* shader, DrawRecord* r, uint32_t p) {
    pcWaterShader* self = Self(shader);
    const uint32_t t = r->technique;
    const Vector3& sun = S().sun;
    const pcWaterShader::TexturePair& frames = self->pairs_[kNormalFrames];
    if (t == 3 && p == 1) {
        const Matrix4& m = S().bump;
        WriteConstant(40, -sun.x, -sun.y, -sun.z, 0.5f);
        // Registers 41 and 42 hold the columns of the upper 2 x 2 part, so each output component
        // is one dot product.
        WriteConstant(41, m.m[0][0], m.m[1][0], 0.0f, 1.0f);
        WriteConstant(42, m.m[0][1], m.m[1][1], 0.0f, 1.0f);
        WriteConstant(43, 0.0f, 0.5f, -0.5f, 0.0f);
        SetTexture(0, self->normalMap_);
        SetTexture(1, self->reflection_);
        SetPixelConstant4(7, 0.03f);
    } else if (t == 5 && p == 1) {
        WriteConstant(40, -sun.x, -sun.y, -sun.z, 32.0f);
        WriteConstant(41, 0.0f, 0.5f, -0.5f, 0.0f);
        // Register 41 is taken by the constant above, so the transforms start at 42 here and not
        // at 43 as in level 1.
        WriteRows(42, frames.transformA);
        WriteRows(44, frames.transformB);
        SetTexture(0, frames.a);
        SetTexture(1, frames.b);
        SetTexture(2, self->reflection_);
        SetTexture(3, TextureOf(S().cubeNormalization));
        SetPixelConstant4(7, frames.blend);
    }
    UploadVertexShaderConstants();
    // The pixel registers differ from level 1: fade is in 1 and the second colour in 4, where
    // Draw1 uses 2 and 1.
    SetPixelConstant(0, S().colour);
    SetPixelConstant(1, S().fade);
    SetPixelConstant(4, S().colour2);
    DrawPrimitive(shader, r);
}

void NoEnd(pcRedShader*, uint32_t, uint32_t) {}

// Copies the transforms, so the caller's may go away after the call, but keeps the texture
// pointers as given. A null or unused transform becomes a default one, leaving no stale elements
// behind.
void SetPair(pcWaterShader::TexturePair& pair, RedTexture* a, const ShadingTransform* ta, RedTexture* b,
             const ShadingTransform* tb, float blend) {
    pair.a = a;
    pair.b = b;
    pair.blend = blend;
    pair.transformA = ta != nullptr ? *ta : ShadingTransform{};
    pair.transformB = tb != nullptr ? *tb : ShadingTransform{};
    if (pair.transformA.inUse == 0) pair.transformA = ShadingTransform{};
    if (pair.transformB.inUse == 0) pair.transformB = ShadingTransform{};
}

}  // namespace

// Built on first use and shared by the water instances, so a colour or sun change affects them
// together.
pcWaterShader::Statics& pcWaterShader::S() {
    static Statics s_statics;
    return s_statics;
}

// The table index is the shader level. Levels 0 and 2 need an end function too, so they get the
// empty NoEnd.
void pcWaterShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = &Choose0;
    tables.beginPass[0] = &Begin0;
    tables.endPass[0] = &NoEnd;
    tables.drawPass[0] = &Draw0;
    tables.chooseTechnique[1] = &Choose1;
    tables.beginPass[1] = &Begin1;
    tables.endPass[1] = &End1;
    tables.drawPass[1] = &Draw1;
    tables.chooseTechnique[2] = &Choose2;
    tables.beginPass[2] = &Begin2;
    tables.endPass[2] = &NoEnd;
    tables.drawPass[2] = &Draw2;
}

// Clears textures and pairs, so the owner has to set them again after setup.
void pcWaterShader::Setup(const ShaderCreateArgs& args) {
    format_ = GetVertexFormat(args.vertexFormat, 0x222);
    reflection_ = normalMap_ = nullptr;
    for (TexturePair& p : pairs_) p = TexturePair();
}

void pcWaterShader::ResetStatics() {
    Statics& s = S();
    // Restores the defaults first, since the assignment also clears the material; the specular
    // values and the capability flag have to come after it. Colours, fade and sun set earlier are
    // lost.
    s = Statics();
    s.material.Specular = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    s.material.Power = 32.0f;
    // The capability bit is negative: it being clear means projected bump mapping works.
    s.projectedBump = (GetDeviceCaps().TextureCaps & D3DPTEXTURECAPS_NOPROJECTEDBUMPENV) == 0 ? 1 : 0;
}

void pcWaterShader::SetNormalFramesPair(RedTexture* a, const ShadingTransform* ta, RedTexture* b,
                                        const ShadingTransform* tb, float blend) {
    SetPair(pairs_[kNormalFrames], a, ta, b, tb, blend);
}
void pcWaterShader::SetSecondPair(RedTexture* a, const ShadingTransform* ta, RedTexture* b, const ShadingTransform* tb,
                                  float blend) {
    SetPair(pairs_[kSecond], a, ta, b, tb, blend);
}
void pcWaterShader::SetBasePair(RedTexture* a, const ShadingTransform* ta, RedTexture* b, const ShadingTransform* tb,
                                float blend) {
    SetPair(pairs_[kBase], a, ta, b, tb, blend);
}
void pcWaterShader::SetAnimatedPair(RedTexture* a, const ShadingTransform* ta, RedTexture* b,
                                    const ShadingTransform* tb, float blend) {
    SetPair(pairs_[kAnimated], a, ta, b, tb, blend);
}

float pcWaterShader::GetTransformElement(const ShadingTransform& t, int row, int column) {
    // An unused transform reads as identity, with zero offsets in row 2. Indices outside 3 x 2
    // give 0 for a transform in use.
    if (t.inUse == 0) return row == column ? 1.0f : 0.0f;
    const float m[3][2] = {{t.m00, t.m01}, {t.m10, t.m11}, {t.tu, t.tv}};
    return row >= 0 && row < 3 && column >= 0 && column < 2 ? m[row][column] : 0.0f;
}

void pcWaterShader::SetColours(const Vector4& first, const Vector4& second) {
    S().colour = first;
    S().colour2 = second;
}

void pcWaterShader::SetFade(float a, float b) {
    // The pair goes into z and w: SetFade(1.5, -0.2) stores (0, 0, 1, 0).
    S().fade = Vector4(0.0f, 0.0f, std::clamp(a, 0.0f, 1.0f), std::clamp(b, 0.0f, 1.0f));
}
