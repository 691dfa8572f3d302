/*
 * Builds a cloth chunk from a short description: Parse stores the names, frame, grid size, pins
 * and collision shapes, and Write generates the particles, triangles and constraints from the grid
 * size alone. Particles are numbered row by row from the top, and the pins, triangles and
 * constraints all rely on that numbering. Parse logs a bad line and goes on to the next. Write may
 * run only after Parse returned true, because it divides by the columns and rows less one and
 * Parse is what ensures at least two of each.
 */
#include "tools/lvlbuild/ClothSource.h"

#include <cmath>

#include "base/ChunkWriter.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

constexpr float kDegrees = 0.017453292f;

// Reads n numbers starting at words[first], checking the word count itself and refusing infinities
// and NaN. It logs nothing, and on failure out may be partly filled, so the caller has to report
// the line.
bool Floats(const std::vector<std::string>& words, size_t first, size_t n, float* out) {
    if (words.size() < first + n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!SourceText::ParseFloat(words[first + i], out[i]) || !std::isfinite(out[i])) return false;
    return true;
}

// Writes twelve floats for a turn about the up axis. Yaw 0 gives the identity rows; yaw 90 gives
// right (0, 0, -1) and forward (1, 0, 0), up to rounding.
void Matrix(ChunkWriter& w, float yaw, const float* position) {
    const float c = std::cos(yaw * kDegrees), s = std::sin(yaw * kDegrees);
    // Rows right, up, forward, then the position.
    const float rows[12] = {c, 0, -s, 0, 1, 0, s, 0, c, position[0], position[1], position[2]};
    for (float f : rows) w.Float(f);
}

}  // namespace

bool ClothSource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    bool ok = true;
    const std::vector<std::string> lines = SourceText::Lines(text);
    auto fail = [&](int line, const char* message) {
        log.Error(file, line, "%s", message);
        ok = false;
    };
    for (size_t n = 0; n < lines.size(); ++n) {
        const int line = static_cast<int>(n + 1);
        const std::string stripped = SourceText::Trim(SourceText::StripComment(lines[n]));
        if (stripped.empty()) continue;
        std::vector<std::string> words;
        std::string error;
        if (!SourceText::Words(stripped, words, error)) {
            fail(line, error.c_str());
            continue;
        }
        // The break leaves only this loop, so the line is still interpreted, but Parse already
        // returns false.
        for (const std::string& word : words)
            if (word.size() > kMaxText) {
                fail(line, "a word has at most 127 characters");
                break;
            }
        const std::string& k = words[0];
        if (k == "name" || k == "model" || k == "parent" || k == "texture") {
            if (words.size() != 2 || words[1].empty()) {
                fail(line, "expected one name after the word");
                continue;
            }
            (k == "name" ? name_ : k == "model" ? model_ : k == "parent" ? parent_ : texture_) = words[1];
        } else if (k == "frame") {
            if ((words.size() != 4 && words.size() != 5) || !Floats(words, 1, 3, frame_) ||
                (words.size() == 5 && !Floats(words, 4, 1, &yaw_)))
                fail(line, "expected 'frame x y z [yaw]'");
        } else if (k == "grid") {
            int64_t w = 0, h = 0;
            float size[2] = {};
            if (words.size() != 5 || !SourceText::ParseInteger(words[1], 2, kMaxParticles, w) ||
                !SourceText::ParseInteger(words[2], 2, kMaxParticles, h) || !Floats(words, 3, 2, size) ||
                !(size[0] > 0) || !(size[1] > 0)) {
                fail(line, "expected 'grid w h width height' (at least 2 x 2 particles, sizes above 0)");
                continue;
            }
            // Each cell has two triangles of three indices, counted twice, so 12 a cell: 5461
            // cells give 65532 and fit, which is the 10922 triangles of the message. The 64-bit
            // product cannot overflow, as both factors are at most 32767.
            if (w * h > kMaxParticles || 6 * 2 * (w - 1) * (h - 1) > 65535) {
                fail(line, "a grid has at most 32767 particles and 10922 triangles");
                continue;
            }
            columns_ = static_cast<uint32_t>(w);
            rows_ = static_cast<uint32_t>(h);
            width_ = size[0];
            height_ = size[1];
        } else if (k == "pin") {
            if (words.size() != 1 && words.size() != 3) {
                fail(line, "expected 'pin' or 'pin bone bone'");
                continue;
            }
            pinned_ = true;
            // A later pin line replaces an earlier one, and a bare "pin" empties the bone list, so
            // pinBones_ holds either no names or two.
            pinBones_.assign(words.begin() + 1, words.end());
        } else if (k == "sphere" || k == "cylinder" || k == "box") {
            Shape s;
            s.kind = k == "sphere" ? 0 : k == "cylinder" ? 1 : 2;
            // The kind also gives the parameter count: 1 for a sphere, 2 for a cylinder, 3 for a
            // box. A cylinder line therefore has 7 words, with its centre starting at word 4.
            // Unused parameters stay 0, and Write puts out all three regardless.
            const size_t params = s.kind + 1;
            if (words.size() != 2 + params + 3 || !Floats(words, 2, params, s.parameters) ||
                !Floats(words, 2 + params, 3, s.centre)) {
                fail(line, "expected 'sphere bone r x y z', 'cylinder bone r h x y z' or 'box bone a b c x y z'");
                continue;
            }
            s.bone = words[1];
            shapes_.push_back(s);
        } else {
            fail(line, "unknown line (name, model, parent, texture, frame, grid, pin, sphere, cylinder or box)");
        }
    }
    // Checked only when no line failed, since a refused name or grid line would otherwise be
    // reported a second time as missing.
    if (ok && name_.empty()) fail(0, "a cloth needs a name");
    if (ok && columns_ == 0) fail(0, "a cloth needs a grid");
    return ok;
}

void ClothSource::Write(ChunkWriter& w) const {
    const uint32_t columns = columns_, rows = rows_, count = ParticleCount();
    auto index = [&](uint32_t i, uint32_t j) { return j * columns + i; };
    w.Begin("CLTH");
    w.StringChunk("NAME", name_.c_str());
    if (!model_.empty()) w.StringChunk("INFO", model_.c_str());
    if (!parent_.empty()) w.StringChunk("PRNT", parent_.c_str());
    w.Begin("XFRM");
    Matrix(w, yaw_, frame_);
    w.End();

    w.Begin("DATA");
    w.String(texture_.c_str());
    w.U32(count);
    // x runs from minus half the width to plus half, and y from 0 down to minus the height. In a 7
    // x 9 grid of 0.44 by 0.9, column 3 lies at x 0 and row 4 at y -0.45.
    for (uint32_t j = 0; j < rows; ++j)
        for (uint32_t i = 0; i < columns; ++i) {
            w.Float(-width_ / 2 + width_ * static_cast<float>(i) / static_cast<float>(columns - 1));
            w.Float(-height_ * static_cast<float>(j) / static_cast<float>(rows - 1));
            w.Float(0.0f);
        }
    for (uint32_t j = 0; j < rows; ++j)
        for (uint32_t i = 0; i < columns; ++i) {
            w.Float(static_cast<float>(i) / static_cast<float>(columns - 1));
            w.Float(static_cast<float>(j) / static_cast<float>(rows - 1));
        }
    // Row 0 holds the indices 0 to columns - 1, so the pinned particles are the first ones and
    // their number is enough. The next value tells whether a bone name for each of them follows.
    w.U32(pinned_ ? columns : 0);
    w.U32(pinned_ && !pinBones_.empty() ? 1 : 0);
    if (pinned_ && !pinBones_.empty())
        for (uint32_t i = 0; i < columns; ++i) w.String(pinBones_[2 * i + 1 < columns ? 0 : 1].c_str());
    // With 7 columns the first cell has a 0, b 1, c 7 and d 8, giving the triangles 0 7 1 and 1 7
    // 8. Both wind the same way, so keep the order when changing this.
    w.U32(TriangleCount());
    for (uint32_t j = 0; j + 1 < rows; ++j)
        for (uint32_t i = 0; i + 1 < columns; ++i) {
            const uint32_t a = index(i, j), b = index(i + 1, j), c = index(i, j + 1), d = index(i + 1, j + 1);
            for (uint32_t v : {a, c, b, b, c, d}) w.U32(v);
        }
    struct Pair {
        uint32_t a, b;
    };
    std::vector<Pair> lists[3];
    // Pairs reach only right or down, so none is listed twice. A 7 x 9 grid gives 54 + 56 = 110
    // neighbours, 96 diagonals and 45 + 49 = 94 pairs two apart.
    for (uint32_t j = 0; j < rows; ++j)
        for (uint32_t i = 0; i < columns; ++i) {
            if (i + 1 < columns) lists[0].push_back({index(i, j), index(i + 1, j)});
            if (j + 1 < rows) lists[0].push_back({index(i, j), index(i, j + 1)});
            if (i + 1 < columns && j + 1 < rows) {
                lists[1].push_back({index(i, j), index(i + 1, j + 1)});
                lists[1].push_back({index(i + 1, j), index(i, j + 1)});
            }
            if (i + 2 < columns) lists[2].push_back({index(i, j), index(i + 2, j)});
            if (j + 2 < rows) lists[2].push_back({index(i, j), index(i, j + 2)});
        }
    for (const std::vector<Pair>& list : lists) {
        w.U32(static_cast<uint32_t>(list.size()));
        for (const Pair& p : list) w.U32(p.a).U32(p.b);
    }
    w.End();

    if (!shapes_.empty()) {
        w.Begin("COLL");
        w.U32(static_cast<uint32_t>(shapes_.size()));
        for (const Shape& s : shapes_) {
            w.String(s.bone.c_str());
            w.U32(s.kind);
            for (float p : s.parameters) w.Float(p);
            Matrix(w, 0.0f, s.centre);
        }
        w.End();
    }
    w.End();
}
