#include "Source/shell/SessionListSort.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/KtlString.h"

namespace {

// Case-insensitive search of `part` (length n) in `text`.
bool ContainsNoCase(const char* text, const char* part, int n) {
    const int length = static_cast<int>(std::strlen(text));
    for (int i = 0; i + n <= length; ++i)
        if (strncasecmp(text + i, part, static_cast<size_t>(n)) == 0) return true;
    return false;
}

int NumberOf(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    return value < 0 ? 0 : value > 1000000 ? 1000000 : static_cast<int>(value);
}

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// A text copied into `out` and lower-cased (ASCII, what strcasecmp compares in the C locale) into `lower`,
// both at most size - 1 bytes and terminated; yields the length copied, and where the first "_" is in
// `*bar` (the length without one) when asked.
size_t CopyWithLowerCase(char* out, char* lower, const char* text, size_t size, size_t* bar = nullptr) {
    size_t i = 0;
    size_t firstBar = SIZE_MAX;
    for (; i + 1 < size && text[i] != 0; ++i) {
        const char c = text[i];
        out[i] = c;
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
        if (c == '_' && firstBar == SIZE_MAX) firstBar = i;
    }
    out[i] = 0;
    lower[i] = 0;
    if (bar != nullptr) *bar = firstBar == SIZE_MAX ? i : firstBar;
    return i;
}

}  // namespace

const char* SessionMapMode(const char* mapName) {
    const char* bar = std::strchr(mapName, '_');
    return bar != nullptr ? bar + 1 : "";
}

int SessionServerRank(int serverType) {
    switch (serverType) {
        case 3: return 1;
        case 5: return 2;
        case 4: return 4;
        case 6: return 5;
        case 2: return 6;
        default: return 3;
    }
}

SessionFilterValues MakeSessionFilterValues(const SessionFilterTexts& texts) {
    SessionFilterValues v;
    StringCopy(v.namePart, texts.text[0], sizeof v.namePart);
    v.nameLength = static_cast<int>(std::strlen(v.namePart));
    v.minPlayers = NumberOf(texts.text[1]);
    // The map prefix: cut at the first "%", then before the character preceding the first "_".
    StringCopy(v.mapPrefix, texts.text[2], sizeof v.mapPrefix);
    if (char* percent = std::strchr(v.mapPrefix, '%')) *percent = 0;
    if (char* bar = std::strchr(v.mapPrefix, '_'); bar != nullptr && bar != v.mapPrefix) bar[-1] = 0;
    v.mapLength = static_cast<int>(std::strlen(v.mapPrefix));
    if (std::strcmp(texts.text[3], "common.era.qmo") == 0) v.era = 'c';
    if (std::strcmp(texts.text[3], "common.era.dvz") == 0) v.era = 'g';
    v.maxPingMs = NumberOf(texts.text[4]);
    static const char* const kServerTypes[] = {
        "ifs.mp.sessionlist.servertypes.pc",   "ifs.mp.sessionlist.servertypes.pcdedicated",
        "ifs.mp.sessionlist.servertypes.ps2",  "ifs.mp.sessionlist.servertypes.ps2dedicated",
        "ifs.mp.sessionlist.servertypes.xbox", "ifs.mp.sessionlist.servertypes.xboxdedicated"};
    for (int i = 0; i < 6; ++i)
        if (strcasecmp(texts.text[5], kServerTypes[i]) == 0) v.serverType = i + 1;
    StringCopy(v.mode, texts.text[6], sizeof v.mode);
    return v;
}

bool IsSessionFilteredOut(const FinderSessionInfo& info, const SessionFilterValues& f) {
    if (f.nameLength > 0 && !ContainsNoCase(info.name, f.namePart, f.nameLength)) return true;
    if (f.minPlayers > 0 && info.playerCount < f.minPlayers) return true;
    if (f.mapLength > 0 && strncasecmp(info.mapName, f.mapPrefix, static_cast<size_t>(f.mapLength)) != 0) return true;
    if (f.mode[0] != 0) {
        const char* mode = SessionMapMode(info.mapName);
        const bool eliForAss = strcasecmp(f.mode, "ass") == 0 && strcasecmp(mode, "eli") == 0;
        if (strcasecmp(mode, f.mode) != 0 && !eliForAss) return true;
    }
    if (f.era != 0 && info.mapName[0] != 0) {
        const char* bar = std::strchr(info.mapName + 1, '_');
        if (bar != nullptr) {
            const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(bar[-1])));
            if (letter != 0 && letter != f.era) return true;
        }
    }
    if (f.maxPingMs >= 1 && f.maxPingMs <= 9998 && info.ping > static_cast<float>(f.maxPingMs) / 1000.0f) return true;
    return f.serverType != 0 && info.serverType != f.serverType;
}

void FillSessionSortEntry(SessionSortEntry* e, const FinderSessionInfo& info, bool favorite, int cursorIndex) {
    e->favorite = favorite;
    e->players = info.playerCount;
    e->maxPlayers = info.playerLimit;
    e->ping = info.ping;
    e->cursorIndex = cursorIndex;
    e->serverRank = SessionServerRank(info.serverType);
    CopyWithLowerCase(e->name, e->nameKey, info.name, sizeof e->name);
    size_t bar = 0;
    const size_t mapLength = CopyWithLowerCase(e->mapName, e->mapKey, info.mapName, sizeof e->mapName, &bar);
    // The map's era letter: the upper-cased fifth character (from the lower-cased copy, in ASCII), "I"
    // counted as "A" and "R" as "C"; 0 for a shorter name.
    if (mapLength >= 5) {
        const char c = e->mapKey[4];
        const int upper = c >= 'a' && c <= 'z' ? c - ('a' - 'A') : static_cast<unsigned char>(c);
        e->eraKey = upper == 'I' ? 'A' : upper == 'R' ? 'C' : upper;
    } else {
        e->eraKey = 0;
    }
    // The mode text after the first "_", or the terminator (an empty text) without one.
    e->modeOffset = static_cast<int>(bar < mapLength ? bar + 1 : mapLength);
}

SessionSortEntry MakeSessionSortEntry(const FinderSessionInfo& info, bool favorite, int cursorIndex) {
    SessionSortEntry e;
    FillSessionSortEntry(&e, info, favorite, cursorIndex);
    return e;
}

int CompareSessions(const SessionSortEntry& a, const SessionSortEntry& b, int mode) {
    if (a.favorite != b.favorite) return a.favorite ? -1 : 1;
    int order = 0;
    switch (mode) {
        case 2: return Sign(std::strcmp(a.nameKey, b.nameKey));
        case 3: order = b.serverRank - a.serverRank; break;
        case 4: break;
        case 5: order = std::strcmp(a.mapKey, b.mapKey); break;
        case 6: order = a.eraKey - b.eraKey; break;
        case 7: order = std::strcmp(a.mapKey + a.modeOffset, b.mapKey + b.modeOffset); break;
        default:
            order = b.players - a.players;
            if (order == 0) order = b.maxPlayers - a.maxPlayers;
            break;
    }
    if (order != 0) return Sign(order);
    if (a.ping != b.ping) return a.ping < b.ping ? -1 : 1;
    return Sign(std::strcmp(a.nameKey, b.nameKey));
}

int CompareSessionsReversed(const SessionSortEntry& a, const SessionSortEntry& b, int mode) {
    if (a.favorite != b.favorite) return a.favorite ? -1 : 1;
    return -CompareSessions(a, b, mode);
}

namespace {

// The first `bytes` (at most 8) characters of a text as a big-endian number, zeros after its end: numbers
// order as strcmp orders the texts' first `bytes` characters.
uint64_t TextPrefix(const char* text, int bytes) {
    uint64_t v = 0;
    int i = 0;
    for (; i < bytes && text[i] != 0; ++i) v = v << 8 | static_cast<unsigned char>(text[i]);
    return v << (8 * (bytes - i));
}

// A ping's bits (31: the sign is clear) ordered as the pings; false for a negative or non-finite ping.
bool PingBits(float ping, uint64_t* bits) {
    if (ping == 0.0f) return *bits = 0, true;
    if (!(ping > 0.0f) || ping > 3.0e38f) return false;
    uint32_t raw;
    std::memcpy(&raw, &ping, sizeof raw);
    *bits = raw;
    return true;
}

// A key whose order agrees with CompareSessions: entries whose keys differ compare as the keys do, and equal
// keys leave it to the whole comparison. Favourites take the top bit. False when a value does not fit.
bool SortKey(const SessionSortEntry& e, int mode, uint64_t* key) {
    uint64_t ping = 0;
    uint64_t k = 0;
    switch (mode) {
        case 2: k = TextPrefix(e.nameKey, 7); break;
        case 5: k = TextPrefix(e.mapKey, 7); break;
        case 7: k = TextPrefix(e.mapKey + e.modeOffset, 7); break;
        case 3:
            if (e.serverRank < 0 || e.serverRank > 7 || !PingBits(e.ping, &ping)) return false;
            k = uint64_t(7 - e.serverRank) << 60 | ping << 29 | TextPrefix(e.nameKey, 3) << 5;
            break;
        case 4:
            if (!PingBits(e.ping, &ping)) return false;
            k = ping << 32 | TextPrefix(e.nameKey, 4);
            break;
        case 6:
            if (e.eraKey < 0 || e.eraKey > 255 || !PingBits(e.ping, &ping)) return false;
            k = uint64_t(e.eraKey) << 55 | ping << 24 | TextPrefix(e.nameKey, 3);
            break;
        default:
            if (e.players < 0 || e.players > 0xFFFF || e.maxPlayers < 0 || e.maxPlayers > 0xFFFF ||
                !PingBits(e.ping, &ping))
                return false;
            k = uint64_t(0xFFFF - e.players) << 47 | uint64_t(0xFFFF - e.maxPlayers) << 31 | ping;
            break;
    }
    *key = (e.favorite ? 0 : uint64_t(1) << 63) | k;
    return true;
}

struct KeyedIndex {
    uint64_t key;
    uint32_t index;
};

}  // namespace

std::vector<uint32_t> SortSessionOrder(const std::vector<SessionSortEntry>& e, int mode, bool forward) {
    // The entries are large: the order is found over compact keys, the whole comparison only breaking their ties.
    std::vector<KeyedIndex> keyed(e.size());
    bool keysFit = true;
    for (size_t i = 0; i < e.size() && keysFit; ++i) {
        keyed[i].index = static_cast<uint32_t>(i);
        keysFit = SortKey(e[i], mode, &keyed[i].key);
        // The reversed order keeps favourites first and turns the rest round.
        if (!forward) keyed[i].key ^= ~(uint64_t(1) << 63);
    }
    if (!keysFit)
        for (size_t i = 0; i < e.size(); ++i) keyed[i] = {0, static_cast<uint32_t>(i)};
    const auto compare = forward ? &CompareSessions : &CompareSessionsReversed;
    std::sort(keyed.begin(), keyed.end(), [&e, mode, compare](const KeyedIndex& a, const KeyedIndex& b) {
        if (a.key != b.key) return a.key < b.key;
        return compare(e[a.index], e[b.index], mode) < 0;
    });
    std::vector<uint32_t> order(e.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = keyed[i].index;
    return order;
}
