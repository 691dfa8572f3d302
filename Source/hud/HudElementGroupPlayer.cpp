/*
 * Turns count events into a stored player number: the listener calls OnPlayerIndex, which hands a
 * changed value on to the derived kind through OnPlayerChanged; the remaining methods load, save
 * and edit the listener's event name and pass other properties to the group base.
 */
#include "Source/hud/HudElementGroupPlayer.h"

#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

ElementGroupPlayer::Factory::Factory() {
    SetKindWord("GroupPlayer");
    AddProperty("EventPlayerIndex", kPropertyEvent);
}

ElementGroupPlayer::ElementGroupPlayer(RedGroupElement* group, const char* name, InitCallback callback,
                                       void* context)
    : ElementGroupBase(group, name, callback, context) {
    // The context must be an ElementGroupPlayer pointer, since OnPlayerIndex casts it back to that
    // type; a derived kind with several bases may itself start at another address.
    playerListener_.Init(&OnPlayerIndex, this);
}

ElementGroupPlayer::~ElementGroupPlayer() { playerListener_.Detach(); }

void ElementGroupPlayer::OnPlayerIndex(const EventData& data, void* context) {
    if (data.GetEvent()->GetType() != kEventCount) return;
    auto* g = static_cast<ElementGroupPlayer*>(context);
    if (data.GetValue() == g->player_) return;
    // Stored before the hook runs, so GetPlayer() there gives the new value. While player_ is
    // still 0, a first event of 0 runs no hook.
    g->player_ = data.GetValue();
    g->OnPlayerChanged();
}

bool ElementGroupPlayer::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    if (r.nameHash == HashName("EventPlayerIndex")) return BindListener(r, &playerListener_);
    return ElementGroupBase::ReadProperty(reader, r);
}

void ElementGroupPlayer::WriteProperties(FileStream& s, int indent) {
    WriteTextProperty(s, indent, "EventPlayerIndex", playerListener_.GetEventName(true), "");
    ElementGroupBase::WriteProperties(s, indent);
}

bool ElementGroupPlayer::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    if (hash == HashName("EventPlayerIndex")) {
        EventListener::AttachByName(v.text, &playerListener_);
        return true;
    }
    return ElementGroupBase::SetPropertyValue(hash, v);
}

bool ElementGroupPlayer::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    if (hash == HashName("EventPlayerIndex")) {
        out.text = playerListener_.GetEventName(false);
        return true;
    }
    return ElementGroupBase::GetPropertyValue(hash, out);
}

}  // namespace HUD
