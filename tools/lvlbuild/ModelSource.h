// Model sources of the level builder: a glTF 2.0 asset written as one "skel"
// (its bones in the bind pose) and one "modl" with a "segm" per primitive.
//
//   model "models/tst_crate.gltf"                  // in a .lvl.txt description
//   model "models/tst_trooper.gltf" "tst_trooper_oru"   // ... under another name
//   model "models/tst_crate.gltf" "tst_crate" shadow      // ... casting a stencil shadow
//
// Bones: the joints of the asset's skin (one skin per asset), or else every
// node of the scene (a root "<model>" bone is added when the scene has
// several). A node's extras "nameHash": "0x..." gives the CRC name the game
// knows the bone by; the bone's text is then generated with that hash.
// Segments: one per primitive; skinned ones are split so that no palette
// passes 15 bones, every segment so that it keeps at most 65535 vertices.
// A skinned segment carries a weighted VBUF and the VDAT/SKIN pair for
// processor skinning; a static one a VBUF of position, normal and one
// texture set, in model space (a static mesh under a joint follows that
// bone: BNAM, vertices in the bone's space). Materials: base colour, its
// texture (the image's file stem names the texture, which is written into
// the level file once), MASK alpha tests, BLEND blends, doubleSided turns
// culling off, KHR_materials_unlit draws unlit; extras "renderType",
// "materialFlags" and "additive" override.
// Shadow: one "shdw" from every drawn triangle, welded by position (an open
// mesh is an error): the processor form with the skin of a skinned model,
// and the GPU form of an unskinned one (ModelChunkWriter::BuildShadow).
// Collision (written by base/CollisionChunkWriter): the triangles of meshes
// named "collision" and of nodes named "coll_*" make the model's "coll" mesh
// (its name is the model's); each node named "p_*" is a primitive of the
// model's "prim" chunk: extras "shape" "box" (the default; half extents = the
// node's scale, a cube from -1 to 1), "sphere" (radius = the largest scale)
// or "cylinder" (radius = scale x, height = 2 scale y), placed by the node
// and following its nearest ancestor bone. Extras "collisionMask" sets body
// flags. Collision nodes are not drawn.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/CollisionChunkWriter.h"
#include "base/ModelChunkWriter.h"
#include "tools/lvlbuild/GltfScene.h"

class ChunkWriter;

class ModelSource {
public:
    // Builds the skeleton, the model and its collision of a loaded scene;
    // false with `error` (naming what and the limit) on a fault.
    bool Build(const GltfScene& scene, const std::string& name, std::string& error, bool shadow = false);
    // False (with `error`) when the collision mesh cannot be written.
    bool Write(ChunkWriter& w, std::string& error) const;

    const CollisionChunkWriter::Mesh& CollisionMesh() const { return collision_; }
    const std::vector<CollisionChunkWriter::Primitive>& Primitives() const { return primitives_; }

    const ModelChunkWriter::Skeleton& Skeleton() const { return skeleton_; }
    const ModelChunkWriter::Model& Model() const { return model_; }
    // Image files named by the materials (as written in the asset) and the texture names they give.
    struct TextureUse {
        std::string file;
        std::string name;
    };
    const std::vector<TextureUse>& Textures() const { return textures_; }

    // Bone order and names shared with the animation source.
    struct BoneSet {
        std::vector<int> nodes;          // scene node of each bone (-1: the added root)
        std::vector<std::string> names;  // bone texts
        std::vector<uint32_t> hashes;    // HashNameCrc of each text
        std::vector<int> parents;        // bone index, -1 for the root
        std::vector<Matrix4> bindWorld;  // model-space bind pose

        // Bone b's bind pose relative to its parent (the model space one for the root).
        Matrix4 LocalBind(size_t b) const;
    };
    // The bones of a scene (see above); false with `error` when they do not form one tree of at most 128.
    static bool CollectBones(const GltfScene& scene, const std::string& modelName, BoneSet& out, std::string& error);
    static bool IsCollisionNode(const GltfScene& scene, int node);

private:
    ModelChunkWriter::Skeleton skeleton_;
    ModelChunkWriter::Model model_;
    std::vector<TextureUse> textures_;
    CollisionChunkWriter::Mesh collision_;
    std::vector<CollisionChunkWriter::Primitive> primitives_;

    bool BuildCollision(const GltfScene& scene, const BoneSet& bones, std::string& error);
};
