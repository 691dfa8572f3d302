/*
 * Adds highlights to pixels already drawn, with one-plus-one blending and no depth writes.
 * ChooseTechnique1 turns the material flags, the light count and the bump map into a technique;
 * BeginPass1 binds the textures that technique needs. DrawPass1 then scales the specular colour
 * and takes one of two paths: per pixel with one draw for each light, or per vertex with lights
 * gathered into batches. The technique number sets the batch size, so ChooseTechnique1, BatchSize
 * and the two draw paths have to change together.
 */
#include "Graphics/PC/shaders/pcSpecularLightingShader.h"

#include <cmath>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/LightingShadersLocal.h"
#include "base/NameHash.h"

using namespace shader_states_detail;
using namespace lighting_shaders_detail;

namespace {

// Material flags of the normal shader.
constexpr uint32_t kSpecularAlpha = 0x8;
constexpr uint32_t kSpecularWithLights = 0x80;
constexpr uint32_t kSpecularMap = 0x100;
constexpr uint32_t kSecondTechniqueSet = 0x10000000;

struct Statics {
    uint32_t cubeMap = HashName("specularcubemap");
    uint32_t spot = HashName("specularspot");
};

// The texture names are hashed once, on the first call, and shared by later passes.
const Statics& S() {
    static const Statics s_statics;
    return s_statics;
}


// The map the highlights read: the material's specular map, else the set's ambient texture.
RedTexture* MapOf(const pcNormalShader* m, const LightSet* set) {
    if (const uint32_t map = SpecularMapOf(m); map != 0) return TextureNamed(map);
    return set != nullptr ? set->ambientTexture : nullptr;
}

// Has to follow the same order as MapOf. A nonzero material map counts here without a texture
// lookup.
bool HasMap(const pcNormalShader* m, const LightSet* set) {
    return SpecularMapOf(m) != 0 || (set != nullptr && set->ambientTexture != nullptr);
}

// Asked by both ChooseTechnique1 and DrawPass1; the two answers must agree, or a per-vertex
// technique would meet the per-pixel draw path.
bool PerPixelBump(const pcNormalShader* m) { return BumpMapOf(m) != 0 && GetVideoSettings().perPixelLighting != 0; }

uint32_t ChooseTechnique1(pcRedShader*, DrawRecord* r) {
    const pcNormalShader* m = MaterialOf(*r);
    const uint32_t mf = MaterialFlagsOf(m);
    const LightSet* set = r->lights;
    const uint32_t map = (mf & kSpecularMap) != 0 && HasMap(m, set) ? 1 : 0;
    const uint32_t lights = (mf & kSpecularWithLights) != 0 && set != nullptr ? set->specularCount : 0;
    if (PerPixelBump(m)) {
        // Within a set, +0 is lights alone, +1 the map alone and +2 both. With the second set,
        // lights and a map give 9. DrawPerPixel relies on 5 and 8 being the map-only numbers.
        const uint32_t base = (mf & kSecondTechniqueSet) != 0 ? 7 : 4;
        if (lights != 0 && map != 0) return base + 2;
        if (map != 0) return base + 1;
        return base;
    }
    // The map takes a slot like a light. One light and a map give k = 2 and technique 2, whose
    // batch is 2; three or more give technique 1 with batches of 3.
    const uint32_t k = lights + map;
    return k == 0 ? 3 : 4 - (k < 3 ? k : 3);
}

void BeginPass1(pcRedShader*, uint32_t technique, uint32_t) {
    const Statics& s = S();
    SetRenderState(D3DRS_COLORWRITEENABLE, 7);
    SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    SetRenderState(D3DRS_ALPHAREF, 127);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    SetFogColorMode(1);
    SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    // Samplers 1 to 3 clamp, while sampler 0 keeps the wrapping set above for the surface texture.
    for (DWORD sampler = 0; sampler <= 3; ++sampler) {
        SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        if (sampler == 0) continue;
        for (D3DSAMPLERSTATETYPE a : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
            SetSamplerState(sampler, a, D3DTADDRESS_CLAMP);
        SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
    // Techniques 4 to 9 are the per-pixel ones and read the cube map on stage 3. The per-vertex
    // ones need a projected spot texture for each of up to three batch slots.
    if (technique > 3) {
        SetTexture(3, TextureNamed(s.cubeMap));
        return;
    }
    for (DWORD stage = 1; stage <= 3; ++stage) {
        SetTexture(stage, TextureNamed(s.spot));
        SetProjected(stage, true);
    }
}

// Calls f(light, colour, register value) for each specular light of the set:
// directional lights first (colour by weight, register (-direction, 0)), then
// omni and spot lights (register (position, inverse range squared)).
template <class F>
void ForEachSpecularLight(const LightSet& set, F&& f) {
    // At most two directional lights, four omni lights and one spot are visited, so f runs up to
    // seven times. Null entries are skipped and do not end the list.
    for (uint32_t i = 0; i < set.directionalCount && i < 2; ++i)
        if (const LightRecord* l = set.directional[i]; l != nullptr && (l->flags_ & kLightSpecular) != 0)
            f(l->colour_ * set.directionalWeights[i], Vector4(l->direction_ * -1.0f, 0.0f));
    const auto point = [&](const LightRecord* l) {
        if (l != nullptr && (l->flags_ & kLightSpecular) != 0) f(l->colour_, Vector4(l->position_, l->inverseRangeSquared_));
    };
    for (uint32_t i = 0; i < set.omniCount && i < 4; ++i) point(set.omni[i]);
    point(set.spot);
}

// Bump-mapped per-pixel highlights: one draw per specular light, or one draw of the map.
void DrawPerPixel(DrawRecord* r, const pcNormalShader* m, Vector4* pc, uint32_t pass) {
    SetTexture(0, TextureNamed(BumpMapOf(m)));
    WriteTransformRows(40, MaterialTransformOf(m));
    const LightSet* set = r->lights;
    // Techniques 5 and 8 go straight to the map draw below. For 6 and 9, pass 0 draws the lights
    // and a later pass reaches the map.
    if (pass == 0 && r->technique != 5 && r->technique != 8) {
        float w[4];
        pcSpecularLightingShader::BandWeights(m->specularPower_, w);
        pc[1] = Vector4(w[0], w[1], w[2], w[3]);
        if (set == nullptr) return UploadVertexShaderConstants();
        ForEachSpecularLight(*set, [&](const Vector4& colour, const Vector4& c42) {
            // The light's register must be in the bank before the upload, and the upload before
            // the draw, because each light reuses c42.
            WriteConstant(42, c42);
            UploadVertexShaderConstants();
            pc[2] = colour;
            SetPixelConstants(0, pc, 3);
            r->primitive->Draw();
        });
        UploadVertexShaderConstants();
        return;
    }
    // With no map found, stage 3 keeps the cube map that BeginPass1 bound.
    if (RedTexture* map = MapOf(m, set)) SetTexture(3, map);
    UploadVertexShaderConstants();
    pc[1] = Vector4();
    // The map draw has no light, so the specular colour fills the slot that otherwise holds the
    // light colour.
    pc[2] = pc[0];
    SetPixelConstants(0, pc, 3);
    r->primitive->Draw();
}

// Highlights computed per vertex: specular lights (and the map) in batches.
void DrawPerVertex(DrawRecord* r, const pcNormalShader* m, Vector4* pc) {
    const Statics& s = S();
    uint32_t base = m->texture0_;
    // A shading state replaces the material's texture entirely: when it lacks the parameter the
    // base becomes 0, not texture0_.
    if (RedShadingState* state = static_cast<RedShadingState*>(r->shadingState)) {
        const uint32_t* t = state->FindParameter(kShadingTexture);
        base = t != nullptr ? *t : 0;
    }
    SetTexture(0, TextureNamed(base));
    WriteTransformRows(40, MaterialTransformOf(m));
    uint32_t batch = pcSpecularLightingShader::BatchSize(r->technique);
    // With a batch of 0 the test ++k == batch would never succeed, and k would run past the ends
    // of pc and c42.
    if (batch == 0) batch = 1;
    // The first three entries mark each slot as light (0) or map (1). The last carries the
    // exponent term: a power of 100 gives 10 * 0.3 = 3.
    float c42[4] = {0, 0, 0, std::sqrt(m->specularPower_) * 0.3f};
    uint32_t k = 0;
    bool drawn = false;
    const auto flush = [&] {
        // Slots without a light are set to black, so a short last batch does not add the colours
        // of the batch before it.
        for (uint32_t i = k; i < batch; ++i) pc[1 + i] = Vector4(0, 0, 0, 1);
        WriteConstant(42, c42[0], c42[1], c42[2], c42[3]);
        UploadVertexShaderConstants();
        // The batch is at most 3, so batch + 2 stays within the five entries of pc.
        SetPixelConstants(0, pc, batch + 2);
        r->primitive->Draw();
        drawn = true;
        k = 0;
    };
    const uint32_t mf = m->materialFlags_;
    const LightSet* set = r->lights;
    if ((mf & kSpecularWithLights) != 0 && set != nullptr)
        ForEachSpecularLight(*set, [&](const Vector4& colour, const Vector4& position) {
            pc[1 + k] = colour;
            c42[k] = 0.0f;
            WriteConstant(43 + k, position);
            if (++k == batch) flush();
        });
    DWORD mapStage = 0;
    // A full batch has already reset k, so there is room for the map as one more slot. After one
    // light in a batch of 2 it takes slot 1 and stage 2, with plain coordinates instead of
    // projected ones.
    if ((mf & kSpecularMap) != 0 && HasMap(m, set)) {
        pc[1 + k] = Vector4(1, 1, 1, 1);
        c42[k] = 1.0f;
        mapStage = k + 1;
        SetTexture(mapStage, MapOf(m, set));
        SetProjected(mapStage, false);
        ++k;
    }
    // Draws what is left over, or one batch of black slots if nothing has been drawn yet.
    // Otherwise the constants are uploaded without a draw.
    if (k > 0 || !drawn) flush();
    else UploadVertexShaderConstants();
    // BeginPass1 put the projected spot texture on the light stages, so a stage borrowed by the
    // map has to get it back before another record uses it for a light.
    SetTexture(mapStage, TextureNamed(s.spot));
    SetProjected(mapStage, true);
}

void DrawPass1(pcRedShader*, DrawRecord* r, uint32_t pass) {
    const pcNormalShader* m = MaterialOf(*r);
    if (m == nullptr) return;
    const uint32_t mf = m->materialFlags_;
    // The top byte of the record colour fades the highlight: 0x80 scales it by 128 / 255, about
    // 0.5.
    const float f = GetSceneBrightness() * static_cast<float>(r->colour >> 24) / 255.0f;
    Vector4 pc[5];
    pc[0] = Vector4(m->specular_[0] * f, m->specular_[1] * f, m->specular_[2] * f, (mf & kSpecularAlpha) != 0 ? 1.0f : 0.0f);
    SetVertexDeclaration(r->primitive->format_);
    SetMaterialCulling(mf);
    if (PerPixelBump(m)) DrawPerPixel(r, m, pc, pass);
    else DrawPerVertex(r, m, pc);
}

}  // namespace

uint32_t pcSpecularLightingShader::BatchSize(uint32_t technique) {
    // Indexed by the numbers ChooseTechnique1 returns. Entries 1 to 3 are the per-vertex batches;
    // out-of-range techniques give 0.
    static constexpr uint32_t kBatch[10] = {0, 3, 2, 1, 1, 0, 1, 1, 0, 1};
    return technique < 10 ? kBatch[technique] : 0;
}

// Maps powers 10 to 100 onto t = 0 to 1 and blends two neighbouring bands, so the weights sum to
// 1. A power of 25 gives t = 0.167 and weights (0.5, 0.5, 0, 0). Nothing is clamped: a power below
// 10 makes weights[1] negative.
void pcSpecularLightingShader::BandWeights(float power, float weights[4]) {
    const float t = (power - 10.0f) / 90.0f;
    for (int i = 0; i < 4; ++i) weights[i] = 0.0f;
    if (t < 0.333333f) {
        weights[1] = t / 0.33333f;
        weights[0] = 1.0f - weights[1];
    } else if (t < 0.666666f) {
        const float u = (t - 0.33333f) / 0.33333f;
        weights[2] = u;
        weights[1] = 1.0f - u;
    } else {
        const float u = (t - 0.66666f) / 0.33333f;
        weights[3] = u;
        weights[2] = 1.0f - u;
    }
}

void pcSpecularLightingShader::FillTables(ShaderPathTables& t) {
    FillLightingTables(t, &NoPass, &ChooseTechnique1, &BeginPass1, &DrawPass1);
}
