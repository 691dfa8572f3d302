/*
 * Handles the texts that layout loading works with: owned name fields, enumeration words, event
 * names and the values of a record. RecordText picks a text out of a record's block,
 * ExpandEventName renumbers it under the current filter, and the hash of the result finds the
 * event for BindListener and FindOrCreateEvent. The filter and the scope depth are statics shared
 * by all callers, so a filter stays in force until SetEventNameFilter is called again.
 */
#include "Source/hud/HudNames.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventListener.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

namespace {

char s_unnamed[] = "Unnamed";
char s_empty[] = "";

char* s_filterPrefix = nullptr;
int s_filterNumber = 0;
int s_scopeDepth = 0;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Compares addresses, not characters: a heap copy that happens to spell "Unnamed" is still owned
// and gets freed.
bool IsSharedName(const char* text) { return text == s_unnamed || text == s_empty; }

// The old value of *field is overwritten, not freed, so an owned text must go through FreeName
// first.
void CopyName(const char* text, char** field, bool unnamedDefault) {
    char* copy = nullptr;
    if (text != nullptr) {
        const size_t n = std::strlen(text);
        copy = new (std::nothrow) char[n + 1];
        if (copy != nullptr) std::memcpy(copy, text, n + 1);
    }
    *field = copy != nullptr ? copy : (unnamedDefault ? s_unnamed : s_empty);
}

void FreeName(char** field) {
    if (*field != nullptr && !IsSharedName(*field)) delete[] *field;
    *field = nullptr;
}

// The first match wins, so an entry that begins another one must stand after it in the table.
// Trailing characters are ignored: "viewport2" matches the entry "viewport".
int MatchEnumName(const char* const* table, int count, const char* text) {
    if (text == nullptr) return -1;
    for (int i = 0; i < count; ++i) {
        const char* entry = table[i];
        size_t k = 0;
        while (entry[k] != 0 && text[k] != 0 && Lower(entry[k]) == Lower(text[k])) ++k;
        if (entry[k] == 0) return i;
    }
    return -1;
}

void SetEventNameFilter(const char* prefix, int playerNumber) {
    // Passing back the pointer from GetEventNameFilter changes just the number; without this test
    // the text would be freed before CopyName reads it.
    if (prefix != s_filterPrefix) {
        FreeName(&s_filterPrefix);
        if (prefix != nullptr) CopyName(prefix, &s_filterPrefix, false);
    }
    s_filterNumber = playerNumber;
}

const char* GetEventNameFilter() { return s_filterPrefix; }

void ExpandEventName(const char* text, char (&out)[kMaxNameLength + 1]) {
    if (text == nullptr) text = "";
    const char* prefix = s_filterPrefix;
    size_t i = 0;
    if (prefix != nullptr) {
        while (text[i] != 0 && text[i] == prefix[i]) ++i;
    }
    if (prefix == nullptr || prefix[i] != '%') {
        std::snprintf(out, sizeof out, "%s", text);
        return;
    }
    // With "player%d", number 2 and "player1.health", i is 6 and rest becomes 7, giving "player",
    // 2 and ".health".
    size_t rest = i;
    while (text[rest] >= '0' && text[rest] <= '9') ++rest;
    std::snprintf(out, sizeof out, "%.*s%d%s", static_cast<int>(i), text, s_filterNumber, text + rest);
}

bool BindListener(const PropertyRecord& record, EventListener* listener) {
    char name[kMaxNameLength + 1];
    ExpandEventName(RecordText(record, 0), name);
    if (Event* e = Event::FindByHash(HashName(name))) {
        e->Attach(listener);
    } else if (name[0] != 0) {
        SK_LOG(LOG_INFORM, "HUD: no event \"%s\" to bind", name);
    }
    return true;
}

Event* FindOrCreateEvent(const char* text, int32_t type) {
    char name[kMaxNameLength + 1];
    ExpandEventName(text, name);
    const uint32_t hash = HashName(name);
    if (Event* e = Event::FindByHash(hash)) return e;
    return new (std::nothrow) Event(hash, type, name);
}

const char* RecordText(const PropertyRecord& record, uint32_t n) {
    if (n >= record.valueCount) return s_empty;
    const uint32_t offset = record.words[n];
    const uint32_t start = 4 * record.valueCount;
    // Texts begin at offset 4 * valueCount: with two values, offset 8 is the first character. The
    // lower bound is tested first because the unsigned subtraction would wrap.
    if (offset < start || offset - start >= record.textLength) return s_empty;
    const char* block = record.TextBlock();
    const uint32_t at = offset - start;
    if (std::memchr(block + at, 0, record.textLength - at) == nullptr) return s_empty;
    return block + at;
}

float RecordFloat(const PropertyRecord& record, uint32_t n, float fallback) {
    if (n >= record.valueCount) return fallback;
    const float v = record.GetFloat(n);
    return std::isfinite(v) ? v : fallback;
}

uint8_t ClampToByte(float v) {
    // Written as a negated comparison so that NaN also ends here and never reaches the cast.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v);
}

uint8_t RecordByte(const PropertyRecord& record, uint32_t n) { return ClampToByte(record.GetFloat(n)); }

int GetScopeDepth() { return s_scopeDepth; }

ScopeDepthGuard::ScopeDepthGuard() : allowed_(s_scopeDepth < kMaxScopeDepth) {
    // Counted even when the scope is refused, because the destructor always counts down.
    ++s_scopeDepth;
    if (!allowed_) SK_LOG(LOG_VERBOSE, "HUD: a layout scope nested deeper than %d is skipped", kMaxScopeDepth);
}

ScopeDepthGuard::~ScopeDepthGuard() { --s_scopeDepth; }

}  // namespace HUD
