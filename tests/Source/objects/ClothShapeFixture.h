// "CLTH" cloth shapes for tests, written as a level file holds them: a strip
// of particles with its triangles and constraints, fields that can be spoiled,
// and collision shapes on bones.
//
//   cloth_test::Shape cape;
//   cape.name = "tst_cape";
//   ChunkWriter w;  w.Begin("ucfb");  cape.Write(w);  w.End();   // then ReadLevelStream
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/ChunkWriter.h"
#include "platform/d3d9/D3DXMath.h"

namespace cloth_test {

// A cloth shape as a "CLTH" chunk: a strip of `columns` x `rows` particles
// (row 0 at y 0, 1 m apart downwards), the first `pinned` pinned, two
// triangles a cell, list 1 the grid's neighbours. Fields can be spoiled.
struct Shape {
    std::string name = "tst_cloth";
    uint32_t columns = 2, rows = 5;
    uint32_t pinned = 2;
    std::vector<std::string> pinBones;
    float spacing = 1.0f;
    std::vector<uint32_t> triangles;     // default: the grid's
    std::vector<uint32_t> constraints;   // pairs of list 1; default: the grid's
    bool data = true;
    uint32_t particleCountOverride = 0;  // a count unlike the positions written (0: none)
    std::function<void(ChunkWriter&)> extra;

    uint32_t Count() const { return columns * rows; }
    uint32_t At(uint32_t i, uint32_t j) const { return j * columns + i; }

    void Write(ChunkWriter& w) const {
        w.Begin("CLTH");
        if (!name.empty()) w.StringChunk("NAME", name.c_str());
        if (data) {
            w.Begin("DATA");
            w.String("tst_cloth_tex");
            w.U32(particleCountOverride != 0 ? particleCountOverride : Count());
            for (uint32_t j = 0; j < rows; ++j)
                for (uint32_t i = 0; i < columns; ++i) w.Float(i * spacing).Float(-(j * spacing)).Float(0);
            for (uint32_t k = 0; k < Count(); ++k) w.Float(0.5f).Float(0.5f);
            w.U32(pinned);
            w.U32(pinBones.empty() ? 0 : 1);
            for (const std::string& b : pinBones) w.String(b.c_str());
            std::vector<uint32_t> tris = triangles, pairs = constraints;
            if (tris.empty())
                for (uint32_t j = 0; j + 1 < rows; ++j)
                    for (uint32_t i = 0; i + 1 < columns; ++i)
                        for (uint32_t v : {At(i, j), At(i, j + 1), At(i + 1, j), At(i + 1, j), At(i, j + 1), At(i + 1, j + 1)})
                            tris.push_back(v);
            if (pairs.empty())
                for (uint32_t j = 0; j < rows; ++j)
                    for (uint32_t i = 0; i < columns; ++i) {
                        if (i + 1 < columns) pairs.insert(pairs.end(), {At(i, j), At(i + 1, j)});
                        if (j + 1 < rows) pairs.insert(pairs.end(), {At(i, j), At(i, j + 1)});
                    }
            w.U32(static_cast<uint32_t>(tris.size() / 3));
            for (uint32_t v : tris) w.U32(v);
            w.U32(static_cast<uint32_t>(pairs.size() / 2));
            for (uint32_t v : pairs) w.U32(v);
            w.U32(0).U32(0);   // lists 2 and 3
            w.End();
        }
        if (extra) extra(w);
        w.End();
    }
};

inline void Collision(ChunkWriter& w, uint32_t kind, std::initializer_list<float> parameters, const Vector3& centre) {
    w.Begin("COLL");
    w.U32(1);
    w.String("tst_bone");
    w.U32(kind);
    for (float p : parameters) w.Float(p);
    for (float f : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f}) w.Float(f);
    w.Float(centre.x).Float(centre.y).Float(centre.z);
    w.End();
}

}  // namespace cloth_test
