/*
 * Turns the text of a prop source into a tree of records and writes that tree as nested chunks.
 * Parse reads line by line and keeps a stack of open blocks; an accepted line becomes a record in
 * the scope of the innermost block, or in records_ when none is open. The kind of that block
 * decides which words a line may start with. A refused line is logged and dropped while reading
 * goes on, so one run can report several faults. Write then walks the finished tree recursively.
 */
#include "tools/lvlbuild/PropSource.h"

#include <cmath>

#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

// Keywords of the records (NameHashes the game's reader knows).
constexpr uint32_t kLayer = 0x07A640F6u;
constexpr uint32_t kPathProps = 0x40B06FF7u;
// Wraps a mesh, grasspatch or leafpatch line alike; which of the three it was shows only in the
// first record of its scope (kFile, kGrassPatch or kLeafPatch).
constexpr uint32_t kMesh = 0xA100BEBCu;
constexpr uint32_t kLayerSpacing = 0xDBE276E9u;
constexpr uint32_t kLeafPatch = 0x6A6FB399u;
constexpr uint32_t kGrassPatch = 0x156B70A1u;
constexpr uint32_t kFile = 0xAAEA5743u;
constexpr uint32_t kPath = 0x84874D36u;
constexpr uint32_t kFlip = 0xBAD71C66u;
constexpr uint32_t kPathSpacing = 0x2EB31462u;
constexpr uint32_t kClass = 0x6850ACC6u;

using Value = PropSource::Value;
using Record = PropSource::Record;

// The records of a definition: keyword, then what its values are ('f' a number, 'n' a name, 't' a text;
// upper case marks the optional tail).
struct MeshKey {
    const char* word;
    uint32_t keyword;
    // One letter per value, so the length is the largest count and the lower-case letters give the
    // smallest: "nFF" takes 1 or 3 values, "" takes none.
    const char* values;
};
constexpr MeshKey kMeshKeys[] = {
    {"Scale", 0x82971C71u, "f"},          {"Lighting", 0x827EB1C9u, "t"},    {"Sound", 0x0E0D9594u, "nFF"},
    {"EnterSound", 0xC28F0C96u, "n"},     {"Factors", 0x13FC0734u, "ff"},    {"NearFade", 0x08BE1DE3u, "f"},
    {"ColorVariation", 0xBBCE475Du, "f"}, {"Collision", 0x26EDC40Cu, ""},    {"Weight", 0x2FB31C01u, "f"},
    {"DrawDistance", 0x39F85B7Du, "f"},   {"Upright", 0x495F91AEu, "f"},
};

Value Number(float f) {
    Value v;
    v.number = f;
    return v;
}

// Keeps only the hash of the word; the spelling is gone once the line is parsed.
Value Name(const std::string& word) {
    Value v;
    v.kind = Value::kName;
    v.hash = SourceText::PropertyKeyHash(word);
    return v;
}

// The count goes out as one byte, which Parse respects by taking at most 255 values for a record.
// The scope is a sibling chunk after DATA, not nested in it. hasScope decides on it rather than
// the scope's size, so an empty block still writes an empty SCOP.
void WriteRecord(ChunkWriter& w, const Record& r) {
    w.Begin("DATA");
    w.U32(r.keyword).U8(static_cast<uint8_t>(r.values.size()));
    for (const Value& v : r.values) {
        if (v.kind == Value::kFloat) w.Float(v.number);
        else if (v.kind == Value::kName) w.U32(v.hash);
        else w.String(v.text.c_str());
    }
    w.End();
    if (!r.hasScope) return;
    w.Begin("SCOP");
    for (const Record& child : r.scope) WriteRecord(w, child);
    w.End();
}

}  // namespace

// Replaces the records of an earlier call. On false the records accepted so far remain, so a
// caller has to go by the result and not by Records().
bool PropSource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    bool ok = true;
    records_.clear();
    // The open blocks, outermost first: the record each belongs to and its kind.
    enum Kind { kTop, kLayerBlock, kMeshBlock, kPathPropsBlock, kPathBlock };
    struct Open {
        Kind kind;
        Record* record;
    };
    // The bottom entry stands for the top level and is never popped, so open.back() is valid
    // throughout. A record pointer stays good while its block is open: new records go into the
    // innermost scope, and the vector holding the open record grows again only after that block is
    // popped.
    std::vector<Open> open{{kTop, nullptr}};
    const auto records = [&]() -> std::vector<Record>& {
        return open.back().record != nullptr ? open.back().record->scope : records_;
    };
    const std::vector<std::string> lines = SourceText::Lines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        const int line = static_cast<int>(n + 1);
        auto fail = [&](const std::string& message) {
            log.Error(file, line, "%s", message.c_str());
            ok = false;
        };
        const std::string stripped = SourceText::Trim(SourceText::StripComment(lines[n]));
        if (stripped.empty()) continue;
        std::vector<std::string> words;
        std::string error;
        if (!SourceText::Words(stripped, words, error)) {
            fail(error);
            continue;
        }
        if (words.size() == 1 && words[0] == "}") {
            if (open.size() == 1) fail("a '}' closes no block");
            else open.pop_back();
            continue;
        }
        // The brace comes off before the line is matched, so the value counts below do not see it:
        // 'layer 2 {' is checked as two words.
        bool opens = words.size() > 1 && words.back() == "{";
        if (opens) words.pop_back();
        // Trailing "{ }": a block that stays empty.
        bool closes = false;
        if (words.size() > 2 && words[words.size() - 2] == "{" && words.back() == "}") {
            words.resize(words.size() - 2);
            opens = closes = true;
        }
        const std::string& k = words[0];
        const Kind where = open.back().kind;
        std::vector<float> numbers;
        // Reads the words from index `from` on as finite numbers, between `least` and `most` of
        // them. For 'mesh tst_rock 60' with (2, 0, 1), two or three words pass and numbers holds
        // 60. After a false result numbers may be partly filled.
        const auto readNumbers = [&](size_t from, size_t least, size_t most) {
            numbers.clear();
            if (words.size() < from + least || words.size() > from + most) return false;
            for (size_t i = from; i < words.size(); ++i) {
                float f = 0.0f;
                if (!SourceText::ParseFloat(words[i], f) || !std::isfinite(f)) return false;
                numbers.push_back(f);
            }
            return true;
        };
        Record r;
        Kind block = kTop;
        if (where == kTop && k == "layer") {
            // The floor test refuses a fraction: 'layer 2.5' lies in the range but names no layer.
            if (!readNumbers(1, 1, 1) || numbers[0] < 0 || numbers[0] >= kLayers || numbers[0] != std::floor(numbers[0])) {
                fail("expected 'layer N {' with N from 0 to 3");
                continue;
            }
            r.keyword = kLayer;
            r.values.push_back(Number(numbers[0]));
            block = kLayerBlock;
        } else if (where == kTop && k == "pathprops") {
            if (words.size() != 1) {
                fail("expected 'pathprops {'");
                continue;
            }
            r.keyword = kPathProps;
            block = kPathPropsBlock;
        } else if (where == kLayerBlock && k == "spacing") {
            if (!readNumbers(1, 1, 1) || numbers[0] < 0) {
                fail("expected 'spacing d' (d 0 or more)");
                continue;
            }
            r.keyword = kLayerSpacing;
            r.values.push_back(Number(numbers[0]));
        } else if (where == kLayerBlock && (k == "mesh" || k == "grasspatch" || k == "leafpatch")) {
            if (words.size() < 2 || !readNumbers(2, 0, 1)) {
                fail("expected '" + k + " name [distance]'");
                continue;
            }
            // This record goes first in the definition's scope, and the lines inside the braces
            // are appended behind it. hasScope is set here because a definition without braces
            // still carries this one record.
            Record first;
            first.keyword = k == "mesh" ? kFile : k == "grasspatch" ? kGrassPatch : kLeafPatch;
            first.values.push_back(Name(words[1]));
            if (!numbers.empty()) first.values.push_back(Number(numbers[0]));
            r.keyword = kMesh;
            r.hasScope = true;
            r.scope.push_back(first);
            block = kMeshBlock;
        } else if (where == kMeshBlock) {
            const MeshKey* key = nullptr;
            for (const MeshKey& m : kMeshKeys)
                if (k == m.word) key = &m;
            if (key == nullptr && !SourceText::HasHexPrefix(k)) {
                fail("unknown definition record '" + k + "'");
                continue;
            }
            if (key == nullptr) {
                // 255 is the most that the one-byte value count can hold.
                if (!readNumbers(1, 0, 255)) {
                    fail("a record by hash takes numbers");
                    continue;
                }
                r.keyword = SourceText::PropertyKeyHash(k);
                for (float f : numbers) r.values.push_back(Number(f));
            } else {
                r.keyword = key->keyword;
                const std::string spec = key->values;
                size_t least = 0;
                // Lower-case letters come after upper-case ones in ASCII, so this counts the
                // required values: 1 for "nFF". 'Sound tst_wind' and 'Sound tst_wind 2 5' pass
                // below, 'Sound tst_wind 2' does not.
                for (char c : spec)
                    if (c >= 'a') ++least;
                // The optional tail comes whole or not at all.
                const size_t given = words.size() - 1;
                if (given != least && given != spec.size()) {
                    fail("'" + k + "' takes " + std::to_string(least) +
                         (least == spec.size() ? "" : " or " + std::to_string(spec.size())) +
                         (spec.size() == 1 ? " value" : " values"));
                    continue;
                }
                bool bad = false;
                for (size_t i = 1; i < words.size() && !bad; ++i) {
                    // The count check above keeps this index inside spec.
                    const char c = spec[i - 1];
                    if (c == 'n' || c == 'N') {
                        r.values.push_back(Name(words[i]));
                    } else if (c == 't' || c == 'T') {
                        if (words[i].size() > kMaxText) bad = true;
                        Value v;
                        v.kind = Value::kText;
                        v.text = words[i];
                        r.values.push_back(v);
                    } else {
                        float f = 0.0f;
                        if (!SourceText::ParseFloat(words[i], f) || !std::isfinite(f)) bad = true;
                        r.values.push_back(Number(f));
                    }
                }
                if (bad) {
                    fail("bad value in '" + k + "' (numbers, or a text of at most 255 characters)");
                    continue;
                }
            }
        } else if (where == kPathPropsBlock && k == "path") {
            if (words.size() != 2) {
                fail("expected 'path name {'");
                continue;
            }
            r.keyword = kPath;
            r.values.push_back(Name(words[1]));
            block = kPathBlock;
        } else if (where == kPathBlock && (k == "spacing" || k == "flip" || k == "class")) {
            if (k == "flip" && words.size() == 1) {
                r.keyword = kFlip;
            } else if (k == "class" && words.size() == 2) {
                r.keyword = kClass;
                r.values.push_back(Name(words[1]));
            } else if (k == "spacing" && readNumbers(1, 1, 1) && numbers[0] > 0) {
                r.keyword = kPathSpacing;
                r.values.push_back(Number(numbers[0]));
            } else {
                fail("expected 'spacing d' (d above 0), 'flip' or 'class name'");
                continue;
            }
        } else {
            fail("'" + k + "' does not belong here");
            continue;
        }
        // Blocks: a layer, pathprops and path always have one (their records follow in it); a definition may.
        const bool needsBlock = block == kLayerBlock || block == kPathPropsBlock || block == kPathBlock;
        if (needsBlock && !opens) {
            fail("'" + k + "' opens a block: end the line with '{'");
            continue;
        }
        if (!needsBlock && block != kMeshBlock && opens) {
            fail("'" + k + "' opens no block");
            continue;
        }
        if (needsBlock) r.hasScope = true;
        std::vector<Record>& into = records();
        into.push_back(std::move(r));
        // A '{ }' block gets its record but is not pushed, as no '}' line follows to pop it. A
        // definition without braces is not pushed either, so the next line belongs to the layer
        // again.
        if (opens && !closes) open.push_back({block, &into.back()});
    }
    // Checked only when nothing else failed: a refused header pushes no block, so the depth says
    // little after an error.
    if (ok && open.size() != 1) {
        log.Error(file, static_cast<int>(lines.size()), "%s", "a block is not closed");
        ok = false;
    }
    return ok;
}

// A source without records still gives a prp_ chunk, with nothing in it.
void PropSource::Write(ChunkWriter& writer) const {
    writer.Begin("prp_");
    for (const Record& r : records_) WriteRecord(writer, r);
    writer.End();
}
