/*
 * Turns effect text into trees of records and writes each top-level block as its own chunk. Lex
 * cuts the whole text into tokens that remember their line, then Parser walks them with one shared
 * position, Scope and Values calling each other once per nesting level. The record syntax also
 * works alone through ParseRecords and WriteRecord, with the caller choosing how key words become
 * hashes. Parsing stops at the first error, and a block is stored only once its closing brace has
 * been read.
 */
#include "tools/lvlbuild/EffectSource.h"

#include <cstdlib>
#include <cstring>

#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/BuildLog.h"

namespace {

// Shared by the "emitter" entry of the alias table and the top-level 'emitter' block, so a nested
// emitter record and a block carry the same key.
constexpr uint32_t kParticleEmitter = 0xCEBB215Fu;
constexpr uint32_t kEffect = 0x6E6E8D54u;

struct Alias {
    const char* name;
    uint32_t hash;
};

// These words stand for hashes listed here rather than for the hash of their own letters, and they
// are matched exactly, case included.
constexpr Alias kAliases[] = {
    {"start_delay", 0x826CD95Eu},    {"batch_interval", 0x78FC3314u}, {"batch_size", 0x33CBB418u},
    {"total_count", 0x865D5C88u},    {"radius", 0xCBBFDF2Bu},         {"follow_emitter", 0xA7FC4DE1u},
    {"ignore_rotation", 0x33BBEF79u}, {"sound", 0x7A5FF18Fu},         {"spawn", 0x4936726Fu},
    {"transform", 0xF1773BF8u},      {"draw", 0x2A6D8591u},           {"emitter", kParticleEmitter},
    {"box", 0x494A00CEu},            {"wave", 0xD8760E19u},           {"wave_normalised", 0xC091789Au},
    {"offset", 0x14C8D3CAu},         {"distance", 0x9FF363C0u},       {"speed", 0x983C4168u},
    {"inherited_speed", 0xB9A4157Cu}, {"rotation", 0x3D4CEF81u},      {"rotation_speed", 0x164B5138u},
    {"hue", 0xE38D6359u},            {"x", 0x57D87D76u},              {"y", 0x58D87F09u},
    {"z", 0x55D87A50u},              {"w0", 0xE9B852E5u},             {"w1", 0xF102DE8Au},
    {"w2", 0xAA11AA04u},             {"w3", 0xE8B85152u},             {"w4", 0xAB11AB97u},
    {"w5", 0xF202E01Du},             {"w6", 0xE7B84FBFu},             {"w7", 0xAC11AD2Au},
    {"w8", 0xEF02DB64u},             {"lifetime", 0x5212ABEEu},       {"accelerate", 0x9D9F16F0u},
    {"add", 0x184B0014u},            {"to", 0x4CFD5078u},             {"frame_time", 0x413495B0u},
    {"frame_size", 0xFAF59EA7u},     {"frame_count", 0x55799C97u},    {"batch_float", 0xFC1FD229u},
    {"batch_integer", 0x7971E4D6u},  {"streak_length", 0x530AAA4Eu},  {"loop_frames", 0x7593992Du},
};

// The water settings by key hash (the water effect's record knows no names).
constexpr Alias kWaterKeys[] = {
    {"scroll", 0x32741C32u},        {"repeat", 0x713A7CC9u},      {"repeat2", 0xDCB91B88u},
    {"map", 0x35A83D43u},           {"map2", 0x56E7ACB7u},        {"ocean_grid", 0x009036EBu},
    {"ocean_step", 0x807B1583u},    {"waves", 0x12E39AF3u},       {"ocean", 0xA69C431Au},
    {"flat", 0xA015E2FFu},          {"shader_option", 0xD4DDEC5Fu}, {"wind_speed", 0x13901A72u},
    {"wind_direction", 0x415E2B30u}, {"amplitude", 0xD25EF90Au},  {"colour", 0x5AA5A3BDu},
    {"colour2", 0x8A81DE8Bu},       {"under_colour", 0x362C5FFFu}, {"fade", 0x8F7CFA82u},
    {"far", 0x01192B7Bu},           {"anim_repeat", 0xE938342Cu}, {"anim_scroll", 0xDD976C44u},
    {"frames_a", 0xC0311180u},      {"frames_b", 0x11D65039u},    {"frames_c", 0xEAC587ACu},
};

// Line is used for more than messages: Values compares it with the key's line to find where a
// record's values end.
struct Token {
    enum Kind { kWord, kString, kOpen, kClose, kEnd } kind = kEnd;
    std::string text;
    int line = 0;
};

// Newlines produce no token and only advance the line count. Commas and semicolons are plain
// separators, so "1, 2;" reads the same as "1 2".
bool Lex(const std::string& text, const std::string& file, BuildLog& log, std::vector<Token>& out) {
    int line = 1;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == ';' || c == ',') {
            ++i;
        } else if (c == '#' || (c == '/' && i + 1 < n && text[i + 1] == '/')) {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '{' || c == '}') {
            out.push_back({c == '{' ? Token::kOpen : Token::kClose, std::string(1, c), line});
            ++i;
        } else if (c == '"') {
            std::string s;
            ++i;
            while (i < n && text[i] != '"' && text[i] != '\n') s += text[i++];
            // A quoted text must close on its own line and has no escape character, so it cannot
            // contain a quote.
            if (i >= n || text[i] != '"') {
                log.Error(file, line, "a text is missing its closing '\"'");
                return false;
            }
            ++i;
            out.push_back({Token::kString, s, line});
        } else {
            // '#' ends a word but '/' does not, so "a#b" is the word "a" and a comment, while
            // "a//b" is one word.
            std::string w;
            while (i < n && !std::strchr(" \t\r\n{}\";,#", text[i])) w += text[i++];
            out.push_back({Token::kWord, w, line});
        }
    }
    // The closing kEnd token is required by Parser, which looks at the current token without a
    // bounds check.
    out.push_back({Token::kEnd, "", line});
    return true;
}

// Holds references to the tokens, file name and log, so these must outlive it. It is filled by
// brace lists in member order, so reordering the members changes what the callers pass.
struct Parser {
    const std::vector<Token>& t;
    size_t at = 0;
    const std::string& file;
    BuildLog& log;
    // Called for each record key; the 'water' block swaps it for the length of its scope.
    uint32_t (*keyHash)(const std::string&) = &EffectSource::KeyHash;

    const Token& Peek() const { return t[at]; }
    // Stays on the last token instead of stepping past it, so reading on at the end keeps giving
    // kEnd.
    const Token& Next() { return t[at < t.size() - 1 ? at++ : at]; }

    bool Number(const std::string& w, float* out) const {
        char* end = nullptr;
        const float v = std::strtof(w.c_str(), &end);
        // The whole word must be used up: "1.5" passes, while "1.5x" stops at the 'x' and is
        // refused.
        if (end == w.c_str() || *end != 0) return false;
        *out = v;
        return true;
    }

    // Records up to the '}' (consumed) or the end.
    bool Scope(std::vector<EffectSource::Record>& out, int depth, bool closed) {
        // Callers start at depth 1, so 40 levels pass and the 41st fails, which also bounds the
        // recursion.
        if (depth > EffectSource::kMaxDepth) {
            log.Error(file, Peek().line, "scopes nested deeper than %d", EffectSource::kMaxDepth);
            return false;
        }
        while (true) {
            const Token& k = Next();
            if (k.kind == Token::kClose) {
                // With closed set the caller has already consumed the '{', so only '}' ends the
                // scope and the end of the text is an error. Without it, as for a bare file of
                // records, the two swap roles.
                if (closed) return true;
                log.Error(file, k.line, "a '}' without its '{'");
                return false;
            }
            if (k.kind == Token::kEnd) {
                if (!closed) return true;
                log.Error(file, k.line, "a scope is missing its '}'");
                return false;
            }
            if (k.kind != Token::kWord) {
                log.Error(file, k.line, "a record starts with its key, not '%s'", k.text.c_str());
                return false;
            }
            EffectSource::Record r;
            r.key = keyHash(k.text);
            // Values also reads the nested scope, so the record is complete, children included,
            // before it is moved into the list.
            if (!Values(k, r, depth)) return false;
            out.push_back(std::move(r));
        }
    }

    bool Values(const Token& key, EffectSource::Record& r, int depth) {
        // Values stop at the end of the key's line. In "speed 1 2" followed by a line "hue 3", the
        // second word has a new line number and starts the next record; on the same line it would
        // be refused as a number.
        while (Peek().kind != Token::kEnd && Peek().line == key.line &&
               (Peek().kind == Token::kWord || Peek().kind == Token::kString)) {
            const Token& v = Next();
            EffectSource::Value value;
            if (v.kind == Token::kString) {
                value.isText = true;
                value.text = v.text;
            } else if (!Number(v.text, &value.number)) {
                log.Error(file, v.line, "'%s' is not a number (texts are quoted)", v.text.c_str());
                return false;
            }
            r.values.push_back(value);
        }
        if (r.values.size() > 127) {
            log.Error(file, key.line, "a record holds at most 127 values");
            return false;
        }
        // The line is not compared here, so the '{' may also stand on a line after the values.
        if (Peek().kind == Token::kOpen) {
            Next();
            r.hasScope = true;
            return Scope(r.scope, depth + 1, true);
        }
        return true;
    }
};

}  // namespace

// A scope follows its property as a sibling chunk, not inside it.
void EffectSource::WriteRecord(ChunkWriter& w, const Record& r) {
    std::vector<ChunkWriter::Value> values;
    for (const Value& v : r.values)
        values.push_back(v.isText ? ChunkWriter::Value(v.text.c_str()) : ChunkWriter::Value(v.number));
    w.Property(r.key, values.data(), values.size());
    // Tests the flag and not the list, so an empty "{}" still writes an empty "SCOP".
    if (!r.hasScope) return;
    w.Begin("SCOP");
    for (const Record& s : r.scope) WriteRecord(w, s);
    w.End();
}

// Records are appended to out, and those completed before an error remain there when this returns
// false.
bool EffectSource::ParseRecords(const std::string& text, const std::string& file, BuildLog& log,
                                uint32_t (*keyHash)(const std::string&), std::vector<Record>& out) {
    std::vector<Token> tokens;
    if (!Lex(text, file, log, tokens)) return false;
    Parser p{tokens, 0, file, log, keyHash};
    return p.Scope(out, 1, false);
}

// The order matters: aliases win, then hexadecimal, then the word's own hash. "speed" gives
// 0x983C4168, "0x10" gives 16, and a bare "0x" is too short for a number and is hashed as text.
uint32_t EffectSource::KeyHash(const std::string& word) {
    for (const Alias& a : kAliases)
        if (word == a.name) return a.hash;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
        return static_cast<uint32_t>(std::strtoul(word.c_str() + 2, nullptr, 16));
    return HashName(word.c_str());
}

// Blocks are appended, and those finished before an error stay in blocks_, so the result counts
// only when this returns true.
bool EffectSource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    std::vector<Token> tokens;
    if (!Lex(text, file, log, tokens)) return false;
    Parser p{tokens, 0, file, log};
    while (p.Peek().kind != Token::kEnd) {
        const Token kind = p.Next();
        Block b;
        Record& r = b.record;
        std::string name;
        if (kind.kind == Token::kWord && kind.text == "water") {
            r.key = kEffect;
            // Builds the same record as effect "Water", with defaultName left at 0; only the
            // meaning of the key words inside differs.
            r.values.push_back({true, 0.0f, "Water"});
            if (p.Next().kind != Token::kOpen) {
                log.Error(file, kind.line, "'water' is followed by its '{'");
                return false;
            }
            r.hasScope = true;
            p.keyHash = &EffectSource::WaterKeyHash;
            const bool ok = p.Scope(r.scope, 1, true);
            // Restored before the result is checked, so the blocks after this one use the general
            // keys again.
            p.keyHash = &EffectSource::KeyHash;
            if (!ok) return false;
            blocks_.push_back(std::move(b));
            continue;
        }
        if (kind.kind == Token::kWord && (kind.text == "emitter" || kind.text == "effect")) {
            if (p.Peek().kind != Token::kString) {
                log.Error(file, kind.line, "'%s' takes a quoted name", kind.text.c_str());
                return false;
            }
            name = p.Next().text;
            // The three forms store the name differently. An emitter has it only as the default
            // name's hash, an effect only as the record's first value, and a class in both places.
            if (kind.text == "emitter") {
                r.key = kParticleEmitter;
                b.defaultName = HashName(name.c_str());
            } else {
                r.key = kEffect;
                r.values.push_back({true, 0.0f, name});
            }
        } else if (kind.kind == Token::kWord && kind.text == "class") {
            const Token manager = p.Next();
            if (manager.kind != Token::kWord || p.Peek().kind != Token::kString) {
                log.Error(file, kind.line, "'class' takes a manager word and a quoted name");
                return false;
            }
            name = p.Next().text;
            // The manager word follows the key rules too, so it can be a 0x hash or an alias.
            r.key = KeyHash(manager.text);
            b.defaultName = HashName(name.c_str());
            r.values.push_back({true, 0.0f, name});
        } else {
            log.Error(file, kind.line, "expected 'emitter', 'effect' or 'class' (or 'water'), not '%s'", kind.text.c_str());
            return false;
        }
        // Checked once here for all three forms, after the name was used but before the block is
        // stored.
        if (name.empty() || name.size() > 255) {
            log.Error(file, kind.line, "a name has 1 to 255 characters");
            return false;
        }
        if (p.Next().kind != Token::kOpen) {
            log.Error(file, kind.line, "'%s' is followed by its '{'", name.c_str());
            return false;
        }
        r.hasScope = true;
        if (!p.Scope(r.scope, 1, true)) return false;
        blocks_.push_back(std::move(b));
    }
    return true;
}

// Each block becomes an independent "fx__" chunk, in file order, with its default name ahead of
// the record; for 'effect' and 'water' blocks that name is 0.
void EffectSource::Write(ChunkWriter& w) const {
    for (const Block& b : blocks_) {
        w.Begin("fx__");
        w.U32Chunk("INFO", b.defaultName);
        WriteRecord(w, b.record);
        w.End();
    }
}

uint32_t EffectSource::WaterKeyHash(const std::string& word) {
    for (const Alias& a : kWaterKeys)
        if (word == a.name) return a.hash;
    // A word that is no water key keeps its general meaning, so 0x hashes and aliases also work
    // inside 'water'.
    return KeyHash(word);
}
