/*
 * Reads a level's light chunk as pairs of a record and the scope after it. ReadLightChunk walks
 * the pairs and hands each scope to ReadLevelLight, which gathers the properties and then builds,
 * adopts and activates one light, or to ReadGlobalLighting, which sets the ambient light and the
 * default lights. The global reader looks for its two named lights among those already active, so
 * its record has to come after theirs. A bad record is logged and skipped, and reading goes on.
 */
#include "Graphics/scene/LevelLights.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedAmbientLight.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedOmniLight.h"
#include "Graphics/scene/RedSpotLight.h"
#include "Graphics/scene/SceneChunkReaders.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/Log.h"
#include "base/NameHash.h"

using namespace level_lights;

namespace {

constexpr uint32_t kScope = ChunkTag("SCOP");

// The readers hold one record of at most 512 bytes of values and text.
bool Fits(const PropertyRecord& r) {
    // Four bytes a value plus the text: 100 values leave room for 112 bytes of text.
    if (4 * r.valueCount + r.textLength <= kMaxRecordBytes) return true;
    SK_LOG(LOG_WARNING, "lght: record %08X of %u values and %u text bytes passes %u bytes: skipped", r.nameHash,
           r.valueCount, r.textLength, kMaxRecordBytes);
    return false;
}

// Values 0..n-1 as floats (missing ones 0); false, with a warning, when one is not finite.
bool Floats(const PropertyRecord& r, uint32_t n, float* out) {
    for (uint32_t i = 0; i < n; ++i) {
        out[i] = r.GetFloat(i);
        // Stops at the first bad value with out partly written, so callers store from it only on
        // true and otherwise keep what they had.
        if (!std::isfinite(out[i])) {
            SK_LOG(LOG_WARNING, "lght: record %08X: value %u is not a finite number: skipped", r.nameHash, i);
            return false;
        }
    }
    return true;
}

// The record's text n, or null with a warning.
const char* Text(const PropertyRecord& r, uint32_t n) {
    const char* t = r.GetText(n);
    if (t == nullptr) SK_LOG(LOG_WARNING, "lght: record %08X: value %u is no text of the record: skipped", r.nameHash, n);
    return t;
}

// Fraction dropped, kept within int range.
int AsInt(float f) { return static_cast<int>(std::clamp(f, -2147483520.0f, 2147483520.0f)); }

// A "Top" or "Bottom" component: clamped to 0..255, fraction dropped, over 255.
float ColourByte(float v) { return std::floor(std::clamp(v, 0.0f, 255.0f)) / 255.0f; }

// The defaults stand for properties the scope doesn't hold. Values are gathered here first because
// the type, which decides the class to make, may come after other properties; a repeated property
// replaces the earlier one.
struct LightValues {
    int type = 0;
    Vector4 colour{0, 0, 0, 1};
    Vector3 position;
    Quaternion rotation{0, 0, 0, 1};
    float range = 0.0f;
    bool hasTexture = false;
    uint32_t texture = 0;
    uint32_t addressMode = 1;
    uint32_t region = 0;
    bool twoSided = false;
    float tile[2] = {1, 1};
    float offset[2] = {0, 0};
    float falloff = 1.0f;
    float cone[2] = {0, 0};
    bool specular = false, isStatic = false, caster = false, levelProperty = false;
};

void Apply(const PropertyRecord& r, LightValues& v) {
    float f[4];
    switch (r.nameHash) {
    case kType:
        if (Floats(r, 1, f)) v.type = AsInt(f[0]);
        break;
    case kColor:
        if (Floats(r, 3, f)) v.colour = Vector4(f[0], f[1], f[2], 1.0f);
        break;
    case kPosition:
        if (Floats(r, 3, f)) v.position = Vector3(f[0], f[1], -f[2]);
        break;
    case kRotation:
        // (1, 0, 0, 0) in the record gives the quaternion (0, 1, 0, 0), a half turn about y.
        if (Floats(r, 4, f)) v.rotation = Quaternion(-f[3], f[0], -f[1], f[2]);
        break;
    case kRange:
        if (Floats(r, 1, f)) v.range = f[0];
        break;
    case kTexture:
        if (const char* t = Text(r, 0)) {
            // The second value is optional: when it is absent, not finite or strictly between -1
            // and 1 the mode is 1, otherwise 3.
            const float b = r.valueCount > 1 ? r.GetFloat(1) : 0.0f;
            v.hasTexture = true;
            v.texture = HashName(t);
            v.addressMode = std::isfinite(b) && AsInt(b) != 0 ? 3u : 1u;
        }
        break;
    case kRegion:
        if (const char* t = Text(r, 0)) v.region = HashName(t);
        break;
    case kTwoSided:
        if (Floats(r, 1, f)) v.twoSided = AsInt(f[0]) == 1;
        break;
    case kTile:
        if (Floats(r, 2, f)) v.tile[0] = f[0], v.tile[1] = f[1];
        break;
    case kOffset:
        if (Floats(r, 2, f)) v.offset[0] = f[0], v.offset[1] = f[1];
        break;
    case kFalloff:
        if (Floats(r, 1, f)) v.falloff = f[0];
        break;
    case kCone:
        if (Floats(r, 2, f)) v.cone[0] = f[0], v.cone[1] = f[1];
        break;
    case kSpecular:
        if (Floats(r, 1, f)) v.specular = r.valueCount > 0 && AsInt(f[0]) != 0;
        break;
    // For this and the next two keys the record's presence is enough; a value of 0 in it still
    // sets the flag.
    case kStatic: v.isStatic = true; break;
    case kShadowCaster: v.caster = true; break;
    case kLevelProperty: v.levelProperty = true; break;
    default: break;
    }
}

void SetFlag(uint32_t& flags, uint32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }

}  // namespace

RedLight* ReadLevelLight(ChunkCursor& scope, uint32_t id, const char* name) {
    // 1.
    LightValues v;
    PropertyRecord r;
    while (scope.HasMore()) {
        // A skipped record leaves its value as it was. The loop ends only if ReadProperty moves on
        // even when it returns null.
        if (scope.ReadProperty(r) == nullptr || !Fits(r)) continue;
        Apply(r, v);
    }
    // 2.
    Quaternion q;
    // The record's values needn't have unit length, and the matrix below is a pure rotation only
    // for a unit quaternion.
    D3DXQuaternionNormalize(&q, &v.rotation);
    Matrix4 frame;
    D3DXMatrixRotationQuaternion(&frame, &q);
    // The rotated z axis is the direction of directional and spot lights; a half turn about y
    // gives (0, 0, -1).
    const Vector3 along = frame.Row(2);
    // 3.
    RedLight* light = nullptr;
    switch (v.type) {
    case kLightDirectional: {
        auto* d = new (std::nothrow) RedDirectionalLight(along, v.colour);
        if (d == nullptr) break;
        d->regionId_ = v.region;
        d->SetColor(v.colour);
        d->tileU_ = v.tile[0];
        d->tileV_ = v.tile[1];
        d->offsetU_ = v.offset[0];
        d->offsetV_ = v.offset[1];
        // The tile and offset fields were written directly, so the projection has to be marked
        // stale by hand.
        d->projectionDirty_ = true;
        light = d;
        break;
    }
    case kLightOmni: {
        auto* o = new (std::nothrow) RedOmniLight(v.position, v.range, v.colour);
        if (o == nullptr) break;
        o->SetColor(v.colour);
        light = o;
        break;
    }
    case kLightSpot: {
        auto* s = new (std::nothrow) RedSpotLight(v.colour, along, v.position, v.range, v.falloff);
        if (s == nullptr) break;
        s->SetInnerCone(v.cone[0]);
        s->SetOuterCone(v.cone[1]);
        s->SetColor(v.colour);
        s->twoSided_ = v.twoSided;
        light = s;
        break;
    }
    default:
        // A scope without a type record ends here too, as the type then stays 0.
        SK_LOG(LOG_WARNING, "lght: light \"%s\" (%08X) has type %d, no light kind: skipped", name != nullptr ? name : "",
               id, v.type);
        return nullptr;
    }
    if (light == nullptr) {
        SK_LOG(LOG_WARNING, "lght: no storage for light \"%s\" (%08X)", name != nullptr ? name : "", id);
        return nullptr;
    }
    // 4.
    SetFlag(light->flags_, kLightLevelProperty, v.levelProperty);
    SetFlag(light->flags_, kLightShadowCaster, v.caster);
    SetFlag(light->flags_, kLightSpecular, v.specular);
    if (v.hasTexture) {
        light->texture_ = v.texture;
        light->addressMode_ = v.addressMode;
    }
    light->id_ = id;
    SetFlag(light->flags_, kLightStatic, v.isStatic);
    // 5.
    AdoptLevelLight(light);
    light->Activate();
    return light;
}

void ReadGlobalLighting(ChunkCursor& scope) {
    // 1.
    Vector4 top(32 / 255.0f, 223 / 255.0f, 223 / 255.0f, 1), bottom(223 / 255.0f, 223 / 255.0f, 32 / 255.0f, 1);
    uint32_t texture = 0, names[2] = {0, 0};
    // Kept apart from the hashes, so that an absent name can't match a light whose id is 0.
    bool named[2] = {false, false};
    PropertyRecord r;
    float f[3];
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr || !Fits(r)) continue;
        switch (r.nameHash) {
        case kTop:
        case kBottom:
            // Components run from 0 to 255: 127.9 becomes 127 / 255 and 300 becomes 1.
            if (Floats(r, 3, f))
                (r.nameHash == kTop ? top : bottom) = Vector4(ColourByte(f[0]), ColourByte(f[1]), ColourByte(f[2]), 1);
            break;
        case kAmbientTexture:
            if (const char* t = Text(r, 0)) texture = HashName(t);
            break;
        case kLight1:
        case kLight2:
            if (const char* t = Text(r, 0)) {
                const int i = r.nameHash == kLight1 ? 0 : 1;
                names[i] = HashName(t);
                named[i] = true;
            }
            break;
        default: break;
        }
    }
    // 2.
    if (RedAmbientLight* ambient = GetAmbientLight()) {
        ambient->topColour_ = top;
        ambient->bottomColour_ = bottom;
        ambient->colour_ = (top + bottom) * 0.5f;
    }
    // Without a texture record this passes 0, so an earlier texture is not carried over.
    SetAmbientTexture(texture);
    // 3.
    SetDefaultLightWeight(0, 0.0f);
    SetDefaultLightWeight(1, 0.0f);
    // 4. The walk goes on from the successor of a light it deactivates.
    KtlList<RedLight>& active = GetActiveLightList();
    for (KtlList<RedLight>::Iterator it(active); it.Get() != nullptr;) {
        RedLight* light = it.Get();
        it.Next();
        // This test is what makes the cast to RedDirectionalLight below valid.
        if (light->type_ != kLightDirectional) continue;
        int index = -1;
        // When both names are the same, the light goes to index 0 and the weight of index 1 stays
        // 0.
        if (named[0] && light->id_ == names[0]) index = 0;
        else if (named[1] && light->id_ == names[1]) index = 1;
        if (index < 0) continue;
        light->Deactivate();
        SetDefaultLight(index, static_cast<RedDirectionalLight*>(light));
        SetDefaultLightWeight(index, 1.0f);
    }
}

bool ReadLightChunk(FileChunk& chunk) {
    ChunkCursor cursor(chunk);   // the first child is the header
    if (!cursor.Current().IsValid()) {
        SK_LOG(LOG_WARNING, "lght: chunk without its header child: nothing read");
        return false;
    }
    int counts[4] = {};
    PropertyRecord r;
    while (cursor.HasMore()) {
        if (cursor.PeekTag() == kScope) {   // the scope of a record that was skipped
            cursor.SkipChild();
            continue;
        }
        if (cursor.ReadProperty(r) == nullptr || !Fits(r)) continue;
        // A record with no scope right after it is dropped: of record A, record B, scope, just B
        // is handled.
        if (!cursor.HasMore() || cursor.PeekTag() != kScope) continue;
        ChunkCursor scope;
        cursor.EnterScope(scope);
        if (r.nameHash == kLight) {
            const char* name = Text(r, 0);
            if (name == nullptr) continue;
            // A light that couldn't be made isn't counted; the mask keeps the index within the
            // four counters.
            if (const RedLight* light = ReadLevelLight(scope, HashName(name), name)) ++counts[light->type_ & 3];
        } else if (r.nameHash == kGlobal) {
            ReadGlobalLighting(scope);
        }
    }
    const RedLight* d1 = GetDefaultLight(0);
    const RedLight* d2 = GetDefaultLight(1);
    SK_LOG(LOG_INFORM, "lght: %d directional, %d omni, %d spot; default lights %08x %08x, weights %.2f %.2f",
           counts[kLightDirectional], counts[kLightOmni], counts[kLightSpot], d1 != nullptr ? d1->id_ : 0u,
           d2 != nullptr ? d2->id_ : 0u, static_cast<double>(GetDefaultLightWeight(0)),
           static_cast<double>(GetDefaultLightWeight(1)));
    // Skipped records don't make the result false; only a missing header does.
    return true;
}
