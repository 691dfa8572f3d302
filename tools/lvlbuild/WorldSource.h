// World lists of the level builder: the placed instances of one world.
//
//   # The sample world.
//   name    tst1                     // world name (NAME), required
//   terrain tst1                     // terrain name (TNAM), optional
//   #       class      name    x   y   z    yaw [pitch roll]  (degrees)
//   inst    tst_crate  crate1  10  0   5    45
//           Team = 1                 // instance properties: the lines below an inst
//   inst    tst_crate  -       12  0   5                      // "-": unnamed
//
// Output: one "wrld" chunk: NAME, TNAM, then per instance an "inst" with an
// INFO {TYPE, NAME (unless unnamed), XFRM} and a PROP {u32 HashName(key),
// zero-terminated value} per property line. XFRM is the rotation rows then the
// position (12 floats); the rotation is roll about z, then pitch about x, then
// yaw about y, in the row-vector convention (yaw 90 turns +x into -z).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

    static constexpr size_t kMaxTextLength = 127;

    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    void Write(ChunkWriter& writer) const;

    const std::string& Name() const { return name_; }
    const std::vector<Instance>& Instances() const { return instances_; }

    // The XFRM rows of a placement (angles in degrees); near-zero terms are exactly 0.
    static void Placement(float x, float y, float z, float yaw, float pitch, float roll, float out[12]);

private:
    std::string name_;
    std::string terrain_;
    std::vector<Instance> instances_;
};
