/*
 * Holds one flare's settings and its place in the manager's list. ReadRecord fills the settings
 * key by key and CreateInstance passes them on to a new flare. Activate and Deactivate touch the
 * base object only when FlareList reports a join or leave.
 */
#include "Source/effects/LensFlare.h"

#include <cmath>
#include <new>

#include "Source/effects/LensFlareEffect.h"
#include "Source/effects/SunFlare.h"
#include "base/PropertyRecord.h"
#include "base/RandomGenerator.h"

namespace {
constexpr float kTurn = 6.2831855f;
}

LensFlare::LensFlare() : OvEffectObject(this), phase_(RandomFloat() * kTurn) {}

LensFlare::~LensFlare() { Deactivate(); }

void LensFlare::ReadRecord(const PropertyRecord& r) {
    if (r.valueCount == 0) return;
    const float v = r.GetFloat(0);
    switch (r.nameHash) {
    case kSizeKey:
        if (std::isfinite(v)) size_ = v;
        break;
    case kRangeKey:
        // Squared to match the squared distances it is compared with; -20 and 20 both give 400.
        if (std::isfinite(v)) rangeSquared_ = v * v;
        break;
    case kColorKey:
        colour_ = ReadColorValues(r, 0);
        break;
    case kPositionKey: {
        const Vector3 p(v, r.GetFloat(1), r.GetFloat(2));
        // All three values must be present and finite, otherwise the old position stays.
        if (r.valueCount >= 3 && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) SetPosition(p);
        break;
    }
    default:
        break;
    }
}

OvEffectObject* LensFlare::CreateInstance() {
    auto* copy = new (std::nothrow) LensFlare;
    if (copy == nullptr) return nullptr;
    // Position and hidden views are not copied.
    copy->size_ = size_;
    copy->colour_ = colour_;
    copy->rangeSquared_ = rangeSquared_;
    copy->Activate();
    return copy;
}

void LensFlare::Activate() {
    if (FlareList<LensFlare>::Join(this, LensFlareEffect::Get(), owner_, linked_)) OvEffectObject::Activate();
}

void LensFlare::Deactivate() {
    if (FlareList<LensFlare>::Leave(this, owner_, linked_)) OvEffectObject::Deactivate();
}

void LensFlare::SetHiddenInView(int view, bool hidden) {
    // Views are bits of a 32-bit mask, and a shift outside 0 to 31 would be undefined.
    if (view < 0 || view >= 32) return;
    const uint32_t bit = 1u << view;
    hiddenViews_ = hidden ? (hiddenViews_ | bit) : (hiddenViews_ & ~bit);
}

bool LensFlare::IsHiddenInView(int view) const { return view >= 0 && view < 32 && (hiddenViews_ & (1u << view)) != 0; }
