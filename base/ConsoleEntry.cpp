/*
 * Keeps console variables and commands in a tree of groups and runs text lines against it.
 * SplitName cuts a dotted name into spans, WalkGroups follows or creates the groups from the
 * shared root, and the last part is then sought by hash in the entry list of the group reached.
 * Registration links an untyped entry first and then fills in its type and its address or
 * function. ConsoleExecute goes by that type to call, set, toggle or print. The root appears with
 * the first creating walk; lookups before it find nothing.
 */
#include "base/ConsoleEntry.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "base/Console.h"
#include "base/ConsoleGroup.h"
#include "base/KtlString.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "platform/win32/PlatformAllocScope.h"

namespace {

// 31, used for group parts and entry names alike: both are copied into 32-byte buffers with a
// terminator, so neither buffer may shrink without this limit.
constexpr int kMaxPart = ConsoleGroup::kNameBytes - 1;

// Groups and entries are never torn down: they come from platform memory, so
// a name first registered while a level loads outlives the level's heaps.
constinit ConsoleGroup* s_root = nullptr;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The parts of a dotted name: leading dots skipped, the name ends at the
// first blank. Groups lie in [begin, groupsEnd) separated by runs of dots;
// in entry mode the entry is the text after the last dot, [entry, end).
struct NameSpan {
    const char* begin = nullptr;
    const char* groupsEnd = nullptr;
    const char* entry = nullptr;
    const char* end = nullptr;
    int EntryLength() const { return static_cast<int>(end - entry); }
};

// Next group part at `cursor` (skipping dots) before `limit`; false when none is left.
bool NextGroupPart(const char*& cursor, const char* limit, const char*& part, int& length) {
    while (cursor < limit && *cursor == '.') ++cursor;
    // Only dots may be left, as in the group range "a." of the name "a..b"; they yield no empty
    // part.
    if (cursor >= limit) return false;
    part = cursor;
    while (cursor < limit && *cursor != '.') ++cursor;
    length = static_cast<int>(cursor - part);
    return true;
}

// False when a group part is longer than 31 characters.
bool SplitName(const char* name, bool entryMode, NameSpan& span) {
    const char* p = name;
    while (*p == '.') ++p;
    const char* end = p;
    while (*end != 0 && !IsBlank(*end)) ++end;
    span.begin = p;
    span.end = end;
    span.groupsEnd = end;
    span.entry = end;
    // In entry mode "render.Reflections 1" gives the group "render" and the entry "Reflections".
    // Without a dot groupsEnd equals begin, so the entry belongs to the root. A trailing dot
    // leaves an empty entry; callers check the entry's length themselves.
    if (entryMode) {
        const char* lastDot = nullptr;
        for (const char* q = p; q < end; ++q)
            if (*q == '.') lastDot = q;
        span.groupsEnd = lastDot != nullptr ? lastDot : p;
        span.entry = lastDot != nullptr ? lastDot + 1 : p;
    }
    // Checking every group part before any walk lets HashPart and AddChild copy them without a
    // length test.
    const char* cursor = span.begin;
    const char* part;
    int length;
    while (NextGroupPart(cursor, span.groupsEnd, part, length))
        if (length > kMaxPart) return false;
    return true;
}

// HashName gets terminated text, so the part is copied out first; a length above kMaxPart would
// overrun the buffer.
uint32_t HashPart(const char* part, int length) {
    char text[ConsoleGroup::kNameBytes];
    std::memcpy(text, part, static_cast<size_t>(length));
    text[length] = 0;
    return HashName(text);
}

// Compares hashes alone, so sibling names that share a hash lead to the same group.
ConsoleGroup* FindChild(const ConsoleGroup* group, uint32_t hash) {
    for (KtlList<ConsoleGroup>::Iterator it(group->children); it.Get() != nullptr; it.Next())
        if (it.Get()->nameHash == hash) return it.Get();
    return nullptr;
}

ConsoleGroup* AddChild(ConsoleGroup* parent, const char* part, int length) {
    ConsoleGroup* group;
    {
        PlatformAllocScope scope;
        group = new ConsoleGroup;
    }
    std::memcpy(group->name, part, static_cast<size_t>(length));
    group->name[length] = 0;
    group->nameHash = HashName(group->name);
    group->parent = parent;
    // The walk stops at the first name not below the new one; inserting before that node keeps the
    // children sorted.
    KtlList<ConsoleGroup>::Iterator it(parent->children);
    while (it.Get() != nullptr && strcasecmp(it.Get()->name, group->name) < 0) it.Next();
    parent->children.InsertBefore(it.GetNode(), &group->node, group);
    return group;
}

// Without create the tree stays untouched and a missing group ends the walk with null. A span that
// has no groups yields the root itself.
ConsoleGroup* WalkGroups(const NameSpan& span, bool create) {
    if (s_root == nullptr) {
        if (!create) return nullptr;
        PlatformAllocScope scope;
        s_root = new ConsoleGroup;
    }
    ConsoleGroup* group = s_root;
    const char* cursor = span.begin;
    const char* part;
    int length;
    while (NextGroupPart(cursor, span.groupsEnd, part, length)) {
        ConsoleGroup* child = FindChild(group, HashPart(part, length));
        if (child == nullptr) {
            if (!create) return nullptr;
            child = AddChild(group, part, length);
        }
        group = child;
    }
    return group;
}

ConsoleGroup* FindGroups(const char* name, bool entryMode, bool create) {
    if (name == nullptr) return nullptr;
    NameSpan span;
    if (!SplitName(name, entryMode, span)) return nullptr;
    return WalkGroups(span, create);
}

// Copying bytes instead of dereferencing a cast pointer also works for an address not aligned for
// T.
template <class T>
T Read(const void* address) {
    T value;
    std::memcpy(&value, address, sizeof(T));
    return value;
}

template <class T>
void Write(void* address, T value) {
    std::memcpy(address, &value, sizeof(T));
}

void SetInteger(const ConsoleEntry* entry, const char* text, int64_t low, int64_t high) {
    // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // look like a clamp.
    errno = 0;
    long long parsed = std::strtoll(text, nullptr, 10);
    bool clamped = errno == ERANGE;
    int64_t value = parsed;
    // For kConsoleInt8 the text "300" is cut to 127. For kConsoleInt64 these comparisons cannot
    // fire; strtoll has already cut the value and only ERANGE tells of it.
    if (value < low) { value = low; clamped = true; }
    if (value > high) { value = high; clamped = true; }
    if (clamped)
        SK_LOG(LOG_WARNING, "console variable %s: \"%.40s\" is out of range, set to %lld", entry->name, text,
               static_cast<long long>(value));
    switch (entry->Kind()) {
        case kConsoleInt8: Write(entry->value.address, static_cast<int8_t>(value)); break;
        case kConsoleInt16: Write(entry->value.address, static_cast<int16_t>(value)); break;
        case kConsoleInt32: Write(entry->value.address, static_cast<int32_t>(value)); break;
        default: Write(entry->value.address, static_cast<int64_t>(value)); break;
    }
}

// strtod, with "not a number" as 0 and infinities cut to +-limit.
double ParseReal(const ConsoleEntry* entry, const char* text, double limit) {
    double value = std::strtod(text, nullptr);
    // NaN has to be caught first: it fails both comparisons below and would be stored unchanged.
    if (std::isnan(value)) {
        SK_LOG(LOG_WARNING, "console variable %s: \"%.40s\" is not a number, set to 0", entry->name, text);
        return 0.0;
    }
    // With FLT_MAX as the limit "1e39" becomes FLT_MAX, which keeps the caller's cast to float in
    // range.
    if (value > limit || value < -limit) {
        value = value > 0 ? limit : -limit;
        SK_LOG(LOG_WARNING, "console variable %s: \"%.40s\" is out of range, set to %g", entry->name, text, value);
    }
    return value;
}

// The kind alone decides how many bytes are read; the size in the type word counts only for text.
// The default case never reads through the address, so an entry of unknown kind may lack one.
void PrintValue(Console* console, const ConsoleEntry* entry) {
    if (console == nullptr) return;
    const void* a = entry->value.address;
    switch (entry->Kind()) {
        case kConsoleBool: console->Printf("%s = %i\n", entry->name, Read<uint8_t>(a)); break;
        case kConsoleInt8: console->Printf("%s = %c\n", entry->name, Read<int8_t>(a)); break;
        case kConsoleInt16: console->Printf("%s = %i\n", entry->name, Read<int16_t>(a)); break;
        case kConsoleInt32: console->Printf("%s = %i\n", entry->name, Read<int32_t>(a)); break;
        case kConsoleInt64:
            console->Printf("%s = %lld\n", entry->name, static_cast<long long>(Read<int64_t>(a)));
            break;
        case kConsoleFloat: console->Printf("%s = %f\n", entry->name, Read<float>(a)); break;
        case kConsoleDouble: console->Printf("%s = %f\n", entry->name, Read<double>(a)); break;
        case kConsoleText: {
            // A buffer is read no further than its capacity, terminated or not.
            const char* text = static_cast<const char*>(a);
            console->Printf("%s = %.*s\n", entry->name, static_cast<int>(strnlen(text, entry->Size())), text);
            break;
        }
        default: console->Printf("Unknown VarType: %d\n", static_cast<int>(entry->Kind())); break;
    }
}

int RegisterEntry(const char* name, uint32_t type, void* address, ConsoleCommandFn command) {
    ConsoleEntry* entry = ConsoleAddEntry(name);
    if (entry == nullptr) return 0;
    entry->type = type;
    // The union holds one pointer or the other, and the kind stored above tells readers which.
    if (command != nullptr)
        entry->value.command = command;
    else
        entry->value.address = address;
    return 1;
}

}  // namespace

ConsoleGroup* ConsoleGetRoot() { return s_root; }

ConsoleGroup* ConsoleFindGroups(const char* name, bool entryMode) { return FindGroups(name, entryMode, false); }

ConsoleGroup* ConsoleFindOrCreateGroups(const char* name, bool entryMode) { return FindGroups(name, entryMode, true); }

ConsoleEntry* ConsoleAddEntry(const char* name) {
    if (name == nullptr || name[0] == 0 || IsBlank(name[0])) return nullptr;
    NameSpan span;
    if (!SplitName(name, true, span) || span.EntryLength() == 0 || span.EntryLength() > kMaxPart) {
        SK_LOG(LOG_WARNING, "console name \"%.64s\" refused: malformed", name);
        return nullptr;
    }
    char entryName[ConsoleEntry::kNameBytes];
    std::memcpy(entryName, span.entry, static_cast<size_t>(span.EntryLength()));
    entryName[span.EntryLength()] = 0;
    const uint32_t hash = HashName(entryName);

    // Groups are made only once the name has passed, and a duplicate can only turn up in a group
    // that already existed, so a refusal leaves no new groups behind.
    ConsoleGroup* group = WalkGroups(span, true);
    KtlList<ConsoleEntry>::Iterator it(group->entries);
    for (; it.Get() != nullptr; it.Next()) {
        // Same hash: the later entry could never be found.
        if (strcasecmp(it.Get()->name, entryName) == 0 || it.Get()->nameHash == hash) {
            SK_LOG(LOG_WARNING, "console name \"%.64s\" refused: the entry exists", name);
            return nullptr;
        }
    }
    // The duplicate scan ran to the end of the list, so the iterator is rewound to find the sorted
    // position.
    it.Begin(group->entries);
    while (it.Get() != nullptr && strcasecmp(it.Get()->name, entryName) < 0) it.Next();
    ConsoleEntry* entry;
    {
        PlatformAllocScope scope;
        entry = new ConsoleEntry;
    }
    std::memcpy(entry->name, entryName, sizeof(entryName));
    entry->nameHash = hash;
    group->entries.InsertBefore(it.GetNode(), &entry->node, entry);
    return entry;
}

int ConsoleRegisterVariable(const char* name, ConsoleVariableDesc desc) {
    // A one-byte bool has the type word 1 | (1 << 4) = 17, and 17 & 15 gives kind 1 back. A
    // command kind is refused because ConsoleExecute would call the data address as a function.
    const uint32_t kind = desc.type & 15u;
    if (desc.address == nullptr || kind == kConsoleCommand) {
        SK_LOG(LOG_WARNING, "console variable \"%.64s\" refused: %s", name != nullptr ? name : "",
               desc.address == nullptr ? "no address" : "a command kind");
        return 0;
    }
    return RegisterEntry(name, desc.type, desc.address, nullptr);
}

int ConsoleRegisterCommand(const char* name, ConsoleCommandFn command) {
    if (command == nullptr) {
        SK_LOG(LOG_WARNING, "console command \"%.64s\" refused: no function", name != nullptr ? name : "");
        return 0;
    }
    return RegisterEntry(name, kConsoleCommand, nullptr, command);
}

ConsoleEntry* ConsoleFindEntry(const char* name) {
    if (name == nullptr) return nullptr;
    NameSpan span;
    if (!SplitName(name, true, span)) return nullptr;
    const int length = span.EntryLength();
    if (length == 0 || length > kMaxPart) return nullptr;
    // Looking up without create keeps a mistyped name from adding groups to the tree.
    const ConsoleGroup* group = WalkGroups(span, false);
    if (group == nullptr) return nullptr;
    const uint32_t hash = HashPart(span.entry, length);
    for (KtlList<ConsoleEntry>::Iterator it(group->entries); it.Get() != nullptr; it.Next())
        if (it.Get()->nameHash == hash) return it.Get();
    return nullptr;
}

void ConsoleSetValue(const ConsoleEntry* entry, const char* text) {
    if (entry == nullptr || text == nullptr || entry->value.address == nullptr) return;
    void* a = entry->value.address;
    switch (entry->Kind()) {
        // Text that does not start with a number parses as 0, so "true" stores 0.
        case kConsoleBool: Write<uint8_t>(a, std::strtoll(text, nullptr, 10) != 0 ? 1 : 0); break;
        case kConsoleInt8: SetInteger(entry, text, INT8_MIN, INT8_MAX); break;
        case kConsoleInt16: SetInteger(entry, text, INT16_MIN, INT16_MAX); break;
        case kConsoleInt32: SetInteger(entry, text, INT32_MIN, INT32_MAX); break;
        case kConsoleInt64: SetInteger(entry, text, INT64_MIN, INT64_MAX); break;
        case kConsoleFloat: Write(a, static_cast<float>(ParseReal(entry, text, FLT_MAX))); break;
        case kConsoleDouble: Write(a, ParseReal(entry, text, DBL_MAX)); break;
        case kConsoleText: StringCopy(static_cast<char*>(a), text, static_cast<int>(entry->Size())); break;
        default: break;
    }
}

int ConsoleExecute(Console* console, const char* line) {
    if (line == nullptr) return 0;
    while (IsBlank(*line)) ++line;
    // The whole line can be passed because SplitName ends the name at the first blank; leading
    // blanks must be gone by then, or the name would be empty.
    ConsoleEntry* entry = ConsoleFindEntry(line);
    const char* arguments = line;
    while (*arguments != 0 && !IsBlank(*arguments)) ++arguments;
    if (entry == nullptr) {
        // The name is not terminated inside the line, so its length goes in as the precision, 64
        // at most.
        SK_LOG(LOG_WARNING, "unknown console variable or command \"%.*s\"",
               static_cast<int>(arguments - line > 64 ? 64 : arguments - line), line);
        return 0;
    }
    while (IsBlank(*arguments)) ++arguments;
    // Trailing blanks were skipped above, so "walker.ShowDamage " counts as having no argument.
    const bool hasArguments = *arguments != 0;

    if (entry->Kind() == kConsoleCommand) {
        entry->value.command(console, entry->nameHash, hasArguments ? arguments : nullptr);
        return 1;
    }
    if (hasArguments) {
        ConsoleSetValue(entry, arguments);
        return 1;
    }
    // Toggling comes before printing, so a bool holding 1 is shown as 0.
    if (entry->Kind() == kConsoleBool && entry->value.address != nullptr)
        Write<uint8_t>(entry->value.address, Read<uint8_t>(entry->value.address) != 0 ? 0 : 1);
    // A known variable kind without an address is passed over, as PrintValue would read through
    // null. Kind 0, which an entry has until it is typed, still gets the unknown-kind message.
    if (entry->value.address != nullptr || entry->Kind() == 0 || entry->Kind() > kConsoleCommand)
        PrintValue(console, entry);
    return 1;
}
