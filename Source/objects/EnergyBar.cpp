/*
 * A bar packs its depleted bit and reference count into one word, so counting moves in steps of 2
 * and leaves the bit alone. Value changes go through Deplete and EndDepletion, which set or clear
 * the bit and clamp the value.
 */
#include "Source/objects/EnergyBar.h"

#include <new>

#include "base/Log.h"
#include "base/MemoryPool.h"
#include "Source/objects/EnergyBarLimits.h"

namespace {

MemoryPool s_energyBarPool("EnergyBar", sizeof(EnergyBar));

}  // namespace

EnergyBar* EnergyBar::Create(const EnergyBarLimits* limits) {
    if (limits == nullptr) {
        SK_LOG(LOG_WARNING, "energy bar without limits");
        return nullptr;
    }
    void* memory = s_energyBarPool.Allocate();
    if (memory == nullptr) return nullptr;
    return new (memory) EnergyBar(limits);
}

EnergyBar::EnergyBar(const EnergyBarLimits* limits)
    : limits_(limits), value_(limits->maximum), state_(kOneReference) {}

EnergyBar* EnergyBar::AddRef() {
    if (GetReferenceCount() == 0) return nullptr;
    state_ += kOneReference;
    return this;
}

uint32_t EnergyBar::Release() {
    const uint32_t count = GetReferenceCount();
    if (count == 0) return 0;
    state_ -= kOneReference;
    // The count was read before the subtraction, so 1 means this was the last reference; no member
    // may be touched after Free.
    if (count == 1) {
        this->~EnergyBar();
        s_energyBarPool.Free(this);
        return 0;
    }
    return count - 1;
}

void EnergyBar::ResetReferences() {
    state_ &= kDepleted;
}

void EnergyBar::Deplete() {
    state_ |= kDepleted;
    if (value_ < limits_->minimum) value_ = limits_->minimum;
}

void EnergyBar::EndDepletion() {
    state_ &= ~kDepleted;
    if (value_ > limits_->maximum) value_ = limits_->maximum;
}

void EnergyBar::SetFromNet(float value, bool depleted) {
    // Stored first, because the calls below clamp value_ itself.
    value_ = value;
    if (depleted) Deplete();
    else EndDepletion();
}

// From 0 up to the threshold the state stays as it was: with threshold 20, -5 depletes, 10 is
// still depleted and 20 ends it.
void EnergyBar::SetValue(float v) {
    value_ = v;
    if (v < 0.0f) {
        Deplete();
    } else if (v >= limits_->threshold) {
        EndDepletion();
    }
}

void EnergyBar::Recharge(float x) {
    value_ += x;
    if (value_ >= limits_->threshold) EndDepletion();
}

bool EnergyBar::Consume(float x) {
    if (x <= 0.0f) return true;
    // Tested before spending, so a usable bar may overdraw once: value 5, minimum -10 and cost 12
    // give -7, depleted, and true. A cost of 20 stops at -10.
    if (IsDepleted()) return false;
    value_ -= x;
    if (value_ < 0.0f) Deplete();
    return true;
}
