// HUD::EventListener: the part of a HUD item that listens to one event
// (HudEvent.h). It is embedded in the item, initialised once with a callback
// and the item as context, and attached to an event by name when a layout
// is read.
//
//   listener_.Init(&OnHealth, this);                  // in the item's constructor
//   HUD::BindListener(record, &listener_);            // HudNames.h: from a layout record
//   listener_.Detach();                               // in the item's destructor
//
// A listener keeps the event it was last attached to after Detach (the
// editor and the writers still name it); Release forgets it too. Main
// thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"

namespace HUD {

class Event;
class EventData;

using EventCallback = void (*)(const EventData& data, void* context);

class EventListener {
public:
    EventListener() = default;
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    void Init(EventCallback callback, void* context) {
        callback_ = callback;
        context_ = context;
    }
    // Unlinks the listener; the event reference stays.
    void Detach();
    // Unlinks the listener and clears the event reference.
    void Release();
    bool IsAttached() const { return link_.IsListed(); }
    Event* GetEvent() const { return event_; }
    // The event's name; without an event the empty text when the flag is
    // set, else null.
    const char* GetEventName(bool emptyWhenNone) const;
    void Invoke(const EventData& data) const {
        if (callback_ != nullptr) callback_(data, context_);
    }
    void* GetContext() const { return context_; }
    // The listener attached after this one to the same event; null at the end or when unlinked.
    EventListener* GetNextInEvent() const { return link_.list != nullptr ? link_.next->object : nullptr; }

    // Releases the listener, then attaches it to the event of that name as
    // it stands (no player renumbering) when one exists. The editor's way.
    static void AttachByName(const char* name, EventListener* listener);

private:
    friend class Event;

    EventCallback callback_ = nullptr;
    void* context_ = nullptr;
    KtlList<EventListener>::Node link_{this};
    Event* event_ = nullptr;
};

}  // namespace HUD
