/*
 * Lays down depth alone at level 0, and at level 1 lights geometry per vertex by loading the
 * draw's light set into vertex constants. The technique choice splits unlit draws from lit ones.
 * For a lit draw, the light set and the constant serial are compared with those kept on the shader
 * instance, and the registers are rewritten only if either differs. The begin function clears the
 * kept set, so it has to run before the draws of a pass. A spot light also takes over texture
 * stages 0 and 1 and some pixel constants.
 */
#include "Graphics/PC/shaders/pcPerVertexDiffuseLightingShader.h"

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/ShadowReception.h"
#include "Graphics/PC/shaders/LightingShadersLocal.h"
#include "base/NameHash.h"

using namespace shader_states_detail;
using namespace lighting_shaders_detail;

namespace {

// Record flag that sends a draw to technique 0, for which DrawPass1 leaves the light registers
// alone.
constexpr uint32_t kUnlit = 0x10;

pcPerVertexDiffuseLightingShader* Self(pcRedShader* s) { return static_cast<pcPerVertexDiffuseLightingShader*>(s); }

// ---- level 0: depth only ----

void BeginPass0(pcRedShader*, uint32_t, uint32_t) {
    // A zero mask leaves the colour target untouched while depth is still written.
    SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetTexture(0, nullptr);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    // On stage 0 D3DTA_CURRENT means the diffuse colour, so the stage works with no texture bound.
    SetStageOp(0, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_CURRENT);
    DisableStage(1);
}

// ---- level 1 ----

uint32_t ChooseTechnique1(pcRedShader*, DrawRecord* r) { return (r->flags & kUnlit) != 0 ? 0 : 4; }

void BeginPass1(pcRedShader* shader, uint32_t, uint32_t) {
    // 7 is red, green and blue (1 + 2 + 4), so destination alpha is kept.
    SetRenderState(D3DRS_COLORWRITEENABLE, 7);
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetTexture(0, nullptr);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    // With no set remembered, the first lit draw that carries a light set writes its registers,
    // even if that set was also the last one of the previous pass.
    Self(shader)->lastLightSet_ = nullptr;
}

// Registers 21-24: a directional light's (colour, weight) and direction;
// an absent one gives (0, 0, 0, 0) and (0, 0, 0, 1).
void WriteDirectional(uint32_t reg, const LightRecord* light, float weight) {
    if (light == nullptr) {
        WriteConstant(reg, 0, 0, 0, 0);
        WriteConstant(reg + 1, 0, 0, 0, 1);
        return;
    }
    WriteConstant(reg, light->colour_.x, light->colour_.y, light->colour_.z, weight);
    WriteConstant(reg + 1, light->direction_, 0.0f);
}

void WriteSpot(const LightSet& set, const LightRecord& spot) {
    const Vector4& c = spot.colour_;
    WriteConstant(29, c.x, c.y, c.z, 1.0f);
    WriteConstant(30, spot.position_, spot.inverseRangeSquared_);
    WriteConstant(31, spot.direction_, spot.twoSided_ ? 2.0f : 0.0f);
    // Inner and outer cosines of 0.9 and 0.7 give 1 / 0.2 = 5 as the third value, the factor that
    // stretches the band between them to 0 to 1. The two cosines must differ.
    WriteConstant(32, spot.cosOuter_, spot.cosInner_, 1.0f / (spot.cosInner_ - spot.cosOuter_), spot.falloff_);
    UploadVertexShaderConstants();
    // Three columns fill registers 35 to 37; column 2 of the transform is left out.
    WriteColumns(35, spot.transform_, {0, 1, 3});
    UploadVertexShaderConstants();

    SetTexture(0, TextureNamed(HashName("flames1")));
    SetTexture(1, TextureNamed(HashName("white")));
    const Vector4 fixed[2] = {{1, 1, 1, 1}, {0, 0, 0, 1}};
    SetPixelConstants(0, fixed, 2);
    SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    SetProjected(0, true);
    const ShadowReception& shadow = GetShadowReception();
    SetTexture(1, shadow.texture);
    SetSamplerState(1, D3DSAMP_ADDRESSU, shadow.addressMode);
    SetSamplerState(1, D3DSAMP_ADDRESSV, shadow.addressMode);
    SetProjected(1, true);
    SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    SetSamplerState(1, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    const LightRecord* sun = set.directional[0];
    const Vector4 sunColour = sun != nullptr ? sun->colour_ : Vector4();
    SetPixelConstants(2, &sunColour, 1);
}

void WriteLightSet(const DrawRecord& r, const LightSet& set) {
    // A baked draw gets black for both ambient colours, but its directional, spot and omni lights
    // are written as for any other draw.
    const bool baked = IsBaked(r);
    const Vector4 black(0, 0, 0, 1);
    WriteConstant(19, baked ? black : set.ambient.topColour);
    WriteConstant(20, baked ? black : set.ambient.bottomColour);
    WriteDirectional(21, set.directionalCount >= 1 ? set.directional[0] : nullptr, set.directionalWeights[0]);
    WriteDirectional(23, set.directionalCount >= 2 ? set.directional[1] : nullptr, set.directionalWeights[1]);
    UploadVertexShaderConstants();
    if (set.spot != nullptr) WriteSpot(set, *set.spot);
    if (set.omni[0] != nullptr) {
        // With a spot, registers 29-32 hold it: two omni lights only.
        const uint32_t slots = set.spot != nullptr ? 2 : 4;
        // Slot i takes registers 25 + 2i and 26 + 2i: four slots end at 32, two end at 28, just
        // below the spot's first register. An empty slot is written as black so that no earlier
        // light stays in it.
        for (uint32_t i = 0; i < slots; ++i) {
            const LightRecord* omni = set.omni[i];
            if (omni == nullptr) {
                WriteConstant(25 + 2 * i, 0, 0, 0, 1);
                WriteConstant(26 + 2 * i, 0, 0, 0, 1);
                continue;
            }
            WriteConstant(25 + 2 * i, omni->colour_.x, omni->colour_.y, omni->colour_.z, 1.0f);
            WriteConstant(26 + 2 * i, omni->position_, omni->inverseRangeSquared_);
        }
        UploadVertexShaderConstants();
    }
}

void DrawPass1(pcRedShader* shader, DrawRecord* r, uint32_t) {
    pcPerVertexDiffuseLightingShader* self = Self(shader);
    SetVertexDeclaration(r->primitive->format_);
    if (r->technique == 0) {
        r->primitive->Draw();
        return;
    }
    // The draw machinery writes the light registers in its own layout before
    // this pass: they are rewritten whenever it did so since.
    const LightSet* set = r->lights;
    // Sets are compared by address, so new contents at the same address are noticed only through
    // the serial or after BeginPass1. A draw without a set uses the registers as they stand.
    if (set != nullptr && (set != self->lastLightSet_ || GetLightRegistersSerial() != self->lastLightSerial_)) {
        self->lastLightSet_ = set;
        WriteLightSet(*r, *set);
        ForgetUploadedLightSet();
        // Read after the writes and the forget call, so that a serial moved by them is not taken
        // for a later write by the draw machinery.
        self->lastLightSerial_ = GetLightRegistersSerial();
    }
    r->primitive->Draw();
}

}  // namespace

void pcPerVertexDiffuseLightingShader::FillTables(ShaderPathTables& t) {
    FillLightingTables(t, &BeginPass0, &ChooseTechnique1, &BeginPass1, &DrawPass1);
}
