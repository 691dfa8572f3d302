// One kind of event: its name and the tree of filters and handlers under its root.
//
//   EventManager::Event<GameObject, DamageOwner> s_objectKill("ObjectKill");
//   s_objectKill.RegisterRelease();
//   s_objectKill.RegisterOn();                               // OnObjectKill(f)
//   s_objectKill.RegisterOnKind<ObjectTeamMatcher>();         // OnObjectKillTeam(f, team)
//   s_objectKill.Fire(object, &owner);
//   s_objectKill.Empty();                                    // at mission end
//
// A matcher M is the key of a filter:
//   static const char* Kind();                    // an EventManager::kKind* constant
//   bool Build(lua_State* L, int index);          // key from a script argument; may raise the
//                                                 // Lua argument error only if it holds no key
//   bool SameKey(M& other);                       // same key: the filter is shared
//   bool Accept(Subject* s, Arg* a);              // the filter passes the event on
//   void ReleaseKey();                            // the filter goes away
// Region events nest a second matcher: RegisterOnNested<RegionMatcher,
// TeamMatcher>() finds or adds the region filter (argument 2) under the root,
// the character filter (argument 3) inside it, and attaches the handler there.
//
// Within one list the newest member comes first; the delivery walks every
// list from its head, so handlers are called newest first.
#pragma once

#include <lua5.1/lua.hpp>

#include <new>

#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/script/EventManager.h"
#include "Source/script/EventNode.h"

template <class Subject, class Arg>
class EventManager::Event {
public:
    // The root of an event and the base of its filters and handlers.
    class Callback : public Node {
    public:
        // True: the event is passed on to this node's children.
        virtual bool Accept(Subject*, Arg*) { return true; }
        // Delivers to this node and, when it accepts, to its children.
        void Dispatch(Subject* subject, Arg* arg);
    };
    template <class Matcher>
    class Filter;

    explicit Event(const char* name) : name_(name) { EventManager::AddLiveEvent(this); }
    ~Event() {
        EventManager::RemoveLiveEvent(this);
        root_.DetachAll();
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    const char* GetName() const { return name_; }
    Callback& GetRoot() { return root_; }
    bool IsEmpty() const { return root_.GetFirst() == nullptr; }

    // Raises the event; nothing happens on a multiplayer client.
    void Fire(Subject* subject, Arg* arg) {
        if (IsMultiplayerClient()) return;
        root_.Dispatch(subject, arg);
    }
    // Releases every registration and filter.
    void Empty() { root_.DetachAll(); }

    // The filter of the matcher's kind and key in `list`'s children, with one
    // extra reference; a new filter at the head when there is none. Null when
    // a filter cannot be allocated. `matcher`'s key is consumed either way.
    template <class Matcher>
    static Filter<Matcher>* FindOrAddFilter(Matcher& matcher, Node* list);

    // Registration of the script functions.
    void RegisterRelease() {
        EventManager::RegisterEventFunction("Release", name_, "", "", &EventManager::ScriptRelease, this);
    }
    void RegisterOn() { EventManager::RegisterEventFunction("On", name_, "", "", &ScriptOn, this); }
    template <class Matcher>
    void RegisterOnKind() {
        EventManager::RegisterEventFunction("On", name_, Matcher::Kind(), "", &ScriptOnKind<Matcher>, this);
    }
    template <class Outer, class Inner>
    void RegisterOnNested() {
        EventManager::RegisterEventFunction("On", name_, Outer::Kind(), Inner::Kind(), &ScriptOnNested<Outer, Inner>,
                                            this);
    }

    // On<E>(function): a handle, or nil when nothing was registered.
    static int ScriptOn(lua_State* L);
    // On<E><Kind>(function, key).
    template <class Matcher>
    static int ScriptOnKind(lua_State* L);
    // On<E><Kind>(function, outer key, inner key).
    template <class Outer, class Inner>
    static int ScriptOnNested(lua_State* L);

private:
    // The live event of the running script function's upvalue; null when gone.
    static Event* UpvalueEvent(lua_State* L);
    // The event of an On call whose argument 1 is a function; null otherwise.
    static Event* RegisteringEvent(lua_State* L) { return lua_isfunction(L, 1) ? UpvalueEvent(L) : nullptr; }
    // Attaches a new handler for the function at stack slot 1 to `list` and
    // pushes its handle (nil when it cannot be made).
    static void AddHandler(lua_State* L, Node* list);
    // Drops the reference FindOrAddFilter gave; a filter left without
    // children is detached first.
    static void ReleaseFilter(Node* filter) {
        if (filter->GetFirst() == nullptr) filter->Detach();
        filter->Release();
    }

    const char* name_;
    Callback root_;
};

#include "Source/script/EventFilter.h"
#include "Source/script/LuaCallback.h"

template <class Subject, class Arg>
void EventManager::Event<Subject, Arg>::Callback::Dispatch(Subject* subject, Arg* arg) {
    AddRef();
    if (Accept(subject, arg)) {
        WalkCursor cursor;
        PushCursor(&cursor);
        Node* child = GetFirst();
        while (child != nullptr) {
            if (!child->IsWalkable()) break;
            cursor.next = child->GetNext();
            child->AddRef();
            static_cast<Callback*>(child)->Dispatch(subject, arg);
            child->Release();
            child = cursor.next;
        }
        PopCursor(&cursor);
    }
    Release();
}

template <class Subject, class Arg>
EventManager::Event<Subject, Arg>* EventManager::Event<Subject, Arg>::UpvalueEvent(lua_State* L) {
    const void* event = lua_topointer(L, lua_upvalueindex(1));
    if (event == nullptr || !EventManager::IsLiveEvent(event)) return nullptr;
    return static_cast<Event*>(const_cast<void*>(event));
}

template <class Subject, class Arg>
void EventManager::Event<Subject, Arg>::AddHandler(lua_State* L, Node* list) {
    if (!EventManager::EventHeapHasRoom()) luaL_error(L, "event handler not added: the event heap is full");
    const int previous = EventManager::SelectEventHeap();
    auto* handler = new (std::nothrow) LuaCallback<Subject, Arg>();
    EventManager::RestoreHeap(previous);
    if (handler == nullptr || !handler->SetFunction(L, 1)) {
        delete handler;
        lua_pushnil(L);
        return;
    }
    handler->Attach(list);
    lua_pushlightuserdata(L, handler->GetHandle());
    handler->Release();   // the list holds it now
}

template <class Subject, class Arg>
int EventManager::Event<Subject, Arg>::ScriptOn(lua_State* L) {
    Event* event = RegisteringEvent(L);
    if (event == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    AddHandler(L, &event->root_);
    return 1;
}

template <class Subject, class Arg>
template <class Matcher>
int EventManager::Event<Subject, Arg>::ScriptOnKind(lua_State* L) {
    Event* event = RegisteringEvent(L);
    if (event == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    Matcher matcher;
    if (!matcher.Build(L, 2)) {
        lua_pushnil(L);
        return 1;
    }
    Filter<Matcher>* filter = FindOrAddFilter(matcher, &event->root_);
    if (filter == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    AddHandler(L, filter);
    ReleaseFilter(filter);   // detached when no handler could be made
    return 1;
}

template <class Subject, class Arg>
template <class Outer, class Inner>
int EventManager::Event<Subject, Arg>::ScriptOnNested(lua_State* L) {
    Event* event = RegisteringEvent(L);
    if (event == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    // Both keys are read before the function is referenced, so an argument
    // error leaks nothing (a matcher that holds its key never raises).
    Outer outer;
    if (!outer.Build(L, 2)) {
        lua_pushnil(L);
        return 1;
    }
    Inner inner;
    if (!inner.Build(L, 3)) {
        outer.ReleaseKey();
        lua_pushnil(L);
        return 1;
    }
    Filter<Outer>* outerFilter = FindOrAddFilter(outer, &event->root_);
    if (outerFilter == nullptr) {
        inner.ReleaseKey();
        lua_pushnil(L);
        return 1;
    }
    Filter<Inner>* innerFilter = FindOrAddFilter(inner, outerFilter);
    if (innerFilter == nullptr) {
        lua_pushnil(L);
    } else {
        AddHandler(L, innerFilter);
        ReleaseFilter(innerFilter);
    }
    ReleaseFilter(outerFilter);
    return 1;
}

template <class Subject, class Arg>
template <class Matcher>
typename EventManager::Event<Subject, Arg>::template Filter<Matcher>*
EventManager::Event<Subject, Arg>::FindOrAddFilter(Matcher& matcher, Node* list) {
    for (Node* member = list->GetFirst(); member != nullptr; member = member->GetNext()) {
        if (member->GetFilterKind() != Matcher::Kind() || member->GetMatcherType() != Filter<Matcher>::MatcherType())
            continue;
        auto* filter = static_cast<Filter<Matcher>*>(member);
        if (filter->GetMatcher().SameKey(matcher)) {
            matcher.ReleaseKey();
            filter->AddRef();
            return filter;
        }
    }
    const int previous = EventManager::SelectEventHeap();
    auto* filter = new (std::nothrow) Filter<Matcher>(matcher);
    EventManager::RestoreHeap(previous);
    if (filter == nullptr) {
        matcher.ReleaseKey();
        return nullptr;
    }
    filter->Attach(list);   // count 2: the list's and the caller's
    return filter;
}
