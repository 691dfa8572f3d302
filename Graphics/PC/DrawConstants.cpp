/*
 * Fills the vertex-shader constants or Direct3D lights that a draw needs, then runs the shader's
 * drawPass_. On the shader path, writers put values into a register mirror and widen one dirty
 * range, and UploadVertexShaderConstants sends that range before the draw. The last world,
 * palette, primitive and light set are remembered by address and skipped when they come again, so
 * contents changed in place need a Forget call first. The fixed-function path sets the world
 * matrix and lights instead and turns the lights off after the draw.
 */
#include "Graphics/PC/DrawConstants.h"

#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/StateManager_DX.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/PC/pcRedShaderDef.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "base/Log.h"

namespace {

constexpr uint32_t kFixedLightSlots = 8;

struct ConstantState {
    float mirror[kVertexConstantRegisters][4] = {};
    // lowest above highest means nothing is dirty; Touch needs these start values for its
    // comparisons.
    uint32_t lowest = kVertexConstantRegisters;
    uint32_t highest = 0;
    const Matrix4* lastWorld = nullptr;
    const Matrix4* lastPalette = nullptr;
    const pcRedPrimitive* lastPrimitive = nullptr;
    const LightSet* lastLights = nullptr;
    uint32_t lightSerial = 0;
    bool shaderPath = false;
    const pcRedPrimitive* reportedBones = nullptr;
};

ConstantState s_c;

// Clamps the range to the register file: 5 registers from 94 mark 94 and 95.
void Touch(uint32_t first, uint32_t count) {
    if (count == 0 || first >= kVertexConstantRegisters) return;
    uint32_t last = first + count - 1;
    if (last >= kVertexConstantRegisters) last = kVertexConstantRegisters - 1;
    if (first < s_c.lowest) s_c.lowest = first;
    if (last > s_c.highest) s_c.highest = last;
}

// reg must be below 96, as it indexes the mirror directly; Touch limits only the dirty range.
void Write(uint32_t reg, float x, float y, float z, float w) {
    float* r = s_c.mirror[reg];
    r[0] = x;
    r[1] = y;
    r[2] = z;
    r[3] = w;
    Touch(reg, 1);
}

void Write(uint32_t reg, const Vector4& v) { Write(reg, v.x, v.y, v.z, v.w); }

// Columns 0 .. count-1 of the matrix as registers (the matrix transposed).
void WriteColumns(uint32_t reg, const Matrix4& m, uint32_t count) {
    // Translation from row 3 lands in the w parts. Three registers do for an affine matrix, whose
    // fourth column is 0, 0, 0, 1.
    for (uint32_t c = 0; c < count; ++c) Write(reg + c, m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]);
}

void WritePrimitive(const pcRedPrimitive& p) {
    const uint32_t f = p.format_ != nullptr ? p.format_->LayoutFlags() : 0;
    const bool packedNormals = (f & 0x4000) != 0;
    Write(12, packedNormals ? 2.0f : 1.0f, packedNormals ? -1.0f : 0.0f, (f & 0x8000) != 0 ? 1.0f / 2048.0f : 1.0f, 1.0f);
    if ((f & 0x1000) != 0) {
        // This is 1/65534, so the scale is half the extent over 32767. With bounds -10 to 30 the
        // scale is 40/65534 and the centre 10, so a stored 32767 gives 20 + 10 = 30 and -32767
        // gives -10.
        constexpr float kScale = 1.5259254723787308e-05f;
        Write(13, (p.boundsMax_[0] - p.boundsMin_[0]) * kScale, (p.boundsMax_[1] - p.boundsMin_[1]) * kScale,
              (p.boundsMax_[2] - p.boundsMin_[2]) * kScale, 0.0f);
        Write(14, (p.boundsMin_[0] + p.boundsMax_[0]) * 0.5f, (p.boundsMin_[1] + p.boundsMax_[1]) * 0.5f,
              (p.boundsMin_[2] + p.boundsMax_[2]) * 0.5f, 1.0f);
    } else {
        Write(13, 1, 1, 1, 0);
        Write(14, 0, 0, 0, 1);
    }
    if ((f & 0x80) != 0) Write(15, 0, 1, 0, 1);
    else Write(15, 1, 0, 0, 1);
}

// False (the draw is skipped) for a palette past register 95.
bool BonesFit(const DrawRecord& r) {
    // Fifteen bones of 3 registers from 51 end at 95, the last register; one more would write past
    // the mirror.
    if (r.bones == nullptr || r.boneCount <= kMaxPaletteBones) return true;
    // Warns once while the same primitive repeats, not on each draw.
    if (s_c.reportedBones != r.primitive) {
        s_c.reportedBones = r.primitive;
        SK_LOG(LOG_WARNING, "draw with %u bones skipped: a palette holds at most %u", r.boneCount, kMaxPaletteBones);
    }
    return false;
}

void WritePalette(const DrawRecord& r) {
    for (uint32_t i = 0; i < r.boneCount; ++i) WriteColumns(kFirstBoneRegister + 3 * i, r.bones[i], 3);
}

void WriteGeometry(const DrawRecord& r) {
    if (r.bones != nullptr && r.bones != s_c.lastPalette) {
        WritePalette(r);
        // The palette is sent by itself: joined with registers 12 to 18, the one dirty range could
        // run from 12 to 95 and resend all between.
        UploadVertexShaderConstants();
        s_c.lastPalette = r.bones;
    }
    if (r.primitive != nullptr && r.primitive != s_c.lastPrimitive) {
        WritePrimitive(*r.primitive);
        s_c.lastPrimitive = r.primitive;
    }
    if (r.world != nullptr && r.world != s_c.lastWorld) {
        WriteColumns(16, *r.world, 3);
        s_c.lastWorld = r.world;
    }
}

void WriteAmbient(const LightSet& set, bool preColoured) {
    if (preColoured) {
        Write(19, 0, 0, 0, 1);
        Write(20, 0, 0, 0, 1);
    } else {
        Write(19, set.ambient.topColour);
        Write(20, set.ambient.bottomColour);
    }
}

void WriteDirectional(uint32_t reg, const LightRecord* light, float weight, bool preColoured) {
    // Black is enough to switch the light off; the direction register keeps its old value.
    if (light == nullptr) {
        Write(reg, 0, 0, 0, 0);
        return;
    }
    const Vector4& c = light->colour_;
    const float caster = light->ShadowCasterWeight();
    // On a pre-coloured layout a static light adds no colour and passes only its weighted caster
    // value.
    if (!preColoured) Write(reg, c.x * weight, c.y * weight, c.z * weight, caster);
    else if ((light->flags_ & kLightStatic) != 0) Write(reg, 0, 0, 0, caster * weight);
    else Write(reg, c.x * weight, c.y * weight, c.z * weight, caster * weight);
    if (light->type_ == kLightDirectional) {
        const Vector3& d = light->direction_;
        Write(reg + 1, d.x, d.y, d.z, 0);
    }
}

void WriteOmni(uint32_t reg, const LightRecord* light) {
    if (light == nullptr || light->type_ != kLightOmni) {
        Write(reg, 0, 0, 0, 0);
        Write(reg + 1, 0, 0, 0, 1);
        return;
    }
    Write(reg, light->colour_.x, light->colour_.y, light->colour_.z, light->ShadowCasterWeight());
    Write(reg + 1, light->position_.x, light->position_.y, light->position_.z, light->inverseRangeSquared_);
}

void WriteSpot(const LightRecord* light) {
    if (light == nullptr || light->type_ != kLightSpot) {
        for (uint32_t reg = 29; reg <= 32; ++reg) Write(reg, 0, 0, 0, 0);
        return;
    }
    Write(29, light->colour_.x, light->colour_.y, light->colour_.z, light->ShadowCasterWeight());
    Write(30, light->position_.x, light->position_.y, light->position_.z, light->inverseRangeSquared_);
    Write(31, light->direction_.x, light->direction_.y, light->direction_.z, light->twoSided_ ? 2.0f : 0.0f);
    // The third value is the reciprocal of the cone edge's width in cosines: outer 0.5 and inner
    // 0.75 give 4. The two must differ, or it divides by zero.
    Write(32, light->cosOuter_, light->cosInner_, 1.0f / (light->cosInner_ - light->cosOuter_), light->falloff_);
}

void WriteLights(const LightSet& set, uint32_t code, bool preColoured) {
    WriteAmbient(set, preColoured);
    WriteDirectional(21, set.directional[0], set.directionalWeights[0], preColoured);
    WriteDirectional(23, set.directional[1], set.directionalWeights[1], preColoured);
    // A count of 3 stands for four omnis, not three. Omnis 2 and 3 take registers 29 to 32, which
    // the spot also uses and, written later, overwrites when code & 4 is set too.
    const uint32_t omni = code & 3;
    if (omni >= 1) WriteOmni(25, set.omni[0]);
    if (omni >= 2) WriteOmni(27, set.omni[1]);
    if (omni == 3) {
        WriteOmni(29, set.omni[2]);
        WriteOmni(31, set.omni[3]);
    }
    if ((code & 4) != 0) WriteSpot(set.spot);
    const LightRecord* projector = set.projector;
    if (projector == nullptr) {
        Write(33, 0, 0, 0, 1);
        return;
    }
    Write(33, projector->type_ == kLightDirectional ? projector->colour_ * set.directionalWeights[0] : projector->colour_);
    // Marks by address which light slot the projector also fills, with 1 in x, y or z for the
    // first directional, first omni or spot.
    Write(34, projector == set.directional[0] ? 1.0f : 0.0f, projector == set.omni[0] ? 1.0f : 0.0f,
          projector == set.spot ? 1.0f : 0.0f, 0.0f);
    WriteColumns(35, projector->transform_, 4);
}

void DrawWithMirror(DrawRecord* record, uint32_t pass) {
    pcRedShader* shader = record->CurrentShader();
    if (shader->drawPass_ == nullptr) return;
    if ((record->flags & kDrawMirrored) != 0) {
        // Toggled, not set, so a mirrored record in an already mirrored view gets normal culling.
        // The second toggle restores the state, which drawPass_ must therefore leave as it found
        // it.
        SetCullMirror(!GetCullMirror());
        shader->drawPass_(shader, record, pass);
        SetCullMirror(!GetCullMirror());
    } else {
        shader->drawPass_(shader, record, pass);
    }
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

DWORD ColourWord(const Vector4& c) {
    // Truncates after clamping, so 0.5 becomes 127; (1, 0.5, 0, 1) packs to 0xFFFF7F00 with w as
    // alpha.
    const auto byte = [](float v) { return static_cast<DWORD>(Clamp01(v) * 255.0f) & 0xFF; };
    return byte(c.w) << 24 | byte(c.x) << 16 | byte(c.y) << 8 | byte(c.z);
}

}  // namespace

void SelectDrawUpload(bool shaderPath) { s_c.shaderPath = shaderPath; }
bool IsShaderPathUpload() { return s_c.shaderPath; }

float* GetVertexShaderConstants(uint32_t first, uint32_t count) {
    Touch(first, count);
    // The pointer is to register 0 whatever first is: register 2 starts at float 8. Write through
    // it before the next upload, which resets the range.
    return &s_c.mirror[0][0];
}

void UploadVertexShaderConstants() {
    // One call covers the whole range, including registers inside it that did not change; those
    // are sent with the mirror's values.
    if (s_c.highest >= s_c.lowest && s_c.lowest < kVertexConstantRegisters)
        if (IDirect3DDevice9* device = GetD3DDevice())
            device->SetVertexShaderConstantF(s_c.lowest, s_c.mirror[s_c.lowest], s_c.highest - s_c.lowest + 1);
    s_c.lowest = kVertexConstantRegisters;
    s_c.highest = 0;
}

void SetTextureProjectionConstants(const Vector4& u, const Vector4& v, const Vector4& w) {
    Write(9, u);
    Write(10, v);
    Write(11, w);
    UploadVertexShaderConstants();
}

void ForgetUploadedConstants() {
    s_c.lastWorld = nullptr;
    s_c.lastPalette = nullptr;
    s_c.lastPrimitive = nullptr;
    s_c.lastLights = nullptr;
}

void ForgetUploadedLightSet() { s_c.lastLights = nullptr; }

uint32_t GetLightRegistersSerial() { return s_c.lightSerial; }

void ClearVertexShaderConstantMirror() {
    // Only memory is cleared: the zeros are not marked dirty, so the device keeps its registers
    // until they are written and uploaded again.
    std::memset(s_c.mirror, 0, sizeof s_c.mirror);
    s_c.lowest = kVertexConstantRegisters;
    s_c.highest = 0;
    ForgetUploadedConstants();
}

void SetBaseShaderConstants() {
    Write(0, 0.0f, 0.5f, 1.0f, -1.0f);
    Write(1, 2.0f, 0.25f, 0.5f, 765.0009765625f);
    UploadVertexShaderConstants();
}

void GetDirtyConstantRange(uint32_t* lowest, uint32_t* highest) {
    if (lowest != nullptr) *lowest = s_c.lowest;
    if (highest != nullptr) *highest = s_c.highest;
}

void UploadRecordGeometryConstants(const DrawRecord& record) {
    if (!s_c.shaderPath) {
        if (dx::StateManager_DX* sm = GetStateManager(); sm != nullptr && record.world != nullptr)
            sm->SetTransform(D3DTS_WORLD, record.world);
        return;
    }
    if (!BonesFit(record)) return;
    WriteGeometry(record);
    UploadVertexShaderConstants();
}

void DrawPassShaderPath(DrawRecord* record, uint32_t key16, uint32_t pass) {
    // The bone test comes before PrepareDrawPass, so a skipped draw prepares nothing and writes no
    // registers.
    if (record == nullptr || !BonesFit(*record)) return;
    PrepareDrawPass(record, key16, pass);
    WriteGeometry(*record);
    const uint32_t code = key16 & 0x1F;
    const bool preColoured = (RecordLayoutFlags(*record) & 0x100) != 0;
    if (code == 0 || (record->flags & kDrawUnlit) != 0 || record->lights == nullptr) {
        // An unlit draw writes only the ambient pair from a fixed set. Remembering that set as the
        // last one makes the next lit draw write its lights again.
        const LightSet* set = preColoured ? GetFixedLightSetA() : GetFixedLightSetB();
        if (set != s_c.lastLights) {
            WriteAmbient(*set, preColoured);
            s_c.lastLights = set;
            ++s_c.lightSerial;
        }
    } else if (record->lights != s_c.lastLights) {
        WriteLights(*record->lights, code, preColoured);
        s_c.lastLights = record->lights;
        ++s_c.lightSerial;
    }
    UploadVertexShaderConstants();
    DrawWithMirror(record, pass);
}

void DrawPassFixedFunction(DrawRecord* record, uint32_t key16, uint32_t pass) {
    if (record == nullptr) return;
    PrepareDrawPass(record, key16, pass);
    IDirect3DDevice9* device = GetD3DDevice();
    if (dx::StateManager_DX* sm = GetStateManager(); sm != nullptr && record->world != nullptr)
        sm->SetTransform(D3DTS_WORLD, record->world);
    // Lighting stays on for unlit draws too: with no light enabled, white ambient lets the
    // material's ambient colour through in full.
    SetRenderState(D3DRS_LIGHTING, TRUE);
    pcRedShader* shader = record->CurrentShader();
    const pcRedShaderDef* def = shader->GetDefinition();
    const uint32_t passFlags = def != nullptr ? def->PassFlags(record->technique, pass) : 0;
    const uint32_t format = RecordLayoutFlags(*record);
    const bool preColoured = (format & 0x100) != 0;
    const LightSet* set = record->lights;
    uint32_t enabled = 0;
    if (record->lightCode == 0 || (record->flags & kDrawUnlit) != 0 || (passFlags & 0x6) == 0 || set == nullptr) {
        SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
    } else {
        const bool half = (record->flags & kDrawHalfLights) != 0;
        SetRenderState(D3DRS_AMBIENT,
                       !preColoured && (passFlags & 0x2) != 0 ? ColourWord(set->ambient.colour) : 0xFF000000u);
        const LightRecord* sun = set->directional[0];
        if (sun != nullptr && (!preColoured || (passFlags & 0x4) != 0))
            if (const D3DLIGHT9* rec = sun->FixedFunctionRecord()) {
                // Works on a copy, as the light's own record must keep its unscaled colour for
                // other draws.
                D3DLIGHT9 l = *rec;
                const float w = set->directionalWeights[0] * (half ? 0.5f : 1.0f);
                l.Diffuse = {Clamp01(rec->Diffuse.r * w), Clamp01(rec->Diffuse.g * w), Clamp01(rec->Diffuse.b * w), 1.0f};
                l.Specular = l.Diffuse;
                if (device != nullptr) {
                    device->SetLight(enabled, &l);
                    device->LightEnable(enabled, TRUE);
                }
                ++enabled;
            }
        for (const LightRecord* omni : set->omni) {
            // The first empty entry ends the list, so omnis must be packed from the front.
            if (omni == nullptr || enabled >= kFixedLightSlots) break;
            const D3DLIGHT9* rec = omni->FixedFunctionRecord();
            if (rec == nullptr) break;
            D3DLIGHT9 l = *rec;
            if (half) {
                l.Diffuse = {rec->Diffuse.r * 0.5f, rec->Diffuse.g * 0.5f, rec->Diffuse.b * 0.5f, rec->Diffuse.a * 0.5f};
                l.Specular = l.Diffuse;
            }
            if (device != nullptr) {
                device->SetLight(enabled, &l);
                device->LightEnable(enabled, TRUE);
            }
            ++enabled;
        }
    }
    DrawWithMirror(record, pass);
    // Switches off exactly the slots used here, so the next fixed-function draw does not inherit
    // them.
    if (device != nullptr)
        for (uint32_t slot = 0; slot < enabled; ++slot) device->LightEnable(slot, FALSE);
}
