// LightningBoltEffectClass: the shape, colour and timing of a kind of
// lightning bolt, read from its "fx__" record, and the task that updates its
// bolts every frame (a bolt whose life is over goes back to the pool).
// Destroying a class deletes the bolts it still has.
//
//   OvEffectObject* e = cls->CreateInstance();   // a LightningBoltEffectObject; null: pool full or not presented
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffectClass.h"
#include "base/KtlList.h"
#include "base/NameHash.h"
#include "base/Thread.h"

class ChunkCursor;
class LightningBoltEffectObject;

class LightningBoltEffectClass : public OvEffectClass, public Thread {
public:
    static constexpr int kMaxBranches = 10;
    struct Settings {
        uint32_t colour = 0xFFFFFFFFu;        // ARGB
        uint32_t extraColour = 0xFFFFFFFFu;   // ARGB of the extra bolts
        uint32_t texture = 0xE812F405u;
        float width = 2.0f;
        float lifetime = 1.0f;
        float jitter = 1.0f;
        float morphRate = 10.0f;
        float branchChance = 0.3f;
        float branchBias = 0.8f;
        float branchLength = 4.0f;
        int32_t branchCount = 5;
        float segmentLength = 2.0f;
        float textureLength = 5.0f;
        float extraSegmentLength = 1.5f;
        float extraTextureLength = 3.0f;
        float extraWidth = 0.3f;
        float extraJitter = 1.0f;
        int32_t extraBolts = 3;
    };
    enum Key : uint32_t {
        kColorKey = HashName("color"),
        kExtraColorKey = 0x33271FF0u,
        kTextureKey = HashName("texture"),
        kWidthKey = HashName("width"),
        kLifetimeKey = 0xA40F930Au,
        kJitterKey = 0xDBE276E9u,
        kMorphRateKey = 0x9B2BB6E8u,
        kBranchChanceKey = 0xCEC9B326u,
        kBranchBiasKey = 0x43523A69u,
        kBranchLengthKey = 0xF609F595u,
        kBranchCountKey = 0xFD127D8Du,
        kSegmentLengthKey = 0x8F813993u,
        kTextureLengthKey = 0x309878ADu,
        kExtraSegmentLengthKey = 0xC37B68ABu,
        kExtraTextureLengthKey = 0x17E40BE5u,
        kExtraWidthKey = 0x30BB2F27u,
        kExtraJitterKey = 0x8366BEF1u,
        kExtraBoltsKey = 0xD80BDB3Cu,
    };

    // The defaults, then the record's keys (numbers that are not finite keep
    // the default; the branch count is held to 0..10); the task starts.
    explicit LightningBoltEffectClass(ChunkCursor& scope);
    ~LightningBoltEffectClass() override;

    OvEffectObject* CreateInstance() override;
    // A bolt from the pool; null when it is full or the world is not presented here.
    LightningBoltEffectObject* NewBolt();
    bool Run(float dt) override;

    const Settings& GetSettings() const { return settings_; }
    uint32_t GetBoltCount() const { return bolts_.Count(); }
    KtlList<LightningBoltEffectObject>& GetBolts() { return bolts_; }

    KtlList<LightningBoltEffectClass>::Node managerLink{this};

private:
    void Read(const struct PropertyRecord& r);

    KtlList<LightningBoltEffectObject> bolts_;
    Settings settings_;
};
