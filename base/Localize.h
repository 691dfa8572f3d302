// Localized text: wide texts of the "Locl" chunks of level files, looked up
// by the NameHash of a dotted key.
//
//   const char16_t* t = Localize(HashName("common.sides.oru.name"));  // "[NULL]" when missing
//   char16_t buf[64]; LocalizeToBuffer(buf, sizeof buf, key);         // cut to fit, "" when missing
//   ReadLocaleChunk(chunk);          // level loader: a "Locl" chunk
//   ClearLocale();                   // level unload
//
// A "Locl" chunk holds "NAME" children (a language name) each followed by
// "BODY" blocks of text records {u32 key, u16 record length (header
// included; 0 ends the block), UTF-16 text with terminator}. Only BODY blocks
// of the selected language are loaded, after skipping SetLocaleSkipCount of
// them; the first text of a key wins. Every record is checked against its
// BODY: a record that runs past it, or has an odd length, ends the block; an
// unterminated text is skipped.
//
// The language is chosen once, on the first use, from the user's language
// (LC_ALL / LC_MESSAGES / LANG) unless SetLanguageOverride gave one.
#pragma once

#include <cstdint>

class FileChunk;

enum LanguageIndex : int {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_SPANISH = 1,
    LANGUAGE_ITALIAN = 2,
    LANGUAGE_FRENCH = 3,
    LANGUAGE_GERMAN = 4,
    LANGUAGE_JAPANESE = 5,
    LANGUAGE_UK_ENGLISH = 6,
    LANGUAGE_THAI = 7,
    LANGUAGE_POLISH = 8,
    LANGUAGE_COUNT = 9,
};

// The key's text; a missing key yields null when noDefault is set, else "[NULL]".
const char16_t* Localize(uint32_t keyHash, bool noDefault = false);
// Clears the buffer (size in bytes) and copies the key's text, cut to fit with
// its terminator; a missing key leaves it empty.
void LocalizeToBuffer(char16_t* buffer, uint32_t sizeBytes, uint32_t keyHash);

int GetLanguage();
const char* GetLanguageName();
// -1 (none) to 8; other values are ignored. Effective only before the language is chosen.
void SetLanguageOverride(int index);
// Set by the override 5 (Japanese); read by the text renderer.
bool IsJapaneseText();
// Language index for a platform language id (its low 10 bits are the primary language).
int LanguageFromLangId(uint32_t langId);

// Reads a "Locl" chunk; yields whether the last "NAME" matched the selected language.
bool ReadLocaleChunk(FileChunk& chunk);
// Empties the locale table and frees the loaded blocks.
void ClearLocale();
// Matching BODY blocks to skip before one is loaded.
void SetLocaleSkipCount(int count);
uint32_t GetLocaleEntryCount();

// Forgets the chosen language, the override and the Japanese-text flag (tests).
void ResetLanguageSelection();
