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
    : m_limits(limits), m_value(limits->maximum), m_state(kOneReference) {}

EnergyBar* EnergyBar::AddRef() {
    if (GetReferenceCount() == 0) return nullptr;
    m_state += kOneReference;
    return this;
}

uint32_t EnergyBar::Release() {
    const uint32_t count = GetReferenceCount();
    if (count == 0) return 0;
    m_state -= kOneReference;
    if (count == 1) {
        this->~EnergyBar();
        s_energyBarPool.Free(this);
        return 0;
    }
    return count - 1;
}

void EnergyBar::ResetReferences() {
    m_state &= kDepleted;
}

void EnergyBar::Deplete() {
    m_state |= kDepleted;
    if (m_value < m_limits->minimum) m_value = m_limits->minimum;
}

void EnergyBar::EndDepletion() {
    m_state &= ~kDepleted;
    if (m_value > m_limits->maximum) m_value = m_limits->maximum;
}

void EnergyBar::SetValue(float v) {
    m_value = v;
    if (v < 0.0f) {
        Deplete();
    } else if (v >= m_limits->threshold) {
        EndDepletion();
    }
}

void EnergyBar::Recharge(float x) {
    m_value += x;
    if (m_value >= m_limits->threshold) EndDepletion();
}

bool EnergyBar::Consume(float x) {
    if (x <= 0.0f) return true;
    if (IsDepleted()) return false;
    m_value -= x;
    if (m_value < 0.0f) Deplete();
    return true;
}
