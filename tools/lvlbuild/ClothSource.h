// Cloth sources of the level builder: one cloth shape, a grid of w x h
// particles hanging from its top row, written as one "CLTH" chunk.
//
//   name     tst_cape                  // the cloth class of that name wears it
//   model    tst_oru_trooper           // the model whose bind bones and bound centre it uses
//   parent   tst_neck                  // the bone its frame hangs on
//   texture  tst_cape
//   frame    0 0 -0.3 [yaw]            // the frame's place on the parent bone (m, degrees)
//   grid     7 9  0.44 0.9             // w h particles, width and height (m): row 0 at y 0, the rest below
//   pin      tst_shoulder_l tst_shoulder_r   // row 0 pinned: x < 0 follows the first bone, the rest the
//                                      // second; "pin" alone pins it where it rests
//   sphere   tst_root  0.2            0 1.0 -0.1   // bone, radius, centre in the bone's frame
//   cylinder tst_root  0.2 0.25       0 1.0 -0.1   // bone, radius, h (it reaches 2h up and down), centre
//   box      tst_root  0.22 0.5 0.17  0 1.0 -0.1   // bone, half extents right, up, forward, centre
//
// Bone names are texts (the game takes their CRC names). Constraints: list 1
// holds the neighbours along rows and columns, list 2 the cells' diagonals,
// list 3 the particles two apart (bending); two triangles a cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BuildLog;
class ChunkWriter;

class ClothSource {
public:
    struct Shape {
        std::string bone;
        uint32_t kind = 0;   // 0 sphere, 1 cylinder, 2 box
        float parameters[3] = {};
        float centre[3] = {};
    };

    static constexpr size_t kMaxText = 127;
    static constexpr uint32_t kMaxParticles = 32767;   // two vertices each in 16-bit indices

    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    void Write(ChunkWriter& writer) const;

    uint32_t ParticleCount() const { return columns_ * rows_; }
    uint32_t TriangleCount() const { return 2 * (columns_ - 1) * (rows_ - 1); }

private:
    std::string name_, model_, parent_, texture_;
    float frame_[3] = {};
    float yaw_ = 0.0f;
    uint32_t columns_ = 0, rows_ = 0;
    float width_ = 0.0f, height_ = 0.0f;
    bool pinned_ = false;
    std::vector<std::string> pinBones_;
    std::vector<Shape> shapes_;
};
