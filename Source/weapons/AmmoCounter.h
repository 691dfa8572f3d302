// AmmoCounter: a weapon's ammunition, counted in clips: the fill of the
// loaded clip (0..1) and a stock of spare clips up to a maximum (FLT_MAX:
// unlimited). Weapons may share one counter, so it is reference counted;
// the clip size is the weapon class's (AmmoData). Counters come from the
// pool "AmmoCounter" (null when it has no element).
//
//   AmmoCounter* ammo = new (std::nothrow) AmmoCounter(&cls->ammoData, 4);   // full clip, 3 in stock
//   if (ammo->HasAmmoFor(1)) ammo->Consume(1);
//   ammo->Reload();
//   ammo->WriteNet(stream);                                                  // the replicated form
//   ammo->Release();                                                         // the last holder frees it
//
// Main thread only.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <new>

class MemoryPool;

struct AmmoData {
    static constexpr int32_t kUnlimited = 0x7FFFFFFF;
    static constexpr uint32_t kPropClipSize = 0x7BFF9EC9u;   // "RoundsPerClip"

    int32_t clipSize = 1;
    float shotShare = 1.0f;   // share of a clip one shot uses; 0 when unlimited

    // The clip-size key ("%d", saturated): below 1 unlimited; true for this
    // key, also when the value holds no number (nothing changes then).
    bool SetProperty(uint32_t nameHash, const char* value);
};

class AmmoCounter {
public:
    // Rounds that do not fit an int (but are not unlimited).
    static constexpr int32_t kTooManyRounds = 0x7FFFFFFE;

    // clipCount 0x7FFFFFFF: unlimited. A null `data` is a clip of one shot.
    AmmoCounter(const AmmoData* data, int32_t clipCount);
    AmmoCounter(const AmmoCounter&) = delete;
    AmmoCounter& operator=(const AmmoCounter&) = delete;

    // From the pool "AmmoCounter"; null when it has no element.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);

    // Null for a freed counter.
    AmmoCounter* AddRef();
    // The holders left; the last one frees the counter.
    int32_t Release();
    // No holder is left (the level's counters go with its heaps).
    void ClearReferences() { refCount_ = 0; }
    int32_t GetRefCount() const { return refCount_; }

    // 0x7FFFFFFF unlimited; kTooManyRounds when the product leaves the int range.
    int32_t GetMaxRounds() const;
    int32_t GetRounds() const;
    bool HasAmmoFor(float shots) const { return clip_ >= ShotShare() * shots; }
    void Consume(float shots);
    void AddClips(float amount);
    void Unload();
    void Reload();
    void Empty() { clip_ = 0.0f; }
    void Fill() { clip_ = 1.0f; }

    // The replicated form (nothing for an unlimited clip size): the clip in
    // shots in the clip size's bit length, then, unless the maximum is
    // unlimited, the stock in shots in the bit length of the maximum's shots
    // (at most 32 bits). Reading mirrors it and keeps the values in range.
    // `Bits` is the network layer's BitStream (WriteBits, ReadBits).
    template <class Bits>
    void WriteNet(Bits& stream) const {
        const NetFields f = GetNetFields();
        if (f.clipBits > 0) stream.WriteBits(f.clipShots, f.clipBits);
        if (f.stockBits > 0) stream.WriteBits(f.stockShots, f.stockBits);
    }
    template <class Bits>
    void ReadNet(Bits& stream) {
        NetFields f = GetNetFields();
        if (f.clipBits <= 0) return;
        f.clipShots = stream.ReadBits(f.clipBits);
        f.stockShots = f.stockBits > 0 ? stream.ReadBits(f.stockBits) : 0;
        SetFromNet(f);
    }
    // The fields of the replicated form and their widths (0: not written).
    struct NetFields {
        uint32_t clipShots = 0;
        int clipBits = 0;
        uint32_t stockShots = 0;
        int stockBits = 0;
        bool hasStock = false;   // the maximum is limited: the stock is replicated
    };
    NetFields GetNetFields() const;
    void SetFromNet(const NetFields& fields);

    float GetCapacity() const { return capacity_; }
    float GetMaximum() const { return maximum_; }
    void SetMaximum(float maximum) { maximum_ = maximum; }
    float GetStock() const { return stock_; }
    void SetStock(float stock) { stock_ = stock; }
    float GetClip() const { return clip_; }
    void SetClip(float clip) { clip_ = clip; }
    bool IsUnlimited() const { return maximum_ == FLT_MAX; }
    const AmmoData* GetData() const { return data_; }

private:
    ~AmmoCounter() = default;
    int32_t ClipSize() const { return data_ != nullptr ? data_->clipSize : 1; }
    float ShotShare() const { return data_ != nullptr ? data_->shotShare : 1.0f; }

    const AmmoData* data_;
    float capacity_;
    float maximum_;
    float stock_;
    float clip_ = 0.0f;
    int32_t refCount_ = 1;
};

MemoryPool& GetAmmoCounterPool();
