// A pooled energy or heat value that is spent and recharged, shared by
// reference count (a weapon takes a reference to its owner's bar instead of
// making its own). Its limits belong to the owner's class.
//
//   EnergyBar* bar = EnergyBar::Create(&cls->energyLimits);   // full, one reference
//   EnergyBar* shared = bar->AddRef();                          // null once the count fell to 0
//   if (bar->Consume(cost)) Fire();                             // refused while depleted
//   bar->Recharge(rate * dt);                                   // usable again at the threshold
//   bar->Release();                                             // the last one returns it to the pool
//
// Spending below 0 depletes the bar (the value stops at the limits' minimum);
// it stays depleted until its value reaches the recovery threshold. Bars come
// from the pool "EnergyBar"; they are used from the main thread.
#pragma once

#include <cstdint>

class EnergyBarLimits;

class EnergyBar {
public:
    // A bar at the limits' maximum with one reference, or null when the pool
    // cannot grow or there are no limits. The limits must outlive the bar.
    static EnergyBar* Create(const EnergyBarLimits* limits);

    // Another reference: this bar, or null when its count is already 0.
    EnergyBar* AddRef();
    // References left; the last one returns the bar to its pool (the bar is
    // gone when this yields 0 from a count of 1). A count of 0 yields 0.
    uint32_t Release();
    // Count to 0, the depleted state kept; the bar is not returned to its pool.
    void ResetReferences();

    void SetValue(float v);
    // The replicated value and depleted state, as the network layer read them.
    void SetFromNet(float value, bool depleted);
    void Recharge(float x);
    // True when x <= 0 (nothing changes) or when x was spent; false while depleted.
    bool Consume(float x);

    float GetValue() const { return value_; }
    bool IsDepleted() const { return (state_ & kDepleted) != 0; }
    uint32_t GetReferenceCount() const { return state_ >> 1; }
    const EnergyBarLimits* GetLimits() const { return limits_; }

    EnergyBar(const EnergyBar&) = delete;
    EnergyBar& operator=(const EnergyBar&) = delete;

private:
    static constexpr uint32_t kDepleted = 1u;
    static constexpr uint32_t kOneReference = 2u;

    explicit EnergyBar(const EnergyBarLimits* limits);
    ~EnergyBar() = default;

    void Deplete();         // depleted, value not below the minimum
    void EndDepletion();    // usable, value not above the maximum

    const EnergyBarLimits* limits_;
    float value_;
    uint32_t state_;       // bit 0 depleted, bits 1-31 reference count
};

static_assert(sizeof(EnergyBar) == 16);
