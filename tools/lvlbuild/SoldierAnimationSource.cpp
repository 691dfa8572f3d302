/*
 * Reads animation blocks with their parameter lines and writes them as a sanm chunk. An animation
 * line opens a block and the parameter lines after it go to the last block opened, so the order of
 * the lines carries the structure. Parse checks words and value counts against kKeys and stores
 * the hashes; Write pairs each block's name record with a SCOP of its parameters. Faults are
 * logged while reading goes on, and Parse returns false at the end.
 */
#include "tools/lvlbuild/SoldierAnimationSource.h"

#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceLines.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

// The parameter words and the keys the game reads them by.
struct Key {
    const char* word;
    uint32_t hash;
    // Counts of the values after the word, both ends included; 'BlendInTime 3 frames' has 2.
    size_t minValues, maxValues;
};
constexpr Key kKeys[] = {
    {"BlendInTime", 0x999EC9A6u, 1, 2}, {"BlendOutTime", 0x8D1A7A7Du, 1, 2}, {"LowResPose", 0x514E7F54u, 1, 2},
    {"BlendTimeTo", 0x1739D050u, 2, 3}, {"AimType", 0x3D31A706u, 1, 1},      {"SyncAnimation", 0x8DA5A75Au, 1, 2},
    {"Loop", 0xDDEF486Bu, 0, 1},
};
constexpr uint32_t kAnimationRecord = 0xE145EE5Du;

// Compares hashes, not letters, so spellings that HashName maps to the same value count as the
// same word. Null for an unknown word.
const Key* FindKey(const std::string& word) {
    for (const Key& k : kKeys)
        if (HashName(k.word) == HashName(word.c_str())) return &k;
    return nullptr;
}

}  // namespace

bool SoldierAnimationSource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    bool ok = true;
    SourceLines in(text, file, log);
    while (in.Next()) {
        const int lineNo = in.LineNo();
        const std::vector<std::string>& words = in.Words();
        if (words[0] == "animation") {
            if (words.size() != 2 || words[1].empty() || words[1].size() > kMaxName) {
                log.Error(file, lineNo, "expected 'animation <name of 1 to %zu characters>'", kMaxName);
                ok = false;
                continue;
            }
            blocks_.push_back({words[1], {}});
            continue;
        }
        const Key* key = FindKey(words[0]);
        if (key == nullptr) {
            log.Error(file, lineNo,
                      "unknown line '%s' (animation, BlendInTime, BlendOutTime, LowResPose, BlendTimeTo, AimType, "
                      "SyncAnimation or Loop)",
                      words[0].c_str());
            ok = false;
            continue;
        }
        if (blocks_.empty()) {
            log.Error(file, lineNo, "%s before the first animation line", key->word);
            ok = false;
            continue;
        }
        const size_t count = words.size() - 1;
        if (count < key->minValues || count > key->maxValues) {
            log.Error(file, lineNo, "%s takes %zu to %zu values", key->word, key->minValues, key->maxValues);
            ok = false;
            continue;
        }
        Parameter p;
        p.key = key->hash;
        for (size_t i = 1; i < words.size(); ++i) {
            Value v;
            // Whatever does not read as a number is kept as text: '3 frames' becomes the number 3
            // and the text 'frames'. Only the length of a text is checked here, not whether the
            // parameter knows the word.
            if (!SourceText::ParseFloat(words[i], v.number)) {
                if (words[i].size() > kMaxName) {
                    log.Error(file, lineNo, "a word has at most %zu characters", kMaxName);
                    ok = false;
                }
                v.isText = true;
                v.text = words[i];
            }
            p.values.push_back(v);
        }
        blocks_.back().parameters.push_back(std::move(p));
    }
    // Failed() is asked as well, because faults met by the line reader itself do not touch ok.
    return ok && !in.Failed();
}

void SoldierAnimationSource::Write(ChunkWriter& w) const {
    w.Begin("sanm");
    for (const Block& b : blocks_) {
        // The name record and the SCOP are siblings. The SCOP is written even for a block without
        // parameters, so the two come in pairs.
        w.Property(kAnimationRecord, {ChunkWriter::Value(b.name.c_str())});
        w.Begin("SCOP");
        for (const Parameter& p : b.parameters) {
            std::vector<ChunkWriter::Value> values;
            for (const Value& v : p.values)
                values.push_back(v.isText ? ChunkWriter::Value(v.text.c_str()) : ChunkWriter::Value(v.number));
            w.Property(p.key, values.data(), values.size());
        }
        w.End();
    }
    w.End();
}
