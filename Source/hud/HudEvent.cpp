/*
 * Keeps the HUD's events in one list and hands fired values to their listeners. An event appends
 * itself when constructed and unlinks itself when destroyed, so creation order is also search
 * order and the oldest of two equal hashes is found. The list is a function-local static, built at
 * its first use, which lets events be made whenever the first caller needs them.
 */
#include "Source/hud/HudEvent.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "Source/hud/HudEventData.h"
#include "Source/hud/HudEventListener.h"
#include "Source/hud/HudEventQueue.h"
#include "Source/hud/HudNames.h"
#include "base/NameHash.h"

namespace HUD {

namespace {

char s_unnamed[] = "Unnamed";

KtlList<Event>& Events() {
    static KtlList<Event> s_events;
    return s_events;
}

}  // namespace

Event::Event(uint32_t hash, int32_t type, const char* name) : hash_(hash), type_(type) {
    const size_t n = name != nullptr ? std::strlen(name) : 0;
    name_ = name != nullptr ? new (std::nothrow) char[n + 1] : nullptr;
    ownsName_ = name_ != nullptr;
    if (ownsName_) {
        std::memcpy(name_, name, n + 1);
    } else {
        // The shared static text must not be deleted; ownsName_ tells the destructor so.
        name_ = s_unnamed;
    }
    Events().InsertTail(&link_, this);
}

Event::~Event() {
    while (!listeners_.IsEmpty()) {
        EventListener* l = listeners_.FirstObject();
        listeners_.Remove(&l->link_);   // the listener keeps its event reference
    }
    // A delayed firing still queued would point at freed memory, so its slots are cleared before
    // the event goes.
    EventQueue::Instance().Drop(this);
    Events().Remove(&link_);
    if (ownsName_) delete[] name_;
}

Event* Event::Create(int32_t type, const char* format, ...) {
    char name[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(name, sizeof name, format, args);
    va_end(args);
    // The hash is taken from the formatted, possibly cut text: "player%d.health" with 1 is found
    // as "player1.health".
    return new (std::nothrow) Event(HashName(name), type, name);
}

Event* Event::FindByHash(uint32_t hash) {
    for (KtlList<Event>::Iterator it(Events()); it.Get() != nullptr; it.Next())
        if (it.Get()->hash_ == hash) return it.Get();
    return nullptr;
}

Event* Event::First() { return Events().FirstObject(); }
Event* Event::Last() { return Events().Last()->object; }
Event* Event::Next() const { return link_.list != nullptr ? link_.next->object : nullptr; }
Event* Event::Previous() const { return link_.list != nullptr ? link_.previous->object : nullptr; }
uint32_t Event::GetCount() { return Events().Count(); }

void Event::DeleteAll() {
    while (Event* e = Events().FirstObject()) delete e;
}

void Event::ForgetIn(const void* begin, const void* end) { ForgetListedIn(Events(), begin, end); }

void Event::Attach(EventListener* listener) {
    if (listener == nullptr) return;
    // A listener has a single link node, so it must leave its old list first; attaching to the
    // same event again moves it to the tail.
    if (listener->link_.list != nullptr) listener->link_.list->Remove(&listener->link_);
    listeners_.InsertTail(&listener->link_, listener);
    listener->event_ = this;
}

void Event::Fire(const EventData& data) {
    for (ListenerList::Node* n = listeners_.First(); n != listeners_.Head();) {
        n->object->Invoke(data);
        // The walk follows the link of the listener just called; one that its
        // callback unlinked has no link to follow.
        if (n->list != &listeners_) return;
        n = n->next;
    }
}

}  // namespace HUD
