// Renderer models for tests of the game layers: a "modl" chunk without
// segments (its bounds box, optionally its box as stencil-shadow data) read by the real
// model reader, after a "skel" of the bones given (the model takes it).
//
//   RedModel* box = LoadTestRedModel("shadow_box", Vector3(-1, 0, -1), Vector3(1, 2, 1));
//   RedModel* tower = LoadTestRedModel("tower", min, max, {{"hp_top", "", At(0, 0, 3)}});
//   RedModel* last = LoadTestLevelModels(levelBytes);   // every "skel" and "modl" of a root
//   WriteTestModelChunk(writer, "crate", min, max);      // the chunk alone, into a level of the test's own
//   ClearModelTable();   // RenderLevelServices.h: the test's unload
//
// A model read after a skeleton takes it, as in a level file: a model
// without bones read after one with bones shares that skeleton.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderChunkReaders.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/ModelChunkWriter.h"

// Every "skel" and "modl" chunk of a level root, in order, through the
// renderer's readers; the last model read (null when none).
inline RedModel* LoadTestLevelModels(const std::vector<uint8_t>& level) {
    FileStream stream;
    stream.OpenMemory(const_cast<uint8_t*>(level.data()), static_cast<uint32_t>(level.size()));
    FileChunk root, chunk;
    RedModel* model = nullptr;
    if (!root.Open(stream, "test.lvl")) return nullptr;
    while (root.NextChild(chunk)) {
        if (chunk.Tag() == ChunkTag("skel")) LoadSkeleton(chunk);
        else if (chunk.Tag() == ChunkTag("modl")) model = LoadModel(chunk);
    }
    return model;
}

// A "modl" chunk without segments: its name and bounds box (and its box as stencil-shadow data).
inline void WriteTestModelChunk(ChunkWriter& w, const char* name, const Vector3& min, const Vector3& max,
                                bool shadowData = false) {
    w.Begin("modl");
    w.StringChunk("NAME", name);
    w.Begin("INFO").U32(0).U32(0).U32(0).U32(0);
    for (int pass = 0; pass < 2; ++pass) w.Float(min.x).Float(min.y).Float(min.z).Float(max.x).Float(max.y).Float(max.z);
    w.U32(0).U32(0);
    w.End();
    if (shadowData) {
        // The bounds box as a closed shadow mesh.
        ModelChunkWriter::ShadowMesh mesh;
        for (int i = 0; i < 8; ++i)
            mesh.positions.insert(mesh.positions.end(),
                                  {i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z});
        const uint32_t sides[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {1, 3, 7, 5}, {0, 4, 6, 2}, {4, 5, 7, 6}, {0, 2, 3, 1}};
        for (const auto& f : sides) mesh.triangles.insert(mesh.triangles.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
        ModelChunkWriter::ShadowPart part;
        std::string error;
        if (ModelChunkWriter::BuildShadow(mesh, part, error)) ModelChunkWriter::WriteShadow(w, part);
    }
    w.End();
}

struct TestBone {
    const char* name;
    const char* parent;   // "" for a root
    Matrix4 local;        // relative to the parent
};

inline RedModel* LoadTestRedModel(const char* name, const Vector3& min, const Vector3& max,
                                  std::initializer_list<TestBone> bones = {}, bool shadowData = false) {
    ChunkWriter w;
    w.Begin("ucfb");
    if (bones.size() != 0) {
        ModelChunkWriter::Skeleton s;
        s.name = name;
        for (const TestBone& b : bones) {
            const Matrix4& m = b.local;
            s.bones.push_back({b.name, b.parent,
                               {m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1],
                                m.m[2][2], m.m[3][0], m.m[3][1], m.m[3][2]}});
        }
        ModelChunkWriter::WriteSkeleton(w, s);
    }
    WriteTestModelChunk(w, name, min, max, shadowData);
    w.End();
    return LoadTestLevelModels(w.Bytes());
}
