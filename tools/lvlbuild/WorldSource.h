// World lists of the level builder: the placed instances of one world.
//
//   # The sample world.
//   name    tst1                     // world name (NAME), required
//   terrain tst1                     // terrain name (TNAM), optional
//   #       class      name    x   y   z    yaw [pitch roll]  (degrees)
//   inst    tst_crate  crate1  10  0   5    45
//           Team = 1                 // instance properties: the lines below an inst
//   inst    tst_crate  -       12  0   5                      // "-": unnamed
//   #       name        type    x   y   z    sx sy sz  [yaw]
//   region  "damage 5"  box     0   0   20   4  2  4   0       // a region: its name chooses the factory
//   #       name   type  x   y  z    yaw
//   hint    snipe1 5     0   2  40   180                       // an AI hint node; its TYPE text is the kind
//           0xBF0F1CD1 = 3                                       // hint properties: the lines below a hint
//   path    "patrolpath patrol1"                                // type word and name
//   node    0 0 10                                              // the path's nodes, in order
//   0x9AD1DC7C = 2                                              // a property line below a path or node line
//
// Output: one "wrld" chunk: NAME, TNAM, then per instance an "inst" with an
// INFO {TYPE, NAME (unless unnamed), XFRM} and a PROP {u32 HashName(key),
// zero-terminated value} per property line, then per region a "regn" with
// an INFO {TYPE, NAME, XFRM, SIZE}, per hint a "Hint" with an INFO {TYPE,
// NAME, XFRM} and a PROP per property line. XFRM is the rotation rows then the
// position (12 floats); the rotation is roll about z, then pitch about x, then
// yaw about y, in the row-vector convention (yaw 90 turns +x into -z). A
// region's size is the sphere's radius (sx), the box's half extents or the
// cylinder's radius and half height (sx, sy).
// Keyframed animations (LevelAnimationSource) are written as an "anim" child
// of "wrld" ahead of the instances:
//   animation lift_up 4 loop
//   poskey    0  0 0 0  linear
// Sectors and portals (portal visibility) follow in one "port" chunk:
//   sector  room1  0  4              // name, base, height: an upright prism
//   point   -6 -91                   // its outline (x z), in order
//   object  cp1                      // a placed object living in it
//   portal  room1 -  corners  -1 0 -79  1 3 -79    // two sectors ("-": outside), two corners x y z
//   portal  room1 room2  at  0 0 -80  2 3  [yaw]  // or: position, width, height
// The chunk holds a header child first, then property records: per sector
// {Sector name} and a scope of Base, Height, Point (x, -z) and Object; per
// portal {Portal} and a scope of Sector1, Sector2 and either LowerCorner and
// UpperCorner (x, z, y: the third value is the height) or Position (x, y, -z),
// Rotation and width, height.
// Paths follow in one "path" chunk of property records: per path the path
// record {text "type name"} and a scope holding the path's records (Mode,
// Number and the other path record keys, as text), a Properties record and
// scope of its other property lines (numbers or text), the node count and a scope
// of node records, each with a scope of Position (z stored negated, so the
// game reads back the position written) and Rotation (w, x, y, z: identity).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lvlbuild/LevelAnimationSource.h"

class BuildLog;
class ChunkWriter;

class WorldSource {
public:
    struct Property {
        uint32_t hash = 0;
        std::string value;
    };
    struct Instance {
        std::string type;
        std::string name;        // empty: unnamed
        float xfrm[12] = {};
        std::vector<Property> properties;
    };

    struct Region {
        std::string name;
        std::string type;
        float xfrm[12] = {};
        float size[3] = {};
    };
    struct Sector {
        std::string name;
        float base = 0.0f;
        float height = 0.0f;
        std::vector<float> points;       // x, z per point
        std::vector<std::string> objects;
    };
    struct Portal {
        std::string sector1, sector2;    // empty: outside
        bool corners = false;
        float lower[3] = {}, upper[3] = {};
        float position[3] = {};
        float width = 0.0f, height = 0.0f, yaw = 0.0f;
    };
    struct Path {
        std::string text;                // "type name"
        std::vector<float> nodes;        // x, y, z per node
        std::vector<Property> properties;                  // the path's records (text), before the nodes
        std::vector<std::vector<Property>> nodeProperties;  // per node, its Properties scope (numbers or text)
        std::vector<float> rolls;        // per node, its roll about the forward axis (degrees)
    };
    // An AI hint node: its TYPE text names its kind.
    struct Hint {
        std::string name;
        std::string type;
        float xfrm[12] = {};
        std::vector<Property> properties;
    };
    // A planner barrier: half extents and the unit size classes it blocks.
    struct Barrier {
        std::string name;
        float xfrm[12] = {};
        float size[3] = {};
        uint32_t flags = 0;
    };

    static constexpr size_t kMaxTextLength = 127;
    static constexpr size_t kMaxPathText = 255;

    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    void Write(ChunkWriter& writer) const;
    void WritePathChunk(ChunkWriter& writer) const;
    void WriteBoundaryChunk(ChunkWriter& writer) const;

    const std::string& Name() const { return name_; }
    const std::vector<Instance>& Instances() const { return instances_; }
    const std::vector<Region>& Regions() const { return regions_; }
    const std::vector<Path>& Paths() const { return paths_; }
    const std::vector<Barrier>& Barriers() const { return barriers_; }
    const std::vector<Hint>& Hints() const { return hints_; }
    const std::vector<Sector>& Sectors() const { return sectors_; }
    const std::vector<Portal>& Portals() const { return portals_; }
    // Paths whose polygons bound the level ("bnd_").
    const std::vector<std::string>& Boundaries() const { return boundaries_; }
    const LevelAnimationSource& Animations() const { return animations_; }
    static constexpr size_t kMaxSectorPoints = 128;

    // The XFRM rows of a placement (angles in degrees); near-zero terms are exactly 0.
    static void Placement(float x, float y, float z, float yaw, float pitch, float roll, float out[12]);

private:
    std::string name_;
    std::string terrain_;
    std::vector<Instance> instances_;
    std::vector<Region> regions_;
    std::vector<Path> paths_;
    std::vector<Barrier> barriers_;
    std::vector<Hint> hints_;
    std::vector<Sector> sectors_;
    std::vector<Portal> portals_;
    std::vector<std::string> boundaries_;
    LevelAnimationSource animations_;

    bool ParseVisibilityLine(const std::vector<std::string>& words, const std::string& file, int line, BuildLog& log);
    void WritePortChunk(ChunkWriter& writer) const;
};
