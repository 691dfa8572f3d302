/*
 * Reads one kind of lightning bolt from its record and drives the bolts made from it. The
 * constructor passes each property to Read over the defaults and then starts the task.
 * CreateInstance links new bolts into bolts_, where Run updates them and deletes those whose
 * Update returns false.
 */
#include "Source/effects/LightningBoltEffectClass.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Source/effects/LightningBoltEffectObject.h"
#include "Source/effects/WeatherRecordsLocal.h"
#include "Source/net/NetRoles.h"
#include "base/ChunkCursor.h"
#include "base/RandomGenerator.h"

using weather_detail::ReadColour;
using weather_detail::ReadFinite;

namespace {

// A count from data: truncated, negative and non-finite read as 0, at most `most`.
void ReadCount(const PropertyRecord& r, int32_t most, int32_t* out) {
    float v = 0.0f;
    // A key without values keeps the default, whereas -3 stores 0; with a limit of 10, 4.7 stores
    // 4 and 25 stores 10.
    if (r.valueCount == 0) return;
    if (!ReadFinite(r, 0, &v) || v < 0.0f) v = 0.0f;
    *out = static_cast<int32_t>(std::min(v, static_cast<float>(most)));
}

}  // namespace

LightningBoltEffectClass::LightningBoltEffectClass(ChunkCursor& scope) {
    PropertyRecord r;
    while (scope.HasMore())
        if (scope.ReadProperty(r) != nullptr) Read(r);
    // Started last, once the settings are complete.
    Start(0, 0);
}

LightningBoltEffectClass::~LightningBoltEffectClass() {
    // Its bolts go with it, back to the pool: none keeps a pointer to a freed class.
    while (!bolts_.IsEmpty()) delete bolts_.FirstObject();
    Stop();
}

void LightningBoltEffectClass::Read(const PropertyRecord& r) {
    Settings& s = settings_;
    switch (r.nameHash) {
    case kColorKey: ReadColour(r, &s.colour); break;
    case kExtraColorKey: ReadColour(r, &s.extraColour); break;
    case kTextureKey:
        // A null text keeps the default texture; otherwise only the name's hash is stored.
        if (const char* t = r.GetText(0)) s.texture = HashName(t);
        break;
    case kWidthKey: ReadFinite(r, 0, &s.width); break;
    case kLifetimeKey: ReadFinite(r, 0, &s.lifetime); break;
    case kJitterKey: ReadFinite(r, 0, &s.jitter); break;
    case kMorphRateKey: ReadFinite(r, 0, &s.morphRate); break;
    case kBranchChanceKey: ReadFinite(r, 0, &s.branchChance); break;
    case kBranchBiasKey: ReadFinite(r, 0, &s.branchBias); break;
    case kBranchLengthKey: ReadFinite(r, 0, &s.branchLength); break;
    case kBranchCountKey: ReadCount(r, kMaxBranches, &s.branchCount); break;
    case kSegmentLengthKey: ReadFinite(r, 0, &s.segmentLength); break;
    case kTextureLengthKey: ReadFinite(r, 0, &s.textureLength); break;
    case kExtraSegmentLengthKey: ReadFinite(r, 0, &s.extraSegmentLength); break;
    case kExtraTextureLengthKey: ReadFinite(r, 0, &s.extraTextureLength); break;
    case kExtraWidthKey: ReadFinite(r, 0, &s.extraWidth); break;
    case kExtraJitterKey: ReadFinite(r, 0, &s.extraJitter); break;
    // Extra bolts are drawn every frame: as many as a particle batch can hold.
    case kExtraBoltsKey: ReadCount(r, 64, &s.extraBolts); break;
    default: break;
    }
}

// Does not link the bolt: one taken directly from here is neither updated by Run nor deleted with
// the class, unless the caller adds it to bolts_.
LightningBoltEffectObject* LightningBoltEffectClass::NewBolt() {
    // The pool's operator new yields null once it is full.
    if (!IsPresentingWorld()) return nullptr;
    return new LightningBoltEffectObject(this);
}

OvEffectObject* LightningBoltEffectClass::CreateInstance() {
    LightningBoltEffectObject* bolt = NewBolt();
    // Being in this list hands the bolt to the class, which deletes it when its life ends or the
    // class goes.
    if (bolt != nullptr) bolts_.InsertTail(&bolt->link, bolt);
    return bolt;
}

bool LightningBoltEffectClass::Run(float dt) {
    for (KtlList<LightningBoltEffectObject>::Iterator it(bolts_); it.Get() != nullptr;) {
        LightningBoltEffectObject* bolt = it.Get();
        // Advance before updating: deleting the bolt destroys the link the iterator would
        // otherwise stand on.
        it.Next();
        if (!bolt->Update(dt)) delete bolt;
    }
    // The task goes on even with no bolts, ready for later ones, until the destructor stops it.
    return true;
}
