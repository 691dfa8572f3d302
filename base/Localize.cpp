/*
 * Loads UTF-16 texts for one selected language from locale chunks and looks them up by 32-bit key
 * hash. ReadLocaleChunk picks the BODY chunks that follow a matching NAME, LoadBody keeps each as
 * one heap block and enters its records in a table, and Localize returns pointers straight into
 * those blocks, which hold until ClearLocale. The language is fixed at its first use, so an
 * override has to be set before that.
 */
#include "base/Localize.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/IdTable.h"
#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

// LoadBody adds no more than 16383 texts, one below the table's size.
constexpr uint32_t kLocaleEntries = 16384;

// Build settings: a default language and two more allowed ones; a default
// below 0 allows every language.
constexpr int kBuildDefaultLanguage = -1;
constexpr int kBuildAllowedLanguage1 = -1;
constexpr int kBuildAllowedLanguage2 = -1;
constexpr bool kDemoBuild = false;

// Indexed by the LANGUAGE_ constants, so the order must match them; ReadLocaleChunk compares NAME
// texts with these, ignoring case.
const char* const kLanguageNames[LANGUAGE_COUNT] = {
    "english", "spanish", "italian", "french", "german", "japanese", "uk_english", "thai", "polish",
};

const char16_t kNullText[] = u"[NULL]";
const char16_t kJoinMissing[] = u"Cannot join: does not exist";
const char16_t kJoinFailed[] = u"Cannot join: unable to connect";

// Loaded BODY blocks are chained through a header in front of the data.
struct BlockHeader {
    BlockHeader* next;
    uint64_t size;
};
// The data starts 16 bytes into the allocation, an even offset, as its texts are read as char16_t.
static_assert(sizeof(BlockHeader) == 16);

struct LocaleState {
    IdTable<const uint8_t*, kLocaleEntries> table;
    uint32_t count = 0;
    BlockHeader* blocks = nullptr;
    int language = -1;
    int languageOverride = -1;
    int skipCount = 0;
    bool japaneseText = false;
};

LocaleState& State() {
    static LocaleState state;
    return state;
}

int DetectLanguageId() {
    // Primary language ids of the platform for the locale's language code.
    static const struct { const char* code; uint32_t id; } kCodes[] = {
        {"en", 9}, {"es", 10}, {"it", 16}, {"fr", 12}, {"de", 7}, {"ja", 17}, {"th", 30}, {"pl", 21},
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The first variable that is set and not empty decides, even with an unknown code: LC_ALL=C
    // gives 9 (English) although LANG is de_DE.
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == 0) continue;
        for (const auto& c : kCodes)
            if (strncasecmp(value, c.code, 2) == 0 && (value[2] == 0 || value[2] == '_' || value[2] == '.' || value[2] == '@'))
                return static_cast<int>(c.id);
        return 9;
    }
    return 9;
}

void SelectLanguage() {
    LocaleState& s = State();
    if (s.language >= 0) return;
    int language = LanguageFromLangId(static_cast<uint32_t>(DetectLanguageId()));
    if (kBuildDefaultLanguage >= 0 && language != kBuildDefaultLanguage && language != kBuildAllowedLanguage1 &&
        language != kBuildAllowedLanguage2)
        language = kBuildDefaultLanguage;
    if (kDemoBuild) language = LANGUAGE_ENGLISH;
    // Applied last, so an override wins over the build's language limits too.
    if (s.languageOverride != -1) language = s.languageOverride;
    s.language = language;
}

void LoadBody(FileChunk& body, const char* context) {
    LocaleState& s = State();
    const uint32_t size = body.Size();
    void* memory = MemHeapAllocateOrFallback(kHeapRuntime, sizeof(BlockHeader) + size);
    if (memory == nullptr) {
        SK_LOG(LOG_WARNING, "%s: no room for a locale block of %u bytes", context, size);
        return;
    }
    BlockHeader* header = static_cast<BlockHeader*>(memory);
    header->next = s.blocks;
    header->size = size;
    // Chained before the read, so ClearLocale frees the block even when the read fails.
    s.blocks = header;
    uint8_t* block = reinterpret_cast<uint8_t*>(header + 1);
    if (!body.ReadBytes(block, size)) return;

    uint32_t pos = 0;
    bool tableFull = false;
    while (size - pos >= 6) {
        const uint8_t* record = block + pos;
        const uint32_t key = static_cast<uint32_t>(record[0]) | static_cast<uint32_t>(record[1]) << 8 |
                             static_cast<uint32_t>(record[2]) << 16 | static_cast<uint32_t>(record[3]) << 24;
        // The length covers the whole record, 6 bytes of key and length included: "OK" with its
        // terminator takes 6 + 3 * 2 = 12. A length of 0 ends the body without a warning.
        const uint32_t length = static_cast<uint32_t>(record[4]) | static_cast<uint32_t>(record[5]) << 8;
        if (length == 0) return;
        // Even lengths keep later texts on 2-byte boundaries, and the upper limit keeps size - pos
        // from wrapping.
        if (length < 6 || (length & 1u) != 0 || length > size - pos) {
            SK_LOG(LOG_WARNING, "%s: locale record %08X at offset 0x%X: length %u does not fit its body (%u bytes left)",
                   context, key, body.DataStart() + pos, length, size - pos);
            return;
        }
        const char16_t* text = reinterpret_cast<const char16_t*>(record + 6);
        const uint32_t units = (length - 6) / 2;
        bool terminated = false;
        // Callers of Localize get no length, so a text must end inside its own record.
        for (uint32_t i = 0; i < units && !terminated; ++i) terminated = text[i] == 0;
        if (!terminated) {
            SK_LOG(LOG_WARNING, "%s: locale record %08X at offset 0x%X has no terminator; skipped", context, key,
                   body.DataStart() + pos);
        } else if (key != 0 && s.count + 1 >= kLocaleEntries) {
            if (!tableFull)
                SK_LOG(LOG_WARNING, "%s: locale table full (%u texts); record %08X and later new keys dropped",
                       context, s.count, key);
            tableFull = true;
        } else if (key != 0 && s.table.Insert(key, record)) {
            ++s.count;
        }
        pos += length;
    }
    if (pos != size)
        SK_LOG(LOG_WARNING, "%s: %u stray bytes at offset 0x%X, the end of a locale block", context, size - pos,
               body.DataStart() + pos);
}

}  // namespace

int LanguageFromLangId(uint32_t langId) {
    // The low 10 bits are the primary language; the rest is the regional variant. 0x0C0A & 0x3FF =
    // 10 gives Spanish, and British 0x0809 gives 9, plain English.
    switch (langId & 0x3FFu) {
    case 10: return LANGUAGE_SPANISH;
    case 16: return LANGUAGE_ITALIAN;
    case 12: return LANGUAGE_FRENCH;
    case 7: return LANGUAGE_GERMAN;
    case 17: return LANGUAGE_JAPANESE;
    case 30: return LANGUAGE_THAI;
    case 21: return LANGUAGE_POLISH;
    default: return LANGUAGE_ENGLISH;
    }
}

const char16_t* Localize(uint32_t keyHash, bool noDefault) {
    // These two keys are answered before the table, so they work with nothing loaded and ignore
    // noDefault.
    if (keyHash == 0xB0A4D342u) return kJoinMissing;
    if (keyHash == 0xE6407C4Du) return kJoinFailed;
    const uint8_t* record = keyHash != 0 ? State().table.Find(keyHash) : nullptr;
    if (record != nullptr) return reinterpret_cast<const char16_t*>(record + 6);
    return noDefault ? nullptr : kNullText;
}

void LocalizeToBuffer(char16_t* buffer, uint32_t sizeBytes, uint32_t keyHash) {
    // An odd byte is dropped: 7 bytes make 3 units, two characters and a terminator. A missing
    // text leaves the buffer empty.
    const uint32_t capacity = sizeBytes / 2;
    if (buffer == nullptr || capacity == 0) return;
    std::memset(buffer, 0, static_cast<size_t>(capacity) * 2);
    const char16_t* text = Localize(keyHash, true);
    if (text == nullptr) return;
    for (uint32_t i = 0; i + 1 < capacity && text[i] != 0; ++i) buffer[i] = text[i];
}

int GetLanguage() {
    SelectLanguage();
    return State().language;
}

const char* GetLanguageName() {
    SelectLanguage();
    return kLanguageNames[State().language];
}

// Has no effect on a language already selected; -1 removes the override but leaves japaneseText
// set.
void SetLanguageOverride(int index) {
    if (index < -1 || index >= LANGUAGE_COUNT) return;
    LocaleState& s = State();
    s.languageOverride = index;
    if (index == LANGUAGE_JAPANESE) s.japaneseText = true;
}

// True only after an override to Japanese; a Japanese system locale alone does not set it.
bool IsJapaneseText() { return State().japaneseText; }

bool ReadLocaleChunk(FileChunk& chunk) {
    SelectLanguage();
    LocaleState& s = State();
    const char* context = chunk.Context() != nullptr ? chunk.Context() : "stream";
    bool matched = false;
    FileChunk child;
    while (chunk.NextChild(child)) {
        if (child.Tag() == ChunkTag("NAME")) {
            char name[256];
            const char* text = child.ReadString(name, sizeof name);
            matched = text != nullptr && strcasecmp(text, kLanguageNames[s.language]) == 0;
        } else if (child.Tag() == ChunkTag("BODY")) {
            if (!matched) continue;
            // The count runs on across calls and only matching bodies use it up: with 1, the first
            // is passed over and the second loaded.
            if (s.skipCount > 0) --s.skipCount;
            else LoadBody(child, context);
        } else {
            DebugPrint("Uhoh? Unknown chunk %08X\n", child.Tag());
        }
    }
    // Reflects the last NAME read, not whether a body was loaded.
    return matched;
}

void ClearLocale() {
    LocaleState& s = State();
    // The table points into the blocks, so it is emptied before they are freed.
    s.table.Clear();
    s.count = 0;
    while (s.blocks != nullptr) {
        BlockHeader* next = s.blocks->next;
        MemHeapFree(kHeapRuntime, s.blocks);
        s.blocks = next;
    }
}

void SetLocaleSkipCount(int count) { State().skipCount = count; }

uint32_t GetLocaleEntryCount() { return State().count; }

// Loaded texts stay as they are; another language needs ClearLocale and a new read.
void ResetLanguageSelection() {
    LocaleState& s = State();
    s.language = -1;
    s.languageOverride = -1;
    s.japaneseText = false;
}
