/*
 * Reads one language's "key = text" lines into entries and writes several such tables into one
 * chunk. Parse checks each line in steps, logs the first fault it finds there and goes on to the
 * next line, so one run reports many bad lines; only entries that pass all steps are stored. Write
 * relies on those checks and does not repeat them.
 */
#include "tools/lvlbuild/LocaleSource.h"

#include <strings.h>

#include <map>

#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceText.h"

bool LocaleSource::IsKnownLanguage(const std::string& name) {
    static const char* const kLanguages[] = {"english", "spanish",    "italian", "french", "german",
                                             "japanese", "uk_english", "thai",   "polish"};
    for (const char* l : kLanguages)
        if (strcasecmp(l, name.c_str()) == 0) return true;
    return false;
}

bool LocaleSource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    bool ok = true;
    if (!IsKnownLanguage(language_)) {
        log.Error(file, 0, "'%s' is not a language name (english, spanish, italian, french, german, japanese, "
                  "uk_english, thai, polish)", language_.c_str());
        ok = false;
    }
    // Maps a key hash to an index in entries_; an index stays valid when the vector grows, where a
    // pointer would not.
    std::map<uint32_t, size_t> byHash;
    const std::vector<std::string> lines = SourceText::Lines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        const int lineNo = static_cast<int>(n + 1);
        const std::string trimmed = SourceText::Trim(lines[n]);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        // The first '=' splits the line, so "a = b=c" gives key "a" and a text that still holds
        // "b=c".
        const size_t eq = trimmed.find('=');
        if (eq == std::string::npos) {
            log.Error(file, lineNo, "expected 'key = text'");
            ok = false;
            continue;
        }
        Entry e;
        e.key = SourceText::Trim(trimmed.substr(0, eq));
        e.line = lineNo;
        if (e.key.empty() || e.key.find_first_of(" \t\"") != std::string::npos) {
            log.Error(file, lineNo, "bad key '%s'", e.key.c_str());
            ok = false;
            continue;
        }
        std::string value, error;
        if (!SourceText::Unquote(trimmed.substr(eq + 1), value, error)) {
            log.Error(file, lineNo, "%s", error.c_str());
            ok = false;
            continue;
        }
        if (!SourceText::Utf8ToUtf16(value, e.text)) {
            log.Error(file, lineNo, "text is not valid UTF-8");
            ok = false;
            continue;
        }
        // Write passes the text as a bare pointer, so a zero inside it would be taken for its end.
        if (e.text.find(u'\0') != std::u16string::npos) {
            log.Error(file, lineNo, "text holds a zero character");
            ok = false;
            continue;
        }
        // The limit is (65535 - 6) / 2 - 1 = 32763 units: with terminator and 6 header bytes that
        // makes 65534 bytes, the last even length a u16 holds.
        if (e.text.size() > kMaxTextUnits) {
            log.Error(file, lineNo, "text of %zu UTF-16 units is longer than %zu", e.text.size(), kMaxTextUnits);
            ok = false;
            continue;
        }
        e.hash = SourceText::PropertyKeyHash(e.key);
        auto found = byHash.find(e.hash);
        if (found != byHash.end()) {
            const Entry& first = entries_[found->second];
            // Keys that differ only in case are reported as a repeat, other keys with an equal
            // hash as a collision. Both are refused, since a record carries the hash and not the
            // key.
            if (strcasecmp(first.key.c_str(), e.key.c_str()) == 0)
                log.Error(file, lineNo, "key '%s' already given on line %d", e.key.c_str(), first.line);
            else
                log.Error(file, lineNo, "key '%s' has the same hash 0x%08X as '%s' on line %d", e.key.c_str(),
                          e.hash, first.key.c_str(), first.line);
            ok = false;
            continue;
        }
        byHash[e.hash] = entries_.size();
        entries_.push_back(std::move(e));
    }
    return ok;
}

void LocaleSource::Write(ChunkWriter& writer, const std::vector<const LocaleSource*>& tables) {
    writer.Begin("Locl");
    for (const LocaleSource* table : tables) {
        writer.StringChunk("NAME", table->language_.c_str());
        writer.Begin("BODY");
        for (const Entry& e : table->entries_) writer.LocaleRecord(e.hash, e.text.c_str());
        writer.LocaleEnd();
        writer.End();
    }
    writer.End();
}
