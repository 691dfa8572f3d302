// Names of the HUD: owned texts, enumeration names, the player renumbering
// of event names while a viewport item loads, binding listeners by name, and
// the checked reading of layout records.
//
//   HUD::SetEventNameFilter("player%d", 2);
//   char out[512];
//   HUD::ExpandEventName("player1.health", out);      // "player2.health"
//   HUD::SetEventNameFilter(nullptr, 0);
//   int i = HUD::MatchEnumName(kModes, 4, "viewport"); // 2
//   HUD::BindListener(record, &listener);             // value 0 names the event
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"
#include "base/MemHeap.h"

struct PropertyRecord;

namespace HUD {

class Event;
class EventListener;

constexpr int kMaxNameLength = 511;
// Nested "SCOP" chunks read at most this deep; deeper ones are skipped.
constexpr int kMaxScopeDepth = 32;

// Copies `text` into the owned field; a null text or a failed copy leaves the
// field at the shared "Unnamed" (unnamedDefault) or empty text.
void CopyName(const char* text, char** field, bool unnamedDefault);
// Frees an owned text (never the shared ones) and leaves the field null.
void FreeName(char** field);
bool IsSharedName(const char* text);

// Index of the first entry that `text` begins with (case-insensitive, over
// the entry's length); -1 when none or the text is null.
int MatchEnumName(const char* const* table, int count, const char* text);

// The global filter {prefix, player number}; null prefix: no renumbering.
void SetEventNameFilter(const char* prefix, int playerNumber);
const char* GetEventNameFilter();
// `text` with the filter applied into out (at most 511 characters and a terminator).
void ExpandEventName(const char* text, char (&out)[kMaxNameLength + 1]);

// Expands value 0's text, finds the event by hash and attaches the listener
// when it exists. Always true.
bool BindListener(const PropertyRecord& record, EventListener* listener);
// The event of the expanded text, or a new one named by it with that type.
Event* FindOrCreateEvent(const char* text, int32_t type);

// Value n of a record as a text: the text when its offset lies in the text
// block and it ends there, else the empty text.
const char* RecordText(const PropertyRecord& record, uint32_t n);
// Value n as a finite float, else the fallback (also past the count).
float RecordFloat(const PropertyRecord& record, uint32_t n, float fallback);
// Value n as a byte: the float clamped to 0..255 and truncated (NaN: 0).
uint8_t RecordByte(const PropertyRecord& record, uint32_t n);
// Any float clamped to 0..255 and truncated; NaN gives 0.
uint8_t ClampToByte(float v);

// Unlinks, without destroying them, the objects of a list that lie in
// [begin, end): the level-discard hook's way with level memory.
template <class T>
void ForgetListedIn(KtlList<T>& list, const void* begin, const void* end) {
    for (typename KtlList<T>::Node* n = list.First(); n != list.Head();) {
        typename KtlList<T>::Node* next = n->next;
        if (LiesInSpan(n->object, begin, end)) list.Remove(n);
        n = next;
    }
}

// The nesting depth of the layout scopes being read (items and groups count
// it while they read a nested scope).
int GetScopeDepth();
class ScopeDepthGuard {
public:
    ScopeDepthGuard();
    ~ScopeDepthGuard();
    ScopeDepthGuard(const ScopeDepthGuard&) = delete;
    ScopeDepthGuard& operator=(const ScopeDepthGuard&) = delete;
    // False when the scope lies deeper than kMaxScopeDepth (it is then skipped).
    bool Allowed() const { return allowed_; }

private:
    bool allowed_;
};

}  // namespace HUD
