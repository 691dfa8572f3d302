/*
 * Puts layout properties on a RedBitmapElement, which holds the live rectangle, texture,
 * coordinates and style, while this class keeps what cannot be read back from it: the texture's
 * name, the alignments and the unit. A load stores the size in the unit it was written in, and
 * FinishLoad turns it into pixels once the frame, viewport and screen sizes can be asked for. From
 * then on editing and copying work in pixels, and WriteProperties converts the size back by the
 * same unit. A bound event can swap the texture at run time.
 */
#include "Source/hud/HudElementBitmapBase.h"

#include <cfloat>
#include <cmath>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/interface/RedBitmapElement.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

const char* const ElementBitmapBase::kStyleNames[2] = {"Normal", "Shadow"};
const char* const ElementBitmapBase::kHAlignNames[3] = {"Left", "Center", "Right"};
const char* const ElementBitmapBase::kVAlignNames[3] = {"Top", "Center", "Bottom"};

ElementBitmapBase::Factory::Factory() {
    AddProperty("Bitmap", kPropertyTexture);
    // The last argument is the highest index, not the number of names: two styles pass 1.
    AddEnumProperty("BitmapStyle", kStyleNames, 1);
    AddProperty("BitmapWidthHeight", kPropertyFloat2);
    // Components count from 1, so these two are the width and the height.
    SetComponentRange(1, 0.0f, FLT_MAX, 1.0f);
    SetComponentRange(2, 0.0f, FLT_MAX, 1.0f);
    AddEnumProperty("RelativeWidthHeight", kRelativeModeNames, 3);
    AddEnumProperty("BitmapHAlign", kHAlignNames, 2);
    AddEnumProperty("BitmapVAlign", kVAlignNames, 2);
    AddProperty("TexCoords", kPropertyFloat4);
    for (int c = 1; c <= 4; ++c) SetComponentRange(c, FLT_MIN, FLT_MAX, 0.01f);
    AddProperty("EventBitmap", kPropertyEvent);
}

ElementBitmapBase::ElementBitmapBase(RedBitmapElement* bitmap, const char* name)
    : Element(bitmap, name, nullptr, nullptr), bitmap_(bitmap) {
    // OnBitmapEvent casts the context back to ElementBitmapBase, so this pointer has to be passed
    // as exactly that type.
    bitmapListener_.Init(&OnBitmapEvent, this);
    bitmap_->SetVisible(false);
}

ElementBitmapBase::~ElementBitmapBase() {
    // The listener holds a pointer to this object, so it is detached before anything is torn down.
    bitmapListener_.Detach();
    FreeName(&bitmapName_);
}

void ElementBitmapBase::GetFrameSize(float* width, float* height) {
    float l, t, r, b;
    bitmap_->GetRect(&l, &t, &r, &b);
    *width = r - l;
    *height = b - t;
}

void ElementBitmapBase::SetSizeAligned(float w, float h, int hAlign, int vAlign) {
    bitmap_->SetSizeAligned(w, h, hAlign, vAlign);
    // Kept because a rectangle does not tell how it was aligned; saving and later size edits need
    // it.
    hAlign_ = static_cast<uint8_t>(hAlign);
    vAlign_ = static_cast<uint8_t>(vAlign);
}

void ElementBitmapBase::SetBitmapName(const char* name) {
    FreeName(&bitmapName_);
    // The element takes only a hash, which cannot be turned back into text, so the name is kept
    // for saving.
    CopyName(name, &bitmapName_, false);
    bitmap_->SetTexture(HashName(name));
}

void ElementBitmapBase::CopyFrom(const ElementBitmapBase& other) {
    Element::CopyFrom(other);
    float l, t, r, b;
    other.bitmap_->GetRect(&l, &t, &r, &b);
    bitmap_->SetRect(l, t, r, b);
    // The four locals are used again, now for the texture edges.
    other.bitmap_->GetTexCoords(&l, &t, &r, &b);
    bitmap_->SetTexCoords(l, t, r, b, false);
    bitmap_->SetStyle(other.bitmap_->GetStyle());
    // The texture goes over by hash. bitmapName_ and the event listener are not copied and stay
    // the target's own.
    bitmap_->SetTexture(other.bitmap_->GetTextureHash());
    hAlign_ = other.hAlign_;
    vAlign_ = other.vAlign_;
    unit_ = other.unit_;
}

void ElementBitmapBase::CopyToBitmaps(RedBitmapElement* array, int count, Decider* decider, bool withTexture) {
    if (array == nullptr || count <= 0) return;
    // An alpha of 0.5 gives 127.5, cut to 127, so a colour of 0xFFFF4040 becomes 0x7FFF4040 in the
    // next line.
    const uint32_t alpha = ClampToByte(std::trunc(GetAlpha() * 255.0f));
    const uint32_t colour = (bitmap_->GetColor() & 0x00FFFFFFu) | (alpha << 24);
    float l, t, r, b, uL, vT, uR, vB;
    bitmap_->GetRect(&l, &t, &r, &b);
    bitmap_->GetTexCoords(&uL, &vT, &uR, &vB);
    const Matrix4& own = bitmap_->GetMatrix();
    for (int i = 0; i < count; ++i) {
        RedBitmapElement& target = array[i];
        target.SetColor(colour);
        target.SetRenderMode(bitmap_->GetRenderMode());
        Matrix4 m = own;
        // Each target keeps its own position and takes only the rotation and scale of this bitmap,
        // so a row of placed bitmaps can be restyled without moving.
        for (int c = 0; c < 3; ++c) m.m[3][c] = target.GetMatrix().m[3][c];
        m.m[3][3] = 1.0f;
        target.SetMatrix(m);
        target.SetRect(l, t, r, b);
        target.SetStyle(bitmap_->GetStyle());
        target.SetZOrder(bitmap_->GetPriority());
        target.SetVisible(bitmap_->IsVisible());
        if (withTexture) {
            target.SetTexCoords(uL, vT, uR, vB, false);
            // Without a texture here the targets keep theirs, though the coordinates are copied
            // all the same.
            if (bitmap_->GetTextureHash() != 0) target.SetTexture(bitmap_->GetTextureHash());
        }
        // Comes last, so the decider sees the target fully set up, and its answer replaces the
        // visibility copied above, even that of a hidden source.
        if (decider != nullptr) target.SetVisible(decider->IsVisible(target));
    }
}

bool ElementBitmapBase::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("TexCoords"):
        bitmap_->SetTexCoords(RecordFloat(r, 0, 0.0f), RecordFloat(r, 1, 0.0f), RecordFloat(r, 2, 1.0f),
                              RecordFloat(r, 3, 1.0f), false);
        return true;
    case HashName("Bitmap"): SetBitmapName(RecordText(r, 0)); return true;
    case HashName("EventBitmap"): return BindListener(r, &bitmapListener_);
    case HashName("BitmapStyle"): {
        const int i = MatchEnumName(kStyleNames, 2, RecordText(r, 0));
        // An unknown style name leaves the style as it was.
        if (i >= 0) bitmap_->SetStyle(i);
        return true;
    }
    case HashName("BitmapRect"): {
        // Left, Top and the viewport apply when the record is shorter: the alignments need a third
        // and a fourth value, and the unit is read only from a record of exactly five.
        int h = 0, v = 0, unit = kRelativeViewport;
        if (r.valueCount > 2) h = MatchEnumName(kHAlignNames, 3, RecordText(r, 2));
        if (r.valueCount >= 4) v = MatchEnumName(kVAlignNames, 3, RecordText(r, 3));
        if (r.valueCount == 5) {
            if (r.IsTextValue(4)) {
                unit = MatchEnumName(kRelativeModeNames, 3, RecordText(r, 4));
                if (unit < 0) unit = kRelativeViewport;
            } else {
                // The unit may also be a number: 0 means the screen, anything else the viewport.
                unit = r.GetFloat(4) != 0.0f ? kRelativeViewport : kRelativeScreen;
            }
        }
        // An alignment name that matches nothing comes back negative and falls to Left or Top. The
        // size is still in the record's unit here, and FinishLoad converts it.
        SetSizeAligned(RecordFloat(r, 0, 0.0f), RecordFloat(r, 1, 0.0f), h < 0 ? 0 : h, v < 0 ? 0 : v);
        unit_ = static_cast<uint8_t>(unit);
        return true;
    }
    default:
        return Element::ReadProperty(reader, r);
    }
}

void ElementBitmapBase::FinishLoad() {
    Element::FinishLoad();
    float frameW, frameH, viewW, viewH, screenW, screenH;
    GetFrameSizeOfParent(&frameW, &frameH);
    GetViewportPixelSize(&viewW, &viewH);
    GetHudScreenSize(&screenW, &screenH);
    float l, t, r, b;
    bitmap_->GetRect(&l, &t, &r, &b);
    // Horizontal edges convert against widths and vertical ones against heights. The pixels
    // replace the loaded numbers in place, so a second run without a new load would convert them
    // again.
    bitmap_->SetRect(ToPixels(unit_, l, frameW, viewW, screenW), ToPixels(unit_, t, frameH, viewH, screenH),
                     ToPixels(unit_, r, frameW, viewW, screenW), ToPixels(unit_, b, frameH, viewH, screenH));
    const float a = GetScreenAspect();
    // An aspect of 0.75 gives 1, and 0.5625 gives about 1.333. A zero or negative aspect counts as
    // 1, and so does a quotient that overflows.
    const float s = a > 0.0f ? 0.75f / a : 1.0f;
    bitmap_->Scale(1.0f, std::isfinite(s) ? s : 1.0f);
}

void ElementBitmapBase::WriteProperties(FileStream& s, int indent) {
    WriteTextProperty(s, indent, "Bitmap", bitmapName_, "");
    WriteTextProperty(s, indent, "BitmapStyle", kStyleNames[bitmap_->GetStyle() & 1], "Normal");
    float l, t, r, b;
    bitmap_->GetRect(&l, &t, &r, &b);
    // An empty rectangle aligned Left and Top is what a bitmap without a BitmapRect has, so
    // nothing is written for it.
    if (r - l != 0.0f || b - t != 0.0f || hAlign_ != 0 || vAlign_ != 0) {
        float frameW, frameH, viewW, viewH, screenW, screenH;
        GetFrameSizeOfParent(&frameW, &frameH);
        GetViewportPixelSize(&viewW, &viewH);
        GetHudScreenSize(&screenW, &screenH);
        WriteIndent(s, indent);
        // The size is written, not the edges, since the alignments place it again on load. The
        // remainders and the mask keep the indexes within the name tables.
        WriteFormat(s, "BitmapRect(%f, %f, \"%s\", \"%s\", \"%s\")\n", FromPixels(unit_, r - l, frameW, viewW, screenW),
                    FromPixels(unit_, b - t, frameH, viewH, screenH), kHAlignNames[hAlign_ % 3],
                    kVAlignNames[vAlign_ % 3], kRelativeModeNames[unit_ & 3]);
    }
    float uv[4];
    bitmap_->GetTexCoords(&uv[0], &uv[1], &uv[2], &uv[3]);
    static const float kFull[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    WriteFloat4Property(s, indent, "TexCoords", uv, kFull);
    WriteTextProperty(s, indent, "EventBitmap", bitmapListener_.GetEventName(true), "");
    Element::WriteProperties(s, indent);
}

bool ElementBitmapBase::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    float l, t, r, b;
    switch (hash) {
    // The size is taken as pixels with no conversion, matching what GetPropertyValue hands out.
    case HashName("BitmapWidthHeight"): bitmap_->SetSizeAligned(v.f[0], v.f[1], hAlign_, vAlign_); return true;
    // One body serves both: the hash picks the member to set, and the index is held to 0..2, so 5
    // becomes 2 and -1 becomes 0. The rectangle is then laid out again with its size unchanged.
    case HashName("BitmapHAlign"):
    case HashName("BitmapVAlign"):
        (hash == HashName("BitmapHAlign") ? hAlign_ : vAlign_) = static_cast<uint8_t>(v.i < 0 ? 0 : (v.i > 2 ? 2 : v.i));
        bitmap_->GetRect(&l, &t, &r, &b);
        bitmap_->SetSizeAligned(r - l, b - t, hAlign_, vAlign_);
        return true;
    // Changes the unit used for saving; the rectangle on screen stays as it is.
    case HashName("RelativeWidthHeight"): unit_ = static_cast<uint8_t>(v.i & 3); return true;
    case HashName("TexCoords"): bitmap_->SetTexCoords(v.f[0], v.f[1], v.f[2], v.f[3], false); return true;
    case HashName("Bitmap"):
        // The value carries a texture record, whose name is the hash SetTexture takes; null
        // becomes 0, which stands for no texture.
        bitmap_->SetTexture(v.pointer != nullptr ? static_cast<const RedTexture*>(v.pointer)->name : 0);
        return true;
    case HashName("BitmapStyle"): bitmap_->SetStyle(v.i); return true;
    case HashName("EventBitmap"): EventListener::AttachByName(v.text, &bitmapListener_); return true;
    default:
        return Element::SetPropertyValue(hash, v);
    }
}

bool ElementBitmapBase::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    float l, t, r, b;
    switch (hash) {
    case HashName("RelativeWidthHeight"): out.i = unit_; return true;
    case HashName("BitmapHAlign"): out.i = hAlign_; return true;
    case HashName("BitmapVAlign"): out.i = vAlign_; return true;
    case HashName("TexCoords"): bitmap_->GetTexCoords(&out.f[0], &out.f[1], &out.f[2], &out.f[3]); return true;
    case HashName("Bitmap"): out.pointer = bitmap_->GetTexture(); return true;
    case HashName("EventBitmap"): out.text = bitmapListener_.GetEventName(false); return true;
    case HashName("BitmapWidthHeight"):
        bitmap_->GetRect(&l, &t, &r, &b);
        out.f[0] = r - l;
        out.f[1] = b - t;
        return true;
    case HashName("BitmapStyle"): out.i = bitmap_->GetStyle(); return true;
    default:
        return Element::GetPropertyValue(hash, out);
    }
}

// An index outside a table is not read from it but goes on to Element, like an unknown hash.
const char* ElementBitmapBase::GetEnumName(uint32_t hash, int index) {
    if (hash == HashName("BitmapStyle") && index >= 0 && index < 2) return kStyleNames[index];
    if (hash == HashName("RelativeWidthHeight") && index >= 0 && index < 4) return kRelativeModeNames[index];
    if (hash == HashName("BitmapHAlign") && index >= 0 && index < 3) return kHAlignNames[index];
    if (hash == HashName("BitmapVAlign") && index >= 0 && index < 3) return kVAlignNames[index];
    return Element::GetEnumName(hash, index);
}

void ElementBitmapBase::OnBitmapEvent(const EventData& data, void* context) {
    auto* e = static_cast<ElementBitmapBase*>(context);
    switch (data.GetEvent()->GetType()) {
    // A value event carries the texture's hash, a texture event the record itself. Any other type
    // returns without reporting a change.
    case kEventValue: e->bitmap_->SetTexture(data.GetValue()); break;
    case kEventTexture: e->bitmap_->SetTextureRecord(static_cast<const RedTexture*>(data.GetPointer())); break;
    default: return;
    }
    e->NotifyChanged();
}

}  // namespace HUD
