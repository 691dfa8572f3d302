/*
 * Accumulates the diffuse light on normal-shader geometry over two passes. Pass 0 draws ambient
 * together with the directional and omni lights, in batches as large as the technique allows; pass
 * 1 adds the spot and the projector light, one draw each. The first batch of pass 0 is opaque and
 * lays down the base, and every later draw is added to it with ONE/ONE blending, so pass 0 has to
 * come first. Baked records get neither ambient nor static lights in pass 0. Vertex registers 19
 * to 27 are rewritten by each pass with its own layout.
 */
#include "Graphics/PC/shaders/pcPerPixelDiffuseLightingShader.h"

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/shaders/LightingShadersLocal.h"
#include "base/NameHash.h"

using namespace shader_states_detail;
using namespace lighting_shaders_detail;

namespace {

// Material flags of the normal shader.
constexpr uint32_t kAlphaTested = 0x2;
constexpr uint32_t kSecondTechniqueSet = 0x10000000;
// Record flags.
constexpr uint32_t kNoDepthWrite = 0x20;

struct Statics {
    uint32_t normalisationCube = HashName("cube_normalizationmap");
    uint32_t attenuation = HashName("attenuation_volume");
    uint32_t defaultSpot = HashName("default_spotlight");
};

const Statics& S() {
    static const Statics s_statics;
    return s_statics;
}


uint32_t ChooseTechnique1(pcRedShader*, DrawRecord* r) {
    const LightSet* set = r->lights;
    const uint32_t n = set != nullptr ? uint32_t{set->directionalCount} + set->omniCount : 0;
    // No light or one light gives 2, two give 1, three or more give 0. Two lights with a bump map
    // and a spot make 1 + 6 + 3 = 10, and the second technique set turns that into 22. The count
    // includes lights the draw may skip later, so a batch can end up with empty slots.
    uint32_t technique = n == 0 ? 2 : n <= 3 ? 3 - n : 0;
    const pcNormalShader* m = MaterialOf(*r);
    if ((MaterialFlagsOf(m) & kSecondTechniqueSet) != 0) technique += 12;
    if (BumpMapOf(m) != 0) technique += 6;
    if (set != nullptr && (set->projector != nullptr || set->spot != nullptr)) technique += 3;
    return technique;
}

void BeginPass1(pcRedShader*, uint32_t technique, uint32_t pass) {
    // Pass 0 also writes destination alpha; pass 1 only adds colour and must leave that alpha
    // alone.
    SetRenderState(D3DRS_COLORWRITEENABLE, pass == 0 ? 15 : 7);
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // Only the factors are set here. The draw functions switch blending on and off, because the
    // first batch of pass 0 must replace what is on the screen.
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    SetRenderState(D3DRS_ALPHAREF, 127);
    // Techniques below 6 have no bump map, so sampler 0 holds the normalisation cube.
    if (technique < 6) {
        for (D3DSAMPLERSTATETYPE a : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
            SetSamplerState(0, a, D3DTADDRESS_CLAMP);
    } else {
        SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    }
    SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    for (DWORD s = 0; s <= 3; ++s) {
        if (s != 3) {
            SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            SetSamplerState(s, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        }
        if (s == 0) continue;
        // Samplers 1 to 3 hold the lights' lookup textures. Clamping makes a point outside a
        // light's range read the edge of the attenuation volume; wrapping would light it again.
        for (D3DSAMPLERSTATETYPE a : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
            SetSamplerState(s, a, D3DTADDRESS_CLAMP);
        SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
    SetSamplerState(3, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    SetSamplerState(3, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
}

// Pass 0's batches: up to `batch` lights in slots, drawn together.
struct Batches {
    Batches(DrawRecord* r, uint32_t size) : record(r), batch(size) {}

    DrawRecord* record;
    uint32_t batch;
    Vector4 slots[3];
    uint32_t filled = 0;
    bool drawn = false;

    void Draw() {
        // The technique reads all `batch` colours, so unused slots are set to black and add no
        // light. With no light at all every slot is black and only ambient is drawn.
        for (uint32_t k = filled; k < batch; ++k) slots[k] = Vector4(0, 0, 0, 1);
        SetPixelConstants(0, slots, batch);
        record->primitive->Draw();
        drawn = true;
        // Later batches add to the first: blended, fog black, no ambient.
        SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        SetFogColorMode(1);
        // This reaches the device with the next upload, so the batch just drawn still had its
        // ambient.
        WriteConstant(19, 0, 0, 0, 0);
        filled = 0;
    }
    void Add(const Vector4& colour, const Vector4& c21, const Vector4& c22, uint32_t texture) {
        slots[filled] = colour;
        // Each slot owns two registers and one texture stage: slot 0 uses 21, 22 and stage 1, slot
        // 2 uses 25, 26 and stage 3. Stage 0 stays reserved for the bump map or the cube.
        WriteConstant(21 + 2 * filled, c21);
        WriteConstant(22 + 2 * filled, c22);
        SetTexture(filled + 1, TextureNamed(texture));
        // A full batch is drawn at once, which empties the slots, so `filled` is below `batch`
        // whenever Add is entered.
        if (++filled == batch) {
            UploadVertexShaderConstants();
            Draw();
        }
    }
};

// Whether a light takes part in a pass for this record.
bool Lit(const LightRecord* light, bool baked) { return light != nullptr && !(baked && (light->flags_ & kLightStatic) != 0); }

// Scale and bias that map offsets from the light into the 0..1 of the volume. With inverseRange_
// 0.1 the scale is 0.05, so offsets of -10, 0 and 10 land on 0, 0.5 and 1.
Vector4 Attenuation(const LightRecord& l) { return Vector4(l.inverseRange_ * 0.5f, 0.5f, 0.0f, 1.0f); }

void DrawAmbientAndLights(DrawRecord* r, const LightSet* set, bool baked) {
    const Statics& s = S();
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetFogColorMode(0);
    const Vector4 black(0, 0, 0, 1);
    const auto opaque = [](const Vector4& c) { return Vector4(c.x, c.y, c.z, 1.0f); };
    WriteConstant(19, baked || set == nullptr ? black : opaque(set->ambient.topColour));
    WriteConstant(20, baked || set == nullptr ? black : opaque(set->ambient.bottomColour));
    Batches b(r, pcPerPixelDiffuseLightingShader::BatchSize(r->technique));
    if (set != nullptr) {
        for (uint32_t i = 0; i < set->directionalCount && i < 2; ++i) {
            const LightRecord* l = set->directional[i];
            // Textured lights are left out here, because the batches have no stage for a light's
            // own texture; pass 1 projects those held as spot or projector.
            if (!Lit(l, baked) || l->texture_ != 0) continue;
            b.Add(l->colour_ * set->directionalWeights[i], Vector4(l->direction_, 0.0f), Vector4(1, 0, 0, 1),
                  s.normalisationCube);
        }
        for (uint32_t i = 0; i < set->omniCount && i < 4; ++i) {
            const LightRecord* l = set->omni[i];
            if (!Lit(l, baked) || l->texture_ != 0) continue;
            b.Add(l->colour_, Vector4(l->position_, 1.0f), Attenuation(*l), s.attenuation);
        }
    }
    UploadVertexShaderConstants();
    // Draws the partly filled last batch, or a single ambient batch when no light was added, so
    // that the base is always laid down. With a batch size of 3, five lights leave two for this
    // draw, while three lights leave nothing to do.
    if (b.filled > 0 || !b.drawn) b.Draw();
}

// Transposed projection matrix in registers 24-27.
void WriteProjection(const LightRecord& l) { WriteColumns(24, l.transform_, {0, 1, 2, 3}); }

void DrawSpotAndProjector(DrawRecord* r, const LightSet* set, bool baked) {
    const Statics& s = S();
    // Everything in this pass adds to the result of pass 0, so blending is on from the first draw
    // and a record without lights draws nothing.
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetFogColorMode(1);
    if (set == nullptr) return;
    if (const LightRecord* spot = set->spot; Lit(spot, baked)) {
        // The fourth component is no alpha here: it passes the two-sided switch to the pixel
        // shader.
        const Vector4 colour(spot->colour_.x, spot->colour_.y, spot->colour_.z, spot->twoSided_ ? 1.0f : 0.0f);
        SetPixelConstants(0, &colour, 1);
        WriteConstant(19, 0, 0, 0, 0);
        WriteConstant(21, spot->position_, 1.0f);
        WriteConstant(22, Attenuation(*spot));
        WriteConstant(23, spot->direction_, spot->inverseRange_ * 0.5f);
        WriteProjection(*spot);
        UploadVertexShaderConstants();
        SetTexture(1, TextureNamed(s.attenuation));
        SetTexture(2, TextureNamed(spot->texture_ != 0 ? spot->texture_ : s.defaultSpot));
        SetProjected(2, true);
        r->primitive->Draw();
    }
    const LightRecord* p = set->projector;
    // The projector does not go through Lit, so a baked record still receives it. Types other than
    // directional and omni are not drawn.
    if (p == nullptr || (p->type_ != kLightDirectional && p->type_ != kLightOmni)) return;
    const Vector4 colour(p->colour_.x, p->colour_.y, p->colour_.z, 1.0f);
    SetPixelConstants(0, &colour, 1);
    WriteConstant(19, 0, 0, 0, 0);
    if (p->type_ == kLightDirectional) {
        WriteConstant(21, p->direction_, 0.0f);
        WriteConstant(22, 1, 0, 0, 1);
        SetTexture(1, TextureNamed(s.normalisationCube));
    } else {
        WriteConstant(21, p->position_, 1.0f);
        WriteConstant(22, Attenuation(*p));
        SetTexture(1, TextureNamed(s.attenuation));
    }
    WriteProjection(*p);
    UploadVertexShaderConstants();
    SetTexture(2, TextureNamed(p->texture_));
    // Set in both cases, because the spot above may have left projection enabled on stage 2, and
    // an omni projector needs it off.
    SetProjected(2, p->type_ == kLightDirectional);
    r->primitive->Draw();
}

void DrawPass1(pcRedShader*, DrawRecord* r, uint32_t pass) {
    const pcNormalShader* m = MaterialOf(*r);
    const uint32_t mf = MaterialFlagsOf(m);
    SetVertexDeclaration(r->primitive->format_);
    if (const uint32_t bump = BumpMapOf(m); bump != 0) {
        SetTexture(0, TextureNamed(bump));
        WriteTransformRows(40, MaterialTransformOf(m));
        UploadVertexShaderConstants();
    } else {
        SetTexture(0, TextureNamed(S().normalisationCube));
    }
    SetRenderState(D3DRS_ALPHATESTENABLE, (mf & kAlphaTested) != 0);
    SetMaterialCulling(mf);
    // Set for each record, since BeginPass1 runs before the records and a previous one may have
    // turned depth writes off.
    SetRenderState(D3DRS_ZWRITEENABLE, (r->flags & kNoDepthWrite) == 0);
    const bool baked = IsBaked(*r);
    if (pass == 0) DrawAmbientAndLights(r, r->lights, baked);
    else if (pass == 1) DrawSpotAndProjector(r, r->lights, baked);
    // Registers 19-27 now hold this pass's layout.
    ForgetUploadedLightSet();
}

}  // namespace

void pcPerPixelDiffuseLightingShader::FillTables(ShaderPathTables& t) {
    FillLightingTables(t, &NoPass, &ChooseTechnique1, &BeginPass1, &DrawPass1);
}
