/*
 * Builds an emitter class from its scope of records and then adjusts it so that its instances can
 * finish. Plain values are stored as ranges to be drawn per instance or batch, while the spawn,
 * transformer and draw scopes go to their own readers. A nested emitter scope becomes the next
 * class of the chain, which its predecessor owns. The corrections after the loop need the total,
 * interval and batch size together, so they cannot move into the record cases.
 */
#include "Source/effects/ParticleEmitterClass.h"

#include "Source/control/CameraServices.h"
#include <cmath>

#include "base/ChunkCursor.h"
#include "base/Log.h"

namespace {

constexpr uint32_t kStartDelay = 0x826CD95Eu;
constexpr uint32_t kInterval = 0x78FC3314u;
constexpr uint32_t kBatchSize = 0x33CBB418u;
constexpr uint32_t kTotal = 0x865D5C88u;
constexpr uint32_t kRed = 0x40F480DCu, kRedB = 0xE38D6359u;
constexpr uint32_t kGreen = 0x011DECBCu, kGreenB = 0xF5A2E289u;
constexpr uint32_t kBlue = 0x82FBF5CDu, kValue = 0x425ED3CAu;
constexpr uint32_t kAlpha = 0x5D8B6DABu;
constexpr uint32_t kSize = 0x23A0D95Cu;
constexpr uint32_t kRadius = 0xCBBFDF2Bu;
constexpr uint32_t kFollow = 0xA7FC4DE1u;
constexpr uint32_t kIgnoreRotation = 0x33BBEF79u;
constexpr uint32_t kSound = 0x7A5FF18Fu;
constexpr uint32_t kSpawn = 0x4936726Fu;
constexpr uint32_t kTransformers = 0xF1773BF8u;
constexpr uint32_t kDraw = 0x2A6D8591u;
constexpr uint32_t kNested = 0xCEBB215Fu;

}  // namespace

ParticleEmitterClass::ParticleEmitterClass() { SetKind(kParticleEmitter); }

// Each class deletes its successor, so deleting the head frees the whole chain.
ParticleEmitterClass::~ParticleEmitterClass() { delete next; }

void ParticleEmitterClass::SetSeed(uint32_t s) {
    for (ParticleEmitterClass* c = this; c != nullptr; c = c->next) c->seed = s;
}

void ParticleEmitterClass::SetRadius(float r) {
    radius = r;
    // The limits are exclusive: a radius of exactly 20 is medium and exactly 5 is small.
    lodTable = r > 20.0f ? kLarge : (r > 5.0f ? kMedium : kSmall);
}

ParticleEmitterClass* ReadParticleEmitterClass(ChunkCursor& scope, int depth) {
    // The depth grows through both the next chain and the draw scope's nested classes, so a mix of
    // the two is bounded as well. Callers treat null as nothing read and keep what they have.
    if (depth >= ParticleEmitterClass::kMaxNesting) {
        SK_LOG(LOG_INFORM, "effects: emitter scopes nested deeper than %d; the inner one is skipped",
               ParticleEmitterClass::kMaxNesting);
        return nullptr;
    }
    auto* c = new ParticleEmitterClass;
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) continue;
        const uint32_t key = r.nameHash;
        if (key == kSpawn || key == kTransformers || key == kDraw || key == kNested) {
            ChunkCursor sub;
            // A scope that cannot be entered ends the reading; the class is still returned with
            // what was read so far, after the corrections below.
            if (!scope.EnterScope(sub)) break;
            if (key == kSpawn) ReadParticleSpawnSettings(sub, c->spawn);
            else if (key == kTransformers) ReadParticleTransformerSet(sub, c->transformers);
            else if (key == kDraw) ReadParticleDrawSettings(sub, c->draw, depth);
            else if (ParticleEmitterClass* n = ReadParticleEmitterClass(sub, depth + 1)) {
                // A second nested scope replaces the first together with its chain.
                delete c->next;
                c->next = n;
            }
            continue;
        }
        // The level gives colours as 0 to 255, the factors are 0 to 1: 51 becomes 0.2.
        constexpr float k255 = 1.0f / 255.0f;
        switch (key) {
            case kStartDelay: c->startDelay = ParticleRange::FromRecord(r, 0, 1.0f); break;
            case kInterval: c->batchInterval = ParticleRange::FromRecord(r, 0, 1.0f); break;
            case kBatchSize: c->batchSize = ParticleRange::FromRecord(r, 0, 1.0f); break;
            case kTotal: c->totalCount = ParticleRange::FromRecord(r, 0, 1.0f); break;
            case kRed:
            // Two record names fill the same channel; if both are present, the later one stands.
            case kRedB: c->colourFactor[0] = ParticleRange::FromRecord(r, 0, k255); break;
            case kGreen:
            case kGreenB: c->colourFactor[1] = ParticleRange::FromRecord(r, 0, k255); break;
            case kBlue:
            case kValue: c->colourFactor[2] = ParticleRange::FromRecord(r, 0, k255); break;
            case kAlpha: c->colourFactor[3] = ParticleRange::FromRecord(r, 0, k255); break;
            case kSize: c->sizeFactor = ParticleRange::FromRecord(r, 0, 1.0f); break;
            case kRadius: c->SetRadius(r.valueCount > 0 ? ParticleRange::Finite(r.GetFloat(0)) : 0.0f); break;
            case kFollow: c->followEmitter = 1; break;
            case kIgnoreRotation: c->ignoreRotation = 1; break;
            case kSound:
                if (r.valueCount == 1)
                    if (const char* name = r.GetText(0)) c->GetSound().SetFromName(name);
                break;
            default: break;
        }
    }
    // Two views halve the total count (at least 1 at each end).
    ParticleRange& total = c->totalCount;
    // A base of 3 with a spread of 4 runs from 3 to 7 and becomes 1.5 to 3.5, stored as base 1.5
    // and spread 2. The test for a positive base leaves the unlimited -1 alone.
    if (GetCameraViewCount() >= 2 && total.base > 0.0f && total.base + total.spread != 0.0f) {
        const float lo = std::fmax(0.5f * total.base, 1.0f);
        const float hi = std::fmax(0.5f * (total.base + total.spread), 1.0f);
        total = {lo < hi ? lo : hi, std::fabs(lo - hi)};
    }
    // No limit and no interval gets an interval of 0.1 to 0.2, so that batches move on in time.
    if (total == ParticleRange{-1.0f, 0.0f} && c->batchInterval == ParticleRange{0.0f, 0.0f})
        c->batchInterval = {0.1f, 0.1f};
    // Without an interval batches never move on: only a reachable limit ends them.
    const bool noInterval = c->batchInterval.base <= 0.0f && c->batchInterval.base + c->batchInterval.spread <= 0.0f;
    // NextBatch adds a half to the drawn size, so a largest size below 0.5 stays under one
    // particle and the count would not grow towards a limit.
    const bool noBatch = c->batchSize.base + c->batchSize.spread < 0.5f;
    // With emits false, Step reports the state finished and drawing skips it, instead of replaying
    // batches that stay at the same time.
    if (noInterval && (noBatch || total.base < 0.0f)) {
        c->emits = false;
        SK_LOG(LOG_INFORM, "effects: emitter class with interval 0 and %s emits nothing",
               noBatch ? "batch size 0" : "no limit");
    }
    return c;
}
