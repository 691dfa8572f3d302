/*
 * Reads collision shapes from text lines into one polygon mesh and a list of primitives, then
 * writes whichever of the two has content. Vertex and box lines append to one shared vertex list,
 * and poly lines refer to it by index, so the order of lines matters. A mask line also acts on
 * what follows it, as each primitive takes the value current at its own line. Parse logs a bad
 * line and goes on, and its result is true only when no line failed and something was defined.
 * Write is meant for that case.
 */
#include "tools/lvlbuild/CollisionSource.h"

#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceText.h"
#include "tools/lvlbuild/WorldSource.h"

namespace {

// Box faces over the corners (i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0), fronts outwards.
constexpr uint32_t kBoxFaces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {1, 3, 7, 5}, {0, 4, 6, 2}, {4, 5, 7, 6}, {0, 2, 3, 1}};

// Reports each bad word instead of stopping at the first. The caller must have checked that from +
// count words exist, and should drop out when the result is false, as it may be partly filled.
bool Numbers(const std::vector<std::string>& words, size_t from, size_t count, float* out, const std::string& file,
             int line, BuildLog& log) {
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        if (!SourceText::ParseFloat(words[from + i], out[i])) {
            log.Error(file, line, "'%s' is not a number", words[from + i].c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

bool CollisionSource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    bool ok = true;
    uint8_t mask = 0;
    const std::vector<std::string> lines = SourceText::Lines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        const int line = static_cast<int>(n + 1);
        std::vector<std::string> words;
        std::string error;
        if (!SourceText::Words(SourceText::Trim(SourceText::StripComment(lines[n])), words, error)) {
            log.Error(file, line, "%s", error.c_str());
            ok = false;
            continue;
        }
        if (words.empty()) continue;
        const std::string& k = words[0];
        if (k == "mask") {
            int64_t v = 0;
            if (words.size() != 2 || !SourceText::ParseInteger(words[1], 0, 255, v)) {
                log.Error(file, line, "expected 'mask <0 to 255>'");
                ok = false;
                continue;
            }
            // The mesh has a single mask, so the last line wins there, while primitives keep the
            // one in force when they were read. With mask 1, prim A, mask 2, prim B, A has 1, B
            // has 2 and the mesh has 2.
            mask = static_cast<uint8_t>(v);
            mesh_.mask = mask;
        } else if (k == "vertex") {
            float v[3];
            if (words.size() != 4) {
                log.Error(file, line, "expected 'vertex <x> <y> <z>'");
                ok = false;
            } else if (Numbers(words, 1, 3, v, file, line, log)) {
                mesh_.positions.insert(mesh_.positions.end(), v, v + 3);
            } else {
                ok = false;
            }
        } else if (k == "poly") {
            if (words.size() < 4 || words.size() > 1 + CollisionChunkWriter::kMaxCorners) {
                log.Error(file, line, "a polygon has 3 to %u corners", CollisionChunkWriter::kMaxCorners);
                ok = false;
                continue;
            }
            std::vector<uint32_t> poly;
            // Only vertices already read can be named, including the eight of each earlier box.
            // With 4 so far, the valid indices are 0 to 3.
            const int64_t vertices = static_cast<int64_t>(mesh_.positions.size() / 3);
            for (size_t i = 1; i < words.size(); ++i) {
                int64_t v = 0;
                if (!SourceText::ParseInteger(words[i], 0, vertices - 1, v)) {
                    log.Error(file, line, "'%s' is not one of the %lld vertices above", words[i].c_str(),
                              static_cast<long long>(vertices));
                    ok = false;
                    break;
                }
                poly.push_back(static_cast<uint32_t>(v));
            }
            // A bad index ended the loop early and left the polygon short, so the sizes differ and
            // it is dropped.
            if (poly.size() == words.size() - 1) mesh_.polygons.push_back(std::move(poly));
        } else if (k == "box") {
            float b[6];
            if (words.size() != 7) {
                log.Error(file, line, "expected 'box <x0> <y0> <z0> <x1> <y1> <z1>'");
                ok = false;
                continue;
            }
            if (!Numbers(words, 1, 6, b, file, line, log)) {
                ok = false;
                continue;
            }
            // Written as a negated "all less than", so a NaN would fail too. Equal sides are
            // refused, as the box would be flat.
            if (!(b[0] < b[3] && b[1] < b[4] && b[2] < b[5])) {
                log.Error(file, line, "a box needs x0 < x1, y0 < y1 and z0 < z1");
                ok = false;
                continue;
            }
            // The box's corners follow the vertices read so far: after 4 vertices base is 4, the
            // corners are 4 to 11, and the face {2, 6, 7, 3} becomes 6, 10, 11, 7. The next vertex
            // line is then number 12.
            const uint32_t base = static_cast<uint32_t>(mesh_.positions.size() / 3);
            for (int i = 0; i < 8; ++i) {
                mesh_.positions.push_back((i & 1) ? b[3] : b[0]);
                mesh_.positions.push_back((i & 2) ? b[4] : b[1]);
                mesh_.positions.push_back((i & 4) ? b[5] : b[2]);
            }
            for (const auto& face : kBoxFaces) mesh_.polygons.push_back({base + face[0], base + face[1], base + face[2], base + face[3]});
        } else if (k == "prim") {
            // prim name shape a b c x y z [yaw [pitch roll]] [bone NAME]
            std::vector<std::string> w = words;
            CollisionChunkWriter::Primitive p;
            // The bone pair has to be removed before the words are counted. A prim with a yaw and
            // a bone has 12 words, the same as one with yaw, pitch and roll; without the pair it
            // has 10.
            if (w.size() >= 2 && w[w.size() - 2] == "bone") {
                p.parent = w.back();
                w.resize(w.size() - 2);
            }
            // Three leading words plus 6, 7 or 9 numbers. Eleven words would be a pitch without
            // its roll.
            if (w.size() != 9 && w.size() != 10 && w.size() != 12) {
                log.Error(file, line,
                          "expected 'prim <name> <sphere|cylinder|box> <a> <b> <c> <x> <y> <z> [<yaw> [<pitch> <roll>]] "
                          "[bone <name>]'");
                ok = false;
                continue;
            }
            p.name = w[1];
            if (w[2] == "sphere") p.shape = CollisionChunkWriter::kShapeSphere;
            else if (w[2] == "cylinder") p.shape = CollisionChunkWriter::kShapeCylinder;
            else if (w[2] == "box") p.shape = CollisionChunkWriter::kShapeBox;
            else {
                log.Error(file, line, "unknown shape '%s' (sphere, cylinder or box)", w[2].c_str());
                ok = false;
                continue;
            }
            // Angles that are not given stay 0. The count check above keeps the numbers read
            // within these nine.
            float v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
            if (!Numbers(w, 3, w.size() - 3, v, file, line, log)) {
                ok = false;
                continue;
            }
            if (p.name.empty() || p.name.size() > CollisionChunkWriter::kMaxNameLength ||
                p.parent.size() > CollisionChunkWriter::kMaxNameLength) {
                log.Error(file, line, "names have 1 to %zu characters", CollisionChunkWriter::kMaxNameLength);
                ok = false;
                continue;
            }
            p.a = v[0];
            p.b = v[1];
            p.c = v[2];
            p.mask = mask;
            WorldSource::Placement(v[3], v[4], v[5], v[6], v[7], v[8], p.xfrm);
            primitives_.push_back(p);
        } else {
            log.Error(file, line, "unknown line '%s' (mask, vertex, poly, box or prim)", k.c_str());
            ok = false;
        }
    }
    if (ok && mesh_.polygons.empty() && primitives_.empty()) {
        log.Error(file, 0, "no polygon and no primitive");
        ok = false;
    }
    return ok;
}

// The mesh goes first, and if WriteMesh refuses it the error is logged and the primitives are not
// written. Both parts carry the mesh's name.
bool CollisionSource::Write(ChunkWriter& writer, const std::string& file, BuildLog& log) const {
    if (!mesh_.polygons.empty()) {
        std::string error;
        if (!CollisionChunkWriter::WriteMesh(writer, mesh_, &error)) {
            log.Error(file, 0, "collision mesh \"%s\": %s", mesh_.name.c_str(), error.c_str());
            return false;
        }
    }
    if (!primitives_.empty()) CollisionChunkWriter::WritePrimitives(writer, mesh_.name, primitives_);
    return true;
}
