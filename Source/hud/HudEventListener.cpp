/*
 * Links listeners to events and unlinks them, keeping the link and the remembered event apart so
 * that a detached listener can still name its event.
 */
#include "Source/hud/HudEventListener.h"

#include "Source/hud/HudEvent.h"
#include "base/NameHash.h"

namespace HUD {

void EventListener::Detach() {
    if (link_.list != nullptr) link_.list->Remove(&link_);
}

void EventListener::Release() {
    Detach();
    event_ = nullptr;
}

const char* EventListener::GetEventName(bool emptyWhenNone) const {
    if (event_ != nullptr) return event_->GetName();
    return emptyWhenNone ? "" : nullptr;
}

void EventListener::AttachByName(const char* name, EventListener* listener) {
    if (listener == nullptr) return;
    // Released before the look-up, so an unknown name leaves the listener without an event.
    if (listener->event_ != nullptr) listener->Release();
    if (name == nullptr) return;
    if (Event* e = Event::FindByHash(HashName(name))) e->Attach(listener);
}

}  // namespace HUD
