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

// The map's era letter: the upper-cased fifth character, "I" counted as "A" and "R" as "C"; 0 for a shorter name.
int EraKey(const char* mapName) {
    if (std::strlen(mapName) < 5) return 0;
    const int c = std::toupper(static_cast<unsigned char>(mapName[4]));
    return c == 'I' ? 'A' : c == 'R' ? 'C' : c;
}

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// ASCII lower case (what strcasecmp compares in the C locale), at most size - 1 bytes.
void LowerCopy(char* out, const char* text, size_t size) {
    size_t i = 0;
    for (; i + 1 < size && text[i] != 0; ++i) {
        const char c = text[i];
        out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    out[i] = 0;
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
    StringCopy(e->name, info.name, sizeof e->name);
    e->ping = info.ping;
    e->cursorIndex = cursorIndex;
    e->serverRank = SessionServerRank(info.serverType);
    StringCopy(e->mapName, info.mapName, sizeof e->mapName);
    LowerCopy(e->nameKey, e->name, sizeof e->nameKey);
    LowerCopy(e->mapKey, e->mapName, sizeof e->mapKey);
    e->eraKey = EraKey(e->mapName);
    // The mode text after the first "_", or the terminator (an empty text) without one.
    const char* bar = std::strchr(e->mapKey, '_');
    e->modeOffset = static_cast<int>(bar != nullptr ? bar + 1 - e->mapKey : static_cast<std::ptrdiff_t>(std::strlen(e->mapKey)));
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

std::vector<uint32_t> SortSessionOrder(const std::vector<SessionSortEntry>& e, int mode, bool forward) {
    // The entries are large: the order is found over their indices.
    std::vector<uint32_t> order(e.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    if (forward)
        std::sort(order.begin(), order.end(), [&e, mode](uint32_t a, uint32_t b) { return CompareSessions(e[a], e[b], mode) < 0; });
    else
        std::sort(order.begin(), order.end(),
                  [&e, mode](uint32_t a, uint32_t b) { return CompareSessionsReversed(e[a], e[b], mode) < 0; });
    return order;
}
