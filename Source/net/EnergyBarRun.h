// An energy bar inside a NetFieldBatch run: the bits and values of
// VehicleNetFields.h's WriteVehicleEnergy and ReadVehicleEnergy (the depleted
// flag, then the value's 12 bits over the state's range; a missing bar as an
// empty one, read into nothing), without handing the words back to the stream.
//
//   { NetFieldBatch::Writer w(s); w.Put(a, kA); PutEnergyBar(w, bar); w.Put(b, kB); }
//   { NetFieldBatch::Reader r(s); a = r.Take(kA); TakeEnergyBar(r, bar); b = r.Take(kB); }
//
// `quantised`: the caller has found NetFieldBatch::QuantisedMode() (flag and
// code then go as one piece).
#pragma once

#include <cmath>
#include <cstdint>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldBatch.h"
#include "Source/net/VehicleNetFields.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EnergyBarLimits.h"

namespace energy_bar_run {
struct Range {
    float lo, hi;
};
[[gnu::always_inline]] inline Range RangeOf(const EnergyBarLimits* limits, bool depleted) {
    if (limits == nullptr) return Range{0.0f, 0.0f};
    return depleted ? Range{limits->minimum, limits->threshold} : Range{0.0f, limits->maximum};
}
}  // namespace energy_bar_run

[[gnu::always_inline]] inline void PutEnergyBar(NetFieldBatch::Writer& w, const EnergyBar* bar, bool quantised) {
    constexpr int n = kNetEnergyValueBits;
    if (bar == nullptr) {
        w.Bits(0, n + 1);
        return;
    }
    const bool depleted = bar->IsDepleted();
    const energy_bar_run::Range r = energy_bar_run::RangeOf(bar->GetLimits(), depleted);
    const float v = bar->GetValue();
    if (quantised) {
        const uint32_t code = QuantizeFloatCode(std::isfinite(v) ? v : r.lo, r.lo, r.hi, n);
        w.Bits((depleted ? 1u : 0u) | uint64_t{code} << 1, n + 1);
        return;
    }
    w.Bool(depleted);
    w.Float(v, NetFieldBatch::Float(r.lo, r.hi, n));
}

[[gnu::always_inline]] inline void TakeEnergyBar(NetFieldBatch::Reader& rd, EnergyBar* bar, bool quantised) {
    constexpr int n = kNetEnergyValueBits;
    if (bar == nullptr) {
        rd.Bits(n + 1);
        return;
    }
    const EnergyBarLimits* limits = bar->GetLimits();
    if (quantised) {
        const uint32_t bits = static_cast<uint32_t>(rd.Bits(n + 1));
        const bool depleted = (bits & 1u) != 0;
        const energy_bar_run::Range r = energy_bar_run::RangeOf(limits, depleted);
        const float v = DequantizeFloatCode(bits >> 1, r.lo, r.hi, n);
        bar->SetFromNet(std::isfinite(v) ? v : r.lo, depleted);
        return;
    }
    const bool depleted = rd.Bool();
    const energy_bar_run::Range r = energy_bar_run::RangeOf(limits, depleted);
    bar->SetFromNet(rd.Float(NetFieldBatch::Float(r.lo, r.hi, n)), depleted);
}
