// Level bytes of a "path" chunk holding one path through the given node
// positions (game coordinates; rotations the identity), for the level reader.
//
//   std::vector<uint8_t> bytes = PathLevelBytes("cp_spawn", {Vector3(10, 5, 0), Vector3(12, 6, 0)});
//   ASSERT_TRUE(ReadMemoryLevel(bytes));   // keep the bytes while the level may point into them
#pragma once

#include <cstdint>
#include <vector>

#include "Source/world/RedPath.h"
#include "base/ChunkWriter.h"

inline std::vector<uint8_t> PathLevelBytes(const char* name, const std::vector<Vector3>& nodes) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("path");
    w.Property(RedPath::kPathRecord, {name});
    w.Begin("SCOP");
    w.Property(0x514E905Au, {static_cast<float>(nodes.size())});
    w.Begin("SCOP");
    for (const Vector3& n : nodes) {
        w.Property(0xB1C14E0Du, {});
        w.Begin("SCOP");
        w.Property("Position", {n.x, n.y, -n.z});
        w.Property("Rotation", {1.0f, 0.0f, 0.0f, 0.0f});
        w.End();
    }
    w.End();
    w.End();
    w.End();
    w.End();
    return w.Bytes();
}
