// Localization tables of the level builder. A table is one language's texts,
// one "key = text" line each (UTF-8; '#' lines are comments; a text may be
// quoted to keep outer blanks; escapes \n \t \" \\ in quoted texts):
//
//   common.ok = OK
//   entity.tst.crate = "Supply crate"
//   0x62A0AFC0 = Player                  (a key the game knows only by hash: that hash)
//
// Tables become one "Locl" chunk: per table a "NAME" (the language, from the
// file name) and a "BODY" of records {u32 key hash, u16 record length,
// UTF-16 text with terminator}, ended by a record of length 0.
//
//   LocaleSource english("english");
//   english.Parse(text, "localize/english.txt", log);
//   LocaleSource::Write(writer, {&english});
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BuildLog;
class ChunkWriter;

class LocaleSource {
public:
    struct Entry {
        std::string key;
        uint32_t hash = 0;
        std::u16string text;
        int line = 0;
    };

    // The longest text a record can hold (its u16 length counts header and terminator).
    static constexpr size_t kMaxTextUnits = (0xFFFF - 6) / 2 - 1;

    explicit LocaleSource(std::string language) : language_(std::move(language)) {}

    // False when the language name is not one the game selects.
    static bool IsKnownLanguage(const std::string& name);

    // Reads a table; every bad line is reported (duplicate keys, keys whose
    // hashes collide, bad UTF-8, missing '=', over-long texts). False on any error.
    bool Parse(const std::string& text, const std::string& file, BuildLog& log);

    const std::string& Language() const { return language_; }
    const std::vector<Entry>& Entries() const { return entries_; }

    // One "Locl" chunk holding a NAME and a BODY for each table, in order.
    static void Write(ChunkWriter& writer, const std::vector<const LocaleSource*>& tables);

private:
    std::string language_;
    std::vector<Entry> entries_;
};
