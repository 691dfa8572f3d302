// Readable effect definitions, written as the level's "fx__" chunks (one per
// class or settings block; the reader is Source/effects/EffectFramework.cpp).
//
//   # one "fx__": default name "tst_smoke", a "ParticleEmitter" record and its scope
//   emitter "tst_smoke" {
//       batch_interval 0.1 0.2           # a record: key, then numbers or "texts"
//       spawn {                          # a record with a scope
//           speed 1 2
//       }
//   }
//   effect "Water" { ... }               # an "effect" record: the manager's settings
//   water { scroll 0.02 0.01 }           # the "Water" record, keys by the water's names below
//   class Decal "tst_scorch" { ... }     # a record of another manager, named by its text
//
// One record per line: the key, its values (numbers, or quoted texts), and an
// optional '{' that opens the record's scope up to its '}'. A key is one of
// the names below, a 0x-prefixed hash, or any other word (its NameHash).
// Named keys (beside words such as "size", "red", "alpha", "position",
// "color", "next", "Scale", "texture", "type", "BlendMode", "Circle",
// "FadeInTime", "Rotation" that are their own hashes):
//   emitter:      start_delay batch_interval batch_size total_count radius
//                 follow_emitter ignore_rotation sound spawn transform draw emitter
//   spawn:        box wave wave_normalised offset distance speed inherited_speed
//                 rotation rotation_speed hue; vector scopes x y z; wave scopes w0 .. w8
//   transform:    lifetime (also a key's duration) accelerate add to
//   draw:         frame_time frame_size frame_count batch_float batch_integer
//                 streak_length loop_frames
// Water keys (only inside 'water'; values as the water reads them):
//   scroll u v, repeat u v, repeat2 u v, map "tex", map2 "tex", ocean_grid rows columns,
//   ocean_step n, waves 0|1, ocean 0|1, flat 0|1, shader_option 0|1, wind_speed v,
//   wind_direction x z, amplitude a, colour r g b [a], colour2 r g b [a],
//   under_colour r g b [a], fade a b, far distance, anim_repeat u v, anim_scroll u v,
//   frames_a "base" count rate, frames_b ..., frames_c ... (frames "base0" .. "base<count-1>")
// Draw types are texts: "Particle" (billboards), "Streak" (strips), "Emitter"
// (nested emitters), "Animated", "Geometry" (models), "Billboard" (planes),
// "Spark" (streaks); blend modes "Additive" and "Blur".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BuildLog;
class ChunkWriter;

class EffectSource {
public:
    struct Value {
        bool isText = false;
        float number = 0.0f;
        std::string text;
    };
    struct Record {
        uint32_t key = 0;
        std::vector<Value> values;
        bool hasScope = false;
        std::vector<Record> scope;
    };
    struct Block {
        uint32_t defaultName = 0;
        Record record;   // with its scope
    };

    static constexpr int kMaxDepth = 40;

    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    void Write(ChunkWriter& w) const;
    const std::vector<Block>& Blocks() const { return blocks_; }

    // A key word's hash (names above, 0x hashes, else NameHash).
    static uint32_t KeyHash(const std::string& word);
    // Inside a 'water' block: the water keys above, else KeyHash.
    static uint32_t WaterKeyHash(const std::string& word);
    // The record syntax alone: a file of records (keys through `keyHash`)
    // and a record with its scope as a property record and a "SCOP".
    static bool ParseRecords(const std::string& text, const std::string& file, BuildLog& log,
                             uint32_t (*keyHash)(const std::string&), std::vector<Record>& out);
    static void WriteRecord(ChunkWriter& w, const Record& r);

private:
    std::vector<Block> blocks_;
};
