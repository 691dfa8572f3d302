/*
 * Shows a value by placing as many copies of one template bitmap as the fill fraction reaches and
 * hiding the rest. A new count goes through SetNumSegments, which replaces the array, then
 * ApplyTemplate, which copies the template into each segment, then SetValue, which works out
 * places and visibility. An edit of the template returns to the bar through its owner pointer and
 * takes the same path from ApplyTemplate on. The group refers to the segments but the array owns
 * them, so they must leave the group before the array is deleted.
 */
#include "Source/hud/HudElementBarSegmented.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "Graphics/PC/pcRedRenderer.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "platform/d3d9/D3DXMath.h"

namespace HUD {

namespace {

// Radians per degree, so 90 becomes about 1.5708. Angles are kept in radians and turned back with
// 57.295776 when they are saved or read by the editor.
constexpr float kDegrees = 0.017453292f;

// Neither saved on its own nor deleted by the element teardown: its bar owns it.
void MakeOwned(Element& e) {
    e.SetActive(false);
    e.SetElementFlag(Element::kFlagOwnedByHud, false);
}

}  // namespace

ElementBarSegmented::Segment::Segment() : ElementBitmap(nullptr, nullptr, nullptr) { MakeOwned(*this); }

bool ElementBarSegmented::Segment::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    if (!ElementBitmap::SetPropertyValue(hash, v)) return false;
    // Without an owner there is no bar to update, and the edit ends with the bitmap itself.
    if (owner == nullptr) return true;
    owner->ApplyTemplate(false);
    // ApplyTemplate has hidden the segments and shown them again, so the longer of the two phase 1
    // lengths is played through at once in steps of 0.1. A length of 0.25 takes three updates and
    // 0 takes none; the cap of 10000 steps bounds the loop for huge lengths.
    const float t = std::fmax(owner->GetFadeTimer().GetLength(1), GetFadeTimer().GetLength(1));
    for (int step = 0; step < 10000 && 0.1f * step < t; ++step) {
        for (uint32_t i = 0; i < owner->count_; ++i) owner->segments_[i].Update(0.1f);
        owner->Update(0.1f);
    }
    return true;
}

ElementBarSegmented::Factory::Factory() {
    SetKindWord("BarSegmented");
    AddFloatProperty("AngleStart", -360.0f, 360.0f, 0.1f);
    AddFloatProperty("AngleEnd", -360.0f, 360.0f, 0.1f);
    AddIntProperty("NumSegments", 0, 360);
    AddProperty("Circular", kPropertyBool);
    ElementBar::AddProperties(*this);
}

Item* ElementBarSegmented::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) ElementBarSegmented(name, callback, context));
}

ElementBarSegmented::ElementBarSegmented(const char* name, InitCallback callback, void* context)
    : ElementGroup(Deferred{}, name), ElementBar() {
    template_.SetFactory(Item::Factory::FindByHash(HashName("Bitmap")));
    template_.owner = this;
    // LoadChild knows the template's record by the hash of this name.
    template_.Item::SetName("Segment");
    if (callback != nullptr) callback(this, context);
}

ElementBarSegmented::~ElementBarSegmented() {
    // Goes first because it takes the segments out of the group and ends in SetValue, both of
    // which need a group that still works.
    SetNumSegments(0);
    ReleaseGroup();
}

ElementBarSegmented::Segment* ElementBarSegmented::GetSegment(uint32_t i) const {
    return i < count_ ? &segments_[i] : nullptr;
}

void ElementBarSegmented::SetNumSegments(uint32_t n) {
    const uint32_t old = count_;
    if (n != count_) {
        if (segments_ != nullptr) {
            // The group must drop its pointers before the memory behind them goes.
            for (uint32_t i = 0; i < count_; ++i) ElementGroupBase::RemoveChild(&segments_[i]);
            delete[] segments_;
            segments_ = nullptr;
        }
        // Stays 0 until the new array exists, so after a failed allocation the loops over count_
        // have nothing to index.
        count_ = 0;
        if (n != 0 && n <= kMaxSegments) {
            segments_ = new (std::nothrow) Segment[n];
            if (segments_ != nullptr) count_ = n;
        }
    }
    // Only fresh segments need to join the group. With an unchanged count they are members already
    // and just take the template again.
    ApplyTemplate(n != old);
}

void ElementBarSegmented::ApplyTemplate(bool addToGroup) {
    for (uint32_t i = 0; i < count_; ++i) {
        Segment& s = segments_[i];
        MakeOwned(s);
        if (addToGroup) ElementGroupBase::AddChild(&s);
        // Hidden before the copy; the SetValue at the end shows again those the value reaches.
        if (s.RedBitmapElement::IsVisible()) s.Show(false);
        s.CopyFrom(template_);
        s.owner = template_.owner;
    }
    SetValue(GetCurrent());
}

float ElementBarSegmented::SetValue(float x) {
    const float f = ElementBar::SetValue(x);
    float w, h;
    GetScreenSize(&w, &h);
    const uint32_t n = count_;
    uint32_t i = 0;
    auto show = [this](uint32_t k, const Matrix4& m) {
        Segment& s = segments_[k];
        // Only a segment that was hidden reports a change; one already showing is just placed
        // again.
        if (!s.RedBitmapElement::IsVisible()) s.NotifyChanged();
        s.Show(true);
        s.RedBitmapElement::SetMatrix(m);
    };
    bool stopped = false;
    if (n > 0 && IsCircular()) {
        const float hw = w * 0.5f, hh = h * 0.5f;
        const float span = std::fabs(angleEnd_ - angleStart_);
        const float step = span / static_cast<float>(n);
        // From 0 to 180 degrees with 4 segments and f at 0.5, the step is 45 and the stop 90, so
        // the segments at 0 and 45 show.
        const float stop = span * f + angleStart_;
        const float aspect = GetScreenAspect();
        // An aspect of 0.75 gives 1 and leaves the ellipse as it is; 0.5625 gives about 1.333 and
        // stretches it vertically.
        const float k = aspect > 0.0f ? 0.75f / aspect : 1.0f;
        // A step of 0, from equal angles, would never reach the stop, hence the second condition.
        for (float a = angleStart_; a < stop && step > 0.0f; a += step) {
            // Rounding in the summed steps can leave a just below stop after the last segment;
            // without this check the next pass would index past the array.
            if (i >= n) {
                stopped = true;
                break;
            }
            const float sn = std::sin(a), cs = std::cos(a);
            Matrix4 m;
            D3DXMatrixRotationZ(&m, a);
            // The segment is turned by its own angle and moved onto the ellipse. With w and h at
            // 100 and k at 1, angle 0 lands at (50, 0) and 90 degrees at (100, 50).
            m.m[3][0] = sn * hw + hw;
            m.m[3][1] = hh - k * cs * hh;
            m.m[3][2] = 0.0f;
            show(i, m);
            ++i;
        }
    } else if (n > 0) {
        // The step uses the whole part of the width, the stop the full width. At 100 wide with 10
        // segments and f at 0.35 the stop is 35, so those at 0, 10, 20 and 30 show: a segment
        // reached in part shows whole. At 100.5 wide and f at 1, p is 100 after ten steps and
        // still below the stop, which the count check catches.
        const float step = std::trunc(w) / static_cast<float>(n);
        const float stop = w * f;
        for (float p = 0.0f; p < stop && step > 0.0f; p += step) {
            if (i >= n) {
                stopped = true;
                break;
            }
            Matrix4 m = Matrix4::Identity();
            m.m[3][0] = p;
            show(i, m);
            ++i;
        }
    }
    if (!stopped) {
        for (; i < n; ++i) {
            Segment& s = segments_[i];
            if (!s.RedBitmapElement::IsVisible()) continue;
            s.NotifyChanged();
            s.Show(false);
        }
    }
    NotifyChanged();
    return f;
}

void ElementBarSegmented::Load(ChunkCursor& reader, InitCallback callback, void* context) {
    ElementGroup::Load(reader, callback, context);
}

// The template's own record and scope load the template; others are children.
bool ElementBarSegmented::LoadChild(ChunkCursor& reader, const PropertyRecord& record, InitCallback callback, void* context) {
    if (record.nameHash != template_.GetNameHash()) return ElementGroup::LoadChild(reader, record, callback, context);
    ChunkCursor nested;
    // A template record without a scope fails the load. One nested too deeply is left unread but
    // still counts as handled.
    if (!reader.EnterScope(nested)) return false;
    ScopeDepthGuard depth;
    if (depth.Allowed()) template_.Load(nested, nullptr, nullptr);
    return true;
}

bool ElementBarSegmented::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("Circular"): segFlags_ = r.GetBool(0) ? kFlagCircular : 0; return true;
    case HashName("AngleStart"): angleStart_ = RecordFloat(r, 0, 0.0f) * kDegrees; return true;
    case HashName("AngleEnd"): angleEnd_ = RecordFloat(r, 0, 0.0f) * kDegrees; return true;
    case HashName("NumSegments"): {
        // Limited before the cast, since converting a float too large for the integer type is
        // undefined. 2.9 gives 2, 1000 gives 360, and negative numbers and NaN give 0.
        const float v = RecordFloat(r, 0, 0.0f);
        // The stored count is made into segments by the finish step.
        count_ = v > 0.0f ? static_cast<uint32_t>(std::fmin(v, static_cast<float>(kMaxSegments))) : 0;
        return true;
    }
    default:
        return ReadBarProperty(r) || ElementGroup::ReadProperty(reader, r);
    }
}

void ElementBarSegmented::FinishLoad() {
    const uint32_t n = count_;
    // Cleared so that SetNumSegments sees a change; with the count it was given already in place
    // it would make no array.
    count_ = 0;
    SetNumSegments(n);
    ElementGroup::FinishLoad();
    // After the group's own finish, so that the segments are laid out again with its final size.
    FinishBarLoad();
    char label[256];
    // Gives a label such as "ammo_pips.Segment"; a longer text is cut to 255 characters.
    std::snprintf(label, sizeof label, "%s.%s", GetName() != nullptr ? GetName() : "", template_.GetName());
    template_.SetLabel(label);
}

void ElementBarSegmented::WriteProperties(FileStream& s, int indent) {
    WriteFloatProperty(s, indent, "AngleStart", angleStart_ * 57.295776f, 0.0f);
    WriteFloatProperty(s, indent, "AngleEnd", angleEnd_ * 57.295776f, 0.0f);
    WriteIntProperty(s, indent, "NumSegments", static_cast<int32_t>(count_), 0);
    WriteIntProperty(s, indent, "Circular", IsCircular() ? 1 : 0, 1);
    WriteBarProperties(s, indent);
    ElementGroup::WriteProperties(s, indent);
    // The template is saved once, in its own "Segment" scope, which LoadChild reads back; the
    // copies are made anew from the count.
    template_.Save(s, indent, "Segment");
}

bool ElementBarSegmented::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    switch (hash) {
    case HashName("Circular"): segFlags_ = v.b != 0 ? kFlagCircular : 0; break;
    case HashName("AngleStart"): angleStart_ = v.f[0] * kDegrees; break;
    case HashName("AngleEnd"): angleEnd_ = v.f[0] * kDegrees; break;
    case HashName("NumSegments"): SetNumSegments(v.i < 0 ? 0 : static_cast<uint32_t>(v.i)); break;
    default:
        if (!ElementGroup::SetPropertyValue(hash, v) && !SetBarProperty(hash, v)) return false;
        break;
    }
    // Every accepted change ends here, because angles, shape and the group's own properties can
    // all move the segments.
    SetValue(GetCurrent());
    return true;
}

bool ElementBarSegmented::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    switch (hash) {
    case HashName("Circular"): out.b = IsCircular(); return true;
    case HashName("AngleStart"): out.f[0] = angleStart_ * 57.295776f; return true;
    case HashName("AngleEnd"): out.f[0] = angleEnd_ * 57.295776f; return true;
    case HashName("NumSegments"): out.i = static_cast<int32_t>(count_); return true;
    default: return ElementGroup::GetPropertyValue(hash, out) || GetBarProperty(hash, out);
    }
}

}  // namespace HUD
