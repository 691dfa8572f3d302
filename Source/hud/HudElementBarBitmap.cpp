/*
 * Cuts the right edge of a bitmap's rectangle and of its texture span to the fill fraction, always
 * from the full width and right edge kept in fullWidth_ and fullRightU_. SetValue does the cutting
 * and, on an armed bar, lays the flash between the old and the new right edge; Update then shrinks
 * that flash after a loss. Because SetValue overwrites the live rectangle and coordinates, a load
 * must record the full sizes first, and a save must put them back for as long as it writes.
 */
#include "Source/hud/HudElementBarBitmap.h"

#include <cmath>
#include <new>

#include "Graphics/interface/RedGroupElement.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

ElementBarBitmap::Factory::Factory() {
    SetKindWord("BarBitmap");
    AddProperty("ScaleSize", kPropertyBool);
    AddProperty("ScaleTexture", kPropertyBool);
    AddProperty("FlashyScale", kPropertyFloat);
    AddProperty("FlashyIncFadeOutTime", kPropertyFloat);
    AddProperty("FlashyDecFadeOutTime", kPropertyFloat);
    ElementBar::AddProperties(*this);
}

Item* ElementBarBitmap::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) ElementBarBitmap(name, callback, context));
}

ElementBarBitmap::ElementBarBitmap(const char* name, InitCallback callback, void* context)
    : ElementBarBitmap(Deferred{}, name) {
    // Called once the delegated constructor is done, so the callback meets a bar whose flash and
    // disable listener are already set up.
    if (callback != nullptr) callback(this, context);
}

ElementBarBitmap::ElementBarBitmap(Deferred, const char* name)
    : ElementBitmap(ElementBitmap::Deferred{}, name), ElementBar(), flash_(nullptr, nullptr, nullptr) {
    flash_.SetActive(false);                          // saved by its bar, not on its own
    flash_.SetElementFlag(kFlagOwnedByHud, false);    // deleted with its bar
    flash_.RedBitmapElement::SetTexture(HashName("white"));
    flash_.RedBitmapElement::SetColor(0xFFFFFFFFu);
    // Phases 2 and 3 get no length; phase 4 is the fade out, whose length SyncFlash sets for each
    // flash.
    flash_.GetFadeTimer().SetLength(2, 0.0f);
    flash_.GetFadeTimer().SetLength(3, 0.0f);
    GetDisableListener().Init(&OnDisableEvent, this);
}

// The body runs while the flash and the listeners still exist; the base destructor makes the same
// call again for its own level.
ElementBarBitmap::~ElementBarBitmap() { DetachInterface(); }

void ElementBarBitmap::OnDisableEvent(const EventData&, void* context) {
    // The context must be cast back to the very type Init was given: with several bases, a pointer
    // to another base of the bar may have a different address.
    auto* bar = static_cast<ElementBarBitmap*>(context);
    // Disarmed, the next value places the bar without a flash. SetValue arms it again at its end
    // if it finds the bar visible.
    bar->barFlags_ &= static_cast<uint8_t>(~kFlagArmed);
    bar->Show(false);
}

// Reads kFlagGrew to choose the fade length, so SetValue settles that flag before it calls here.
void ElementBarBitmap::SyncFlash() {
    RedGroupElement* parent = RedBitmapElement::GetParent();
    RedGroupElement* flashParent = flash_.RedBitmapElement::GetParent();
    // The flash follows its bar from group to group. It leaves the old parent before it joins the
    // new one, and a bar without a parent leaves the flash without one too.
    if (flashParent != parent) {
        if (flashParent != nullptr) flashParent->RemoveChild(&flash_);
        if (parent != nullptr) parent->AddChild(&flash_);
    }
    flash_.RedBitmapElement::SetMatrix(RedBitmapElement::GetMatrix());
    flash_.SetAlpha(GetAlpha());
    const uint32_t z = GetPriority();
    // z is unsigned, so a bar at 0 keeps its flash at 0 instead of wrapping round; a bar at 5 puts
    // it at 4.
    flash_.SetZOrder(z > 0 ? z - 1 : 0);
    flash_.SetRenderMode(GetRenderMode());
    flash_.GetFadeTimer().SetLength(4, (barFlags_ & kFlagGrew) != 0 ? incFadeOut_ : decFadeOut_);
    // A bar without a texture leaves the flash with the one it has, at first "white". SetValue
    // compares the two hashes for this reason before it gives the flash coordinates of the bar's
    // texture.
    if (GetTextureHash() != 0) flash_.RedBitmapElement::SetTexture(GetTextureHash());
}

float ElementBarBitmap::SetValue(float x) {
    const float old = GetCurrent();
    const float f = ElementBar::SetValue(x);
    // The clamped values are compared, so a 1.5 sent to a bar already at its maximum of 1 counts
    // as no change.
    if (std::fabs(GetCurrent() - old) > 0.0001f) {
        float uL, vT, uR, vB;
        GetTexCoords(&uL, &vT, &uR, &vB);
        const float uR2 = (barFlags_ & kFlagScaleTexture) != 0 ? fullRightU_ * f + uL : uR;
        SetTexCoords(uL, vT, uR2, vB, false);
        if ((barFlags_ & kFlagScaleSize) != 0) {
            float l, t, r, b;
            GetRect(&l, &t, &r, &b);
            // With l at 10, a full width of 200 and a fall from 0.75 to 0.5, r is 160 and r2 is
            // 110, so the flash below covers 110 to 160.
            const float r2 = fullWidth_ * f + l;
            SetRect(l, t, r2, b);
            // A flash still running from the last change is hidden first, so that the Show further
            // down starts it anew.
            if (flash_.RedBitmapElement::IsVisible()) flash_.Show(false);
            const bool grew = r2 > r;
            barFlags_ = static_cast<uint8_t>(grew ? barFlags_ | kFlagGrew : barFlags_ & ~kFlagGrew);
            if ((barFlags_ & kFlagArmed) != 0 && (grew ? incFadeOut_ : decFadeOut_) > 0.0001f) {
                SyncFlash();
                if (flash_.GetTextureHash() == GetTextureHash()) flash_.SetTexCoords(uR2, vT, uR, vB, false);
                flash_.SetRect(r2, t, r, b);
                flash_.Show(true);
            }
        }
        NotifyChanged();
    }
    // Set after the drawing, and also when the value did not move. The first value given to a
    // visible bar therefore only arms it, and the next change can flash.
    barFlags_ = static_cast<uint8_t>(RedBitmapElement::IsVisible() ? barFlags_ | kFlagArmed : barFlags_ & ~kFlagArmed);
    return f;
}

void ElementBarBitmap::Update(float dt) {
    ElementBitmap::Update(dt);
    // A gain only fades, so the collapse below is for losses alone.
    if (!flash_.RedBitmapElement::IsVisible() || (barFlags_ & kFlagGrew) != 0) return;
    float k = 0.0f;
    const FadeTimer& fade = flash_.GetFadeTimer();
    // k is the number of seconds into the fade out, held to 0..1, whatever the fade length is: a
    // fade of 0.5 seconds ends with the collapse about half done.
    if (fade.GetPhase() == 4) k = std::fmin(std::fmax(fade.GetElapsed(), 0.0f), 1.0f);
    float l, t, r, b, bl, bt, br, bb;
    flash_.GetRect(&l, &t, &r, &b);
    GetRect(&bl, &bt, &br, &bb);
    // The height comes from the bar's rectangle and not from the flash's last one, so the steps do
    // not build up from frame to frame. For a bar 20 high, a flashyScale_ of 0.2 and k at 0.5 it
    // is 10 + 0.1 = 10.1, measured up from the bottom edge.
    flash_.SetRect(l, b - ((bb - bt) * (1.0f - k) + flashyScale_ * k), r, b);
    float uL, vT, uR, vB, buL, bvT, buR, bvB;
    flash_.GetTexCoords(&uL, &vT, &uR, &vB);
    GetTexCoords(&buL, &bvT, &buR, &bvB);
    flash_.SetTexCoords(uL, vB - ((bvB - bvT) * (1.0f - k) + flashyScale_ * k), uR, vB, false);
}

void ElementBarBitmap::FinishLoad() {
    ElementBitmapBase::FinishLoad();
    // The full sizes first, so a loaded value outside the one read lays out against them.
    float l, t, r, b, uL, vT, uR, vB;
    GetRect(&l, &t, &r, &b);
    GetTexCoords(&uL, &vT, &uR, &vB);
    // Read after the base has turned the rectangle into pixels and before FinishBarLoad, whose
    // SetValue may cut it.
    fullWidth_ = r - l;
    fullRightU_ = uR;
    FinishBarLoad();
    SyncFlash();
}

void ElementBarBitmap::WriteProperties(FileStream& s, int indent) {
    float uL, vT, uR, vB, l, t, r, b;
    GetTexCoords(&uL, &vT, &uR, &vB);
    GetRect(&l, &t, &r, &b);
    // The base writes the live coordinates and rectangle, so the full ones stand in while it does:
    // a bar 200 wide at half value shows 100 but saves 200. The two calls at the end restore what
    // was shown, so nothing may return in between.
    SetTexCoords(uL, vT, fullRightU_, vB, false);
    WriteIntProperty(s, indent, "ScaleSize", (barFlags_ & kFlagScaleSize) != 0 ? 1 : 0, 1);
    WriteIntProperty(s, indent, "ScaleTexture", (barFlags_ & kFlagScaleTexture) != 0 ? 1 : 0, 1);
    WriteFloatProperty(s, indent, "FlashyScale", flashyScale_, 0.2f);
    WriteFloatProperty(s, indent, "FlashyIncFadeOutTime", incFadeOut_, 0.0f);
    WriteFloatProperty(s, indent, "FlashyDecFadeOutTime", decFadeOut_, 0.0f);
    WriteBarProperties(s, indent);
    SetRect(l, t, l + fullWidth_, b);
    ElementBitmap::WriteProperties(s, indent);
    SetRect(l, t, r, b);
    SetTexCoords(uL, vT, uR, vB, false);
}

bool ElementBarBitmap::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    switch (hash) {
    // An edited texture edge or width describes the full bar, so it is noted here as well as
    // passed on to the bitmap.
    case HashName("TexCoords"): fullRightU_ = v.f[2]; return ElementBitmap::SetPropertyValue(hash, v);
    case HashName("BitmapWidthHeight"): fullWidth_ = v.f[0]; return ElementBitmap::SetPropertyValue(hash, v);
    case HashName("ScaleSize"):
    case HashName("ScaleTexture"): {
        const uint8_t bit = hash == HashName("ScaleSize") ? kFlagScaleSize : kFlagScaleTexture;
        barFlags_ = static_cast<uint8_t>(v.b != 0 ? barFlags_ | bit : barFlags_ & ~bit);
        SetValue(GetCurrent());
        return true;
    }
    case HashName("FlashyScale"): flashyScale_ = v.f[0]; return true;
    case HashName("FlashyIncFadeOutTime"): incFadeOut_ = v.f[0]; return true;
    case HashName("FlashyDecFadeOutTime"): decFadeOut_ = v.f[0]; return true;
    default:
        return ElementBitmap::SetPropertyValue(hash, v) || SetBarProperty(hash, v);
    }
}

bool ElementBarBitmap::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    switch (hash) {
    case HashName("ScaleSize"): out.b = (barFlags_ & kFlagScaleSize) != 0; return true;
    case HashName("ScaleTexture"): out.b = (barFlags_ & kFlagScaleTexture) != 0; return true;
    case HashName("FlashyScale"): out.f[0] = flashyScale_; return true;
    case HashName("FlashyIncFadeOutTime"): out.f[0] = incFadeOut_; return true;
    case HashName("FlashyDecFadeOutTime"): out.f[0] = decFadeOut_; return true;
    default:
        return ElementBitmap::GetPropertyValue(hash, out) || GetBarProperty(hash, out);
    }
}

bool ElementBarBitmap::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("ScaleSize"):
    case HashName("ScaleTexture"): {
        const uint8_t bit = r.nameHash == HashName("ScaleSize") ? kFlagScaleSize : kFlagScaleTexture;
        // Only the flag is kept here, as the sizes are not known yet; FinishLoad does the layout.
        barFlags_ = static_cast<uint8_t>(r.GetBool(0) ? barFlags_ | bit : barFlags_ & ~bit);
        return true;
    }
    // The fallbacks of these three are the defaults WriteProperties passes, so the two places have
    // to change together.
    case HashName("FlashyScale"): flashyScale_ = RecordFloat(r, 0, 0.2f); return true;
    case HashName("FlashyIncFadeOutTime"): incFadeOut_ = RecordFloat(r, 0, 0.0f); return true;
    case HashName("FlashyDecFadeOutTime"): decFadeOut_ = RecordFloat(r, 0, 0.0f); return true;
    default:
        return ReadBarProperty(r) || ElementBitmap::ReadProperty(reader, r);
    }
}

}  // namespace HUD
