// Soldier animation parameter lists of the level builder: per animation part
// a block of parameters, written as one "sanm" chunk.
//
//   # stand_runforward means its upper part (copied to the lower); a name
//   # ending _upper or _lower means that part.
//   animation stand_runforward
//       BlendInTime   3 frames          // seconds unless "frames" follows
//       BlendOutTime  0.2
//       BlendTimeTo   sprint 0.1        // a transition override
//       AimType       torso             // head, torso, fullbody or none
//       SyncAnimation tst_run bytime    // a sync group, by phase unless "bytime"
//       Loop          finalframe        // restart, end, finalframe or 0-2; no value: loop
//       LowResPose    0.5               // the frame a distant soldier shows
//
// Output: one "sanm" chunk; per block the record Animation {name} and a
// "SCOP" of one property record per parameter line (numbers as floats,
// words as texts; the keys are the game's hashes of these words).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BuildLog;
class ChunkWriter;

class SoldierAnimationSource {
public:
    struct Value {
        bool isText = false;
        float number = 0.0f;
        std::string text;
    };
    struct Parameter {
        uint32_t key = 0;
        std::vector<Value> values;
    };
    struct Block {
        std::string name;
        std::vector<Parameter> parameters;
    };

    static constexpr size_t kMaxName = 63;

    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    void Write(ChunkWriter& writer) const;
    const std::vector<Block>& Blocks() const { return blocks_; }

private:
    std::vector<Block> blocks_;
};
