/*
 * Draws a bar as a flickering glow by giving it a new random alpha and size before each draw.
 * SetValue keeps the bar's fraction and SetSizeAligned its unscaled size and alignments; PreRender
 * combines them with the glow settings and hands the result to Relayout, which moves the
 * rectangle's edges. FinishLoad has to take the loaded alpha before the first PreRender, which
 * overwrites it.
 */
#include "Source/hud/HudProceduralBarBitmap.h"

#include <cfloat>
#include <cstdlib>
#include <new>

#include "Source/hud/HudNames.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

ProceduralBarBitmap::Factory::Factory() {
    SetKindWord("ProceduralBarBitmap");
    // These names are the ones the property switches below match by hash, so a new property must
    // be added in all of these places.
    for (const char* name : {"NoiseFreq", "NoiseRoughness", "GlowScaleSize", "GlowAlphaBase", "GlowAlphaScale"})
        AddFloatProperty(name, 0.0f, FLT_MAX, 0.01f);
}

Item* ProceduralBarBitmap::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) ProceduralBarBitmap(name, callback, context));
}

ProceduralBarBitmap::ProceduralBarBitmap(const char* name, InitCallback callback, void* context)
    : ElementBarBitmap(Deferred{}, name) {
    // Run here and not passed to the base, so that virtual calls made by the callback reach this
    // class's overrides.
    if (callback != nullptr) callback(this, context);
}

ProceduralBarBitmap::~ProceduralBarBitmap() = default;

float ProceduralBarBitmap::SetValue(float x) {
    fraction_ = ElementBarBitmap::SetValue(x);
    return fraction_;
}

void ProceduralBarBitmap::SetSizeAligned(float w, float h, int hAlign, int vAlign) {
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    width_ = w;
    height_ = h;
    Relayout(w, h);
}

// Works from the current rectangle, whose anchored edge or middle stays put, so repeated calls do
// not drift. For l = 100, r = 200 and w = 50 the new span is 100 to 150 for alignment 0, 125 to
// 175 for 1 and 150 to 200 for 2. Any other alignment leaves both edges of its axis at 0.
void ProceduralBarBitmap::Relayout(float w, float h) {
    float l, t, r, b;
    GetRect(&l, &t, &r, &b);
    const float midX = (l + r) * 0.5f, midY = (t + b) * 0.5f;
    float nl = 0.0f, nr = 0.0f, nt = 0.0f, nb = 0.0f;
    switch (hAlign_) {
    case 0: nl = l; nr = l + w; break;
    case 1: nl = midX - w * 0.5f; nr = midX + w * 0.5f; break;
    case 2: nl = r - w; nr = r; break;
    default: break;
    }
    switch (vAlign_) {
    case 0: nt = t; nb = t + h; break;
    case 1: nt = midY - h * 0.5f; nb = midY + h * 0.5f; break;
    case 2: nt = b - h; nb = b; break;
    default: break;
    }
    SetRect(nl, nt, nr, nb);
}

void ProceduralBarBitmap::PreRender() {
    // The remainder is at most 32766, so r1 lies in [0, 1). With the default settings the alpha
    // runs from 0.5 to just under 1.5 times baseAlpha_.
    const float r1 = static_cast<float>(std::rand() % 32767) / 32767.0f;
    SetAlpha((glowAlphaScale_ * r1 + glowAlphaBase_) * baseAlpha_);
    const float r2 = static_cast<float>(std::rand() % 32767) / 32767.0f;
    const float s = kBaseSizeScale + glowScaleSize_ * (0.5f + 0.5f * r2);
    // Starts from the stored width_ and height_, so the flicker does not build up from draw to
    // draw. With defaults, r2 = 0, a fraction of 0.5 and a size of 100 x 8, s is 1.325 and the
    // rectangle 66.25 x 10.6.
    Relayout(fraction_ * width_ * s, height_ * s);
}

void ProceduralBarBitmap::FinishLoad() {
    ElementBarBitmap::FinishLoad();
    // Kept apart because PreRender replaces the item's alpha; multiplying that one again would
    // compound the flicker.
    baseAlpha_ = GetAlpha();
}

bool ProceduralBarBitmap::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    switch (hash) {
    // Both noise settings send the current value through SetValue again, which refreshes
    // fraction_. The glow settings need no such step, as PreRender reads them at each draw.
    case HashName("NoiseFreq"): noiseFreq_ = v.f[0]; SetValue(GetCurrent()); return true;
    case HashName("NoiseRoughness"): noiseRoughness_ = v.f[0]; SetValue(GetCurrent()); return true;
    case HashName("GlowScaleSize"): glowScaleSize_ = v.f[0]; return true;
    case HashName("GlowAlphaBase"): glowAlphaBase_ = v.f[0]; return true;
    case HashName("GlowAlphaScale"): glowAlphaScale_ = v.f[0]; return true;
    default: return ElementBarBitmap::SetPropertyValue(hash, v);
    }
}

bool ProceduralBarBitmap::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    switch (hash) {
    case HashName("NoiseFreq"): out.f[0] = noiseFreq_; return true;
    case HashName("NoiseRoughness"): out.f[0] = noiseRoughness_; return true;
    case HashName("GlowScaleSize"): out.f[0] = glowScaleSize_; return true;
    case HashName("GlowAlphaBase"): out.f[0] = glowAlphaBase_; return true;
    case HashName("GlowAlphaScale"): out.f[0] = glowAlphaScale_; return true;
    default: return ElementBarBitmap::GetPropertyValue(hash, out);
    }
}

bool ProceduralBarBitmap::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("NoiseFreq"): noiseFreq_ = RecordFloat(r, 0, 60.0f); return true;
    case HashName("NoiseRoughness"): noiseRoughness_ = RecordFloat(r, 0, 0.3f); return true;
    case HashName("GlowScaleSize"): glowScaleSize_ = RecordFloat(r, 0, 0.05f); return true;
    case HashName("GlowAlphaBase"): glowAlphaBase_ = RecordFloat(r, 0, 0.5f); return true;
    case HashName("GlowAlphaScale"): glowAlphaScale_ = RecordFloat(r, 0, 1.0f); return true;
    default: return ElementBarBitmap::ReadProperty(reader, r);
    }
}

}  // namespace HUD
