/*
 * Turns the records of a draw scope into the settings the particle drawing code reads. Records are
 * matched by name hash; texts become hashes again or small numbers, and sizes become powers of
 * two. A nested emitter scope is handed to the class reader, which in turn calls back here for
 * that class's own draw scope, with the depth passed along to stop the recursion. The model is
 * looked up last, once the records have been read.
 */
#include "Source/effects/ParticleDrawSettings.h"

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RedTexture.h"
#include "Source/effects/ParticleEmitterClass.h"
#include "Source/effects/ParticleRange.h"
#include "base/ChunkCursor.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kTexture = 0x3C6468F4u;
constexpr uint32_t kModel = 0xB08B665Au;
constexpr uint32_t kBlendMode = 0xFA784EABu;
constexpr uint32_t kType = 0x5127F14Du;
constexpr uint32_t kNested = 0xCEBB215Fu;
constexpr uint32_t kFrameTime = 0x413495B0u;
constexpr uint32_t kFrameSize = 0xFAF59EA7u;
constexpr uint32_t kFrameCount = 0x55799C97u;
constexpr uint32_t kBatchFloat = 0xFC1FD229u;
constexpr uint32_t kBatchInteger = 0x7971E4D6u;
constexpr uint32_t kStreak = 0x530AAA4Eu;
constexpr uint32_t kLoop = 0x7593992Du;

uint32_t TextHash(const PropertyRecord& r) {
    const char* t = r.GetText(0);
    return t != nullptr ? HashName(t) : 0;
}

// An unknown text, or the 0 that TextHash gives for a missing one, falls back to type 0,
// billboards.
int32_t TypeOf(uint32_t hash) {
    switch (hash) {
        case 0x596F63F3u: return 1;
        case 0x576B09CDu: return 2;
        case 0x6F35DFBCu: return 3;
        case 0x2A6D8591u: return 4;
        case 0xE506FA64u: return 5;
        case 0x3F2F216Au: return 6;
        default: return 0;
    }
}

}  // namespace

ParticleDrawSettings::~ParticleDrawSettings() { delete nested; }

// Division rounds down, so a size that is no power of two counts as the one below it: 100 goes 50,
// 25, 12, 6, 3, 1 and gives 6, as 64 does.
uint32_t HalvingsToOne(int32_t n) {
    uint32_t halvings = 0;
    while (n > 1) {
        n /= 2;
        ++halvings;
    }
    return halvings;
}

void ReadParticleDrawSettings(ChunkCursor& scope, ParticleDrawSettings& s, int depth) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) continue;
        const float v = r.valueCount > 0 ? ParticleRange::Finite(r.GetFloat(0)) : 0.0f;
        switch (r.nameHash) {
            case kTexture: {
                s.texture = TextHash(r);
                const RedTexture* t = s.texture != 0 ? RedTexture::Find(s.texture) : nullptr;
                // FrameRect subtracts the frame size exponent from these: a 256 wide texture (8)
                // with frames of 32 (5) has 2 to the power 3, or 8, columns. A texture that is not
                // found leaves 0.
                s.widthExponent = t != nullptr ? HalvingsToOne(static_cast<int32_t>(t->width)) : 0;
                s.heightExponent = t != nullptr ? HalvingsToOne(static_cast<int32_t>(t->height)) : 0;
                break;
            }
            case kModel: s.texture = TextHash(r); break;
            case kBlendMode: {
                const uint32_t h = TextHash(r);
                s.blend = h == 0x06A6A0A5u ? 1 : h == 0x6BFBD198u ? 2 : 0;
                break;
            }
            case kType: s.type = TypeOf(TextHash(r)); break;
            case kNested: {
                ChunkCursor sub;
                if (!scope.EnterScope(sub)) return;
                // A null result, as when the nesting is too deep, keeps the class read earlier;
                // otherwise a later scope replaces it, and the old one is deleted because it is
                // owned here.
                if (ParticleEmitterClass* cls = ReadParticleEmitterClass(sub, depth + 1)) {
                    delete s.nested;
                    s.nested = cls;
                }
                break;
            }
            case kFrameTime: s.frameTime = v; break;
            case kFrameSize: s.frameSizeExponent = static_cast<float>(HalvingsToOne(ClampedCount(v, -1.0f, 1e9f))); break;
            case kFrameCount: s.frameCount = v; break;
            case kBatchFloat: s.batchFloat = v; break;
            case kBatchInteger: s.batchInteger = ClampedCount(v, -2e9f, 2e9f); break;
            case kStreak: s.streakLength = v; break;
            case kLoop: s.loopFrames = v != 0.0f ? 1 : 0; break;
            default: break;
        }
    }
    // Done after the loop because the type and the model name may come in either order; the name's
    // hash shares the texture field.
    if (s.type == ParticleDrawSettings::kModel) s.model = RedModel::Find(s.texture);
}
