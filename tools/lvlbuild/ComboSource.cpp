/*
 * Reads a combo text line by line into one flat list of items and writes that list back as nested
 * chunks. A key line gives a property item, its brace gives a separate opening item and a closing
 * brace gives a closing item, so nesting is carried only by item order. Parse counts the open
 * depth and returns true only for a balanced list, which Write relies on to pair its Begin and End
 * calls. Both keys and value words go through the same name table, but a key ends as a hash and a
 * word as a text.
 */
#include "tools/lvlbuild/ComboSource.h"

#include <cstdlib>
#include <map>

#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "base/NameHashForge.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceLines.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

// This builder's names of the keys and words the game knows only by their hashes.
struct Named {
    const char* word;
    uint32_t hash;
};
// Two words may share a hash: "Stick" as a key and "move" as a value are both 0xD0624E33. The
// lookup goes from word to hash only, so this is harmless to it.
constexpr Named kNamed[] = {
    // State and combo keys.
    {"SlotAnimation", 0x27D0B9E7u}, {"FifthAnimation", 0x5DCBECA7u}, {"StaminaRate", 0x11B79E53u},
    {"StateFlag", 0xD59694F0u}, {"ForwardScale", 0x0EC601DCu}, {"StrafeScale", 0xADD895E9u},
    {"YawScale", 0x6307B6ADu}, {"PitchScale", 0x024630CAu}, {"InputLock", 0xF94F0054u}, {"Movement", 0x2B43D2E9u},
    {"StickFrame", 0x1BAF6514u}, {"ForwardSpeed", 0xB4C88558u}, {"SideSpeed", 0xB6C8887Eu},
    {"ForwardGain", 0x1AA5CB38u}, {"SideGain", 0x8A5C043Du}, {"GravityScale", 0xD209FF45u},
    {"VerticalSpeed", 0xAE8DC6B3u}, {"Restart", 0xA23A54CAu}, {"Explode", 0xD45F29EAu},
    {"BladesOff", 0x66A4C1B6u}, {"Cost", 0x495B1788u},
    // Condition keys.
    {"WindowStart", 0xC44B98E8u}, {"WindowEnd", 0x3E693899u}, {"Pressed", 0xBFD3C98Cu}, {"Held", 0x802B3931u},
    {"StateTime", 0x8F04CB51u}, {"ButtonEvent", 0x43B27471u}, {"VerticalSize", 0x2BE29E1Fu},
    {"VerticalSigned", 0xB7C88A11u}, {"Stick", 0xD0624E33u}, {"StickDirection", 0x70A3CDF2u},
    {"GroundSpeed", 0xC1AE1E4Cu}, {"GroundDirection", 0x82A306B7u},
    // Attack and deflect keys.
    {"Window", 0x13FB99F9u}, {"HitName", 0xE9869F48u}, {"DamagePoint", 0x56F6D83Cu}, {"Length", 0xC3B311DCu},
    {"Size2", 0xE4B667ACu}, {"AttackValue", 0x876FFFDDu}, {"Entry", 0xD9AE70EEu}, {"Arc", 0xE46F6FF3u},
    // Value words.
    {"animend", 0x65DB4EC0u}, {"nonegative", 0x66B6CDEAu}, {"added", 0xA3D53205u}, {"nogravity", 0xF79D3B9Bu},
    {"launch", 0x4CBB5054u}, {"holddirection", 0x2B251DE3u}, {"multiple", 0xDDA74CACu}, {"full", 0x933B5BDEu},
    {"stateend", 0xFA9122BAu}, {"keeptime", 0x3A7DCD06u}, {"level2", 0x825513F1u}, {"jetjump", 0xD7E330F4u},
    {"fire", 0x8EAB16D9u}, {"altfire", 0xA70C98DDu}, {"button7", 0x986B9EB6u}, {"move", 0xD0624E33u},
    {"nomove", 0xA37FA49Eu}, {"nofire", 0x19D9D4A0u}, {"noaltfire", 0x01850BE2u}, {"nojump", 0x2739DF58u},
    {"nosprint", 0x6E55A4E0u}, {"nocrouch", 0x4F92ADD2u}, {"noreload", 0x53A68851u}, {"nostand", 0xB837312Cu},
    {"noroll", 0xA8BFB92Fu}, {"nojetjump", 0x7A24B7D3u}, {"event2", 0xADC649B8u}, {"event3", 0x389C8F75u},
    {"event4", 0x46D056A1u}, {"event5", 0x486AEBADu}, {"event6", 0x0C1F28DBu}, {"event7", 0x25BEF6E8u},
    {"backright", 0x1C73B020u}, {"backleft", 0xDF68E22Fu}, {"noforward", 0x936E62B1u}, {"noright", 0xEE304D76u},
    {"nobackright", 0xF6D88FC3u}, {"noleft", 0x4DAF96FDu}, {"nobackleft", 0x679544EEu}, {"noback", 0xD191B387u},
    {"kind1", 0x18FA636Fu}, {"kind2", 0xAF2A6B67u}, {"kind3", 0xAE2A69D4u}, {"initial", 0xC301CF93u},
};

// The hash a word stands for: "hash:" and eight hex digits, one of the names, else none.
bool NamedHash(const std::string& word, uint32_t* hash) {
    // 13 is the five characters of "hash:" plus eight digits. A word of another length, or one
    // whose digits do not parse to the end, goes on to the table search below.
    if (word.size() == 13 && word.compare(0, 5, "hash:") == 0) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(word.c_str() + 5, &end, 16);
        if (end != nullptr && *end == 0) {
            *hash = static_cast<uint32_t>(v);
            // Zero counts as no hash, so the caller then treats the word as ordinary text.
            return *hash != 0;
        }
    }
    // Names are compared by their hashes, so a spelling that HashName treats as equal to a table
    // name finds the same entry.
    for (const Named& n : kNamed)
        if (HashName(n.word) == HashName(word.c_str())) {
            *hash = n.hash;
            return true;
        }
    return false;
}

// A forged text per hash, made once.
const std::string& TextOf(uint32_t hash) {
    // The map lives as long as the program and its nodes do not move on insertion, so returned
    // references stay valid while later hashes are added.
    static std::map<uint32_t, std::string> s_texts;
    auto it = s_texts.find(hash);
    if (it == s_texts.end()) it = s_texts.emplace(hash, ForgeHashName("w_", hash)).first;
    return it->second;
}

}  // namespace

// Expects a fresh object: name_ being empty is what marks the first line as the 'combo' line, and
// items are appended. Most errors only clear ok, so one run can report several; a bad first line
// ends the parse at once. After a false return items_ may be partial.
bool ComboSource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    bool ok = true;
    int depth = 0;
    int lastOpenLine = 0;
    SourceLines in(text, file, log);
    while (in.Next()) {
        const int lineNo = in.LineNo();
        std::vector<std::string> words = in.Words();
        if (name_.empty()) {
            if (words.size() != 2 || words[0] != "combo" || words[1].size() > kMaxName) {
                log.Error(file, lineNo, "expected 'combo <name of 1 to %zu characters>' first", kMaxName);
                return false;
            }
            name_ = words[1];
            continue;
        }
        if (words.size() == 1 && words[0] == "}") {
            // Rejecting a surplus '}' here keeps closing items from outnumbering opening ones.
            if (depth == 0) {
                log.Error(file, lineNo, "'}' without an open scope");
                ok = false;
                continue;
            }
            --depth;
            Item close;
            close.closes = true;
            items_.push_back(close);
            continue;
        }
        bool opens = false, empty = false;
        if (words.back() == "{") opens = true;
        else if (words.back() == "{}") empty = true;
        // The brace is not a value, so it is removed before the key and values are read. A line
        // with only "{" is left with no words and has no record to attach a scope to.
        if (opens || empty) words.pop_back();
        if (words.empty()) {
            log.Error(file, lineNo, "a scope opens after a key and its values");
            ok = false;
            continue;
        }
        Item item;
        uint32_t hash = 0;
        // The table must be asked first: "Cost" has to become 0x495B1788, not the hash of its own
        // letters.
        item.key = NamedHash(words[0], &hash) ? hash : HashName(words[0].c_str());
        for (size_t i = 1; i < words.size(); ++i) {
            Value v;
            // Numbers win over words: "0.5" is stored as a float, while "fire" fails to parse and
            // becomes a text whose hash is 0x8EAB16D9.
            if (!SourceText::ParseFloat(words[i], v.number)) {
                v.isText = true;
                v.text = NamedHash(words[i], &hash) ? TextOf(hash) : words[i];
                if (v.text.size() > kMaxName) {
                    log.Error(file, lineNo, "a word has at most %zu characters", kMaxName);
                    ok = false;
                }
            }
            item.values.push_back(std::move(v));
        }
        items_.push_back(std::move(item));
        if (opens || empty) {
            // Depth counts the scopes already open, so openings at 0 to 7 pass and a ninth level
            // is refused.
            if (depth >= kMaxDepth) {
                log.Error(file, lineNo, "scopes nest at most %d deep", kMaxDepth);
                ok = false;
                continue;
            }
            // The record was pushed just before, so "State IDLE {" yields two items: the property,
            // then its scope. "{}" adds a closing item at once and leaves depth unchanged.
            Item scope;
            scope.scopeDepth = depth;
            items_.push_back(scope);
            if (empty) {
                Item close;
                close.closes = true;
                items_.push_back(close);
            } else {
                ++depth;
                lastOpenLine = lineNo;
            }
        }
    }
    if (name_.empty()) {
        log.Error(file, 0, "no 'combo <name>' line");
        ok = false;
    }
    if (depth != 0) {
        log.Error(file, lastOpenLine, "a scope opened here is not closed");
        ok = false;
    }
    return ok && !in.Failed();
}

// Call only after Parse returned true. Each item is exactly one of three kinds, told apart by
// scopeDepth first, then closes, and otherwise written as a property.
void ComboSource::Write(ChunkWriter& w) const {
    w.Begin("comb");
    w.StringChunk("NAME", name_.c_str());
    for (const Item& item : items_) {
        if (item.scopeDepth >= 0) {
            w.Begin("SCOP");
            continue;
        }
        if (item.closes) {
            w.End();
            continue;
        }
        // Text values are passed as pointers into the item, which outlives the Property call.
        std::vector<ChunkWriter::Value> values;
        for (const Value& v : item.values)
            values.push_back(v.isText ? ChunkWriter::Value(v.text.c_str()) : ChunkWriter::Value(v.number));
        w.Property(item.key, values.data(), values.size());
    }
    w.End();
}
