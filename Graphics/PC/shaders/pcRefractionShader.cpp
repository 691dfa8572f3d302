/*
 * Draws surfaces that show a copy of the scene behind them, shifted by a bump map and optionally
 * covered by a base texture, with simpler techniques where the copy or the hardware support is
 * absent. ResetStatics records what the device can do, and the choose functions turn that, the
 * video setting and the instance's textures into a technique. The begin functions leave the bump
 * and projection matrices in statics shared by all instances, and the draw functions read them, so
 * a draw relies on the begin call of its own pass. A shading state can override some instance
 * values for a single draw, and GetShaderList may hand the draw to a built-in shader instead.
 */
#include "Graphics/PC/shaders/pcRefractionShader.h"

#include <cmath>

#include "Graphics/PC/CameraView.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"

using namespace shader_states_detail;

namespace {

constexpr uint32_t kColourParam = 0xBC6F8A5Eu, kTranslucencyParam = 0x7802A19Au, kTextureParam = 0x891891E9u,
                   kTransformParam = 0x3F0D728Au;

pcRefractionShader* Self(pcRedShader* s) { return static_cast<pcRefractionShader*>(s); }
pcRefractionShader::Statics& S() { return pcRefractionShader::S(); }
// Hash 0 stands for no texture and gives null without a lookup.
RedTexture* TextureOf(uint32_t hash) { return hash != 0 ? RedTexture::Find(hash) : nullptr; }
bool SceneCopyOn() { return GetVideoSettings().sceneCopy != 0; }
RedShadingState* StateOf(const DrawRecord* r) { return r != nullptr ? static_cast<RedShadingState*>(r->shadingState) : nullptr; }

// Texture stage states are passed as DWORDs, but the bump matrix entries are read as float bits,
// so the pattern is copied rather than the value converted: 1.0f becomes 0x3F800000.
DWORD Word(float f) {
    DWORD w;
    __builtin_memcpy(&w, &f, sizeof w);
    return w;
}

void SetTransformMatrix(DWORD stage, const ShadingTransform& t) {
    // The offset sits in the third row, since Direct3D extends a two-component coordinate to (u,
    // v, 1) before the multiplication; in the fourth row it would have no effect.
    const Matrix4 m = t.inUse != 0 ? Matrix4(t.m00, t.m01, 0, 0, t.m10, t.m11, 0, 0, t.tu, t.tv, 0, 0, 0, 0, 0, 1)
                                   : Matrix4::Identity();
    SetTextureTransform(stage, &m);
}

// Scaling by the bump scale x rotation about z by the camera's heading - pi / 2 (upper 2 x 2 kept).
void ComputeBumpMatrix(float scale) {
    const CameraView* view = GetCurrentView();
    // With no view the axis defaults to (0, 1), which makes the angle 0. At scale 0.015 the four
    // entries are then 0.015, 0, 0, 0.015; an axis of (1, 0) turns them into 0, -0.015, 0.015, 0.
    const float x = view != nullptr ? view->world_.m[2][0] : 0.0f, z = view != nullptr ? view->world_.m[2][2] : 1.0f;
    Matrix4 s, r;
    D3DXMatrixScaling(&s, scale, scale, scale);
    D3DXMatrixRotationZ(&r, std::atan2(z, x) - 1.5707964f);
    const Matrix4 m = s * r;
    S().bump[0] = m.m[0][0];
    S().bump[1] = m.m[0][1];
    S().bump[2] = m.m[1][0];
    S().bump[3] = m.m[1][1];
}

void SetBumpEnvironment(DWORD stage) {
    SetTextureStageState(stage, D3DTSS_BUMPENVMAT00, Word(S().bump[0]));
    SetTextureStageState(stage, D3DTSS_BUMPENVMAT01, Word(S().bump[1]));
    SetTextureStageState(stage, D3DTSS_BUMPENVMAT10, Word(S().bump[2]));
    SetTextureStageState(stage, D3DTSS_BUMPENVMAT11, Word(S().bump[3]));
}

void Blended() {
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

void ProjectedFromCameraSpace(DWORD stage) {
    SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION | stage);
    SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
}

void TwoCoordinates(DWORD stage) {
    SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0);
    SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
}

// Each byte of the instance's colour times the record's, rounded (level 0).
float Mixed(float instance, uint32_t recordByte) {
    // An instance value of 0.5 becomes 128; with a record byte of 128 the product 64.25 rounds to
    // 64, and 64 / 255 is returned.
    return std::round(std::round(instance * 255.0f) * static_cast<float>(recordByte) / 255.0f) / 255.0f;
}

// ---- Level 0 ----

uint32_t Choose0(pcRedShader* shader, DrawRecord*) {
    pcRefractionShader* self = Self(shader);
    // Without refraction, technique 2 draws the base texture with a far fade in the scene pass,
    // and technique 0 draws it plainly elsewhere.
    if (S().refractionSupported == 0 || !SceneCopyOn()) return IsInScenePass() ? 2 : 0;
    // With no base texture to lay on top, one blended refraction pass tinted by the diffuse colour
    // is enough. Technique 1 needs two: the opaque refraction, then the base texture.
    if (self->texture0_ == 0) return 3;
    return IsInScenePass() ? 1 : 0;
}

void Begin0(pcRedShader* shader, uint32_t t, uint32_t p) {
    SetSampler(0, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
    SetSampler(1, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
    SetRenderState(D3DRS_COLORWRITEENABLE, 7);
    if (t == 0 || (t == 1 && p == 1)) {
        Blended();
        // Pass 1 of technique 1 skips this call because pass 0 has already set the same
        // coordinates on stage 0; the two passes must run in that order.
        if (t == 0) TwoCoordinates(0);
        SetStageOp(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
        DisableStage(1);
    } else if (t == 1 || t == 3) {
        if (t == 1) SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        else Blended();
        TwoCoordinates(0);
        // D3DTOP_BUMPENVMAP shifts the coordinates of the following stage, so the bump map has to
        // be on stage 0 and the scene copy on stage 1.
        SetStageOps(0, D3DTOP_BUMPENVMAP, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
        ProjectedFromCameraSpace(1);
        if (t == 1)
            SetStageOps(1, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_CURRENT);
        else
            SetStageOps(1, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
        DisableStage(2);
    } else if (t == 2) {
        Blended();
        TwoCoordinates(0);
        SetStageOp(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
        SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION | 1);
        SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        SetTextureTransform(1, &GetFarFadeTextureMatrix());
        // Colour passes through unchanged; only alpha is multiplied by the texture of stage 1.
        SetStageOps(1, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TEXTURE);
        DisableStage(2);
    }
    if (S().refractionSupported != 0) {
        ComputeBumpMatrix(Self(shader)->bumpScale_);
        // Turns clip coordinates into texture coordinates with y flipped, and copies w into the
        // third component, by which the projected lookup divides. A point at x/w = 1, y/w = 1
        // lands on (1, 0), the top right corner of the copy.
        const Matrix4 b(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 1, 1);
        S().refraction = GetProjectionMatrix() * b;
    }
}

void Draw0(pcRedShader* shader, DrawRecord* r, uint32_t p) {
    pcRefractionShader* self = Self(shader);
    const uint32_t c = r->colour;
    D3DMATERIAL9& m = S().material;
    m.Diffuse = m.Ambient = D3DCOLORVALUE{Mixed(self->diffuse_[0], (c >> 16) & 0xFF), Mixed(self->diffuse_[1], (c >> 8) & 0xFF),
                                          Mixed(self->diffuse_[2], c & 0xFF), Mixed(self->diffuse_[3], c >> 24)};
    if (IDirect3DDevice9* device = GetD3DDevice()) device->SetMaterial(&m);
    const uint32_t layout = RecordLayoutFlags(*r);
    // Bit 0x100 wins over 0x80. With 0x100 the vertex colour feeds the specular term and the
    // material set above still gives diffuse and ambient; with 0x80 the vertex colour replaces the
    // material for both.
    if (layout & 0x100) {
        SetRenderState(D3DRS_COLORVERTEX, TRUE);
        SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR1);
        SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
        SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    } else if (layout & 0x80) {
        SetRenderState(D3DRS_COLORVERTEX, TRUE);
        SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
        SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
        SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
    } else {
        SetRenderState(D3DRS_COLORVERTEX, FALSE);
    }
    SetCullMode((self->materialFlags_ & 0x8000) != 0 ? 0 : 2);
    const uint32_t t = r->technique;
    // Has to select the same cases as the bump branch of Begin0, which set stage 1 up for the
    // projected copy.
    if ((t == 1 && p == 0) || t == 3) {
        SetTexture(0, TextureOf(self->texture1_));
        SetTransformMatrix(0, self->bumpTransform_);
        // A source set on the instance takes precedence over the shared render target texture.
        SetTexture(1, self->source_ != nullptr ? self->source_ : GetRenderTargetTexture(2));
        SetTextureTransform(1, &S().refraction);
        SetBumpEnvironment(0);
    } else {
        SetTexture(0, TextureOf(self->texture0_));
        SetTransformMatrix(0, self->baseTransform_);
    }
    SetVertexDeclaration(self->format_);
    if (r->primitive != nullptr) r->primitive->Draw();
}

// ---- Level 1 ----

uint32_t Code(const pcRefractionShader* self) {
    // Bits 1 and 2 are always set here, 4 marks a base texture and 8 a usable bump map, so the
    // result is 3, 7, 11 or 15. TechniqueOfCode has a case for each.
    uint32_t code = 3;
    if (S().projectedBump != 0 && S().refractionSupported != 0 && self->texture1_ != 0) code += 8;
    if (self->texture0_ != 0) code += 4;
    return code;
}

uint32_t Choose1(pcRedShader* shader, DrawRecord*) {
    // Outside the scene pass the code is 0, and with the scene copy off it is 1. Both lack bit 2,
    // so Draw1 takes its branch that only shows the base texture.
    if (!IsInScenePass()) return 0;
    if (!SceneCopyOn()) return 1;
    return pcRefractionShader::TechniqueOfCode(Code(Self(shader)));
}

void Begin1(pcRedShader* shader, uint32_t t, uint32_t) {
    const uint32_t code = pcRefractionShader::CodeOfTechnique(t);
    SetRenderState(D3DRS_COLORWRITEENABLE, 7);
    Blended();
    SetSampler(0, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
    // The copy on stage 1 is clamped, so a lookup shifted past its border does not bring in the
    // opposite edge of the screen.
    SetSampler(1, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR);
    SetSampler(2, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
    SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED);
    if (code & 8) {
        ComputeBumpMatrix(Self(shader)->bumpScale_);
        // Level 1 has the matrix on stage 1, whereas level 0 sets it on stage 0.
        SetBumpEnvironment(1);
    }
    if (code & 2) {
        // Halves and offsets x, y and z so that -1 to 1 becomes 0 to 1; unlike the level 0 matrix,
        // this one does not flip y.
        const Matrix4 b1(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
        S().refraction = GetRenderViewMatrix() * GetProjectionMatrix() * b1;
    }
}

void End1(pcRedShader*, uint32_t, uint32_t) {
    // Unbinds the scene copy along with the other textures, since Direct3D 9 leaves sampling a
    // texture while rendering into it undefined. Stage 3 is set or cleared by each refracting
    // draw.
    for (DWORD stage = 0; stage < 3; ++stage) SetTexture(stage, nullptr);
}

void Draw1(pcRedShader* shader, DrawRecord* r, uint32_t) {
    pcRefractionShader* self = Self(shader);
    const uint32_t code = pcRefractionShader::CodeOfTechnique(r->technique);
    const uint32_t c = r->colour;
    const uint32_t recordBytes[4] = {(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, c >> 24};
    // Kept on the 0 to 255 scale until the constants are written. The instance value is cut down
    // here, not rounded as in Mixed: 0.5 with a record byte of 255 gives 127 instead of 128.
    float mixed[4];
    for (int i = 0; i < 4; ++i)
        mixed[i] = std::floor(std::floor(self->diffuse_[i] * 255.0f) * static_cast<float>(recordBytes[i]) / 255.0f + 0.5f);
    const RedShadingState* state = StateOf(r);
    const uint32_t* stateColour = state != nullptr ? state->FindParameter(kColourParam) : nullptr;
    // Takes the top byte of the state's colour: 0x80FFFFFF gives 128 / 255. Without a state or
    // this parameter it is 0, which makes the draw without refraction fully transparent.
    const float wordAlpha = stateColour != nullptr ? static_cast<float>(*stateColour >> 24) / 255.0f : 0.0f;
    SetCullMode((self->materialFlags_ & 0x8000) != 0 ? 0 : 2);
    if (code & 2) {
        WriteConstant(39, mixed[0] / 255.0f, mixed[1] / 255.0f, mixed[2] / 255.0f, mixed[3] / 255.0f);
        WriteConstant(40, 1.0f, 0.0f, self->bumpScale_ * 8.0f, 0.0f);
        Matrix4 world = r->world != nullptr ? *r->world : Matrix4::Identity();
        Matrix4 wt;
        D3DXMatrixTranspose(&wt, &world);
        const Matrix4 m = wt * S().refraction;
        for (int row = 0; row < 4; ++row) WriteConstant(41 + row, m.m[row][0], m.m[row][1], m.m[row][2], m.m[row][3]);
        WriteTransformRows(45, &self->baseTransform_);
        WriteTransformRows(47, &self->bumpTransform_);
        UploadVertexShaderConstants();
        // Overrides the blending that Begin1 switched on: a fully opaque draw replaces the target
        // instead of being mixed with it.
        SetRenderState(D3DRS_ALPHABLENDENABLE, mixed[3] != 255.0f);
        SetTexture(0, (code & 8) != 0 ? TextureOf(self->texture1_) : nullptr);
        SetTexture(1, self->source_ != nullptr ? self->source_ : GetRenderTargetTexture(2));
        SetTexture(2, (code & 4) != 0 ? TextureOf(self->texture0_) : nullptr);
        SetPixelConstant(0, 1.0f, 1.0f, 1.0f, wordAlpha);
        const LightRecord* projector = r->lights != nullptr ? r->lights->projector : nullptr;
        if (projector != nullptr) {
            SetPixelConstant(1, projector->colour_.x, projector->colour_.y, projector->colour_.z, projector->colour_.w);
            SetTexture(3, TextureOf(projector->texture_));
            SetSamplerState(3, D3DSAMP_ADDRESSU, projector->addressMode_);
            SetSamplerState(3, D3DSAMP_ADDRESSV, projector->addressMode_);
            SetSamplerState(3, D3DSAMP_ADDRESSW, projector->addressMode_);
        } else {
            // Written even without a projector, so that the light and texture of an earlier draw
            // do not carry over.
            SetPixelConstant(1, 0.0f, 0.0f, 0.0f, 1.0f);
            SetTexture(3, nullptr);
        }
    } else {
        const float alpha = mixed[3] * wordAlpha;
        // The product is truncated before the test, so 254.9 counts as 254 and still blends.
        SetRenderState(D3DRS_ALPHABLENDENABLE, static_cast<uint32_t>(alpha) != 255u);
        WriteConstant(39, mixed[0] / 255.0f, mixed[1] / 255.0f, mixed[2] / 255.0f, alpha / 255.0f);
        WriteTransformRows(40, &self->baseTransform_);
        UploadVertexShaderConstants();
        SetTexture(0, TextureOf(self->texture0_));
    }
    SetVertexDeclaration(self->format_);
    if (r->primitive != nullptr) r->primitive->Draw();
}

// A null input clears the whole transform. An input not in use only clears the output's inUse and
// leaves its other fields as they were, so inUse must be tested before they are read.
void Copy(ShadingTransform* out, const ShadingTransform* in) {
    if (in == nullptr) {
        *out = ShadingTransform{};
        return;
    }
    out->inUse = in->inUse;
    if (in->inUse != 0) *out = *in;
}

}  // namespace

pcRefractionShader::Statics& pcRefractionShader::S() {
    static Statics s_statics;
    return s_statics;
}

// The inverse of CodeOfTechnique: Choose1 packs the features into a code, and Begin1 and Draw1
// unpack them from the technique. A new combination has to be added to both, since an unknown code
// falls back to technique 0.
uint32_t pcRefractionShader::TechniqueOfCode(uint32_t code) {
    switch (code) {
    case 1: return 1;
    case 3: return 2;
    case 11: return 3;
    case 7: return 4;
    case 15: return 5;
    default: return 0;
    }
}

uint32_t pcRefractionShader::CodeOfTechnique(uint32_t technique) {
    static constexpr uint32_t kCodes[6] = {0, 1, 3, 11, 7, 15};
    // An index outside the table gives code 0 rather than a read past its end.
    return technique < 6 ? kCodes[technique] : 0;
}

void pcRefractionShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = &Choose0;
    tables.beginPass[0] = &Begin0;
    tables.endPass[0] = [](pcRedShader*, uint32_t, uint32_t) {};
    tables.drawPass[0] = &Draw0;
    tables.chooseTechnique[1] = &Choose1;
    tables.beginPass[1] = &Begin1;
    tables.endPass[1] = &End1;
    tables.drawPass[1] = &Draw1;
}

void pcRefractionShader::Setup(const ShaderCreateArgs& args) {
    const uint32_t f = args.vertexFormat;
    // Format 0x39E keeps 0x1C from its low bits, adds 0x2, then 0x200 and 0x100, which gives
    // 0x31E; bit 0x80 is dropped because 0x100 takes precedence.
    uint32_t mask = (f & 0x1C) != 0 ? ((f & 0x3C) | 0x2) : (f & 0x20) != 0 ? 0x22 : 0x2;
    if (f & 0x200) mask |= 0x200;
    if (f & 0x100) mask |= 0x100;
    else if (f & 0x80) mask |= 0x80;
    format_ = f != 0 ? GetVertexFormat(f, mask) : nullptr;
    materialFlags_ = args.materialFlags;
    const bool translucent = (materialFlags_ & 0x44) != 0;
    // Stays null for a translucent material or an empty format. Material flag 0x2 keeps the bits
    // above 0x1E for the alpha-tested depth draw: mask 0x31E remains 0x31E with the flag and
    // shrinks to 0x1E without it. Bit 0x20 is dropped in both cases.
    depthFormat_ = f != 0 && !translucent ? GetVertexFormat(f, (materialFlags_ & 0x2) != 0 ? (mask & 0x39E) : (mask & 0x1E))
                                          : nullptr;
    source_ = nullptr;
    bumpTransform_ = baseTransform_ = storedTransform_ = ShadingTransform{};
    colour_ = 0x00FFFFFFu;
    bumpScale_ = 0.015f;
    // A null array or an index past the count gives 0, which the rest of the class treats as no
    // texture.
    auto tex = [&](uint32_t i) { return args.textures != nullptr && i < args.textureCount ? args.textures[i] : 0u; };
    texture0_ = tex(0);
    texture1_ = tex(1);
    texture2_ = tex(2);
    texture3_ = tex(3);
    // Unpacks alpha from the top byte but stores it last: 0x80FF0000 becomes 1, 0, 0 and 128 /
    // 255. The mixing loops take the record's bytes in the same order.
    auto rgba = [](uint32_t argb, float* out) {
        out[0] = ((argb >> 16) & 0xFF) / 255.0f;
        out[1] = ((argb >> 8) & 0xFF) / 255.0f;
        out[2] = (argb & 0xFF) / 255.0f;
        out[3] = (argb >> 24) / 255.0f;
    };
    rgba(args.diffuse, diffuse_);
    rgba(args.specular, specular_);
    power_ = args.specularPower;
    spare_ = 0;
}

// Copies the instance's current values, so later changes to the instance do not reach a state
// already made. A parameter that cannot be added is left out, and the readers then use their
// fallback values.
RedShadingState* pcRefractionShader::CreateShadingState() {
    RedShadingState* s = RedShadingState::Create(TypeHash());
    if (s == nullptr) return nullptr;
    if (uint32_t* c = s->AddColorParameter(kColourParam)) *c = colour_;
    if (uint32_t* t = s->AddIntParameter(kTranslucencyParam)) *t = materialFlags_ & 0x44;
    if (uint32_t* t = s->AddIntParameter(kTextureParam)) *t = texture0_;
    if (ShadingTransform* t = s->AddTransformParameter(kTransformParam)) Copy(t, &baseTransform_);
    return s;
}

uint32_t pcRefractionShader::GetShaderList(pcRedShader** list, uint32_t max, DrawRecord& record) {
    if (max == 0) return 0;
    const RedShadingState* state = StateOf(&record);
    const uint32_t* t = state != nullptr ? state->FindParameter(kTranslucencyParam) : nullptr;
    // The state's value wins over the material flags, even when it is 0.
    const uint32_t translucent = t != nullptr ? *t : (materialFlags_ & 0x44);
    pcRedShader* normal = GetBuiltinShader(5);
    // Opaque draws, and those with one of the listed record flags, go to the built-in shader. This
    // shader takes them itself if the built-in one is null, so the list has one entry whenever max
    // allows it.
    list[0] = (translucent == 0 || (record.flags & 0x10220000u) != 0) && normal != nullptr ? normal : this;
    return 1;
}

void pcRefractionShader::DrawDepthOnly(DrawRecord& r) {
    SetCullMode((materialFlags_ & 0x8000) != 0 ? 0 : 2);
    // Only flag 0x2 needs a texture, an alpha reference and constants; other materials go straight
    // to the draw with depthFormat_.
    if (materialFlags_ & 0x2) {
        RedShadingState* state = StateOf(&r);
        const uint32_t* tex = state != nullptr ? state->FindParameter(kTextureParam) : nullptr;
        SetTexture(0, TextureOf(tex != nullptr ? *tex : texture0_));
        SetSampler(0, D3DTADDRESS_WRAP, D3DTEXF_LINEAR);
        // The reference is half the draw's mixed alpha, so the threshold falls as the draw fades:
        // full alpha gives 127.5, cut to 127, and a mixed alpha of 64 gives 32.
        const float ref = std::round(std::round(diffuse_[3] * 255.0f) * static_cast<float>(r.colour >> 24) / 255.0f) / 2.0f;
        SetRenderState(D3DRS_ALPHAREF, static_cast<DWORD>(ref));
        const uint32_t c = r.colour;
        const uint32_t bytes[4] = {(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, c >> 24};
        float mixed[4];
        for (int i = 0; i < 4; ++i)
            mixed[i] = std::floor(std::floor(diffuse_[i] * 255.0f) * static_cast<float>(bytes[i]) / 255.0f + 0.5f) / 255.0f;
        WriteConstant(39, mixed[0], mixed[1], mixed[2], mixed[3]);
        ShadingTransform* t = state != nullptr ? state->FindTransform(kTransformParam) : nullptr;
        WriteTransformRows(40, t);
        UploadVertexShaderConstants();
    }
    SetVertexDeclaration(depthFormat_);
    if (r.primitive != nullptr) r.primitive->Draw();
}

void pcRefractionShader::ResetStatics() {
    Statics& s = S();
    s = Statics();
    const D3DCAPS9& caps = GetDeviceCaps();
    // The capability bit is a negative one, so the feature is present when the bit is clear.
    s.projectedBump = (caps.TextureCaps & D3DPTEXTURECAPS_NOPROJECTEDBUMPENV) == 0 ? 1 : 0;
    const bool bumpOp = (caps.TextureOpCaps & D3DTEXOPCAPS(D3DTOP_BUMPENVMAP)) != 0;
    // Pixel shaders are enough on their own; without them the bump operation and projected bump
    // lookups are both needed. Code tests projectedBump as well, so a device with pixel shaders
    // but without that feature still refracts, only without the bump map.
    s.refractionSupported = GetGpuFeatures().pixelShaderLevel != 0 || (bumpOp && s.projectedBump != 0) ? 1 : 0;
}

void pcRefractionShader::SetBaseTexture(uint32_t nameHash, const ShadingTransform* transform) {
    texture0_ = nameHash;
    Copy(&storedTransform_, transform);
}

void pcRefractionShader::SetBumpTexture(uint32_t nameHash, const ShadingTransform* transform) {
    // Hash 0 removes the bump map: Code then leaves out bit 8 and level 1 shows the copy
    // undistorted.
    texture1_ = nameHash;
    Copy(&bumpTransform_, transform);
}
