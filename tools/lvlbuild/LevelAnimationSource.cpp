/*
 * Collects keyframed animations, animation groups and hierarchies one source line at a time, then
 * writes them as up to three chunks. Lines depend on their order: a key joins the latest
 * animation, and a member or nohierarchy line the latest group. ParseLine checks a line completely
 * before storing anything, so a refused line changes no list. Write only reads the lists and
 * repeats their order in the output.
 */
#include "tools/lvlbuild/LevelAnimationSource.h"

#include <cmath>

#include "base/ChunkWriter.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

// Refuses infinities and NaN, so no such value gets into a duration, key or tangent.
bool Number(const std::string& word, float& out) { return SourceText::ParseFloat(word, out) && std::isfinite(out); }

}  // namespace

// Must list the same keywords that ParseLine handles. ParseLine treats any keyword it does not
// recognise as a position key, so callers need to ask here first.
bool LevelAnimationSource::Takes(const std::string& keyword) {
    return keyword == "animation" || keyword == "poskey" || keyword == "rotkey" || keyword == "group" ||
           keyword == "member" || keyword == "nohierarchy" || keyword == "hierarchy";
}

// Handles group, nohierarchy and member; whatever is neither of the first two is read as member.
// `words` must hold at least the keyword.
bool LevelAnimationSource::ParseGroupLine(const std::vector<std::string>& words, const std::string& file, int line,
                                          BuildLog& log) {
    auto fits = [](const std::string& t) { return !t.empty() && t.size() <= kMaxTextLength; };
    const std::string& keyword = words[0];
    if (keyword == "group") {
        Group g;
        if (words.size() < 2 || words.size() > 4 || !fits(words[1])) {
            log.Error(file, line, "expected 'group <name of 1 to %zu characters> [play] [hold]'", kMaxTextLength);
            return false;
        }
        g.name = words[1];
        for (size_t i = 2; i < words.size(); ++i) {
            if (words[i] == "play") g.play = true;
            else if (words[i] == "hold") g.hold = true;
            else {
                log.Error(file, line, "unknown group word '%s' (play or hold)", words[i].c_str());
                return false;
            }
        }
        // Names are unique among groups only; an animation may share its name with a group.
        for (const Group& other : groups_)
            if (other.name == g.name) {
                log.Error(file, line, "group '%s' given twice", g.name.c_str());
                return false;
            }
        groups_.push_back(g);
        return true;
    }
    // The lines below need an open group, since back() on an empty list is undefined.
    if (groups_.empty()) {
        log.Error(file, line, "'%s' is not below a group line", keyword.c_str());
        return false;
    }
    if (keyword == "nohierarchy") {
        if (words.size() != 1) {
            log.Error(file, line, "expected 'nohierarchy' alone");
            return false;
        }
        groups_.back().noHierarchy = true;
        return true;
    }
    // Neither name is looked up, so a member line may come before the animation it names.
    if (words.size() != 3 || !fits(words[1]) || !fits(words[2])) {
        log.Error(file, line, "expected 'member <animation> <object>' (1 to %zu characters each)", kMaxTextLength);
        return false;
    }
    groups_.back().members.emplace_back(words[1], words[2]);
    return true;
}

bool LevelAnimationSource::ParseLine(const std::vector<std::string>& words, const std::string& file, int line,
                                     BuildLog& log) {
    const std::string& keyword = words[0];
    if (keyword == "group" || keyword == "member" || keyword == "nohierarchy")
        return ParseGroupLine(words, file, line, log);
    if (keyword == "hierarchy") {
        // The size test comes first because words.size() - 2 is unsigned and would wrap for
        // shorter lines. With 256 words there are 254 children, the most allowed.
        bool ok = words.size() >= 3 && words.size() - 2 <= kMaxHierarchyChildren;
        for (size_t i = 1; ok && i < words.size(); ++i) ok = !words[i].empty() && words[i].size() <= kMaxTextLength;
        if (!ok) {
            log.Error(file, line, "expected 'hierarchy <root> <child> ...' (1 to %zu children, names of 1 to %zu characters)",
                      kMaxHierarchyChildren, kMaxTextLength);
            return false;
        }
        // Drops the keyword and keeps the root at index 0, the order Write and Hierarchies() rely
        // on.
        hierarchies_.emplace_back(words.begin() + 1, words.end());
        return true;
    }
    if (keyword == "animation") {
        Animation a;
        // The word count is tested first, which makes reading words[1] and words[2] valid. A
        // duration of 0 is refused like a negative one.
        if (words.size() < 3 || words.size() > 5 || words[1].empty() || words[1].size() > kMaxTextLength ||
            !Number(words[2], a.duration) || !(a.duration > 0.0f)) {
            log.Error(file, line, "expected 'animation <name of 1 to %zu characters> <duration above 0> [loop] [relative]'",
                      kMaxTextLength);
            return false;
        }
        a.name = words[1];
        // The optional words may come in either order, and repeating one has no further effect.
        for (size_t i = 3; i < words.size(); ++i) {
            if (words[i] == "loop") a.looping = true;
            else if (words[i] == "relative") a.relative = true;
            else {
                log.Error(file, line, "unknown animation word '%s' (loop or relative)", words[i].c_str());
                return false;
            }
        }
        for (const Animation& other : animations_)
            if (other.name == a.name) {
                log.Error(file, line, "animation '%s' given twice", a.name.c_str());
                return false;
            }
        animations_.push_back(a);
        return true;
    }
    // poskey / rotkey time x y z [interpolation [6 tangents]]
    if (animations_.empty()) {
        log.Error(file, line, "'%s' is not below an animation line", keyword.c_str());
        return false;
    }
    Key k;
    // The three accepted forms: keyword, time and x y z make 5 words, the interpolation makes 6,
    // and six tangent numbers make 12. A partial set of tangents is refused.
    bool ok = words.size() == 5 || words.size() == 6 || words.size() == 12;
    ok = ok && Number(words[1], k.time);
    for (int i = 0; ok && i < 3; ++i) ok = Number(words[2 + i], k.value[i]);
    // Without the word the key keeps interpolation 0, the same as "step".
    if (ok && words.size() >= 6) {
        if (words[5] == "step") k.interpolation = 0;
        else if (words[5] == "linear") k.interpolation = 1;
        else if (words[5] == "spline") k.interpolation = 2;
        else ok = false;
    }
    // Runs only for the 12-word form, where i goes from 0 to 5 and reads words[6] to words[11].
    // With 5 or 6 words the condition fails at once and the tangents stay zero.
    for (int i = 0; ok && i + 6 < static_cast<int>(words.size()); ++i) ok = Number(words[6 + i], k.tangents[i]);
    if (!ok) {
        log.Error(file, line, "expected '%s <time> <x> <y> <z> [step|linear|spline [<6 tangent numbers>]]'",
                  keyword.c_str());
        return false;
    }
    Animation& a = animations_.back();
    if (keyword == "rotkey") {
        // The source gives angles in degrees, the chunk holds radians: 90 becomes about 1.5708.
        const float k2r = static_cast<float>(3.14159265358979323846 / 180.0);
        for (float& v : k.value) v *= k2r;
        a.rotations.push_back(k);
    } else {
        a.positions.push_back(k);
    }
    return true;
}

// Writes "anmg", "anmh" and "anim" in that order, each only when it has content.
void LevelAnimationSource::Write(ChunkWriter& writer) const {
    WriteGroups(writer);
    if (!hierarchies_.empty()) {
        writer.Begin("anmh");
        for (const std::vector<std::string>& h : hierarchies_) {
            writer.Begin("INFO");
            // The count includes the root. The limit of 254 children keeps it at 255 or less,
            // which is what one byte can hold.
            writer.U8(static_cast<uint8_t>(h.size()));
            for (const std::string& name : h) writer.String(name.c_str());
            writer.End();
        }
        writer.End();
    }
    // Has to stay below the other two kinds: a source with groups or hierarchies but no animations
    // must still write those.
    if (animations_.empty()) return;
    writer.Begin("anim");
    // Takes the tag as an array of five, so only a literal of four characters and its terminating
    // zero compiles.
    auto key = [&writer](const char (&tag)[5], const Key& k) {
        writer.Begin(tag);
        writer.Float(k.time).Float(k.value[0]).Float(k.value[1]).Float(k.value[2]).U8(k.interpolation);
        // All six tangents are written even when the line gave none, so every key record has the
        // same fields.
        for (float t : k.tangents) writer.Float(t);
        writer.End();
    };
    for (const Animation& a : animations_) {
        writer.Begin("INFO");
        writer.String(a.name.c_str()).Float(a.duration).U8(a.looping ? 1 : 0).U8(a.relative ? 1 : 0);
        writer.End();
        // Keys carry no animation name; they belong to the INFO written just before them. Moving
        // them out of this loop would lose that link.
        for (const Key& k : a.positions) key("POSK", k);
        for (const Key& k : a.rotations) key("ROTK", k);
    }
    writer.End();
}

// Member chunks are siblings of the group's INFO and belong to it by position alone, so each group
// must be written out completely before the next one starts.
void LevelAnimationSource::WriteGroups(ChunkWriter& writer) const {
    if (groups_.empty()) return;
    writer.Begin("anmg");
    for (const Group& g : groups_) {
        writer.Begin("INFO");
        writer.String(g.name.c_str()).U8(g.play ? 1 : 0).U8(g.hold ? 1 : 0);
        writer.End();
        for (const auto& m : g.members) {
            writer.Begin("ANIM");
            writer.String(m.first.c_str()).String(m.second.c_str());
            writer.End();
        }
        // An empty chunk whose presence is the flag; a group without the setting writes nothing
        // here.
        if (g.noHierarchy) writer.Begin("NOHI").End();
    }
    writer.End();
}
