/*
 * Holds the addresses of script-made elements twice: a set answers whether an address is live, and
 * an array keeps the order of making. Construction of a ScriptMade element enters it in both and
 * its destructor takes it out of both, so DeleteAll gets through the array by deletion alone.
 * DropIn forgets elements without running their destructors.
 */
#include "Source/shell/ScriptElementRegistry.h"

#include <cstdlib>
#include <cstring>

#include "Graphics/interface/RedInterfaceElement.h"
#include "base/LiveAddressSet.h"
#include "base/MemHeap.h"
#include "Source/shell/ShellLevelDiscardLocal.h"

namespace {

// The live elements (look-ups) and the same addresses in the order made
// (unload deletes them newest first). Both outlive the level heaps.
LiveAddressSet s_live;

struct MadeList {
    RedInterfaceElement** entries = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;
};
MadeList s_made;

void Append(RedInterfaceElement* element) {
    if (s_made.count == s_made.capacity) {
        const uint32_t capacity = s_made.capacity == 0 ? 256 : s_made.capacity * 2;
        void* grown = std::realloc(s_made.entries, capacity * sizeof(RedInterfaceElement*));
        // A failed realloc leaves the old block valid, and count and capacity still describe it.
        if (grown == nullptr) return;   // the element is still found; unload leaves it to its heap
        s_made.entries = static_cast<RedInterfaceElement**>(grown);
        s_made.capacity = capacity;
    }
    s_made.entries[s_made.count++] = element;
}

// Searches from the newest end because DeleteAll deletes the last entry first, which is then found
// at once with nothing to move. An element that Append could not store is not found, and the array
// stays as it is.
void Unlink(const RedInterfaceElement* element) {
    for (uint32_t i = s_made.count; i-- > 0;) {
        if (s_made.entries[i] != element) continue;
        std::memmove(&s_made.entries[i], &s_made.entries[i + 1], (s_made.count - i - 1) * sizeof(RedInterfaceElement*));
        --s_made.count;
        return;
    }
}

}  // namespace

void ScriptElementRegistry::Add(RedInterfaceElement* element) {
    EnsureShellDiscardHook();
    if (s_live.Add(element, "script element")) Append(element);
}

void ScriptElementRegistry::Remove(RedInterfaceElement* element) {
    if (!s_live.Contains(element)) return;
    s_live.Remove(element);
    Unlink(element);
}

RedInterfaceElement* ScriptElementRegistry::Find(const void* address) {
    return s_live.Contains(address) ? static_cast<RedInterfaceElement*>(const_cast<void*>(address)) : nullptr;
}

uint32_t ScriptElementRegistry::Count() { return s_live.Count(); }

// Each delete must reach Remove through the element's destructor: that lowers the count and lets
// the loop end.
void ScriptElementRegistry::DeleteAll() {
    while (s_made.count > 0) delete s_made.entries[s_made.count - 1];
}

// The set is pruned first; the array is then packed in place against it, keeping its order. Only
// addresses are compared.
void ScriptElementRegistry::DropIn(const void* begin, const void* end) {
    s_live.DropIn(begin, end);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < s_made.count; ++i)
        if (s_live.Contains(s_made.entries[i])) s_made.entries[kept++] = s_made.entries[i];
    s_made.count = kept;
}
