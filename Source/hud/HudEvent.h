// HUD::Event: one named, typed value slot of the HUD. Game code fires an
// event with a value (HudEventData.h) and every listener attached to it
// (HudEventListener.h) is called at once, in attach order. Events are found
// by the NameHash of their names; every event lies in one global list in
// creation order.
//
//   HUD::Event* health = HUD::Event::Create(HUD::kEventValue, "player%d.health", 1);
//   HUD::EventData d;
//   d.SetInt(health, 75);
//   d.Fire();                                     // synchronous
//   d.FireDelayed(0.25f);                         // through the event queue (HudEventQueue.h)
//   HUD::Event* same = HUD::Event::FindByHash(HashName("player1.health"));
//   HUD::Event::DeleteAll();                      // HUD teardown
//
// Firing allocates nothing; look-ups walk the list and are meant for set-up
// and layout loading. Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"

namespace HUD {

class EventData;
class EventListener;

// Value type codes of events.
enum EventType : int32_t {
    kEventTrigger = 1,    // integer, low byte read as a boolean
    kEventCount = 2,      // signed integer
    kEventValue = 3,      // signed integer (also key and name hashes)
    kEventFloat = 4,      // float
    kEventMesh = 5,       // RedModel*
    kEventTexture = 6,    // RedTexture*
    kEventColor = 7,      // pointer to a colour word (bytes blue, green, red, alpha)
    kEventText = 8,       // pointer to a zero-terminated wide text
    kEventPosition = 9,   // pointer to three floats
};

class Event {
public:
    // Stores hash and type, copies the name (a failed copy reads "Unnamed")
    // and appends the event to the global list.
    Event(uint32_t hash, int32_t type, const char* name);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Formats the name (at most 1023 characters), hashes it and makes the
    // event; null when memory is short.
    static Event* Create(int32_t type, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The oldest event with that hash, or null.
    static Event* FindByHash(uint32_t hash);
    static Event* First();
    static Event* Last();
    Event* Next() const;
    Event* Previous() const;
    static uint32_t GetCount();
    // Destroys every event (HUD teardown).
    static void DeleteAll();
    // Forgets the events lying in [begin, end) without destroying them (level discard).
    static void ForgetIn(const void* begin, const void* end);

    const char* GetName() const { return name_; }
    int32_t GetType() const { return type_; }
    uint32_t GetHash() const { return hash_; }
    uint32_t GetListenerCount() const { return listeners_.Count(); }
    EventListener* GetFirstListener() const { return listeners_.FirstObject(); }

    // Appends the listener (unlinked first when it is linked anywhere).
    void Attach(EventListener* listener);
    // Every listener in attach order; a listener a callback unlinks ends the walk.
    void Fire(const EventData& data);

private:
    friend class EventListener;
    using ListenerList = KtlList<EventListener>;

    uint32_t hash_;
    int32_t type_;
    ListenerList listeners_;
    KtlList<Event>::Node link_{this};
    char* name_;
    bool ownsName_;
};

}  // namespace HUD
