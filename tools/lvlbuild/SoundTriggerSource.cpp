/*
 * Turns the text of a trigger list into groups and sets, then writes them as one chunk. Parse
 * reads word lines through SourceLines and appends to groups_ and sets_, which Write later walks
 * in file order, groups first. A bad line is logged and skipped while reading goes on, so one run
 * can report several errors; the lines that were accepted stay stored even when Parse returns
 * false. Names stay text until Write hashes them.
 */
#include "tools/lvlbuild/SoundTriggerSource.h"

#include <cmath>
#include <cstring>

#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceLines.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

// Keys of the DATA children. kGroupRecord serves twice: it heads a group and, inside a set, tags a
// reference to one.
constexpr uint32_t kGroupRecord = 0x5FB91E8Cu, kSetRecord = 0x031AFE7Du, kIdRecord = 0x8D39BDE6u;
constexpr uint32_t kThresholdRecord = 0x581A579Bu;
constexpr uint32_t kSlotRecords[4] = {0x1D083CC0u, 0x2C5F5065u, 0xC7836FE1u, 0xF387C5D6u};

bool FitsName(const std::string& s) { return !s.empty() && s.size() <= SoundTriggerSource::kMaxName; }

void Record(ChunkWriter& w, uint32_t hash, uint32_t value) {
    w.Begin("DATA");
    w.U32(hash).U8(1).U32(value);
    w.End();
}

// Starts a group or set; `records` is how many Record calls must follow, and it has to fit a byte.
// The largest is 1 + kMaxGroupsPerSet = 33.
void Header(ChunkWriter& w, uint32_t hash, size_t records) {
    w.Begin("DATA");
    w.U32(hash).U8(static_cast<uint8_t>(records));
    w.End();
}

}  // namespace

bool SoundTriggerSource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    SourceLines in(text, file, log);
    bool ok = true;
    auto known = [&](const std::string& name, bool group) {
        if (group) {
            for (const Group& g : groups_)
                if (g.name == name) return true;
        } else {
            for (const Set& s : sets_)
                if (s.name == name) return true;
        }
        return false;
    };
    while (in.Next()) {
        const std::vector<std::string>& words = in.Words();
        const int line = in.LineNo();
        if (words[0] == "group") {
            Group g;
            if (words.size() < 4 || words.size() > 7 || !FitsName(words[1]) ||
                !SourceText::ParseFloat(words[2], g.threshold) || !std::isfinite(g.threshold)) {
                log.Error(file, line, "expected 'group <name of 1 to %zu characters> <threshold> <sound> [<sound> "
                          "[<sound> [<sound>]]]'", kMaxName);
                ok = false;
                continue;
            }
            if (known(words[1], true)) {
                log.Error(file, line, "group '%s' given twice", words[1].c_str());
                ok = false;
                continue;
            }
            g.name = words[1];
            // The limit of 7 words keeps i - 3 within 0 to 3. With 'a - b', slot 0 is a, slot 1
            // stays empty and slot 2 is b.
            for (size_t i = 3; i < words.size(); ++i)
                if (words[i] != "-") g.slots[i - 3] = words[i];
            groups_.push_back(g);
            continue;
        }
        if (words[0] == "set") {
            if (words.size() < 3 || !FitsName(words[1]) || words.size() - 2 > kMaxGroupsPerSet) {
                log.Error(file, line, "expected 'set <name of 1 to %zu characters> <group> ...' (1 to %zu groups)",
                          kMaxName, kMaxGroupsPerSet);
                ok = false;
                continue;
            }
            if (known(words[1], false)) {
                log.Error(file, line, "set '%s' given twice", words[1].c_str());
                ok = false;
                continue;
            }
            Set s{words[1], {}};
            bool good = true;
            for (size_t i = 2; i < words.size(); ++i) {
                // A group must have been accepted before a set can name it. The loop goes on after
                // a miss to report the others too.
                if (!known(words[i], true)) {
                    log.Error(file, line, "set '%s' names group '%s', not given above", words[1].c_str(),
                              words[i].c_str());
                    good = false;
                }
                s.groups.push_back(words[i]);
            }
            if (!good) {
                ok = false;
                continue;
            }
            sets_.push_back(s);
            continue;
        }
        log.Error(file, line, "unknown line '%s' (group or set)", words[0].c_str());
        ok = false;
    }
    return ok && !in.Failed();
}

void SoundTriggerSource::Write(ChunkWriter& w) const {
    w.Begin("tsr_");
    for (const Group& g : groups_) {
        // The count precedes the records, so filled slots are counted first: two filled slots give
        // 2 + 2 = 4.
        size_t slots = 0;
        for (const std::string& s : g.slots) slots += s.empty() ? 0 : 1;
        Header(w, kGroupRecord, 2 + slots);
        Record(w, kIdRecord, HashName(g.name.c_str()));
        // The value field is a u32, so the float goes in as its bit pattern: 0.5 becomes
        // 0x3F000000.
        uint32_t bits = 0;
        std::memcpy(&bits, &g.threshold, sizeof bits);
        Record(w, kThresholdRecord, bits);
        for (int i = 0; i < 4; ++i)
            if (!g.slots[i].empty()) Record(w, kSlotRecords[i], HashName(g.slots[i].c_str()));
    }
    for (const Set& s : sets_) {
        Header(w, kSetRecord, 1 + s.groups.size());
        Record(w, kIdRecord, HashName(s.name.c_str()));
        for (const std::string& g : s.groups) Record(w, kGroupRecord, HashName(g.c_str()));
    }
    w.End();
}
