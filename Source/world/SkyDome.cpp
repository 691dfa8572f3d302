/*
 * Reads a level's sky chunk and runs the one sky dome it describes. ReadSkyChunk walks the top
 * records and hands the scope behind each to its reader: view settings go to the scene and terrain
 * setters, dome data into the current SkyDome, object classes to the sky objects. SkyDome::Reset
 * must come first, because dome data is dropped when there is no dome and Reset also resets the
 * prop settings. After that Run starts and restarts the layers' effects, and Render draws from the
 * dome's fields.
 */
#include "Source/world/SkyDome.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/PC/shaders/pcTerrainShader.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/SceneSettings.h"
#include "Graphics/scene/TerrainRender.h"
#include "Source/effects/SkyRenderServices.h"
#include "Source/world/PropSettings.h"
#include "Source/world/SkyObjects.h"
#include "Source/world/SkyRecords.h"
#include "Source/world/SkyStars.h"
#include "Source/world/WorldChunkReaders.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "base/RandomGenerator.h"

namespace {

// Top level.
constexpr uint32_t kIgnoredScope = 0x3780C8F9u, kViewScope = 0x06C0D3E6u, kDomeScope = 0x185AB6C2u;
constexpr uint32_t kSkyObjectScope = 0xB7E0C3F5u, kNameRecord = 0xA99AEB4Fu;
// View settings.
constexpr uint32_t kPropRange = 0x91B20CC9u, kPropDensity = 0x30C322FEu, kPropsShown = 0xB1BFDD49u;
constexpr uint32_t kFarSceneRange = 0x01192B7Bu, kFogColour = 0x023B1FCEu, kSplitScope = 0x23E10337u;
constexpr uint32_t kSceneRanges = 0x50551C9Au, kTerrainShading = 0x89796252u, kSceneFlag = 0xC15D0860u;
constexpr uint32_t kReflectionFogColour = 0x91E9C28Bu, kFogRange = 0xCF49A8D4u, kSecondFogRange = 0xD6C706F2u;
// Dome.
constexpr uint32_t kLayerScope = 0x82681057u, kSkyColour = 0x8A81DE8Bu, kStarScope = 0x622B0026u;
constexpr uint32_t kObjectFieldScope = 0x3CE6A053u, kTerrainTextureScope = 0xDDF0C29Eu;
constexpr uint32_t kGroundLight = 0xD8A93A22u, kTerrainOverlay = 0xEEEB3A51u;
// Layer.
constexpr uint32_t kModel = 0x2A6D8591u, kHeight = 0x14C8D3CAu, kFollow = 0xFD58FBFAu, kFlag = 0x92C778AAu;
constexpr uint32_t kSpin = 0x32048FBAu, kEffect = 0x6E6E8D54u;
// Terrain textures.
constexpr uint32_t kFirstSize = 0x6D9B436Eu, kSecondTexture = 0x3F2E0EAFu, kSecondScale = 0x6021B96Fu;
constexpr uint32_t kTerrainFarClip = 0xE6915CF6u, kCount = 0x6EF738FBu, kBlockFlag = 0x41CA1C56u;

SkyDome* s_dome = nullptr;
// Kept outside the dome: Reset and the start of each dome read clear it, Release does not.
bool s_groundLight = false;
SkyReadStats s_stats;

uint32_t ScopeTag() { return ChunkTag("SCOP"); }

bool AllFinite(const PropertyRecord& r) {
    // Text values are passed over, since they hold no number to test.
    for (uint32_t i = 0; i < r.valueCount; ++i)
        if (!r.IsTextValue(i) && !std::isfinite(r.GetFloat(i))) return false;
    return true;
}

uint32_t Argb(const uint8_t bgra[4]) {
    // Bytes 10 20 30 FF (hex) give 0xFF302010. The cast comes before the shift so that a high
    // alpha does not shift into the sign bit of an int.
    return static_cast<uint32_t>(bgra[3]) << 24 | static_cast<uint32_t>(bgra[2]) << 16 |
           static_cast<uint32_t>(bgra[1]) << 8 | bgra[0];
}

void Warn(const char* what) { SK_LOG(LOG_WARNING, "sky chunk: %s", what); }

// Skips the scope that follows a record, if one does.
void SkipScope(ChunkCursor& cursor) {
    if (cursor.HasMore() && cursor.PeekTag() == ScopeTag()) cursor.SkipChild();
}

bool EnterScope(ChunkCursor& cursor, ChunkCursor& scope) {
    // Peeks first, so a record without a scope behind it leaves the cursor at the next record.
    if (!cursor.HasMore() || cursor.PeekTag() != ScopeTag()) return false;
    return cursor.EnterScope(scope);
}

// Walks a scope's records; `record` gets each with the scope cursor (for a scope of its own).
template <class F>
void EachRecord(ChunkCursor& scope, F&& record) {
    while (scope.HasMore()) {
        // This also passes over a scope that the handler of the record before it left unentered.
        if (scope.PeekTag() == ScopeTag()) {
            scope.SkipChild();   // a scope without its record
            continue;
        }
        PropertyRecord r;
        if (scope.ReadProperty(r) == nullptr) continue;
        record(r, scope);
    }
}

void ReadViewScope(ChunkCursor& scope) {
    EachRecord(scope, [](const PropertyRecord& r, ChunkCursor& c) {
        if (r.nameHash != kSplitScope) {
            ApplyViewSetting(r);
            return;
        }
        // Applied only while the screen is split between local views.
        ChunkCursor split;
        // With a single view the scope's settings are dropped; with more they go through
        // ApplyViewSetting in chunk order like the rest.
        if (!EnterScope(c, split) || GetViewCount() <= 1) return;
        EachRecord(split, [](const PropertyRecord& s, ChunkCursor& inner) {
            // A split scope within a split scope is skipped, so the nesting ends here.
            if (s.nameHash == kSplitScope) SkipScope(inner);
            else ApplyViewSetting(s);
        });
    });
}

}  // namespace

// The record holds red, green, blue and perhaps alpha, while out is in blue, green, red, alpha
// order: 255, 128, 0 becomes {0, 128, 255, 255}. Alpha is 255 when the fourth value is absent.
void ReadColorRecord(const PropertyRecord& r, uint8_t out[4]) {
    out[2] = SkyClampByte(SkyNumber(r, 0));
    out[1] = SkyClampByte(SkyNumber(r, 1));
    out[0] = SkyClampByte(SkyNumber(r, 2));
    out[3] = r.valueCount < 4 ? 255 : SkyClampByte(SkyNumber(r, 3, 255.0f));
}

void ApplyViewSetting(const PropertyRecord& r) {
    // One value that is not finite drops the whole record, so no setter gets a half-good set.
    if (!AllFinite(r)) {
        SK_LOG(LOG_WARNING, "sky chunk: view setting 0x%08x with a value that is not finite; ignored", r.nameHash);
        return;
    }
    const uint32_t n = r.valueCount;
    const auto a = [&r](uint32_t i) { return SkyNumber(r, i); };
    uint8_t c[4];
    switch (r.nameHash) {
        case kPropRange: SetPropRangeFactor(a(0)); break;
        case kPropDensity: SetPropDensity(a(0)); break;
        case kPropsShown:
            // The record can only switch props off; another value leaves the setting as it is.
            if (a(0) == 0.0f) SetPropsShown(false);
            break;
        case kFarSceneRange:
            // A single value is the middle of the range: 400 gives 200 to 600.
            if (n == 1) SetLevelFarSceneRange(a(0) * 0.5f, a(0) * 1.5f);
            else if (n >= 2) SetLevelFarSceneRange(a(0), a(1));
            break;
        case kFogColour:
            ReadColorRecord(r, c);
            SetLevelFogColor(Argb(c));
            break;
        case kSceneRanges:
            // The count picks the form. Three values give two middles widened by 100 each way, the
            // first being unread: (x, 300, 900) sets 0.5, 200, 400, 800, 1000. Four values are the
            // two ranges themselves behind the fixed 0.5, and five replace that as well. Fewer
            // than three change nothing.
            if (n == 3) SetLevelSceneRanges(0.5f, a(1) - 100.0f, a(1) + 100.0f, a(2) - 100.0f, a(2) + 100.0f);
            else if (n == 4) SetLevelSceneRanges(0.5f, a(0), a(1), a(2), a(3));
            else if (n >= 5) SetLevelSceneRanges(a(0), a(1), a(2), a(3), a(4));
            break;
        case kTerrainShading:
            // The sense is reversed: a true value turns the second terrain setting off.
            if (n == 1) SetTerrain2Enabled(!r.GetBool(0));
            break;
        // The fraction is cut first, so 0.9 counts as off while 1 and -1 count as on.
        case kSceneFlag: SetSceneFlag(std::trunc(a(0)) != 0.0f); break;
        case kReflectionFogColour:
            ReadColorRecord(r, c);
            SetReflectionFogColor(Argb(c));
            break;
        case kFogRange: SetLevelFogRange(a(0), a(1)); break;
        case kSecondFogRange: SetLevelSecondFogRange(a(0), a(1)); break;
        default: break;
    }
}

bool IsSkyGroundLightOn() { return s_groundLight; }

SkyReadStats GetSkyReadStats() { return s_stats; }

SkyDome::SkyDome() : Renderable(0) {
    // The least key: before everything else in its layer.
    Activate(0);
    Start(0, 0);
    CreateSkyRenderResources();
}

// Undoes the constructor's activation, start and render resources, and frees the stars, which the
// dome owns.
SkyDome::~SkyDome() {
    delete stars;
    stars = nullptr;
    ReleaseSkyRenderResources();
    Renderable::Deactivate();
    Stop();
}

SkyDome* SkyDome::Get() { return s_dome; }

void SkyDome::Reset() {
    // The old dome goes first, so that its destructor releases the render resources before the new
    // constructor creates them. If the allocation fails s_dome is null, which ReadSkyChunk allows
    // for.
    delete s_dome;
    s_dome = new (std::nothrow) SkyDome;
    s_groundLight = false;
    ResetPropSettings();
}

void SkyDome::Setup() {}

// Empties the sky objects only; the dome keeps its layers and stars.
void SkyDome::Clear() { ClearSkyObjects(); }

void SkyDome::Release() {
    delete s_dome;
    s_dome = nullptr;
}

void SkyDome::Render(uint32_t passFlags) { RenderSkyDome(*this, passFlags); }

bool SkyDome::Run(float dt) {
    // A NaN added to a countdown would stay there and the effect would never start again.
    if (!std::isfinite(dt)) return true;
    for (int l = 0; l < layerCount; ++l)
        for (int e = 0; e < layers[l].effectCount; ++e) {
            SkyEffectEntry& entry = layers[l].effects[e];
            const float before = entry.countdown;
            // The countdown climbs from minus the pause up past 0, where the effect starts. It
            // goes on climbing while the effect plays, so a value above 0 marks a start already
            // made.
            entry.countdown += dt;
            if (entry.instance != 0) {
                if (IsSkyEffectRunning(entry.instance)) continue;
                entry.instance = 0;
            }
            // The effect has ended, or its start gave no instance; either way a new pause is drawn
            // instead of trying again at once. Pauses 2 and 6 with a draw of 0.5 give -2 - 4 * 0.5
            // = -4, about four seconds of waiting.
            if (before > 0.0f) {
                entry.countdown = -entry.minPause;
                if (entry.maxPause > entry.minPause) entry.countdown -= (entry.maxPause - entry.minPause) * RandomFloat();
            } else if (entry.countdown > 0.0f) {
                entry.position = Vector3(0, 0, 0);
                entry.instance = StartSkyEffect(entry.effectClass, &entry.position);
            }
        }
    return true;
}

void SkyDome::ReadLayer(ChunkCursor& scope) {
    // Takes the next slot unchecked; the caller must have compared layerCount with kMaxLayers.
    SkyDomeLayer& layer = layers[layerCount++];
    layer = SkyDomeLayer{};
    EachRecord(scope, [&layer](const PropertyRecord& r, ChunkCursor& c) {
        switch (r.nameHash) {
            case kModel: layer.model = SkyTextHash(r, 0); break;
            case kHeight:
                layer.height = SkyNumber(r, 0);
                layer.fixedHeight = true;
                break;
            case kFollow:
                layer.follow = SkyNumber(r, 0, 1.0f);
                layer.fixedHeight = true;
                break;
            case kFlag: layer.flag = true; break;
            case kSpin: {
                layer.spinRate = SkyNumber(r, 0);
                Vector3 axis(SkyNumber(r, 1), SkyNumber(r, 2), SkyNumber(r, 3));
                const float l = D3DXVec3Length(&axis);
                // Scaled to length 1, so (0, 0, 5) becomes (0, 0, 1). An axis too short to divide
                // by, or not finite, becomes the Y axis.
                layer.spinAxis = l > 1e-6f && std::isfinite(l) ? axis * (1.0f / l) : Vector3(0, 1, 0);
                break;
            }
            case kEffect: {
                // Effects beyond the capacity are dropped without a warning.
                if (layer.effectCount >= SkyDomeLayer::kMaxEffects) break;
                SkyEffectEntry& e = layer.effects[layer.effectCount++];
                e.effectClass = SkyTextHash(r, 0);
                const char* point = r.GetText(1);
                // Attach points are hashed with HashNameCrc, unlike the HashName keys in this
                // code; 0 stands for no text.
                e.attachPoint = point != nullptr ? HashNameCrc(point) : 0;
                if (r.valueCount >= 3) {
                    e.minPause = std::max(0.0f, SkyNumber(r, 2));
                    // The maximum is raised to the minimum where needed: 5 and 3 give a fixed
                    // pause of 5.
                    e.maxPause = r.valueCount >= 4 ? std::max(SkyNumber(r, 3), e.minPause) : e.minPause;
                }
                // The first wait is drawn from 0 up to maxPause, spreading the starts, and may be
                // shorter than minPause. It needs maxPause, so it comes after the pauses are read.
                e.countdown = -(RandomFloat() * e.maxPause);
                break;
            }
            default: SkipScope(c); break;
        }
    });
}

void SkyDome::ReadTerrainTextures(ChunkCursor& scope) {
    // Gathered in locals and applied once after the walk, so the order of the records does not
    // matter and absent ones take these defaults.
    uint32_t first = 0, second = 0;
    float firstSize = 1.0f, secondScale = 1.0f, farClip = 2000.0f;
    EachRecord(scope, [&](const PropertyRecord& r, ChunkCursor& c) {
        switch (r.nameHash) {
            case 0x3C6468F4u: first = SkyTextHash(r, 0); break;   // "texture"
            case kFirstSize: firstSize = SkyNumber(r, 0, 1.0f); break;
            case kSecondTexture: second = SkyTextHash(r, 0); break;
            case kSecondScale: secondScale = SkyNumber(r, 0, 1.0f); break;
            case kTerrainFarClip: farClip = SkyNumber(r, 0, 2000.0f); break;
            case kCount:
            case kBlockFlag: break;   // kept by nothing that draws
            default: SkipScope(c); break;
        }
    });
    SetTerrainMaps(first, firstSize, second, secondScale);
    SetTerrainFarDistance(farClip);
}

// Adds to the dome as it stands: layerCount is not reset here, so a second dome scope appends its
// layers, while its stars replace the earlier ones.
void SkyDome::Read(ChunkCursor& scope) {
    s_groundLight = false;
    EachRecord(scope, [this](const PropertyRecord& r, ChunkCursor& c) {
        ChunkCursor inner;
        switch (r.nameHash) {
            case kLayerScope:
                if (!EnterScope(c, inner)) break;
                // Guards the unchecked slot in ReadLayer; the layers read so far stay.
                if (layerCount >= kMaxLayers) {
                    Warn("an eleventh dome layer; refused");
                    break;
                }
                ReadLayer(inner);
                break;
            case kSkyColour:
                colour[2] = SkyClampByte(SkyNumber(r, 0));
                colour[1] = SkyClampByte(SkyNumber(r, 1));
                colour[0] = SkyClampByte(SkyNumber(r, 2));
                break;
            case kStarScope:
                if (!EnterScope(c, inner)) break;
                // Frees the stars of an earlier scope. If the allocation fails the dome has none,
                // and the scope's contents go unread.
                delete stars;
                stars = new (std::nothrow) SkyStars;
                if (stars != nullptr) stars->Read(inner);
                break;
            case kObjectFieldScope:
                if (!EnterScope(c, inner)) break;
                EachRecord(inner, [this](const PropertyRecord& f, ChunkCursor&) {
                    if (f.nameHash == HashName("Odf")) fieldClass = SkyTextHash(f, 0);
                    else if (f.nameHash == HashName("Height")) fieldHeight = SkyNumber(f, 0);
                });
                break;
            case kTerrainTextureScope:
                if (EnterScope(c, inner)) ReadTerrainTextures(inner);
                break;
            case kGroundLight: s_groundLight = true; break;
            case kTerrainOverlay:
                if (r.valueCount >= 2) SetTerrainOverlay(SkyTextHash(r, 0), SkyNumber(r, 1, 1.0f), r.valueCount >= 3 ? SkyNumber(r, 2, 0.5f) : 0.5f);
                break;
            default: SkipScope(c); break;
        }
    });
    // Placed after the walk, so that the class and the height are both known whichever came first.
    if (fieldClass != 0) PlaceSkyObjectField(fieldClass, fieldHeight);
}

bool ReadSkyChunk(FileChunk& chunk) {
    s_stats = SkyReadStats{};
    // Object classes add up across chunks, so the statistics report the difference; layers and
    // stars are the dome's totals.
    const int classesBefore = GetSkyObjectClassCount();
    ChunkCursor cursor(chunk);
    EachRecord(cursor, [](const PropertyRecord& r, ChunkCursor& c) {
        ChunkCursor scope;
        switch (r.nameHash) {
            case kViewScope:
                if (EnterScope(c, scope)) ReadViewScope(scope);
                break;
            case kDomeScope:
                if (!EnterScope(c, scope)) break;
                if (SkyDome* dome = SkyDome::Get()) dome->Read(scope);
                break;
            case kSkyObjectScope:
                if (EnterScope(c, scope)) AddSkyObjectClass(scope);
                break;
            case kNameRecord: break;
            case kIgnoredScope:
            default: SkipScope(c); break;
        }
    });
    if (const SkyDome* dome = SkyDome::Get()) {
        s_stats.layers = dome->layerCount;
        s_stats.stars = dome->stars != nullptr ? dome->stars->count : 0;
    }
    s_stats.objectClasses = GetSkyObjectClassCount() - classesBefore;
    SK_LOG(LOG_INFORM, "sky: %d dome layers, %d stars, %d sky object classes", s_stats.layers, s_stats.stars,
           s_stats.objectClasses);
    return true;
}
