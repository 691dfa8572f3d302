// AmmoCounter: a weapon's ammunition, counted in clips: the fill of the
// loaded clip (0..1) and a stock of spare clips up to a maximum (FLT_MAX:
// unlimited). Weapons may share one counter, so it is reference counted;
// the clip size is the weapon class's (AmmoData).
//
//   AmmoCounter* ammo = new AmmoCounter(&cls->ammoData, 4);   // full clip, 3 in stock
//   if (ammo->HasAmmoFor(1)) ammo->Consume(1);
//   ammo->Reload();
//   ammo->Release();                                          // the last holder frees it
#pragma once

#include <cfloat>
#include <cstdint>

struct AmmoData {
    static constexpr int32_t kUnlimited = 0x7FFFFFFF;
    static constexpr uint32_t kPropClipSize = 0x7BFF9EC9u;

    int32_t clipSize = 1;
    float shotShare = 1.0f;   // share of a clip one shot uses; 0 when unlimited

    // The clip-size key ("%d"): below 1 unlimited; true for this key.
    bool SetProperty(uint32_t nameHash, const char* value);
};

class AmmoCounter {
public:
    // clipCount 0x7FFFFFFF: unlimited. A null `data` is a clip of one shot.
    AmmoCounter(const AmmoData* data, int32_t clipCount);
    AmmoCounter(const AmmoCounter&) = delete;
    AmmoCounter& operator=(const AmmoCounter&) = delete;

    // Null for a freed counter.
    AmmoCounter* AddRef();
    // The holders left; the last one deletes the counter.
    int32_t Release();

    int32_t GetMaxRounds() const;
    int32_t GetRounds() const;
    bool HasAmmoFor(float shots) const { return clip_ >= ShotShare() * shots; }
    void Consume(float shots);
    void AddClips(float amount);
    void Unload();
    void Reload();
    void Empty() { clip_ = 0.0f; }
    void Fill() { clip_ = 1.0f; }

    float GetCapacity() const { return capacity_; }
    float GetMaximum() const { return maximum_; }
    void SetMaximum(float maximum) { maximum_ = maximum; }
    float GetStock() const { return stock_; }
    void SetStock(float stock) { stock_ = stock; }
    float GetClip() const { return clip_; }
    void SetClip(float clip) { clip_ = clip; }
    bool IsUnlimited() const { return maximum_ == FLT_MAX; }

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
