// ScriptElementRegistry: every interface element the shell scripts made
// (ScriptCB_AddIF..., containers and the screen-level wrappers). A light
// userdata that comes back from a script is used as an element only when it
// is one of these: a timer, a game object or an element of an earlier load
// gives nothing. Level unload deletes them all.
//
//   auto* text = new ScriptMade<RedTextElement>("ifs_start.title");   // entered
//   RedInterfaceElement* e = ScriptElementRegistry::Find(lua_touserdata(L, 1));
//   ScriptElementRegistry::DeleteAll();                               // unload
//
// Elements of a load whose heaps are laid out anew are forgotten untouched.
// Main thread only.
#pragma once

#include <cstdint>
#include <utility>

class RedInterfaceElement;

class ScriptElementRegistry {
public:
    static void Add(RedInterfaceElement* element);
    static void Remove(RedInterfaceElement* element);
    // The live script-made element at `address` (read from the registry, not
    // from the address), or null.
    static RedInterfaceElement* Find(const void* address);
    static uint32_t Count();
    static void DeleteAll();
    // Forgets the elements made while a per-load heap was current and those
    // in [begin, end) (level discard).
    static void DropIn(const void* begin, const void* end);
};

// An element kind as the scripts make it: entered in the registry while it lives.
template <class Element>
class ScriptMade final : public Element {
public:
    template <class... Args>
    explicit ScriptMade(Args&&... args) : Element(std::forward<Args>(args)...) {
        ScriptElementRegistry::Add(this);
    }
    ~ScriptMade() override { ScriptElementRegistry::Remove(this); }
};
