/*
 * Gives a container element its size, alignment, children and live events. Load reads properties
 * and nested items from a chunk stream, and FinishLoad then shifts the origin by the alignment.
 * From there on the matrix holds the left top corner, while layouts and position events speak of
 * the aligned anchor point; PlaceByAlignment converts between the two. Children are held in two
 * places: group_ has their drawn halves, and children_ links those that came from a layout, which
 * WriteProperties saves again.
 */
#include "Source/hud/HudElementGroupBase.h"

#include <cmath>

#include "Graphics/interface/RedGroupElement.h"
#include "Source/hud/HudElementGroupBaseFactory.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

namespace {

// Share of the group's size between its left or top edge and the anchor, indexed by hAlign_ or
// vAlign_ like the name tables.
constexpr float kAlignOffset[3] = {0.0f, 0.5f, 1.0f};

bool FiniteVector(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The group's interface element and the event's vector, when the event is a
// position whose three values are finite; else null.
RedInterfaceElement* VectorEventTarget(const EventData& data, void* context, const float** vector) {
    if (data.GetEvent()->GetType() != kEventPosition || data.GetPointer() == nullptr) return nullptr;
    const auto* v = static_cast<const float*>(data.GetPointer());
    if (!FiniteVector(v)) return nullptr;
    *vector = v;
    return static_cast<ElementGroupBase*>(context)->GetInterfaceElement();
}

}  // namespace

const char* const ElementGroupBase::kHAlignNames[3] = {"Left", "Center", "Right"};
const char* const ElementGroupBase::kVAlignNames[3] = {"Top", "Center", "Bottom"};

ElementGroupBase::Factory::Factory() {
    AddProperty("Rect", kPropertyFloat2);
    SetComponentRange(1, 0.0f, 2.0f, 0.05f);
    SetComponentRange(2, 0.0f, 2.0f, 0.05f);
    AddEnumProperty("RelativeSize", kRelativeModeNames, 3);
    AddEnumProperty("HAlign", kHAlignNames, 2);
    AddEnumProperty("VAlign", kVAlignNames, 2);
    AddProperty("PropagateAlpha", kPropertyBool);
    AddProperty("EventPosition", kPropertyEvent);
    AddProperty("EventScale", kPropertyEvent);
    AddProperty("EventAlpha", kPropertyEvent);
    AddProperty("EventRotation", kPropertyEvent);
}

ElementGroupBase::ElementGroupBase(RedGroupElement* group, const char* name, InitCallback callback, void* context)
    : Element(group, name, callback, context), group_(group) {
    // Each handler casts its context back to ElementGroupBase, so a pointer of exactly this type
    // must go in; a derived object with two bases may start at another address.
    position_.Init(&OnPosition, this);
    scale_.Init(&OnScale, this);
    alphaListener_.Init(&OnAlpha, this);
    rotation_.Init(&OnRotation, this);
}

ElementGroupBase::~ElementGroupBase() { ReleaseGroup(); }

// Runs from the destructor of ElementGroup and again from the one here, so group_ is nulled at the
// end and the second run skips the drawn side. Children are unlinked, not deleted.
void ElementGroupBase::ReleaseGroup() {
    if (group_ != nullptr) RemoveAllChildren();
    // Covers children still linked after the walk above; their parentGroup_ must not outlive this
    // group.
    while (!children_.IsEmpty()) {
        Element* child = children_.FirstObject();
        children_.Remove(&child->groupLink_);
        child->parentGroup_ = nullptr;
    }
    position_.Detach();
    scale_.Detach();
    alphaListener_.Detach();
    rotation_.Detach();
    DetachInterface();
    group_ = nullptr;
}

Element* ElementGroupBase::NextChild(const Element* child) {
    const KtlList<Element>::Node& link = child->groupLink_;
    return link.list != nullptr ? link.next->object : nullptr;
}

void ElementGroupBase::GetFrameSize(float* width, float* height) { GetScreenSize(width, height); }

// One walk up the parents for both sizes (a size per axis would walk twice per level).
void ElementGroupBase::GetScreenSize(float* width, float* height) const {
    float frameW, frameH, viewW, viewH, screenW, screenH;
    GetFrameSizeOfParent(&frameW, &frameH);
    GetViewportPixelSize(&viewW, &viewH);
    GetHudScreenSize(&screenW, &screenH);
    *width = ToPixels(sizeMode_, rect_[0], frameW, viewW, screenW);
    *height = ToPixels(sizeMode_, rect_[1], frameH, viewH, screenH);
}

float ElementGroupBase::GetScreenX() const {
    float w, h;
    GetScreenSize(&w, &h);
    return w;
}

float ElementGroupBase::GetScreenY() const {
    float w, h;
    GetScreenSize(&w, &h);
    return h;
}

// Moves the element here, out of whatever group held it. It does not join children_, so an element
// added this way alone is not written by WriteProperties; LoadChild makes that link.
bool ElementGroupBase::AddChild(Element* element) {
    if (element == nullptr || group_ == nullptr || element->interface_ == nullptr) return false;
    if (element->parentGroup_ != nullptr) {
        // A layout parent has its own links to clear, so the drawn parent is asked directly only
        // when there is no layout parent.
        element->parentGroup_->RemoveChild(element);
    } else if (RedGroupElement* parent = element->interface_->GetParent()) {
        parent->RemoveChild(element->interface_);
    }
    const bool added = group_->AddChild(element->interface_);
    // RemoveAllChildren finds its elements through GetOwnerItem, so one that answers null gets no
    // parentGroup_.
    if (element->interface_->GetOwnerItem() != nullptr) element->parentGroup_ = this;
    return added;
}

void ElementGroupBase::RemoveChild(Element* element) {
    if (element == nullptr || element->parentGroup_ == nullptr) return;
    if (group_ != nullptr && element->interface_ != nullptr) group_->RemoveChild(element->interface_);
    element->parentGroup_ = nullptr;
    if (element->groupLink_.list != nullptr) element->groupLink_.list->Remove(&element->groupLink_);
}

void ElementGroupBase::RemoveAllChildren() {
    if (group_ == nullptr) return;
    // The index stays put after a removal because the next child moves into that slot: with A and
    // C ours and B not, A goes at 0, B is passed at 0 and C goes at 1. The call after the loop
    // drops B.
    for (uint32_t i = 0; i < group_->GetChildCount();) {
        Item* owner = group_->GetChild(i)->GetOwnerItem();
        if (owner != nullptr && owner->GetKind() == 2 && static_cast<Element*>(owner)->parentGroup_ == this) {
            RemoveChild(static_cast<Element*>(owner));
            continue;
        }
        ++i;
    }
    group_->RemoveAllChildren();
}

// Shifts the origin by the current alignment, then can store a new one and subtract that. Adding
// turns the corner into the anchor, subtracting turns the anchor into the corner. Take a group 200
// wide, changed from Center to Right with its corner at 400: plus 100 gives the anchor 500, minus
// 200 gives the corner 300, and the anchor has not moved.
void ElementGroupBase::PlaceByAlignment(int h, int v, bool reapply, bool add, bool store) {
    RedInterfaceElement* ie = GetInterfaceElement();
    if (ie != nullptr) {
        const float s = add ? 1.0f : -1.0f;
        Matrix4 m = ie->GetMatrix();
        m.m[3][0] += kAlignOffset[hAlign_ % 3] * GetScreenX() * s;
        m.m[3][1] += kAlignOffset[vAlign_ % 3] * GetScreenY() * s;
        ie->SetMatrix(m);
    }
    // Has to come after the shift, which still needs the old alignment; values out of range are
    // clamped to 0..2.
    if (store) {
        hAlign_ = static_cast<uint8_t>(h < 0 ? 0 : (h > 2 ? 2 : h));
        vAlign_ = static_cast<uint8_t>(v < 0 ? 0 : (v > 2 ? 2 : v));
    }
    if (reapply) PlaceByAlignment(hAlign_, vAlign_, false, false, false);
}

// A record followed by a scope is a nested item, a record alone is a property. Nested groups reach
// their own FinishLoad inside this loop, before this group does.
void ElementGroupBase::Load(ChunkCursor& reader, InitCallback callback, void* context) {
    PropertyRecord record;
    while (reader.HasMore()) {
        if (reader.PeekTag() == ChunkTag("SCOP")) {   // a scope without its record
            // A scope that cannot be skipped ends the reading, or the loop could meet the same tag
            // for ever.
            if (!reader.SkipChild()) break;
            continue;
        }
        if (reader.ReadProperty(record) == nullptr) continue;
        if (reader.PeekTag() == ChunkTag("SCOP")) {
            LoadChild(reader, record, callback, context);
        } else {
            ReadProperty(reader, record);
        }
    }
    FinishLoad();
}

// Returns false when the item could not be made or its scope not entered. For an unknown kind or a
// failed Create the scope is skipped, so reading goes on with the next sibling.
bool ElementGroupBase::LoadChild(ChunkCursor& reader, const PropertyRecord& record, InitCallback callback,
                                 void* context) {
    Item::Factory* factory = Item::Factory::FindByHash(record.nameHash);
    const char* text = RecordText(record, 0);
    const char* name = text[0] != 0 ? text : "Unnamed";
    if (factory == nullptr) {
        SK_LOG(LOG_INFORM, "HUD: item \"%s\" of unknown kind %08X skipped", name, record.nameHash);
        reader.SkipChild();
        return false;
    }
    Item* item = factory->Create(name, callback, context);
    if (item == nullptr) {
        reader.SkipChild();
        return false;
    }
    ChunkCursor nested;
    if (!reader.EnterScope(nested)) return false;
    if (factory->GetCategory() == Item::Factory::kCategoryElement) {
        auto* element = static_cast<Element*>(item);
        // Joins the parent before loading, because the item's FinishLoad may need the parent's
        // frame and the viewport to turn its units into pixels.
        AddChild(element);
        if (element->parentGroup_ == this) children_.InsertTail(&element->groupLink_, element);
        element->SetViewport(GetViewport());
    }
    // The guard has to live across item->Load, which may come back here for deeper scopes. Past
    // the limit the contents are left unread, but FinishLoad still runs.
    ScopeDepthGuard depth;
    if (depth.Allowed()) {
        item->Load(nested, callback, context);
    } else {
        item->FinishLoad();
    }
    return true;
}

bool ElementGroupBase::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("PropagateAlpha"):
        if (group_ != nullptr) group_->SetAlphaPropagation(r.GetBool(0));
        return true;
    case HashName("EventPosition"): return BindListener(r, &position_);
    case HashName("EventScale"): return BindListener(r, &scale_);
    case HashName("EventAlpha"): return BindListener(r, &alphaListener_);
    case HashName("EventRotation"): return BindListener(r, &rotation_);
    // Only stores; FinishLoad applies the alignment. Rect(0.5, 0.25, "Right", "Bottom") gives
    // hAlign_ 2 and vAlign_ 2 and keeps the unit, while a missing or unmatched alignment becomes
    // 0.
    case HashName("Rect"): {
        if (r.valueCount < 2) return true;   // keeps the defaults
        rect_[0] = RecordFloat(r, 0, rect_[0]);
        rect_[1] = RecordFloat(r, 1, rect_[1]);
        int h = r.valueCount >= 3 ? MatchEnumName(kHAlignNames, 3, RecordText(r, 2)) : 0;
        int v = r.valueCount >= 4 ? MatchEnumName(kVAlignNames, 3, RecordText(r, 3)) : 0;
        hAlign_ = static_cast<uint8_t>(h < 0 ? 0 : h);
        vAlign_ = static_cast<uint8_t>(v < 0 ? 0 : v);
        if (r.valueCount > 4) {
            if (r.IsTextValue(4)) {
                // "Frame" too, which the writer below may write.
                const int mode = MatchEnumName(kRelativeModeNames, 4, RecordText(r, 4));
                if (mode >= 0) sizeMode_ = static_cast<uint8_t>(mode);
            } else {
                sizeMode_ = r.GetFloat(4) != 0.0f ? kRelativeViewport : kRelativePixels;
            }
        }
        return true;
    }
    default:
        return Element::ReadProperty(reader, r);
    }
}

void ElementGroupBase::FinishLoad() {
    Element::FinishLoad();
    // Zeroing the members makes the first shift nothing, since the position just loaded is still
    // the anchor; the call then stores h and v and subtracts their offset.
    const int h = hAlign_, v = vAlign_;
    hAlign_ = vAlign_ = 0;
    PlaceByAlignment(h, v, true, true, true);
}

void ElementGroupBase::WriteProperties(FileStream& s, int indent) {
    if (!(rect_[0] == 1.0f && rect_[1] == 1.0f && hAlign_ == 0 && vAlign_ == 0 && sizeMode_ == kRelativeViewport)) {
        float frameW, frameH, viewW, viewH, screenW, screenH;
        GetFrameSizeOfParent(&frameW, &frameH);
        GetViewportPixelSize(&viewW, &viewH);
        GetHudScreenSize(&screenW, &screenH);
        WriteIndent(s, indent);
        WriteFormat(s, "Rect(%f, %f, \"%s\", \"%s\", \"%s\")\n",
                    FromPixels(sizeMode_, GetScreenX(), frameW, viewW, screenW),
                    FromPixels(sizeMode_, GetScreenY(), frameH, viewH, screenH), kHAlignNames[hAlign_ % 3],
                    kVAlignNames[vAlign_ % 3], kRelativeModeNames[sizeMode_ & 3]);
    }
    WriteIntProperty(s, indent, "PropagateAlpha", group_ != nullptr && group_->GetAlphaPropagation() ? 1 : 0, 0);
    WriteTextProperty(s, indent, "EventPosition", position_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventRotation", rotation_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventScale", scale_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventAlpha", alphaListener_.GetEventName(true), "");
    // The position is to be saved as the anchor, so the origin is moved there for the base class's
    // writing and back afterwards. Without this each save and load would shift the group by its
    // alignment again.
    PlaceByAlignment(hAlign_, vAlign_, false, true, true);
    Element::WriteProperties(s, indent);
    PlaceByAlignment(hAlign_, vAlign_, false, false, true);
    for (KtlList<Element>::Iterator it(children_); it.Get() != nullptr; it.Next()) it.Get()->Save(s, indent, nullptr);
}

bool ElementGroupBase::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    switch (hash) {
    case HashName("RelativeSize"): sizeMode_ = static_cast<uint8_t>(v.i & 3); return true;
    case HashName("PropagateAlpha"):
        if (group_ != nullptr) group_->SetAlphaPropagation(v.b != 0);
        return true;
    case HashName("EventPosition"): EventListener::AttachByName(v.text, &position_); return true;
    case HashName("EventScale"): EventListener::AttachByName(v.text, &scale_); return true;
    case HashName("EventAlpha"): EventListener::AttachByName(v.text, &alphaListener_); return true;
    case HashName("EventRotation"): EventListener::AttachByName(v.text, &rotation_); return true;
    // The first shift undoes the old alignment, so the anchor stays and the corner moves.
    case HashName("HAlign"): PlaceByAlignment(v.i, vAlign_, true, true, true); return true;
    case HashName("VAlign"): PlaceByAlignment(hAlign_, v.i, true, true, true); return true;
    case HashName("Rect"):
        rect_[0] = v.f[0];
        rect_[1] = v.f[1];
        return true;
    default:
        return Element::SetPropertyValue(hash, v);
    }
}

bool ElementGroupBase::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    switch (hash) {
    case HashName("RelativeSize"): out.i = sizeMode_; return true;
    case HashName("PropagateAlpha"): out.b = group_ != nullptr && group_->GetAlphaPropagation(); return true;
    case HashName("EventPosition"): out.text = position_.GetEventName(false); return true;
    case HashName("EventScale"): out.text = scale_.GetEventName(false); return true;
    case HashName("EventAlpha"): out.text = alphaListener_.GetEventName(false); return true;
    case HashName("EventRotation"): out.text = rotation_.GetEventName(false); return true;
    case HashName("HAlign"): out.i = hAlign_; return true;
    case HashName("VAlign"): out.i = vAlign_; return true;
    case HashName("Rect"):
        out.f[0] = rect_[0];
        out.f[1] = rect_[1];
        return true;
    default:
        return Element::GetPropertyValue(hash, out);
    }
}

// An index out of range goes on to the base class, just like another property's hash.
const char* ElementGroupBase::GetEnumName(uint32_t hash, int index) {
    if (hash == HashName("RelativeSize") && index >= 0 && index < 4) return kRelativeModeNames[index];
    if (hash == HashName("HAlign") && index >= 0 && index < 3) return kHAlignNames[index];
    if (hash == HashName("VAlign") && index >= 0 && index < 3) return kVAlignNames[index];
    return Element::GetEnumName(hash, index);
}

// The event gives the anchor in the unit of Rect, with z taken as it is; the last call turns the
// anchor into the corner. A centred group 200 wide, sent to x 500 in pixels, ends with its corner
// at 400.
void ElementGroupBase::OnPosition(const EventData& data, void* context) {
    if (data.GetEvent()->GetType() != kEventPosition || data.GetPointer() == nullptr) return;
    const auto* v = static_cast<const float*>(data.GetPointer());
    if (!FiniteVector(v)) return;
    auto* g = static_cast<ElementGroupBase*>(context);
    RedInterfaceElement* ie = g->GetInterfaceElement();
    if (ie == nullptr) return;
    float frameW, frameH, viewW, viewH, screenW, screenH;
    g->GetFrameSizeOfParent(&frameW, &frameH);
    g->GetViewportPixelSize(&viewW, &viewH);
    GetHudScreenSize(&screenW, &screenH);
    ie->SetPositionXYZ(ToPixels(g->sizeMode_, v[0], frameW, viewW, screenW),
                       ToPixels(g->sizeMode_, v[1], frameH, viewH, screenH), v[2]);
    g->PlaceByAlignment(g->hAlign_, g->vAlign_, false, false, true);
}

void ElementGroupBase::OnScale(const EventData& data, void* context) {
    const float* v = nullptr;
    RedInterfaceElement* ie = VectorEventTarget(data, context, &v);
    if (ie == nullptr) return;
    Matrix4 m = ie->GetMatrix();
    // Unit axes come first, so the event sets the scale instead of multiplying it: two events of 2
    // still give 2. Row 3, the position, is untouched.
    Placement::NormaliseAxes(m);
    for (int row = 0; row < 3; ++row) m.Row(row) *= v[row];
    ie->SetMatrix(m);
}

void ElementGroupBase::OnAlpha(const EventData& data, void* context) {
    if (data.GetEvent()->GetType() != kEventFloat) return;
    RedInterfaceElement* ie = static_cast<ElementGroupBase*>(context)->GetInterfaceElement();
    if (ie == nullptr) return;
    // Only the top byte changes: 1.0 gives 255, so 0xFF goes in front of the old colour.
    const uint32_t alpha = ClampToByte(data.GetFloatBits() * 255.0f);
    ie->SetColor((ie->GetColor() & 0x00FFFFFFu) | (alpha << 24));
}

void ElementGroupBase::OnRotation(const EventData& data, void* context) {
    const float* v = nullptr;
    RedInterfaceElement* ie = VectorEventTarget(data, context, &v);
    if (ie == nullptr) return;
    Matrix4 m = ie->GetMatrix();
    Placement::SetRotationKeepingScale(m, v[0], v[1], v[2]);
    ie->SetMatrix(m);
}

// Scales the origin's horizontal distance from the viewport's centre by the factor, or divides it
// out again. With width 1280 and factor 0.75, x 320 becomes 0.75 * -320 + 640 = 400, and off gives
// 320 back. Calls must alternate, as a second on would scale the result again.
void ElementGroupBase::FitOriginToWidescreen(bool on) {
    const float k = WidescreenFactor();
    if (k == 1.0f || group_ == nullptr) return;
    float w, h;
    GetViewportPixelSize(&w, &h);
    Matrix4 m = group_->GetMatrix();
    m.m[3][0] = on ? k * (m.m[3][0] - w * 0.5f) + w * 0.5f : (m.m[3][0] - w * 0.5f) / k + w * 0.5f;
    group_->SetMatrix(m);
}

}  // namespace HUD
