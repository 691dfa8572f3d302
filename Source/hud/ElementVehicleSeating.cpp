/*
 * Shows who sits where in the vehicle a local player controls. Each frame Update finds the
 * player's character and its controllable, FillSeats walks the seat list of that controllable's
 * entity, and SetSeat restyles the slots whose kind differs from the one kept in seatKinds_. The
 * looks come from hidden template markers and texts, loaded from the layout by name and copied
 * onto the seat slots. A property set on a template resets the slots, so the next fill copies the
 * new look.
 */
#include "Source/hud/ElementVehicleSeating.h"

#include <cstdio>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Graphics/interface/RedFont.h"
#include "Graphics/interface/RedInterface.h"
#include "Source/hud/HudManager.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/GameObject.h"
#include "base/ChunkCursor.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

// Entry k is the look for seat kind k + 1, so both name arrays must keep the order of the kinds.
// The same words are hashed to match layout blocks in LoadChild and written back as kind words
// when saving.
const char* const ElementVehicleSeating::kMarkerNames[kKinds] = {"Empty", "Self", "Player", "AI"};
const char* const ElementVehicleSeating::kTextNames[kKinds] = {"EmptyText", "SelfText", "PlayerText", "AIText"};
// Indexed by seat slot: the bone of the backdrop model whose translation places that seat.
const uint32_t ElementVehicleSeating::kSeatBones[kSeats] = {0x963CAF2Au, 0x9B7F89F3u, 0x9FBE9444u, 0x81F9C441u,
                                                           0x8538D9F6u, 0x887BFF2Fu, 0x8CBAE298u, 0xB4F55F25u,
                                                           0xB0344292u, 0x66F171F7u};

namespace {

// A function-local static is built on first use, so the list exists before the first element links
// itself in.
KtlList<ElementVehicleSeating>& Seatings() {
    static KtlList<ElementVehicleSeating> s_list;
    return s_list;
}

// Who sits in a controllable: none for a self-controlled one (a soldier) and
// for a container that occupies itself.
Controllable* OccupantOf(Controllable* q) {
    if (q == nullptr || q->GetControlKind() == Controllable::kControlSelf) return nullptr;
    if (q->GetControlKind() == Controllable::kControlContainer && q->GetOccupant() == q) return nullptr;
    // May still be null, which FillSeats takes as an empty seat.
    return q->GetOccupant();
}

// Zero without a text or a font, so callers can add up heights without checks.
float FontHeight(const ElementText* text) {
    return text != nullptr && text->GetFont() != nullptr ? static_cast<float>(text->GetFont()->GetHeight()) : 0.0f;
}

// A sub-element: the seating element's own (deleted with it, written inside it, never a layout item).
template <typename T>
T* Part(T* e, const char* factory) {
    // A failed nothrow allocation passes through as null, which is why later code tests each part
    // before use.
    if (e == nullptr) return nullptr;
    e->SetElementFlag(Element::kFlagOwnedByHud, false);
    e->SetActive(false);
    e->SetFactory(Item::Factory::FindByHash(HashName(factory)));
    return e;
}

}  // namespace

ElementVehicleSeating::SeatingMarker::SeatingMarker(const char* name, ElementVehicleSeating* owner)
    : ElementModel3D(name, nullptr, nullptr), owner_(owner) {}

// Resetting sets every slot's kind back to none, so the next FillSeats sees a difference and
// copies the template again. Without it a slot of unchanged kind would keep the old look.
bool ElementVehicleSeating::SeatingMarker::SetPropertyValue(uint32_t hash, const PropertyValue& value) {
    const bool known = ElementModel3D::SetPropertyValue(hash, value);
    if (owner_ != nullptr) owner_->ResetSeats();
    return known;
}

ElementVehicleSeating::SeatingText::SeatingText(const char* name, ElementVehicleSeating* owner)
    : ElementText(name, nullptr, nullptr), owner_(owner) {}

// Same reset as for the markers: a changed text template reaches the slots only once their kinds
// are cleared.
bool ElementVehicleSeating::SeatingText::SetPropertyValue(uint32_t hash, const PropertyValue& value) {
    const bool known = ElementText::SetPropertyValue(hash, value);
    if (owner_ != nullptr) owner_->ResetSeats();
    return known;
}

ElementVehicleSeating::Factory::Factory() { SetKindWord("VehicleSeating"); }

Item* ElementVehicleSeating::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) ElementVehicleSeating(name, callback, context));
}

// The player group base gets a null callback; the caller's one is run at the end of this
// constructor, when the parts exist and the element is listed.
ElementVehicleSeating::ElementVehicleSeating(const char* name, InitCallback callback, void* context)
    : RedGroupElement(), ElementGroupPlayer(this, name, nullptr, nullptr) {
    SetPlayer(0xFFFFFFFFu);   // no player until the player event names one
    RedGroupElement::SetVisible(false);
    // The looks lie in the group, never drawn: placed inside it they take no wide-screen fit of their own.
    auto look = [this](Element* e) {
        if (e == nullptr) return;
        RedGroupElement::AddChild(e->GetInterfaceElement());
        e->GetInterfaceElement()->SetVisible(false);
    };
    for (int k = 0; k < kKinds; ++k) {
        templateMarkers_[k] = Part(new (std::nothrow) SeatingMarker(kMarkerNames[k], this), "Model3D");
        templateTexts_[k] = Part(new (std::nothrow) SeatingText(kTextNames[k], this), "Text");
        look(templateMarkers_[k]);
        look(templateTexts_[k]);
    }
    for (int i = 0; i < kSeats; ++i) {
        // Slots have no owner, unlike the templates, so a property set on one of them does not
        // reset the seats.
        seatMarkers_[i] = Part(new (std::nothrow) SeatingMarker(nullptr, nullptr), "Model3D");
        seatTexts_[i] = Part(new (std::nothrow) SeatingText(nullptr, nullptr), "Text");
        if (seatMarkers_[i] != nullptr) RedGroupElement::AddChild(seatMarkers_[i]);
        if (seatTexts_[i] != nullptr) RedGroupElement::AddChild(seatTexts_[i]);
    }
    backdrop_ = Part(new (std::nothrow) ElementModel3D("Backdrop", nullptr, nullptr), "Model3D");
    if (backdrop_ != nullptr) RedGroupElement::AddChild(backdrop_);
    Seatings().InsertTail(&seatingLink_, this);
    if (callback != nullptr) callback(this, context);
}

ElementVehicleSeating::~ElementVehicleSeating() {
    // Unlinked first, so FindForPlayer cannot return an element that is being taken apart.
    if (seatingLink_.IsListed()) Seatings().Remove(&seatingLink_);
    ReleaseGroup();
    delete backdrop_;
    for (SeatingText* t : seatTexts_) delete t;
    for (SeatingMarker* m : seatMarkers_) delete m;
    for (SeatingText* t : templateTexts_) delete t;
    for (SeatingMarker* m : templateMarkers_) delete m;
}

// Returns the first match in list order, or null. Asking for 0xFFFFFFFF finds an element that has
// no player yet.
ElementVehicleSeating* ElementVehicleSeating::FindForPlayer(uint32_t player) {
    for (KtlList<ElementVehicleSeating>::Iterator it(Seatings()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetPlayer() == player) return it.Get();
    return nullptr;
}

ElementModel3D* ElementVehicleSeating::GetSeatMarker(int i) const { return i >= 0 && i < kSeats ? seatMarkers_[i] : nullptr; }
ElementText* ElementVehicleSeating::GetSeatText(int i) const { return i >= 0 && i < kSeats ? seatTexts_[i] : nullptr; }
// Kinds count from 1 here: kind 1 gives entry 0, "Empty". Kind 0 and kinds above kKinds give null.
ElementModel3D* ElementVehicleSeating::GetTemplateMarker(int kind) const {
    return kind >= 1 && kind <= kKinds ? templateMarkers_[kind - 1] : nullptr;
}
ElementText* ElementVehicleSeating::GetTemplateText(int kind) const {
    return kind >= 1 && kind <= kKinds ? templateTexts_[kind - 1] : nullptr;
}
ElementModel3D* ElementVehicleSeating::GetBackdrop() const { return backdrop_; }

// Null for a name that is no part of this element, which tells LoadChild to leave the record to
// the group.
Element* ElementVehicleSeating::SubElementByHash(uint32_t hash) const {
    for (int k = 0; k < kKinds; ++k) {
        if (HashName(kMarkerNames[k]) == hash) return templateMarkers_[k];
        if (HashName(kTextNames[k]) == hash) return templateTexts_[k];
    }
    return hash == HashName("Backdrop") ? backdrop_ : nullptr;
}

bool ElementVehicleSeating::LoadChild(ChunkCursor& reader, const PropertyRecord& record, InitCallback callback,
                                      void* context) {
    Element* part = SubElementByHash(record.nameHash);
    if (part == nullptr) return ElementGroupBase::LoadChild(reader, record, callback, context);
    ChunkCursor nested;
    if (!reader.EnterScope(nested)) return false;
    // The part already exists, so its block is read into it in place instead of creating a new
    // item, and the caller's callback is not passed on.
    part->Load(nested, nullptr, nullptr);
    return true;
}

void ElementVehicleSeating::Load(ChunkCursor& reader, InitCallback callback, void* context) {
    ElementGroupBase::Load(reader, callback, context);
    // The seats take the wide-screen fit from the group: it stands where the layout put it.
    FitOriginToWidescreen(false);
}

void ElementVehicleSeating::FinishLoad() {
    ElementGroupPlayer::FinishLoad();
    char label[256];
    const char* own = GetName() != nullptr ? GetName() : "";
    // The casts give the list one element type, which the range loop needs to deduce it.
    for (Element* part : {static_cast<Element*>(backdrop_), static_cast<Element*>(templateMarkers_[0]),
                          static_cast<Element*>(templateMarkers_[1]), static_cast<Element*>(templateMarkers_[2]),
                          static_cast<Element*>(templateMarkers_[3]), static_cast<Element*>(templateTexts_[0]),
                          static_cast<Element*>(templateTexts_[1]), static_cast<Element*>(templateTexts_[2]),
                          static_cast<Element*>(templateTexts_[3])}) {
        if (part == nullptr) continue;
        // For an element named "seating" the labels read "seating.Backdrop" or "seating.SelfText";
        // longer ones are cut to fit the buffer.
        std::snprintf(label, sizeof label, "%s.%s", own, part->GetName() != nullptr ? part->GetName() : "");
        part->SetLabel(label);
    }
}

void ElementVehicleSeating::WriteProperties(FileStream& s, int indent) {
    // The position as the placement writer expects it, with the wide-screen fit; set back afterwards.
    const Matrix4 kept = GetMatrix();
    FitOriginToWidescreen(true);
    ElementGroupPlayer::WriteProperties(s, indent);
    SetMatrix(kept);
    WriteFormat(s, "\n");
    // Each part under its own name as its kind word.
    if (backdrop_ != nullptr) backdrop_->SaveAs(s, indent, backdrop_->GetName(), backdrop_->GetName());
    // Only the templates are saved. The seat slots are rebuilt from them at run time.
    for (int k = 0; k < kKinds; ++k) {
        if (templateMarkers_[k] != nullptr) templateMarkers_[k]->SaveAs(s, indent, kMarkerNames[k], kMarkerNames[k]);
        if (templateTexts_[k] != nullptr) templateTexts_[k]->SaveAs(s, indent, kTextNames[k], kTextNames[k]);
    }
}

void ElementVehicleSeating::Update(float dt) {
    // The unset player 0xFFFFFFFF turns into -1 here and skips the seat work; the group update
    // below still runs.
    if (static_cast<int32_t>(GetPlayer()) >= 0) {
        Character* c = GetLocalPlayerCharacter(static_cast<int32_t>(GetPlayer()));
        if (c == nullptr) {
            if (backdrop_ != nullptr) backdrop_->Show(false);
        } else {
            Controllable* q = c->GetControllable();
            Controllable* o = OccupantOf(q);
            GameObject* qe = q != nullptr ? q->GetEntity() : nullptr;
            GameObject* oe = o != nullptr ? o->GetEntity() : nullptr;
            // With no controllable both entities are null and compare equal, so FillSeats gets
            // null and clears every slot. The same happens when the occupant's entity is the
            // controllable's own. Otherwise the controllable's entity supplies the seats.
            const int n = FillSeats(c, oe == qe ? nullptr : qe);
            if (backdrop_ != nullptr) {
                // A count of zero comes from a null object or an empty seat list.
                if (n == 0) backdrop_->SetMeshByHash(0);
                backdrop_->Show(n != 0);
            }
        }
    }
    ElementGroupPlayer::Update(dt);
}

// Returns the number of seats shown, at most kSeats. Slots are filled in rising order, which the
// stacking in SetSeat relies on.
int ElementVehicleSeating::FillSeats(const Character* character, GameObject* object) {
    int i = 0;
    if (object != nullptr)
        for (GameObject::SeatList::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next()) {
            // All slots are taken, so there are none left to clear below.
            if (i == kSeats) return kSeats;
            Controllable* r = it.Get();
            Controllable* o = OccupantOf(r);
            const Character* oc = o != nullptr ? o->GetCharacter() : nullptr;
            int32_t kind = kSeatEmpty;
            // An occupant without a character, or with a negative player index, counts as AI. This
            // is tested first, so Self and Player both require a valid index.
            if (o != nullptr) kind = oc == nullptr || oc->playerIndex < 0 ? kSeatAI : oc == character ? kSeatSelf : kSeatPlayer;
            const ControllableClass* cls = r->GetControllableClass();
            const char16_t* text = nullptr;
            // An occupant with a character shows its name, AI included; an empty seat or an
            // occupant without a character shows the class name. Without a class the text stays
            // null and the label is hidden.
            if (cls != nullptr) text = kind != kSeatEmpty && oc != nullptr ? oc->GetName() : Localize(cls->name, true);
            SetSeat(i++, kind, text);
        }
    // With 3 seats filled, slots 3 to kSeats - 1 are set to none.
    for (int seat = i; seat < kSeats; ++seat) SetSeat(seat, kSeatNone, nullptr);
    return i;
}

// Does its work only when the kind changes, which keeps the call from FillSeats cheap each frame;
// the text is applied only along with such a change.
void ElementVehicleSeating::SetSeat(int i, int32_t kind, const char16_t* text) {
    if (i < 0 || i >= kSeats || kind < kSeatNone || kind > kSeatAI || kind == seatKinds_[i]) return;
    SeatingMarker* marker = seatMarkers_[i];
    SeatingText* label = seatTexts_[i];
    if (marker == nullptr || label == nullptr) return;
    Vector3 d(0.0f, 0.0f, 0.0f);
    float textOffset = 0.0f;
    if (kind != kSeatNone) {
        marker->Show(false);
        if (const ElementModel3D* t = GetTemplateMarker(kind)) {
            marker->CopyFrom(*t);
            // Starting again from the template's matrix keeps the offset added below from piling
            // up over successive changes.
            marker->SetMatrix(t->GetMatrix());
        }
        label->Show(false);
        if (const ElementText* t = GetTemplateText(kind)) {
            label->CopyFrom(*t);
            label->SetMatrix(t->GetMatrix());
        }
        RedModel* model = backdrop_ != nullptr ? backdrop_->GetModel() : nullptr;
        if (model != nullptr) {
            Matrix4 bone;
            // If the model lacks this bone, d stays zero and the seat stands at the template's own
            // place, not in the stack.
            if (model->GetBoneMatrix(kSeatBones[i], &bone)) {
                // Model units to interface units at the backdrop's depth in the 640-wide frame.
                const float w = static_cast<float>(RedInterface::Screen().Width());
                const float s = backdrop_->GetDepth() * (w > 0.0f ? 640.0f / w : 1.0f);
                // At depth 2 on a 1280-wide screen s is 2 * 640 / 1280 = 1, so a bone at (10, 20)
                // gives (10, -20); y changes sign. A zero s would divide by zero, so the offset
                // then stays zero.
                if (s != 0.0f) d = Vector3(bone.m[3][0] / s, -bone.m[3][1] / s, bone.m[3][2]);
            }
        } else {
            // Needs the lower slots styled already, as their fonts give the heights. With fonts 12
            // high, slot 2 gets d.y = -24.
            for (int j = 0; j < i; ++j) d.y -= FontHeight(seatTexts_[j]);   // stacked up one line a seat
        }
        // The text goes up a further half line, so that slot 2 with a 12-high font ends at -30.
        textOffset = d.y - FontHeight(label) * 0.5f;
    }
    const Matrix4& m = marker->GetMatrix();
    marker->SetPositionVector(Vector3(m.m[3][0] + d.x, m.m[3][1] + d.y, m.m[3][2] + d.z));
    marker->Scale(kMarkerScale, kMarkerScale);
    marker->Show(kind != kSeatNone);
    const Matrix4& lm = label->GetMatrix();
    // The label takes only the vertical offset; its x and z stay as they were.
    label->SetPositionXYZ(lm.m[3][0], lm.m[3][1] + textOffset, lm.m[3][2]);
    label->Show(text != nullptr && kind != kSeatNone);
    label->SetText(text, true);
    seatKinds_[i] = kind;
    // Raised for a slot being cleared as well as for one being filled; TakeSeatsChanged lowers it.
    seatingFlags_ |= kFlagSeatsChanged;
}

// Slots already at none return early in SetSeat, so resetting twice does not raise the changed
// flag again.
void ElementVehicleSeating::ResetSeats() {
    for (int i = 0; i < kSeats; ++i) SetSeat(i, kSeatNone, nullptr);
}

void ElementVehicleSeating::ForgetIn(const void* begin, const void* end) { ForgetListedIn(Seatings(), begin, end); }

// Reading clears the flag, so a change is reported to one caller only; a second call returns false
// until another slot changes.
bool ElementVehicleSeating::TakeSeatsChanged() {
    const bool changed = (seatingFlags_ & kFlagSeatsChanged) != 0;
    // The complement is computed as an int, so the cast narrows it back to the flag byte.
    seatingFlags_ &= static_cast<uint8_t>(~kFlagSeatsChanged);
    return changed;
}

}  // namespace HUD
