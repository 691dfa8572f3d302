/*
 * Marks shadowed pixels by drawing volumes that change only the stencil: one facing counts up, the
 * other down, wherever the face lies at or behind the scene's depth. The volume kind selects the
 * vertex format and, with the light kinds of the record's set, the technique. Level 0 spreads the
 * two counts over two passes; level 1 loops over the shadow-casting lights, loads each into c40
 * and c41, and does both counts for that light. Instances share the preset formats and the
 * two-sided flag, which ResetStatics fills in.
 */
#include "Graphics/PC/shaders/pcStencilShadowShader.h"

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/ShaderStatesLocal.h"

using namespace shader_states_detail;

namespace {

// Shared by every instance, so a new device needs the presets declared once and not per shader.
struct Statics {
    pcRedVertexFormat* presets[4] = {};   // kinds 2 - 5
    uint32_t generation = 0;              // of the vertex formats the presets belong to
    bool twoSided = false;
};

Statics& S() {
    static Statics s;
    return s;
}

// Every element reads stream 0 with the default method; only offset, type and usage vary.
constexpr D3DVERTEXELEMENT9 Element(WORD offset, BYTE type, BYTE usage, BYTE index) {
    return D3DVERTEXELEMENT9{0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index};
}
constexpr D3DVERTEXELEMENT9 kEnd = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
constexpr BYTE kShort4 = D3DDECLTYPE_SHORT4, kColour = D3DDECLTYPE_D3DCOLOR;
constexpr BYTE kPosition = D3DDECLUSAGE_POSITION, kIndices = D3DDECLUSAGE_BLENDINDICES,
               kWeight = D3DDECLUSAGE_BLENDWEIGHT, kNormal = D3DDECLUSAGE_NORMAL;

// Kinds 2 and 3 carry one index word and no weights. Kind 2 stores a packed normal in 16 bytes;
// kind 3 stores two further positions instead, for 28 bytes.
const D3DVERTEXELEMENT9 kKind2[] = {Element(0, kShort4, kPosition, 0), Element(8, kColour, kIndices, 0),
                                    Element(12, kColour, kNormal, 0), kEnd};
const D3DVERTEXELEMENT9 kKind3[] = {Element(0, kShort4, kPosition, 0), Element(8, kColour, kIndices, 0),
                                    Element(12, kShort4, kPosition, 1), Element(20, kShort4, kPosition, 2), kEnd};
const D3DVERTEXELEMENT9 kKind4[] = {Element(0, kShort4, kPosition, 0),  Element(8, kColour, kWeight, 0),
                                    Element(12, kColour, kIndices, 0),  Element(16, kColour, kNormal, 0),
                                    Element(20, kColour, kWeight, 1),   Element(24, kColour, kIndices, 1), kEnd};
// Three positions, each followed by its own weights and indices: 3 * 16 = 48 bytes. The offsets
// must match the vertex data exactly.
const D3DVERTEXELEMENT9 kKind5[] = {Element(0, kShort4, kPosition, 0),  Element(8, kColour, kWeight, 0),
                                    Element(12, kColour, kIndices, 0),  Element(16, kShort4, kPosition, 1),
                                    Element(24, kColour, kWeight, 1),   Element(28, kColour, kIndices, 1),
                                    Element(32, kShort4, kPosition, 2), Element(40, kColour, kWeight, 2),
                                    Element(44, kColour, kIndices, 2),  kEnd};
const D3DVERTEXELEMENT9* const kPresetElements[4] = {kKind2, kKind3, kKind4, kKind5};

// The presets belong to the device's formats: a new device (its formats destroyed) declares them again.
void DeclarePresets() {
    Statics& s = S();
    // Cheap enough to run on every PresetFormat call: it returns at once while the generation is
    // unchanged.
    if (s.generation == GetVertexFormatGeneration()) return;
    for (int i = 0; i < 4; ++i)
        s.presets[i] = AddDeclaredVertexFormat(pcStencilShadowShader::kPresetLayout, kPresetElements[i]);
    s.generation = GetVertexFormatGeneration();
}

pcStencilShadowShader* Self(pcRedShader* s) { return static_cast<pcStencilShadowShader*>(s); }

// Falls back to the primitive's own format when the instance has none.
void SetVolumeDeclaration(pcRedShader* shader, const DrawRecord& record) {
    pcRedVertexFormat* f = Self(shader)->format_;
    SetVertexDeclaration(f != nullptr ? f : record.primitive->format_);
}

// ---- level 0 ----

uint32_t ChooseTechnique0(pcRedShader*, DrawRecord*) { return 0; }

// Pass 0 counts the front faces up, pass 1 the back faces down.
void BeginPass0(pcRedShader*, uint32_t, uint32_t pass) {
    SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    // The reversed test passes where the volume face is at or behind the stored depth. If both
    // faces are behind a surface, +1 and -1 cancel; if both are in front, neither counts. Only a
    // surface between them is left with a nonzero value.
    SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATEREQUAL);
    SetRenderState(D3DRS_STENCILENABLE, TRUE);
    SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    SetRenderState(D3DRS_STENCILREF, 255);
    SetRenderState(D3DRS_STENCILMASK, 255);
    SetRenderState(D3DRS_STENCILWRITEMASK, 255);
    SetCullMode(pass == 0 ? 1 : 2);
    // These operations wrap instead of saturating, so the order of the passes does not matter: 0
    // goes down to 255 and back up to 0.
    SetRenderState(D3DRS_STENCILPASS, pass == 0 ? D3DSTENCILOP_INCR : D3DSTENCILOP_DECR);
    SetStageOp(0, D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT);
    DisableStage(1);
}

void DrawPass0(pcRedShader* shader, DrawRecord* record, uint32_t) {
    SetVolumeDeclaration(shader, *record);
    record->primitive->Draw();
}

// ---- level 1 ----

uint32_t ChooseTechnique1(pcRedShader* shader, DrawRecord* record) {
    return pcStencilShadowShader::TechniqueFor(Self(shader)->volumeKind_, *record);
}

// Sets what stays fixed for the pass. The depth test, cull mode and pass operation are left to
// DrawVolume, which changes them between draws.
void BeginPass1(pcRedShader*, uint32_t, uint32_t) {
    const bool twoSided = S().twoSided;
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_STENCILENABLE, TRUE);
    // Written in both cases, so a mode left on by another shader cannot affect the one-sided path.
    SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, twoSided ? TRUE : FALSE);
    SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    if (twoSided) {
        SetRenderState(D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP);
        SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
    }
    SetRenderState(D3DRS_STENCILREF, 1);
    SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFFu);
    SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetRenderState(D3DRS_COLORWRITEENABLE, 0);
}

// One volume draw: two-sided stencil counts both faces in one draw; else increment, then decrement.
void DrawVolume(DrawRecord& record) {
    SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATEREQUAL);
    if (S().twoSided) {
        SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
        SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
        // Both windings have to be rasterised here, because the single draw applies a different
        // operation to each.
        SetCullMode(0);
        record.primitive->Draw();
        return;
    }
    SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    SetCullMode(2);
    record.primitive->Draw();
    SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
    SetCullMode(1);
    record.primitive->Draw();
}

// Accepts null, which lets the spot light be tested without a separate check.
bool CastsShadow(const LightRecord* light) { return light != nullptr && (light->flags_ & kLightShadowCaster) != 0; }

// c40 = the light's direction, c41.x = the extrusion length (w components untouched).
void DrawDirectional(DrawRecord& record, const LightSet& set) {
    for (const LightRecord* light : set.directional) {
        // The list is packed, so the first null ends it; a light that casts no shadow is merely
        // skipped.
        if (light == nullptr) break;
        if (!CastsShadow(light)) continue;
        float* c = GetVertexShaderConstants(40, 2) + 40 * 4;
        c[0] = light->direction_.x, c[1] = light->direction_.y, c[2] = light->direction_.z;
        c[4] = record.extrusion, c[5] = 0.0f, c[6] = 0.0f;
        UploadVertexShaderConstants();
        DrawVolume(record);
    }
}

// c40 = (position, range), c41.xyz = 0, for the point lights and then the spot light.
void DrawPointAndSpot(DrawRecord& record, const LightSet& set) {
    const auto draw = [&record](const LightRecord* light) {
        float* c = GetVertexShaderConstants(40, 2) + 40 * 4;
        c[0] = light->position_.x, c[1] = light->position_.y, c[2] = light->position_.z;
        // The record stores the inverse, so 0.02 becomes a range of 50. Zero or less gives range 0
        // and avoids the division.
        c[3] = light->inverseRange_ > 0.0f ? 1.0f / light->inverseRange_ : 0.0f;
        c[4] = c[5] = c[6] = 0.0f;
        UploadVertexShaderConstants();
        DrawVolume(record);
    };
    for (const LightRecord* light : set.omni) {
        if (light == nullptr) break;
        if (CastsShadow(light)) draw(light);
    }
    if (CastsShadow(set.spot)) draw(set.spot);
}

void DrawPass1(pcRedShader* shader, DrawRecord* record, uint32_t pass) {
    SetVolumeDeclaration(shader, *record);
    // A processor-built volume carries its own extrusion: one draw.
    if (Self(shader)->volumeKind_ == 0 || record->lights == nullptr) {
        if (Self(shader)->volumeKind_ == 0) DrawVolume(*record);
        return;
    }
    const LightSet& set = *record->lights;
    const uint32_t t = record->technique;
    // The ranges mirror TechniqueFor: 1 to 5 directional, 6 to 10 point or spot, 11 to 15 both,
    // where pass 0 takes the directional lights and later passes the rest.
    if (t <= 5) DrawDirectional(*record, set);
    else if (t <= 10) DrawPointAndSpot(*record, set);
    else if (pass == 0) DrawDirectional(*record, set);
    else DrawPointAndSpot(*record, set);
}

}  // namespace

void pcStencilShadowShader::FillTables(ShaderPathTables& tables) {
    tables.chooseTechnique[0] = &ChooseTechnique0;
    tables.beginPass[0] = &BeginPass0;
    tables.drawPass[0] = &DrawPass0;
    tables.chooseTechnique[1] = &ChooseTechnique1;
    tables.beginPass[1] = &BeginPass1;
    tables.drawPass[1] = &DrawPass1;
}

void pcStencilShadowShader::Setup(const ShaderCreateArgs& args) {
    // A declared-array layout starts as kind 2 with its preset; other layouts start as kind 1 and
    // use their own format. SetVolumeKind can change the kind afterwards.
    if ((args.vertexFormat & kVertexFormatDeclaredArray) != 0) {
        volumeKind_ = 2;
        format_ = PresetFormat(2);
    } else {
        volumeKind_ = 1;
        format_ = GetVertexFormat(args.vertexFormat, args.vertexFormat);
    }
}

void pcStencilShadowShader::ResetStatics() {
    DeclarePresets();
    // The flag is set only here, so volumes use the two-draw path until this has run.
    S().twoSided = (GetDeviceCaps().StencilCaps & D3DSTENCILCAPS_TWOSIDED) != 0;
}

void pcStencilShadowShader::SetVolumeKind(uint32_t kind) {
    volumeKind_ = kind;
    // Kinds 0 and 1 have no preset, so they keep whatever format_ was set before.
    if (pcRedVertexFormat* preset = PresetFormat(kind)) format_ = preset;
}

pcRedVertexFormat* pcStencilShadowShader::PresetFormat(uint32_t kind) {
    if (kind < 2 || kind > 5) return nullptr;
    // Must come before the array is read, since a device change would otherwise leave formats of
    // the old device in it.
    DeclarePresets();
    return S().presets[kind - 2];
}

bool pcStencilShadowShader::HasTwoSidedStencil() { return S().twoSided; }

// Kind 3 with a spot light gives 8, and 13 if a directional light is there too. Testing the first
// entries is enough for packed lists. Shadow flags are not looked at here; the draw loops filter
// by them.
uint32_t pcStencilShadowShader::TechniqueFor(uint32_t kind, const DrawRecord& record) {
    const LightSet* set = record.lights;
    if (set == nullptr) return kind;
    const bool point = set->omni[0] != nullptr || set->spot != nullptr;
    if (!point) return kind;
    return set->directional[0] != nullptr ? kind + 10 : kind + 5;
}
