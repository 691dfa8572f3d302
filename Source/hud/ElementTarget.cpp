/*
 * Puts icons on screen for one player's tracked and marked objects, and turns them into pointers
 * when the object is off screen. Templates filled from the layout hold only looks; a fixed pool of
 * icons, made in the constructor, copies those looks and is what appears. Each frame Update takes
 * a slot's category from the player's TargetTracker, uses it as the template index and has
 * DrawTarget copy, colour, scale and place the icon. The last category of a slot is remembered to
 * notice changes, and the reset events overwrite it to force a fresh copy. A lock can be framed by
 * four corner pieces shared by all slots.
 */
#include "Source/hud/ElementTarget.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>

#include "Graphics/interface/RedInterface.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "Source/hud/MapModel.h"
#include "Source/hud/TargetTracker.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/Team.h"
#include "base/ChunkCursor.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "base/SinCosTable.h"

namespace HUD {

// The index is the category that GetMarkedCategory returns, so the order matters. Names come in
// fours: add 1 for "Behind" and 2 for off screen. "FlagOffScreen" is 1 * 4 + 2 = 6.
const char* const ElementTarget::kMarkedNames[kMarkedTemplates] = {
    "ObjectiveOnScreen", "ObjectiveOnScreenBehind", "ObjectiveOffScreen", "ObjectiveOffScreenBehind",
    "FlagOnScreen",      "FlagOnScreenBehind",      "FlagOffScreen",      "FlagOffScreenBehind"};
// Indexed by GetTrackedCategory, in the same groups of four: "HintFlagOnScreenBehind" is 3 * 4 + 1
// = 13. Load and Update use the numbers 4, 5, 12 and 13 directly, so reordering these names means
// changing them there too.
const char* const ElementTarget::kTrackedNames[kTrackedTemplates] = {
    "AttackerOnScreen", "AttackerOnScreenBehind", "AttackerOffScreen", "AttackerOffScreenBehind",
    "LockedOnScreen",   "LockedOnScreenBehind",   "LockedOffScreen",   "LockedOffScreenBehind",
    "HintOnScreen",     "HintOnScreenBehind",     "HintOffScreen",     "HintOffScreenBehind",
    "HintFlagOnScreen", "HintFlagOnScreenBehind", "HintFlagOffScreen", "HintFlagOffScreenBehind"};

namespace {
uint32_t Rgb(uint32_t c) { return c & 0x00FFFFFFu; }
// One colour channel: shift 16 is red, 8 green and 0 blue, so Ch(0xFF10F9CA, 8) gives 0xF9.
uint32_t Ch(uint32_t c, int shift) { return (c >> shift) & 0xFFu; }

// An element still fading in counts as shown, so callers that ask each frame do not start it
// again.
bool IsShown(const Element* e) { return e->GetState() == Element::kShowing || e->GetState() == Element::kShown; }

// Shown through the element's own states, so its step keeps it (and its fade) as set.
void SetShown(Element* e, bool on) {
    // Nothing is done when the element is already as wanted. DrawTarget runs each frame, and
    // setting kShowing again on a shown element would put it back into its showing step.
    if (e == nullptr || IsShown(e) == on) return;
    e->SetState(on ? Element::kShowing : Element::kHidden);
}

// The red, green and blue an icon shows now and eases back to; its alpha stays.
void SetRgb(Element* e, uint32_t rgb) {
    if (e == nullptr) return;
    // Only the low 24 bits are replaced: a base colour of 0x80FFFFFF given 0xFF10F9CA becomes
    // 0x8010F9CA.
    e->SetBaseColor((e->GetBaseColor() & 0xFF000000u) | Rgb(rgb));
    RedInterfaceElement* ui = e->GetInterfaceElement();
    ui->SetColor((ui->GetColor() & 0xFF000000u) | Rgb(rgb));
}
}  // namespace

ElementTarget::Target::Target(const char* name, InitCallback callback, void* context) : ElementBitmap(name, callback, context) {}

bool ElementTarget::Target::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("MinScale"): minScale = RecordFloat(r, 0, minScale); return true;
    case HashName("MaxScale"): maxScale = RecordFloat(r, 0, maxScale); return true;
    case HashName("ColorInterp"): colorInterp = RecordFloat(r, 0, colorInterp); return true;
    // An alpha of 0xFF marks the friendly colour as set; DrawTarget and WriteProperties test for a
    // nonzero alpha. Channels are clamped to 0..255 and a missing one counts as 255, so (16, 249,
    // 202) is stored as 0xFF10F9CA.
    case HashName("ColorFriendly"): {
        auto ch = [&](uint32_t i) { return static_cast<uint32_t>(std::clamp(RecordFloat(r, i, 255.0f), 0.0f, 255.0f)); };
        colorFriendly = 0xFF000000u | ch(0) << 16 | ch(1) << 8 | ch(2);
        return true;
    }
    default: return ElementBitmap::ReadProperty(reader, r);
    }
}

bool ElementTarget::Target::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    switch (hash) {
    case HashName("MinScale"): minScale = v.f[0]; return true;
    case HashName("MaxScale"): maxScale = v.f[0]; return true;
    case HashName("ColorInterp"): colorInterp = v.f[0]; return true;
    default: return ElementBitmap::SetPropertyValue(hash, v);
    }
}

bool ElementTarget::Target::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    switch (hash) {
    case HashName("MinScale"): out.f[0] = minScale; return true;
    case HashName("MaxScale"): out.f[0] = maxScale; return true;
    case HashName("ColorInterp"): out.f[0] = colorInterp; return true;
    default: return ElementBitmap::GetPropertyValue(hash, out);
    }
}

void ElementTarget::Target::WriteProperties(FileStream& s, int indent) {
    static const int32_t kWhite[3] = {255, 255, 255};
    const int32_t c[3] = {int32_t((colorFriendly >> 16) & 0xFF), int32_t((colorFriendly >> 8) & 0xFF),
                          int32_t(colorFriendly & 0xFF)};
    // An unset colour must not be written: reading it back would give it the 0xFF alpha and so
    // turn it into a set one.
    if ((colorFriendly >> 24) != 0) WriteInt3Property(s, indent, "ColorFriendly", c, kWhite);
    WriteFloatProperty(s, indent, "ColorInterp", colorInterp, 0.5f);
    WriteFloatProperty(s, indent, "MinScale", minScale, 2.0f);
    WriteFloatProperty(s, indent, "MaxScale", maxScale, 0.1f);
    ElementBitmap::WriteProperties(s, indent);
}

ElementTarget::Target::Factory::Factory() {
    SetKindWord("TargetIcon");
    AddFloatProperty("MinScale", 0.0f, FLT_MAX, 0.1f);
    AddFloatProperty("MaxScale", 0.0f, FLT_MAX, 0.1f);
    AddFloatProperty("ColorInterp", 0.0f, 1.0f, 0.01f);
}

Item* ElementTarget::Target::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) Target(name, callback, context));
}

ElementTarget::Factory::Factory() {
    SetKindWord("Target");
    AddProperty("EventResetTargetCommon", kPropertyEvent);
    AddProperty("EventResetTargetPlayer", kPropertyEvent);
    AddProperty("FourSegmentLockOn", kPropertyBool);
}

Item* ElementTarget::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) ElementTarget(name, callback, context));
}

// The base gets null for the callback, which is called at the very end instead, when the templates
// and icons exist and it can reach them. Allocation does not throw, so a template or icon may stay
// null, and the loops over them check for that.
ElementTarget::ElementTarget(const char* name, InitCallback callback, void* context)
    : RedGroupElement(), ElementGroupPlayer(this, name, nullptr, nullptr) {
    RedGroupElement::SetVisible(false);
    SetAlphaPropagation(false);
    resetCommon_.Init(&OnResetTargetCommon, this);
    resetPlayer_.Init(&OnResetTargetPlayer, this);
    auto own = [](Element* e) {
        if (e != nullptr) e->SetElementFlag(kFlagOwnedByHud, false);   // the element's own: deleted with it
    };
    // Templates are written inside their element, never as layout items of their own.
    auto part = [&](Target* t) {
        own(t);
        if (t == nullptr) return t;
        // A template is inactive and is not added to the group; only the icons made below become
        // children. It serves as a source of looks for CopyFrom.
        t->SetActive(false);
        // Templates are made here directly and not through Factory::Create, so their factory is
        // looked up by its kind word.
        t->SetFactory(Item::Factory::FindByHash(HashName("TargetIcon")));
        return t;
    };
    for (int c = 0; c < kMarkedTemplates; ++c) marked_[c] = part(new (std::nothrow) Target(kMarkedNames[c], nullptr, nullptr));
    for (int c = 0; c < kTrackedTemplates; ++c)
        tracked_[c] = part(new (std::nothrow) Target(kTrackedNames[c], nullptr, nullptr));
    auto icon = [&]() {
        auto* b = new (std::nothrow) ElementBitmap(nullptr, nullptr, nullptr);
        own(b);
        if (b != nullptr) ElementGroupBase::AddChild(b);
        return b;
    };
    for (ElementBitmap*& b : markedIcons_) b = icon();
    for (ElementBitmap*& b : trackedIcons_) b = icon();
    for (ElementBitmap*& b : pieces_) b = icon();
    if (callback != nullptr) callback(this, context);
}

ElementTarget::~ElementTarget() {
    // The listeners carry this element as their context, so they are detached before anything they
    // could touch is deleted.
    resetCommon_.Detach();
    resetPlayer_.Detach();
    // The icons are children of the group, so it is released while they still exist; they are
    // deleted below.
    ReleaseGroup();
    // Templates are not the HUD's: they go with their element.
    for (Target*& t : marked_) delete t;
    for (Target*& t : tracked_) delete t;
    for (ElementBitmap* b : markedIcons_) delete b;
    for (ElementBitmap* b : trackedIcons_) delete b;
    for (ElementBitmap* b : pieces_) delete b;
}

// A child whose name is one of the template names is read into the template that already exists,
// so no new item is made. The callback is not passed on in that case. Other names take the group's
// normal path. Returns false when the template's scope cannot be entered.
bool ElementTarget::LoadChild(ChunkCursor& reader, const PropertyRecord& record, InitCallback callback, void* context) {
    const uint32_t hash = HashName(RecordText(record, 0));
    Target* t = nullptr;
    for (int c = 0; c < kMarkedTemplates && t == nullptr; ++c)
        if (HashName(kMarkedNames[c]) == hash) t = marked_[c];
    for (int c = 0; c < kTrackedTemplates && t == nullptr; ++c)
        if (HashName(kTrackedNames[c]) == hash) t = tracked_[c];
    if (t == nullptr) return ElementGroupBase::LoadChild(reader, record, callback, context);
    ChunkCursor nested;
    if (!reader.EnterScope(nested)) return false;
    t->Load(nested, nullptr, nullptr);
    return true;
}

void ElementTarget::Load(ChunkCursor& reader, InitCallback callback, void* context) {
    // Runs first because it reads the nested templates through LoadChild; the rectangles used
    // below are the layout's only after that.
    ElementGroupBase::Load(reader, callback, context);
    // The lock-on corners hang from their inner corner.
    for (int c : {4, 5})
        if (Target* t = tracked_[c]) {
            float l, tp, r, b;
            t->GetBitmap()->GetRect(&l, &tp, &r, &b);
            // The size stays as loaded and only the alignment changes. DrawTarget relies on this
            // when it places each corner piece by a single point.
            t->GetBitmap()->SetSizeAligned(r - l, b - tp, 2, 2);
        }
    // The icons take the wide-screen correction themselves: the group stands where the layout put it.
    FitOriginToWidescreen(false);
    // Templates get the element's name as a prefix, such as "map.HintOnScreen" for an element
    // named "map", which keeps those of two elements apart. Names too long for the buffer are cut
    // by snprintf. Loading and saving go by the plain names in the tables, so this renaming does
    // not affect them.
    char n[96];
    const char* own = GetName() != nullptr ? GetName() : "";
    for (int c = 0; c < kMarkedTemplates; ++c)
        if (marked_[c] != nullptr) {
            std::snprintf(n, sizeof n, "%s.%s", own, kMarkedNames[c]);
            marked_[c]->Item::SetName(n);
        }
    for (int c = 0; c < kTrackedTemplates; ++c)
        if (tracked_[c] != nullptr) {
            std::snprintf(n, sizeof n, "%s.%s", own, kTrackedNames[c]);
            tracked_[c]->Item::SetName(n);
        }
}

bool ElementTarget::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("FourSegmentLockOn"): fourSegment_ = RecordFloat(r, 0, 0.0f) != 0.0f; return true;
    case HashName("EventResetTargetCommon"): return BindListener(r, &resetCommon_);
    case HashName("EventResetTargetPlayer"): return BindListener(r, &resetPlayer_);
    default: return ElementGroupPlayer::ReadProperty(reader, r);
    }
}

bool ElementTarget::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    switch (hash) {
    case HashName("FourSegmentLockOn"): fourSegment_ = v.b != 0; return true;
    case HashName("EventResetTargetCommon"): EventListener::AttachByName(v.text, &resetCommon_); return true;
    case HashName("EventResetTargetPlayer"): EventListener::AttachByName(v.text, &resetPlayer_); return true;
    default: return ElementGroupPlayer::SetPropertyValue(hash, v);
    }
}

bool ElementTarget::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    switch (hash) {
    case HashName("FourSegmentLockOn"): out.b = fourSegment_ ? 1 : 0; return true;
    case HashName("EventResetTargetCommon"): out.text = resetCommon_.GetEventName(false); return true;
    case HashName("EventResetTargetPlayer"): out.text = resetPlayer_.GetEventName(false); return true;
    default: return ElementGroupPlayer::GetPropertyValue(hash, out);
    }
}

void ElementTarget::WriteProperties(FileStream& s, int indent) {
    WriteTextProperty(s, indent, "EventResetTargetCommon", resetCommon_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventResetTargetPlayer", resetPlayer_.GetEventName(true), "");
    // The value is written as 1 or 0; ReadProperty takes anything but zero as on.
    WriteIntProperty(s, indent, "FourSegmentLockOn", fourSegment_ ? 1 : 0, 0);
    // The position as the placement writer expects it (with the wide-screen correction it takes away).
    const Matrix4 kept = GetMatrix();
    FitOriginToWidescreen(true);
    ElementGroupPlayer::WriteProperties(s, indent);
    // Saving must not move the live element, so the matrix from before the correction is put back.
    SetMatrix(kept);
    WriteFormat(s, "\n");
    // The templates under their layout names.
    for (int c = 0; c < kMarkedTemplates; ++c)
        if (marked_[c] != nullptr) marked_[c]->SaveAs(s, indent, nullptr, kMarkedNames[c]);
    for (int c = 0; c < kTrackedTemplates; ++c)
        if (tracked_[c] != nullptr) tracked_[c]->SaveAs(s, indent, nullptr, kTrackedNames[c]);
}

// The event's value is the index of a marked slot; other event types and indexes outside the range
// are ignored.
void ElementTarget::OnResetTargetCommon(const EventData& d, void* context) {
    auto* e = static_cast<ElementTarget*>(context);
    if (d.GetEvent() == nullptr || d.GetEvent()->GetType() != kEventValue) return;
    const int32_t i = static_cast<int32_t>(d.GetValue());
    if (i < 0 || i >= kMarked) return;
    // Categories run from 0 to 7, so 8 matches none of them and the next Update passes changed =
    // true, which copies the template again.
    e->markedLast_[i] = 8;
    // The marker's colour is set at once. When the icon is shown and its template has no friendly
    // colour, DrawTarget keeps this colour through the copy.
    SetRgb(e->markedIcons_[i], GetActiveMarkerTable()[i].colour);
}

// The same for a tracked slot, but the category comes from the player's own tracker, so nothing
// happens while there is none.
void ElementTarget::OnResetTargetPlayer(const EventData& d, void* context) {
    auto* e = static_cast<ElementTarget*>(context);
    if (d.GetEvent() == nullptr || d.GetEvent()->GetType() != kEventValue || GetTargetTracker(static_cast<int32_t>(e->GetPlayer())) == nullptr)
        return;
    const int32_t i = static_cast<int32_t>(d.GetValue());
    if (i < 0 || i >= kTracked) return;
    // One past the last tracked category, 15, so the next Update sees a change.
    e->trackedLast_[i] = 16;
    const int c = GetTargetTracker(static_cast<int32_t>(e->GetPlayer()))->GetDisplay(i).GetTrackedCategory();
    if (e->tracked_[c] != nullptr && e->trackedIcons_[i] != nullptr) SetRgb(e->trackedIcons_[i], e->tracked_[c]->GetBaseColor());
}


// Brings one icon up to date in order: visibility and looks, scale, colour, then place. With
// withPieces set and the target on screen, the shared corner pieces are shown and placed in its
// stead.
void ElementTarget::DrawTarget(Target* t, float dt, ElementBitmap* icon, uint32_t* last, TargetTracker& tracker,
                               const TrackedTarget& constRecord, const TargetDisplaySlot& slot, float w, float h,
                               bool changed, bool withPieces) {
    if (t == nullptr || icon == nullptr) return;
    auto& record = const_cast<TrackedTarget&>(constRecord);
    RedInterfaceElement* ui = icon->GetInterfaceElement();
    GameObject* object = record.object.Get();
    // The object must still exist, be nearer than the record's own limit and be flagged as shown
    // by the tracker. Code after the early return below may therefore use object without a null
    // check.
    const bool visible = object != nullptr && slot.distance < record.maxDistance && (slot.flags & TargetDisplaySlot::kShown) != 0;
    const bool onScreen = (slot.flags & TargetDisplaySlot::kOnScreen) != 0;
    const bool friendly = (slot.flags & TargetDisplaySlot::kFriendly) != 0;
    const bool friendlySet = (t->colorFriendly >> 24) != 0;
    // The template is copied only when visibility or category changes, since CopyFrom replaces the
    // icon's colour as well.
    if (visible != IsShown(icon) || changed) {
        uint32_t start = friendly && friendlySet ? t->colorFriendly : t->GetBaseColor();
        // A shown icon that changes template keeps its present colour through the copy, so the
        // colour does not jump. A template with a friendly colour skips this and starts from its
        // own colours.
        if (!friendlySet && IsShown(icon)) start = icon->GetBaseColor();
        icon->CopyFrom(*t);
        SetRgb(icon, start);
        if (withPieces && visible && onScreen) {
            // Hiding the icon makes visible differ from IsShown(icon) on the next frame as well,
            // so the corners are copied again each frame unless the flag pass in Update has shown
            // the icon in between.
            SetShown(icon, false);
            for (ElementBitmap* p : pieces_)
                if (p != nullptr) {
                    p->CopyFrom(*t);
                    SetShown(p, true);
                }
        } else {
            SetShown(icon, visible);
        }
    }
    (void)last;
    if (!visible) return;
    const float span = record.farDistance - record.nearDistance;
    // Goes from 0 at nearDistance to 1 at farDistance. When the two are equal or reversed there is
    // no span to divide by, and it becomes a step at nearDistance.
    const float f = span > 0.0f ? std::clamp((slot.distance - record.nearDistance) / span, 0.0f, 1.0f)
                                : (slot.distance > record.nearDistance ? 1.0f : 0.0f);
    // MinScale is the scale at the near end and MaxScale at the far end, so MinScale may well be
    // the larger. With 2 and 0.1, near 10, far 110 and a distance of 60, f is 0.5 and the scale
    // 1.05.
    float scale = t->minScale * (1.0f - f) + t->maxScale * f;
    // From a flyer or a remote terminal, icons shrink with distance on their own curve.
    bool craftScale = false;
    if (onScreen)
        if (Character* c = tracker.GetCharacter(); c != nullptr && c->GetVehicle() != nullptr)
            if (GameObject* v = c->GetVehicle()->GetEntity();
                v != nullptr && (v->IsKindOf(HashName("EntityFlyer")) || v->IsKindOf(HashName("EntityRemoteTerminal")))) {
                // Replaces the template's scale: full size up to 200, smallest from 1700 on. At
                // 950 k is 0.5, so a plain icon gets 0.7 * 0.5 + 0.25 * 0.5 = 0.475 and the
                // corners 0.8.
                const float k = std::clamp((slot.distance - 200.0f) / 1500.0f, 0.0f, 1.0f);
                const bool flag = (slot.flags2 & 1u) != 0;
                const float d = withPieces ? 1.5f : flag ? 0.8f : 0.7f, e = withPieces ? 0.1f : flag ? 0.5f : 0.25f;
                scale = d * (1.0f - k) + e * k;
                if (object == v && flag) scale *= 1.6f;
                craftScale = true;
            }
    uint32_t c = friendly && friendlySet ? t->colorFriendly : t->GetBaseColor();
    // A template without alpha colours its icons as the viewing team sees the target's team.
    if (static_cast<int>(t->GetAlpha() * 255.0f) == 0)
        if (Character* viewer = Character::GetActive(GetLocalPlayerSlot(static_cast<int>(GetPlayer()))))
            if (Team* team = Team::GetByIndex(viewer->GetTeamIndex())) c = team->GetTeamColor(object->GetTeam());
    bool ease = true;
    if (withPieces && onScreen && (slot.flags & TargetDisplaySlot::kLocked) != 0) {
        // The other end of the lock's pulse is white with a clear line of sight and dark grey
        // without one.
        const uint32_t white = (slot.flags & TargetDisplaySlot::kSightClear) != 0 ? 0xFFFFFFFFu : 0xFF404040u;
        const float time = GetMissionTime();
        // A triangle wave over each whole unit of mission time: 255 at the start, 0 halfway and
        // 255 again at the end. At a fraction of 0.25 it is 127.
        const uint32_t m = static_cast<uint32_t>(std::fabs(time - std::floor(time) - 0.5f) * 2.0f * 255.0f);
        uint32_t out = 0xFF000000u;
        // Mixes each channel by m. The shift divides by 256, not 255, so a full channel comes out
        // as 254. With m = 127, a channel of 0 against 255 gives 128 * 255 >> 8 = 127.
        for (int shift : {16, 8, 0}) out |= ((m * Ch(c, shift) + (255 - m) * Ch(white, shift)) >> 8) << shift;
        c = out;
        // The pulse already changes smoothly, so its colour is used directly.
        ease = false;
    }
    // A marked object takes its map marker's colour, and its pulse.
    const bool marked = &constRecord >= &TargetTracker::GetMarkedRecord(0) &&
                        &constRecord <= &TargetTracker::GetMarkedRecord(kMarked - 1);
    if (marked) {
        MapMarker* table = GetActiveMarkerTable();
        for (int i = 0; i < kMapMarkers; ++i) {
            // A team mask of 0 means the entry is not in use. The first entry in use for this
            // object wins, even if later ones name it too.
            if (table[i].teamMask == 0 || table[i].object.Get() != object) continue;
            c = table[i].colour;
            if ((table[i].flags & 2) != 0 && onScreen) {
                const float time = GetMissionTime();
                const float tf = time - std::floor(time);
                scale = (1.0f - tf) * scale + table[i].pulseAmplitude;
            }
            // This flag makes the marker's colour apply at once.
            if ((table[i].flags & 1) != 0) ease = false;
            break;
        }
    }
    // The four corners receive the same colour below, so the first one stands for them all as the
    // colour to ease from.
    Element* eased = withPieces && onScreen ? static_cast<Element*>(pieces_[0]) : icon;
    uint32_t rgb = Rgb(c);
    if (ease) {
        const float q = std::clamp(t->colorInterp * dt, 0.0f, 1.0f);
        const uint32_t old = eased->GetBaseColor();
        rgb = 0;
        // Channels are mixed one by one so that none carries into its neighbour; adding 0.5 rounds
        // to the nearest value.
        for (int shift : {16, 8, 0})
            rgb |= static_cast<uint32_t>(static_cast<float>(Ch(old, shift)) * q + static_cast<float>(Ch(c, shift)) * (1.0f - q) + 0.5f) << shift;
    }
    SetRgb(icon, rgb);
    // Slot coordinates run from -1 to 1 across the frame and become frame units here: x = 0.5 in a
    // frame 1280 wide gives 0.75 * 1280 = 960.
    float sx = (slot.x * 0.5f + 0.5f) * w;
    float sy = (slot.y * 0.5f + 0.5f) * h;
    // Scales the distance from the middle of the frame, so a centred icon stays put. With a factor
    // of 0.75 and a width of 1280, 960 becomes 0.75 * 320 + 640 = 880.
    if (iconWidescreen_ != 1.0f) sx = iconWidescreen_ * (sx - w * 0.5f) + w * 0.5f;
    if (onScreen && withPieces) {
        float l, tp, r, b;
        t->GetBitmap()->GetRect(&l, &tp, &r, &b);
        // The template's whole width and height, scaled, are the distances from the centre to the
        // corners: a width of 20 at scale 1.5 puts them 30 to either side.
        const float hx = (r - l) * scale, hy = (b - tp) * scale;
        // The scale moves the corners apart, while their own size is fixed at 1.2 or, on the craft
        // curve, held within 0.9 to 1.4 so they stay readable at a distance.
        const float pieceSize = craftScale ? std::clamp(scale, 0.9f, 1.4f) : 1.2f;
        // Clockwise from the top left, matching the quarter turn added for each piece below: one
        // corner bitmap serves all four.
        const float px[4] = {sx - hx, sx + hx, sx + hx, sx - hx}, py[4] = {sy - hy, sy - hy, sy + hy, sy + hy};
        for (int i = 0; i < 4; ++i)
            if (pieces_[i] != nullptr) {
                pieces_[i]->GetInterfaceElement()->SetRotationAndPosition(px[i], py[i], 1.5707964f * static_cast<float>(i),
                                                                          pieceSize, pieceSize);
                SetRgb(pieces_[i], rgb);
            }
    } else if (onScreen) {
        if ((slot.flags & TargetDisplaySlot::kLocked) != 0 && (slot.flags2 & 1u) != 0) {
            float l, tp, r, b;
            t->GetBitmap()->GetRect(&l, &tp, &r, &b);
            sy -= (b - tp) * scale;   // the flag icon sits above the lock
        }
        ui->SetRotationAndPosition(sx, sy, 0.0f, scale, scale);
    } else {
        // Off screen the icon is turned by its direction from the middle of the frame. Screen y
        // grows downward, hence the minus: straight up, (0, -1), gives no turn and right, (1, 0),
        // a quarter turn.
        ui->SetRotationAndPosition(sx, sy, FastAtan2(slot.x, -slot.y), scale, scale);
    }
}

// Without a tracker, or while the element is hidden, the icons are left as they are, but the
// group's own step still runs.
void ElementTarget::Update(float dt) {
    TargetTracker* tracker = GetTargetTracker(static_cast<int32_t>(GetPlayer()));
    if (tracker != nullptr && GetState() != kHidden) {
        float w, h;
        GetFrameSize(&w, &h);
        // Read afresh each frame and before the first DrawTarget, which uses it to place the
        // icons.
        iconWidescreen_ = WidescreenFactor();
        bool anyLock = false;
        for (int i = 0; i < kTracked; ++i) {
            const TargetDisplaySlot& s = tracker->GetDisplay(i);
            const int c = s.GetTrackedCategory();
            // The corners apply only to a lock that is on screen, in front (4) or behind (5); an
            // off-screen lock is drawn as an ordinary pointer.
            const bool lockCat = c == 4 || c == 5;
            anyLock = anyLock || (lockCat && tracker->GetTracked(i).object.StoredObject() != nullptr);
            const bool pieces = fourSegment_ && lockCat;
            DrawTarget(tracked_[c], dt, trackedIcons_[i], &trackedLast_[i], *tracker, tracker->GetTracked(i), s, w, h,
                       static_cast<uint32_t>(c) != trackedLast_[i], pieces);
            // Templates 12 and 13 are the flag hints that pair with 4 and 5. The first pass may
            // have hidden the icon or given it the lock's looks, so the second passes changed =
            // true to copy the flag template over it and show it.
            if (pieces) {
                // The corners frame the lock; a flag carrier keeps its flag icon inside them.
                if ((s.flags2 & 1u) != 0)
                    DrawTarget(tracked_[c == 4 ? 12 : 13], dt, trackedIcons_[i], &trackedLast_[i], *tracker,
                               tracker->GetTracked(i), s, w, h, true, false);
                else
                    SetShown(trackedIcons_[i], false);
            }
            // Stored only after the drawing, as the calls above compare with the previous frame's
            // category.
            trackedLast_[i] = static_cast<uint32_t>(c);
        }
        // DrawTarget shows the corners but never hides them, so they are hidden here once no slot
        // has an on-screen lock.
        if (fourSegment_ && !anyLock)
            for (ElementBitmap* p : pieces_)
                SetShown(p, false);
        for (int i = 0; i < kMarked; ++i) {
            // Marked records are static and so common to all trackers; how each one is displayed
            // comes from this player's tracker.
            const TargetDisplaySlot& s = tracker->GetMarkedDisplay(i);
            const int c = s.GetMarkedCategory();
            DrawTarget(marked_[c], dt, markedIcons_[i], &markedLast_[i], *tracker, TargetTracker::GetMarkedRecord(i), s,
                       w, h, static_cast<uint32_t>(c) != markedLast_[i], false);
            markedLast_[i] = static_cast<uint32_t>(c);
        }
    }
    ElementGroupPlayer::Update(dt);
}

}  // namespace HUD
