/*
 * Turns foley list text into property records and writes them as one chunk. Parse makes one Record
 * from each accepted line and remembers the hashes of the sets seen, so a group can check its
 * members against the sets above it. An error is logged and parsing goes on, so one run reports
 * several lines; the return value tells whether there was any. Records add up over several Parse
 * calls, while known set names last for one call. Write follows the order of the lines.
 */
#include "tools/lvlbuild/FoleySource.h"

#include <set>

#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceLines.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

constexpr uint32_t kKindGroup = HashName("FoleyFXGroup");
constexpr uint32_t kKindImpact = 0xFD545F86u;
constexpr uint32_t kKeyName = HashName("name");
constexpr uint32_t kKeyClass = HashName("class");
constexpr uint32_t kKeyMember = HashName("foleyfx");

uint32_t KindOf(const std::string& word) {
    if (word == "soldier") return HashName("FoleyFXSoldier");
    if (word == "walker") return HashName("FoleyFXWalker");
    if (word == "impact") return kKindImpact;
    // 0 stands for an unknown word, which Parse refuses.
    return 0;
}

// The word "0" becomes the value 0, not the hash of the digit.
uint32_t Hash(const std::string& word) { return word == "0" ? 0 : SourceText::PropertyKeyHash(word); }

}  // namespace

bool FoleySource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    SourceLines in(text, file, log);
    std::set<uint32_t> sets;
    bool ok = true;
    while (in.Next()) {
        const std::vector<std::string>& words = in.Words();
        const int line = in.LineNo();
        Record r;
        if (words[0] == "group") {
            if (words.size() < 2) {
                log.Error(file, line, "expected 'group <name> <set> ...'");
                ok = false;
                continue;
            }
            r.kind = kKindGroup;
            r.properties.push_back({kKeyName, {Hash(words[1])}, {}, {}});
            for (size_t i = 2; i < words.size(); ++i) {
                // Compared by hash, so spelling does not matter as long as the values agree. An
                // unknown member is still stored, but Parse returns false.
                if (!sets.count(Hash(words[i]))) {
                    log.Error(file, line, "group '%s': no set '%s' above", words[1].c_str(), words[i].c_str());
                    ok = false;
                }
                r.properties.push_back({kKeyMember, {Hash(words[i])}, {}, {}});
            }
        } else {
            r.kind = KindOf(words[0]);
            // Kind, name and class plus whole pairs make an odd count: 3, 5, 7. Four words would
            // be a key without its sound.
            if (r.kind == 0 || words.size() < 3 || words.size() % 2 == 0) {
                log.Error(file, line, "expected 'soldier|walker|impact <name> <class> [<key> <sound>] ...' or "
                          "'group <name> <set> ...'");
                ok = false;
                continue;
            }
            r.properties.push_back({kKeyName, {Hash(words[1])}, {}, {}});
            r.properties.push_back({kKeyClass, {Hash(words[2])}, {}, {}});
            for (size_t i = 3; i + 1 < words.size(); i += 2)
                r.properties.push_back({SourceText::PropertyKeyHash(words[i]), {Hash(words[i + 1])}, {}, {}});
            sets.insert(Hash(words[1]));
            ++sets_;
        }
        records_.push_back(std::move(r));
    }
    return ok;
}

void FoleySource::Write(ChunkWriter& w) const {
    w.Begin("ffx_");
    for (const Record& r : records_) SoundChunkWriter::WriteRecord(w, r.kind, r.properties);
    w.End();
}
