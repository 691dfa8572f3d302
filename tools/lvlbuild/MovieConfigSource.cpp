/*
 * Turns a text description of movies and subtitle sets into one chunk. Parse first breaks the
 * whole text into words tagged with their line numbers, then walks that list with a single index,
 * so line breaks have no meaning beyond ending a comment or a word. Finished blocks are appended
 * to the two public vectors, which Write later emits, movies before subtitles, each as a DATA
 * naming the kind and a BODY with its properties. Names reach the chunk only as hashes.
 */
#include "tools/lvlbuild/MovieConfigSource.h"

#include <cmath>

#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

struct Word {
    std::string text;
    int line = 0;
};

// Writes a key with no value; Write puts it directly before the LIST that holds the items.
void Property(ChunkWriter& w, const char* key) { w.Begin("PROP").U32(HashName(key)).End(); }
// Takes a key that is already hashed, unlike its neighbours, so a key given as a plain number can
// be written too.
void PropertyU32(ChunkWriter& w, uint32_t key, uint32_t v) { w.Begin("PROP").U32(key).U8(1).U32(v).End(); }
void PropertyFloat(ChunkWriter& w, const char* key, float v) { w.Begin("PROP").U32(HashName(key)).U8(1).Float(v).End(); }

}  // namespace

bool MovieConfigSource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    std::vector<Word> words;
    const std::vector<std::string> lines = SourceText::Lines(text);
    bool ok = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> split;
        std::string error;
        if (!SourceText::Words(SourceText::StripComment(lines[i]), split, error)) {
            log.Error(file, int(i + 1), "%s", error.c_str());
            // A line that cannot be split is logged and skipped, so one run reports every such
            // line; the cleared flag then keeps the block loop below from starting.
            ok = false;
            continue;
        }
        for (auto& s : split) words.push_back({s, int(i + 1)});
    }
    size_t at = 0;
    auto more = [&] { return at < words.size(); };
    // Moves the index on only after success, and refuses infinities and NaN. Once the words have
    // run out there is no line to name, so the log gets 0.
    auto number = [&](float& out, const char* what) {
        if (!more() || !SourceText::ParseFloat(words[at].text, out) || !std::isfinite(out)) {
            log.Error(file, more() ? words[at].line : 0, "%s needs a number", what);
            return false;
        }
        ++at;
        return true;
    };
    auto expect = [&](const char* w) {
        if (!more() || words[at].text != w) {
            log.Error(file, more() ? words[at].line : 0, "'%s' expected", w);
            return false;
        }
        ++at;
        return true;
    };
    // Each turn reads one whole block. The first fault inside a block ends the parse, while blocks
    // completed before it stay in the vectors.
    while (ok && more()) {
        const Word kind = words[at++];
        if (kind.text == "movie" && more()) {
            Movie m;
            m.name = words[at++].text;
            if (!expect("fade") || !number(m.fadeIn, "fade") || !number(m.fadeOut, "fade")) return false;
            if (more() && words[at].text == "sequential") {
                m.sequential = true;
                ++at;
            }
            if (!expect("{")) return false;
            // Also stops when the words run out, which leaves the missing brace to be reported by
            // the check after the loop.
            while (more() && words[at].text != "}") {
                Entry e;
                if (!expect("entry") || !more()) return false;
                e.segment = words[at++].text;
                if (!number(e.weight, "an entry's weight") || !number(e.repeat, "an entry's repeat limit")) return false;
                m.entries.push_back(e);
            }
            if (!expect("}")) return false;
            movies.push_back(m);
        } else if (kind.text == "subtitles" && more()) {
            Subtitles s;
            s.segment = words[at++].text;
            if (!expect("font") || !more()) return false;
            s.font = words[at++].text;
            // The chain runs left to right and stops at the first failure, so the three components
            // are consumed in order, each replacing its default.
            if (!expect("color") || !number(s.color[0], "color") || !number(s.color[1], "color") ||
                !number(s.color[2], "color") || !expect("{"))
                return false;
            while (more() && words[at].text != "}") {
                Line l;
                if (!expect("line") || !more()) return false;
                l.key = words[at++].text;
                if (!number(l.start, "a line's start") || !number(l.length, "a line's length")) return false;
                s.lines.push_back(l);
            }
            if (!expect("}")) return false;
            subtitles.push_back(s);
        } else {
            log.Error(file, kind.line, "'movie' or 'subtitles' expected, not '%s'", kind.text.c_str());
            return false;
        }
    }
    return ok;
}

void MovieConfigSource::Write(ChunkWriter& w) const {
    w.Begin("mcfg");
    for (const Movie& m : movies) {
        w.Begin("DATA").U32(HashName("movie")).End();
        w.Begin("BODY");
        PropertyU32(w, HashName("name"), HashName(m.name.c_str()));
        PropertyFloat(w, "fadeintime", m.fadeIn);
        PropertyFloat(w, "fadeouttime", m.fadeOut);
        // Written only when set: a movie that is not sequential has no such property at all,
        // rather than one holding 0.
        if (m.sequential) PropertyU32(w, 0x4D5AF670u, 1);
        Property(w, "segmentlist");
        w.Begin("LIST");
        // The byte 3 counts the values after it: an entry "tst_shell" 1.0 -1 gives the name's
        // hash, 1.0 and -1.0.
        for (const Entry& e : m.entries)
            w.Begin("ENTR").U32(HashName("segment")).U8(3).U32(HashName(e.segment.c_str())).Float(e.weight).Float(e.repeat).End();
        // Closes LIST, then BODY; the outer chunk stays open until both loops are done.
        w.End();
        w.End();
    }
    for (const Subtitles& s : subtitles) {
        w.Begin("DATA").U32(HashName("subtitles")).End();
        w.Begin("BODY");
        PropertyU32(w, HashName("segment"), HashName(s.segment.c_str()));
        PropertyU32(w, HashName("font"), HashName(s.font.c_str()));
        // Parse reads three components and the fourth is always 255, so 223 223 32 is stored as 1,
        // 4, then 223, 223, 32, 255 as floats.
        w.Begin("PROP").U32(HashName("color")).U8(1).U8(4).Float(s.color[0]).Float(s.color[1]).Float(s.color[2]).Float(255.0f).End();
        Property(w, "subtitlelist");
        w.Begin("LIST");
        for (const Line& l : s.lines)
            w.Begin("LINE").U32(HashName("subtitle")).U8(3).U32(HashName(l.key.c_str())).Float(l.start).Float(l.length).End();
        w.End();
        w.End();
    }
    w.End();
}
