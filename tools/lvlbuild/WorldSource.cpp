/*
 * Parses a line-based world description into lists of placed things and writes them out as chunks.
 * Parse splits the text into lines, passes visibility lines to ParseVisibilityLine and animation
 * lines to the animation source, and appends the rest to the lists itself. Write then emits the
 * world chunk, followed by separate chunks for sectors and portals, paths and boundaries. The
 * writers do no checking of their own and rely on the limits Parse enforced, so Parse has to
 * succeed first.
 */
#include "tools/lvlbuild/WorldSource.h"

#include <cmath>

#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

// Turns rounding residue such as the cosine of 90 degrees, about 6e-17, into a plain 0, and a
// negative zero into a positive one.
double Clean(double v) { return std::fabs(v) < 1e-7 ? 0.0 : v; }

// The length is counted in bytes, so a character of several bytes in UTF-8 uses up more than one.
bool FitsText(const std::string& t) { return !t.empty() && t.size() <= WorldSource::kMaxTextLength; }

// Reads words[first..] into out[0..]; names each word that is not a number.
bool ParseNumbers(const std::vector<std::string>& words, size_t first, float* out, const std::string& file,
                  int lineNo, BuildLog& log) {
    // The loop goes on after a bad word so that one pass reports them all. The caller checks the
    // word count beforehand, as nothing here bounds the output; entries without a word keep the
    // caller's value, which is how optional numbers get their 0.
    bool numbers = true;
    for (size_t i = first; i < words.size(); ++i)
        if (!SourceText::ParseFloat(words[i], out[i - first])) {
            log.Error(file, lineNo, "'%s' is not a number", words[i].c_str());
            numbers = false;
        }
    return numbers;
}

}  // namespace

// Builds twelve floats: three rotation rows, then the position. Angles are in degrees. A yaw of 90
// alone gives the rows (0, 0, -1), (0, 1, 0) and (1, 0, 0), so the local z axis points along world
// x.
void WorldSource::Placement(float x, float y, float z, float yaw, float pitch, float roll, float out[12]) {
    const double k = 3.14159265358979323846 / 180.0;
    const double cy = std::cos(yaw * k), sy = std::sin(yaw * k);
    const double cp = std::cos(pitch * k), sp = std::sin(pitch * k);
    const double cr = std::cos(roll * k), sr = std::sin(roll * k);
    // Rz(roll) * Rx(pitch) * Ry(yaw), rows of the row-vector matrices.
    const double m[3][3] = {
        {cr * cy + sr * sp * sy, sr * cp, -cr * sy + sr * sp * cy},
        {-sr * cy + cr * sp * sy, cr * cp, sr * sy + cr * sp * cy},
        {cp * sy, -sp, cp * cy},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r * 3 + c] = static_cast<float>(Clean(m[r][c]));
    out[9] = x;
    out[10] = y;
    out[11] = z;
}

// A bad line is logged and skipped while parsing goes on, so one run shows as many errors as
// possible; the result is false if one occurred. Nothing is cleared at the start, so a further
// call adds to the lists already there.
bool WorldSource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    bool ok = true;
    // Doubles as the flag for a name already seen, since line numbers start at 1.
    int nameLine = 0;
    // Property lines belong to the inst, hint, path or node line above (null: none, or that line was bad).
    std::vector<Property>* properties = nullptr;
    // Tells a property with no owner at all from one whose owner line was refused. The first is an
    // error; the second is still checked for form but then dropped, so that one bad line does not
    // cause a string of follow-up errors.
    bool afterOwner = false;
    const std::vector<std::string> lines = SourceText::Lines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        const int lineNo = static_cast<int>(n + 1);
        const std::string line = SourceText::Trim(SourceText::StripComment(lines[n]));
        if (line.empty()) continue;
        std::vector<std::string> words;
        std::string error;
        const size_t eq = line.find('=');
        const size_t quote = line.find('"');
        // An equals sign makes a property only if it comes before the first quote. Thus name "a =
        // b" stays a keyword line, while Label = "x=y" is a property split at its first sign.
        if (eq != std::string::npos && (quote == std::string::npos || eq < quote)) {
            // A property of the instance above.
            const std::string key = SourceText::Trim(line.substr(0, eq));
            std::string value;
            if (!SourceText::Unquote(line.substr(eq + 1), value, error)) {
                log.Error(file, lineNo, "%s", error.c_str());
                ok = false;
                continue;
            }
            if (!afterOwner) {
                log.Error(file, lineNo, "property '%s' is not below an inst, hint, path or node line", key.c_str());
                ok = false;
                continue;
            }
            // Also catches a keyword line with a stray equals sign: inst foo = 3 has the key "inst
            // foo" and is refused.
            if (key.empty() || key.find_first_of(" \t") != std::string::npos) {
                log.Error(file, lineNo, "bad property name '%s'", key.c_str());
                ok = false;
                continue;
            }
            // Only the upper limit is tested, so an empty value is accepted.
            if (value.size() > kMaxTextLength) {
                log.Error(file, lineNo, "value of %zu characters is longer than %zu", value.size(), kMaxTextLength);
                ok = false;
                continue;
            }
            // Only the hash of the key is kept, so later steps compare hashes and cannot print the
            // key's text.
            if (properties != nullptr) properties->push_back({SourceText::PropertyKeyHash(key), value});
            continue;
        }
        if (!SourceText::Words(line, words, error)) {
            log.Error(file, lineNo, "%s", error.c_str());
            ok = false;
            continue;
        }
        const std::string& keyword = words[0];
        // Set before the line is checked, so that even a faulty owner line counts as an owner for
        // the properties below it.
        afterOwner = keyword == "inst" || keyword == "hint" || keyword == "path" || keyword == "node";
        // The pointer aims into a vector that grows with later lines. Dropping it at each keyword
        // line, and setting it only after the new element is in place, keeps it from outliving a
        // reallocation.
        properties = nullptr;
        if (keyword == "name" || keyword == "terrain") {
            if (words.size() != 2 || words[1].size() > 255 || words[1].empty()) {
                log.Error(file, lineNo, "expected '%s <text of 1 to 255 characters>'", keyword.c_str());
                ok = false;
                continue;
            }
            if (keyword == "name") {
                if (nameLine != 0) {
                    log.Error(file, lineNo, "world name already given on line %d", nameLine);
                    ok = false;
                    continue;
                }
                name_ = words[1];
                nameLine = lineNo;
            } else {
                // Unlike the name, this line may be repeated, and the last one counts.
                terrain_ = words[1];
            }
            continue;
        }
        if (keyword == "region") {
            // region name type x y z sx sy sz [yaw]
            if (words.size() != 9 && words.size() != 10) {
                log.Error(file, lineNo, "expected 'region <name> <type> <x> <y> <z> <sx> <sy> <sz> [<yaw>]'");
                ok = false;
                continue;
            }
            Region r;
            r.name = words[1];
            r.type = words[2];
            if (!FitsText(r.name) || !FitsText(r.type)) {
                log.Error(file, lineNo, "region names and types have 1 to %zu characters", kMaxTextLength);
                ok = false;
                continue;
            }
            // The order is position, size, yaw. Without the tenth word v[6] keeps its 0, which
            // means no turn.
            float v[7] = {0, 0, 0, 0, 0, 0, 0};
            if (!ParseNumbers(words, 3, v, file, lineNo, log)) {
                ok = false;
                continue;
            }
            Placement(v[0], v[1], v[2], v[6], 0.0f, 0.0f, r.xfrm);
            r.size[0] = v[3];
            r.size[1] = v[4];
            r.size[2] = v[5];
            regions_.push_back(r);
            continue;
        }
        if (keyword == "barrier") {
            // barrier name x y z yaw hx hy hz flags
            Barrier b;
            float v[7] = {0, 0, 0, 0, 0, 0, 0};
            int64_t flags = 0;
            // The word count is tested first, so the accesses to words 1 and 9 are reached only
            // when they exist.
            if (words.size() != 10 || !FitsText(words[1]) || !SourceText::ParseInteger(words[9], 0, 0xFF, flags)) {
                log.Error(file, lineNo,
                          "expected 'barrier <name> <x> <y> <z> <yaw> <hx> <hy> <hz> <flags 0..255>' (names of 1 to "
                          "%zu characters)",
                          kMaxTextLength);
                ok = false;
                continue;
            }
            // Copies the name and the seven numbers but leaves out the flags, which would
            // otherwise be parsed as an eighth float and overrun v. Starting at index 1 then skips
            // the name.
            std::vector<std::string> numbers(words.begin() + 1, words.begin() + 9);
            if (!ParseNumbers(numbers, 1, v, file, lineNo, log)) {
                ok = false;
                continue;
            }
            b.name = words[1];
            Placement(v[0], v[1], v[2], v[3], 0.0f, 0.0f, b.xfrm);
            // Has to follow Placement, which stores the z unchanged: a z of 10 ends up as -10. The
            // rotation rows are left alone.
            b.xfrm[11] = -v[2];   // the reader negates the barrier's z
            for (int i = 0; i < 3; ++i) b.size[i] = v[4 + i];
            b.flags = static_cast<uint32_t>(flags);
            barriers_.push_back(b);
            continue;
        }
        if (keyword == "hint") {
            // hint name type x y z yaw
            Hint h;
            float v[4] = {0, 0, 0, 0};
            // Exactly seven words means that all four numbers are present, so here the yaw is not
            // optional.
            if (words.size() != 7 || !FitsText(words[1]) || !FitsText(words[2])) {
                log.Error(file, lineNo, "expected 'hint <name> <type> <x> <y> <z> <yaw>' (names and types of 1 to %zu "
                          "characters)", kMaxTextLength);
                ok = false;
                continue;
            }
            if (!ParseNumbers(words, 3, v, file, lineNo, log)) {
                ok = false;
                continue;
            }
            h.name = words[1];
            h.type = words[2];
            Placement(v[0], v[1], v[2], v[3], 0.0f, 0.0f, h.xfrm);
            hints_.push_back(h);
            // Taken from the stored copy and not from h, so that the properties below reach the
            // list that is written.
            properties = &hints_.back().properties;
            continue;
        }
        if (keyword == "path") {
            // Type and name have to be quoted together so that they arrive as one word; the text
            // is stored and written unsplit.
            if (words.size() != 2 || words[1].empty() || words[1].size() > kMaxPathText) {
                log.Error(file, lineNo, "expected 'path \"<type> <name>\"' (1 to %zu characters)", kMaxPathText);
                ok = false;
                continue;
            }
            paths_.push_back({words[1], {}, {}, {}, {}});
            properties = &paths_.back().properties;
            continue;
        }
        if (keyword == "node") {
            float v[3], roll = 0.0f;
            // A node has no path name of its own and goes to the path declared last.
            if (paths_.empty()) {
                log.Error(file, lineNo, "node before the first path line");
                ok = false;
                continue;
            }
            if ((words.size() != 4 && words.size() != 5) || !SourceText::ParseFloat(words[1], v[0]) ||
                !SourceText::ParseFloat(words[2], v[1]) || !SourceText::ParseFloat(words[3], v[2]) ||
                (words.size() == 5 && !SourceText::ParseFloat(words[4], roll))) {
                log.Error(file, lineNo, "expected 'node <x> <y> <z>' (and its roll in degrees)");
                ok = false;
                continue;
            }
            // Nodes are stored flat, three floats each, so the count is a third of the size.
            // Testing before the insert accepts node 4096 and refuses the next.
            if (paths_.back().nodes.size() / 3 >= 4096) {
                log.Error(file, lineNo, "a path has at most 4096 nodes");
                ok = false;
                continue;
            }
            // Coordinates, rolls and node properties are parallel lists and have to grow together:
            // node k has its coordinates from index 3k on, and its roll and properties at index k.
            paths_.back().nodes.insert(paths_.back().nodes.end(), v, v + 3);
            paths_.back().rolls.push_back(roll);
            paths_.back().nodeProperties.emplace_back();
            properties = &paths_.back().nodeProperties.back();
            continue;
        }
        if (keyword == "boundary") {
            // boundary "<path name>": the path's nodes bound the playable area
            if (words.size() != 2 || !FitsText(words[1])) {
                log.Error(file, lineNo, "expected 'boundary <path name of 1 to %zu characters>'", kMaxTextLength);
                ok = false;
                continue;
            }
            // Only the name is kept and no path is looked up, so this line may stand ahead of the
            // path it names.
            boundaries_.push_back(words[1]);
            continue;
        }
        if (keyword == "sector" || keyword == "point" || keyword == "object" || keyword == "portal") {
            if (!ParseVisibilityLine(words, file, lineNo, log)) ok = false;
            continue;
        }
        // The animation source decides which keywords are its own. This has to be asked before the
        // test below, which reports what is left as unknown.
        if (LevelAnimationSource::Takes(keyword)) {
            if (!animations_.ParseLine(words, file, lineNo, log)) ok = false;
            continue;
        }
        if (keyword != "inst") {
            log.Error(file, lineNo,
                      "unknown line '%s' (name, terrain, inst, region, barrier, hint, path, node, boundary, sector, "
                      "point, object, portal, animation, poskey, rotkey, group, member, nohierarchy or 'key = value')",
                      keyword.c_str());
            ok = false;
            continue;
        }
        // inst class name x y z [yaw [pitch roll]]
        instances_.emplace_back();
        if (words.size() != 6 && words.size() != 7 && words.size() != 9) {
            log.Error(file, lineNo, "expected 'inst <class> <name or -> <x> <y> <z> [<yaw> [<pitch> <roll>]]'");
            ok = false;
            continue;
        }
        Instance& inst = instances_.back();
        inst.type = words[1];
        // A dash stands for no name. It is stored as empty text, and Write then leaves out the
        // name chunk.
        inst.name = words[2] == "-" ? "" : words[2];
        // The class must not be empty, but the name may be, so only its upper limit is tested.
        if (!FitsText(inst.type) || inst.name.size() > kMaxTextLength) {
            log.Error(file, lineNo, "class and instance names have at most %zu characters", kMaxTextLength);
            ok = false;
            continue;
        }
        // The accepted word counts supply 3, 4 or 6 numbers, and the angles not given stay 0.
        // Pitch and roll come only as a pair, which is why eight words are refused.
        float v[6] = {0, 0, 0, 0, 0, 0};
        if (!ParseNumbers(words, 3, v, file, lineNo, log)) {
            ok = false;
            continue;
        }
        Placement(v[0], v[1], v[2], v[3], v[4], v[5], inst.xfrm);
        properties = &inst.properties;
    }
    if (nameLine == 0) {
        log.Error(file, 0, "no world name ('name <text>')");
        ok = false;
    }
    return ok;
}

// Handles one sector, point, object or portal line and returns false once an error is logged. The
// caller passes no other keyword, which is why the code after the first branches takes the line to
// be a portal.
bool WorldSource::ParseVisibilityLine(const std::vector<std::string>& words, const std::string& file, int lineNo,
                                      BuildLog& log) {
    const std::string& keyword = words[0];
    if (keyword == "sector") {
        float v[2] = {};
        if (words.size() != 4 || !FitsText(words[1])) {
            log.Error(file, lineNo, "expected 'sector <name> <base> <height>'");
            return false;
        }
        if (!ParseNumbers(words, 2, v, file, lineNo, log)) return false;
        // A sector starts with empty lists; the point and object lines that follow fill them until
        // the next sector line.
        sectors_.push_back({words[1], v[0], v[1], {}, {}});
        return true;
    }
    if (keyword == "point" || keyword == "object") {
        // Points and objects belong to the latest sector, and back() on an empty list would be
        // undefined.
        if (sectors_.empty()) {
            log.Error(file, lineNo, "%s before the first sector line", keyword.c_str());
            return false;
        }
        Sector& s = sectors_.back();
        if (keyword == "object") {
            if (words.size() != 2 || !FitsText(words[1])) {
                log.Error(file, lineNo, "expected 'object <name>'");
                return false;
            }
            s.objects.push_back(words[1]);
            return true;
        }
        float v[2] = {};
        if (words.size() != 3) {
            log.Error(file, lineNo, "expected 'point <x> <z>'");
            return false;
        }
        if (!ParseNumbers(words, 1, v, file, lineNo, log)) return false;
        // Points are x and z pairs in a flat list, so the number of points is half its size.
        if (s.points.size() / 2 >= kMaxSectorPoints) {
            log.Error(file, lineNo, "a sector has at most %zu outline points", kMaxSectorPoints);
            return false;
        }
        s.points.insert(s.points.end(), v, v + 2);
        return true;
    }
    // portal s1 s2 corners x0 y0 z0 x1 y1 z1 | portal s1 s2 at x y z width height [yaw]
    Portal p;
    // The count is tested before word 3 is read. Ten words suit both forms, so the word "corners"
    // or "at" decides between them.
    const bool corners = words.size() == 10 && words[3] == "corners";
    const bool at = (words.size() == 9 || words.size() == 10) && words[3] == "at";
    if (!corners && !at) {
        log.Error(file, lineNo,
                  "expected 'portal <sector|-> <sector|-> corners <x> <y> <z> <x> <y> <z>' or 'portal <sector|-> "
                  "<sector|-> at <x> <y> <z> <width> <height> [<yaw>]'");
        return false;
    }
    // A dash leaves that side of the portal without a sector, and the writer then omits its entry.
    p.sector1 = words[1] == "-" ? "" : words[1];
    p.sector2 = words[2] == "-" ? "" : words[2];
    // Both forms supply at most six numbers. In the second form a missing yaw leaves v[5] at 0.
    float v[7] = {};
    if (!ParseNumbers(words, 4, v, file, lineNo, log)) return false;
    p.corners = corners;
    if (corners) {
        for (int i = 0; i < 3; ++i) {
            p.lower[i] = v[i];
            p.upper[i] = v[3 + i];
        }
    } else {
        for (int i = 0; i < 3; ++i) p.position[i] = v[i];
        p.width = v[3];
        p.height = v[4];
        p.yaw = v[5];
    }
    portals_.push_back(p);
    return true;
}

// Writes sectors first and then portals, each as a property line followed by a scope with its
// details. A world that has neither gets no chunk at all.
void WorldSource::WritePortChunk(ChunkWriter& writer) const {
    if (sectors_.empty() && portals_.empty()) return;
    writer.Begin("port");
    writer.U32Chunk("INFO", 1);   // the header child the chunk cursor takes first
    for (const Sector& s : sectors_) {
        writer.Property("Sector", {s.name.c_str()});
        writer.Begin("SCOP");
        writer.Property("Base", {s.base});
        writer.Property("Height", {s.height});
        // The z changes sign on the way out: a point given as 10, 20 is written as 10, -20. The
        // loop bound makes sure that both halves of a pair exist.
        for (size_t i = 0; i + 1 < s.points.size(); i += 2) writer.Property("Point", {s.points[i], -s.points[i + 1]});
        for (const std::string& o : s.objects) writer.Property("Object", {o.c_str()});
        writer.End();
    }
    for (const Portal& p : portals_) {
        writer.Property("Portal", {});
        writer.Begin("SCOP");
        if (!p.sector1.empty()) writer.Property("Sector1", {p.sector1.c_str()});
        if (!p.sector2.empty()) writer.Property("Sector2", {p.sector2.c_str()});
        if (p.corners) {
            // x, z, then the height.
            writer.Property("LowerCorner", {p.lower[0], p.lower[2], p.lower[1]});
            writer.Property("UpperCorner", {p.upper[0], p.upper[2], p.upper[1]});
        } else {
            // Dividing by 360 instead of 180 turns degrees into radians and halves the angle at
            // once, as a quaternion needs. A yaw of 90 gives about 0.785, whose sine and cosine
            // are both about 0.707.
            const double half = p.yaw * 3.14159265358979323846 / 360.0;
            writer.Property("Position", {p.position[0], p.position[1], -p.position[2]});
            // Read back as (x -d, y a, z -b, w c): a turn about y.
            writer.Property("Rotation", {std::sin(half), 0.0f, std::cos(half), 0.0f});
            writer.Property("width", {p.width});
            writer.Property("height", {p.height});
        }
        writer.End();
    }
    writer.End();
}

// Only the name, terrain, animations, instances, regions, hints and barriers lie inside the world
// chunk. The other chunks are written after its End and so follow it as siblings; those for
// sectors and portals, paths and boundaries are left out when they have nothing to hold.
void WorldSource::Write(ChunkWriter& writer) const {
    writer.Begin("wrld");
    writer.StringChunk("NAME", name_.c_str());
    if (!terrain_.empty()) writer.StringChunk("TNAM", terrain_.c_str());
    // Ahead of the instances, so that each named object finds its animations when it is made.
    animations_.Write(writer);
    // A placed record: INFO {TYPE, NAME unless empty, XFRM}, then a PROP per property.
    auto placed = [&writer](uint32_t tag, const std::string& type, const std::string& name, const float* xfrm,
                            const std::vector<Property>& properties) {
        writer.Begin(tag);
        writer.Begin("INFO");
        writer.StringChunk("TYPE", type.c_str());
        if (!name.empty()) writer.StringChunk("NAME", name.c_str());
        writer.Begin("XFRM");
        // The twelve floats are in the order Placement fills them: three rotation rows, then x, y,
        // z.
        for (int i = 0; i < 12; ++i) writer.Float(xfrm[i]);
        writer.End();
        writer.End();
        for (const Property& p : properties) writer.HashTextChunk("PROP", p.hash, p.value.c_str());
        writer.End();
    };
    for (const Instance& inst : instances_) placed(ChunkTag("inst"), inst.type, inst.name, inst.xfrm, inst.properties);
    for (const Region& r : regions_) {
        writer.Begin("regn");
        writer.Begin("INFO");
        writer.StringChunk("TYPE", r.type.c_str());
        // Written without a test for empty text, because Parse refuses a region without a name.
        writer.StringChunk("NAME", r.name.c_str());
        writer.Begin("XFRM");
        for (float f : r.xfrm) writer.Float(f);
        writer.End();
        writer.FloatsChunk("SIZE", {r.size[0], r.size[1], r.size[2]});
        writer.End();
        writer.End();
    }
    for (const Hint& h : hints_) placed(ChunkTag("Hint"), h.type, h.name, h.xfrm, h.properties);
    for (const Barrier& b : barriers_) {
        writer.Begin("BARR");
        writer.Begin("INFO");
        writer.StringChunk("NAME", b.name.c_str());
        writer.FloatsChunk("SIZE", {b.size[0], b.size[1], b.size[2]});
        // Parse limits the flags to 0 to 255, though they are stored in 32 bits.
        writer.U32Chunk("FLAG", b.flags);
        writer.Begin("XFRM");
        for (float f : b.xfrm) writer.Float(f);
        writer.End();
        writer.End();
        writer.End();
    }
    writer.End();
    WritePortChunk(writer);
    WritePathChunk(writer);
    WriteBoundaryChunk(writer);
}

// "bnd_": one boundary block whose path entries name the paths by hash.
void WorldSource::WriteBoundaryChunk(ChunkWriter& writer) const {
    // Without this, a world with no boundary lines would still get a block with an empty scope.
    if (boundaries_.empty()) return;
    constexpr uint32_t kBoundaryBlock = 0x54EACCA7u, kPathEntry = 0x84874D36u;
    writer.Begin("bnd_");
    writer.Property(kBoundaryBlock, {});
    writer.Begin("SCOP");
    for (const std::string& b : boundaries_) {
        writer.Begin("PROP");
        // The path is referred to by the hash of its name, not by the text. The entry's key is the
        // same number that WritePathChunk uses for a path record.
        writer.U32(kPathEntry).U8(1).U32(HashName(b.c_str())).U32(0);
        writer.End();
    }
    writer.End();
    writer.End();
}

// Writes each path as a record with a scope that holds its own records, then an optional
// properties scope, then the node list.
void WorldSource::WritePathChunk(ChunkWriter& writer) const {
    if (paths_.empty()) return;
    constexpr uint32_t kPathRecord = 0x84874D36u, kNodeCount = 0x514E905Au, kNode = 0xB1C14E0Du;
    constexpr uint32_t kProperties = 0x11DE6CDCu;
    writer.Begin("path");
    for (const Path& p : paths_) {
        writer.Property(kPathRecord, {p.text.c_str()});
        writer.Begin("SCOP");
        // The path's own records stay records; any other key goes to its Properties scope (numbers or text).
        auto isRecord = [](uint32_t h) {
            return h == 0x8134A814u || h == 0x89348E46u || h == 0x67F79061u || h == 0x9259CD79u || h == 0xD7BDF66Fu ||
                   h == 0xD872E2A5u;
        };
        // The properties are walked twice: the first pass writes the path's own records and notes
        // whether others exist, and the second puts those others together into one scope. This way
        // the scope opens at most once, and only when there is something to put in it.
        bool scoped = false;
        for (const Property& r : p.properties) {
            if (isRecord(r.hash)) writer.Property(r.hash, {r.value.c_str()});
            else scoped = true;
        }
        if (scoped) {
            writer.Property(kProperties, {});
            writer.Begin("SCOP");
            for (const Property& r : p.properties) {
                if (isRecord(r.hash)) continue;
                float v = 0.0f;
                // A value that reads as a number is stored as a float and the rest as text, so
                // 12.5 becomes a number and red stays a string.
                if (SourceText::ParseFloat(r.value, v)) writer.Property(r.hash, {v});
                else writer.Property(r.hash, {r.value.c_str()});
            }
            writer.End();
        }
        // The count goes out as a float, which is exact because Parse allows at most 4096 nodes.
        // The scope after it holds one entry per node.
        writer.Property(kNodeCount, {static_cast<float>(p.nodes.size() / 3)});
        writer.Begin("SCOP");
        for (size_t i = 0; i + 2 < p.nodes.size(); i += 3) {
            writer.Property(kNode, {});
            writer.Begin("SCOP");
            // As with the sector points, z is written with its sign changed.
            writer.Property("Position", {p.nodes[i], p.nodes[i + 1], -p.nodes[i + 2]});
            // The node's roll: a turn about the forward axis (w, x, y, z).
            const size_t node = i / 3;
            // The factor is pi / 360, which gives half the roll in radians. A roll of 180 gives
            // about 1.571 and so a rotation of about (0, 0, 0, 1); a roll of 0 gives (1, 0, 0, 0).
            const float half = (node < p.rolls.size() ? p.rolls[node] : 0.0f) * 0.0087266463f;
            writer.Property("Rotation", {std::cos(half), 0.0f, 0.0f, std::sin(half)});
            // Nodes without properties get no scope. Unlike on the path itself, no keys are
            // singled out as records here: all of a node's properties go into the scope.
            if (node < p.nodeProperties.size() && !p.nodeProperties[node].empty()) {
                writer.Property(kProperties, {});
                writer.Begin("SCOP");
                for (const Property& r : p.nodeProperties[node]) {
                    float v = 0.0f;
                    if (SourceText::ParseFloat(r.value, v)) writer.Property(r.hash, {v});
                    else writer.Property(r.hash, {r.value.c_str()});
                }
                writer.End();
            }
            writer.End();
        }
        writer.End();
        writer.End();
    }
    writer.End();
}
