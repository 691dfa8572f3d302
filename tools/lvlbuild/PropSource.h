// Prop sources of the level builder: what the four prop layers of the
// terrain's foliage map hold and which classes stand along level paths,
// written as one "prp_" chunk.
//
//   props "worlds/tst1.props"           // in a .lvl.txt description
//
//   layer 0 {                           // a prop layer (0 to 3)
//       spacing 2                       // every 2nd foliage column and row; 0.5: two attempts a cell
//       mesh tst_rock 60 {              // a model definition: model name [distance]
//           Scale 1.5
//           Lighting "dynamic"          // or "static"
//           Sound tst_wind 2 5          // ambient sound [pause minimum, range]
//           EnterSound tst_rustle
//           Factors 0.8 1.0             // the pair handed to objects standing in it
//           NearFade 20
//           ColorVariation 0.2
//           Collision                   // stands as a static object (the model's collision mesh)
//           Weight 2
//           DrawDistance 100
//           Upright 1
//           0x1234ABCD 1 2              // any other record: its hash and numbers
//       }
//       grasspatch tst_grass 40 { }     // a grass or leaf patch definition: patch name [distance]
//       leafpatch tst_leaves
//   }
//   pathprops {
//       path tst_road {                 // objects along a level path
//           spacing 18
//           flip                        // face the other side
//           class tst_crate             // at most 10
//       }
//   }
//
// Each record is a "DATA" chunk {u32 NameHash of its keyword, u8 value
// count, values: 4-byte floats or NameHashes of names, texts with their
// terminator}; a block's records follow its record in one "SCOP" chunk.
// Names are case-sensitive words; "0x" and eight digits give a hash.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BuildLog;
class ChunkWriter;

class PropSource {
public:
    static constexpr int kLayers = 4;
    static constexpr size_t kMaxText = 255;

    struct Value {
        enum Kind : uint8_t { kFloat, kName, kText } kind = kFloat;
        float number = 0.0f;
        uint32_t hash = 0;
        std::string text;
    };
    struct Record {
        uint32_t keyword = 0;
        std::vector<Value> values;
        bool hasScope = false;
        std::vector<Record> scope;
    };

    // False (with "file:line: message" lines in the log) on a malformed file.
    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    void Write(ChunkWriter& writer) const;
    // The top-level records (layer and path-prop records with their scopes).
    const std::vector<Record>& Records() const { return records_; }

private:
    std::vector<Record> records_;
};
