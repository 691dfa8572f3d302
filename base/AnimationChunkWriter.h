// Writes skeletal animation chunks: "zaf_" (a skeleton bank: NAME and a
// "BIN_" holding one ZAFF chunk) and "zaa_" (an animation bank: NAME, a
// "BIN_" holding one SMNA block, optionally EVNT).
//
//   AnimationChunkWriter::Joint j;  j.name = HashNameCrc("hip");  j.parent = HashNameCrc("root"); ...
//   AnimationChunkWriter::WriteSkeletonBank(w, "human", joints);      // links child/sibling names itself
//   AnimationChunkWriter::Animation a;  a.name = HashNameCrc("human_idle");  a.frames = 31;
//   AnimationChunkWriter::Channel& c = a.channels.emplace_back();
//   c.joint = HashNameCrc("hip");  c.rotation[0] = AnimationChunkWriter::EncodeTrack(xs); ...
//   AnimationChunkWriter::WriteAnimationBank(w, "human", {a});
//
// The ZAFF tags ("ZAFF", "VERS", "SIZE", "MTLS", "JSTS", "JSET", "SKNS",
// "SKEL", "JONT") are the big-endian words of their characters, so their
// bytes stand reversed in the file; every other tag reads as written.
// A track is an i16 start value and codes: a byte d in -126..127 adds d (one
// frame), 0x81 and an i16 sets the value (one frame), 0x80 and a byte n holds
// the value for n frames. A rotation value v stands for v * kRotationStep; a
// position value for v * scale + bias of its axis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ChunkWriter;

class AnimationChunkWriter {
public:
    static constexpr float kRotationStep = 0.00048851978f;   // the float nearest 1/2047
    static constexpr int kMaxChannels = 64;                  // bits of a position-track mask

    struct Joint {
        uint32_t name = 0;   // HashNameCrc
        float rotation[4] = {0, 0, 0, 1};   // bind rotation x, y, z, w
        float position[3] = {0, 0, 0};      // relative to the parent
        uint32_t parent = 0;                // 0 for the root
    };
    struct Channel {
        uint32_t joint = 0;   // HashNameCrc
        std::vector<uint8_t> rotation[4];   // encoded tracks x, y, z, w
        bool hasPosition = false;
        std::vector<uint8_t> position[3];   // encoded tracks x, y, z (with hasPosition)
        float bias[3] = {0, 0, 0};
        float scale = 0.0f;
    };
    struct Animation {
        uint32_t name = 0;   // the key the animation is found under (HashNameCrc of its name)
        uint16_t frames = 0;
        std::vector<Channel> channels;
    };
    struct Event {
        uint32_t frame = 0;
        std::string name;
    };
    struct EventList {
        std::string animation;   // the animation's name text
        std::vector<Event> events;
    };

    // The big-endian word of four characters (bytes stand reversed in the file).
    static constexpr uint32_t ReversedTag(const char (&t)[5]) {
        return static_cast<uint32_t>(static_cast<uint8_t>(t[0])) << 24 |
               static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(t[3]));
    }

    // "zaf_": NAME, then BIN_ with the ZAFF chunk of the joints (first child and
    // next sibling names are derived from the parents, children in joint order).
    static void WriteSkeletonBank(ChunkWriter& w, const std::string& bank, const std::vector<Joint>& joints);
    // The ZAFF chunk alone.
    static void WriteZaff(ChunkWriter& w, const std::vector<Joint>& joints);
    // "zaa_": NAME, BIN_ with the SMNA block, and EVNT when `events` is not empty.
    static void WriteAnimationBank(ChunkWriter& w, const std::string& bank, const std::vector<Animation>& animations,
                                   const std::vector<EventList>& events = {});
    // The SMNA block's bytes.
    static std::vector<uint8_t> SmnaBlock(const std::vector<Animation>& animations);

    // Encodes one track of per-frame values (at least one).
    static std::vector<uint8_t> EncodeTrack(const std::vector<int16_t>& values);
};
