// Writes the animation bank chunks of a level: the skeleton bank "zaf_"
// (NAME, BIN_ holding a "ZAFF" skeleton file) and the animation bank "zaa_"
// (NAME, BIN_ holding an "SMNA" block of compressed animations, EVNT events).
//
//   std::vector<AnimationChunkWriter::Joint> joints = {
//       {HashNameCrc("root"), 0, Quaternion(), Vector3(0, 1, 0)},
//       {HashNameCrc("hip"), HashNameCrc("root"), q, Vector3(0, 0.2f, 0)}};
//   AnimationChunkWriter::LinkJoints(joints);             // first child / next sibling from the parents
//   ChunkWriter w;
//   AnimationChunkWriter::SkeletonBank(w, "tst_trooper", joints);
//   AnimationChunkWriter::Animation idle{HashNameCrc("idle"), 31, {channel, ...}};
//   std::string error;
//   if (!AnimationChunkWriter::AnimationBank(w, "tst_trooper", {idle}, {}, &error)) ...;
//
// Layouts: the ZAFF tags are big-endian words (ChunkTagBigEndian), so they
// stand in the file reversed ("ZAFF" as F, F, A, Z); everything else is
// little-endian in file order. A track is an i16 start value, then one code
// per frame or run: a signed byte d in -126..127 adds d; 0x81 and an i16 sets
// the value; 0x80 and a byte n holds the value for n frames. A rotation
// component is value / 2047 (value x 0.00048851978), a position component
// value x scale + bias of its axis. The encoder chooses the shortest codes;
// EncodedAnimations writes tracks given byte by byte (test fixtures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/D3DXMath.h"

class ChunkWriter;

class AnimationChunkWriter {
public:
    static constexpr float kRotationStep = 0.00048851978f;   // one rotation unit: the float nearest 1/2047

    // One joint of a skeleton; names are HashNameCrc ids, 0 for none.
    struct Joint {
        uint32_t name = 0;
        uint32_t parent = 0;       // 0 for the root
        Quaternion rotation;       // bind rotation
        Vector3 position;          // bind position, relative to the parent
        uint32_t firstChild = 0;   // LinkJoints fills these two
        uint32_t nextSibling = 0;
    };
    // A joint set: up to 32 joint indexes and up to 16 further indexes.
    struct JointSet {
        std::vector<uint32_t> joints;
        std::vector<uint32_t> extra;
    };

    // Sets every joint's first child and next sibling from the parent names,
    // children in the order given.
    static void LinkJoints(std::vector<Joint>& joints);
    // A "ZAFF" chunk (version 8.0, no materials or skins) inside the open chunk.
    static void Skeleton(ChunkWriter& w, const std::vector<Joint>& joints, const std::vector<JointSet>& sets = {});
    // A whole "zaf_" chunk: NAME, then BIN_ holding the ZAFF.
    static void SkeletonBank(ChunkWriter& w, const char* bank, const std::vector<Joint>& joints,
                             const std::vector<JointSet>& sets = {});

    // One channel of an animation: the joint it drives and a key per frame.
    struct Channel {
        uint32_t joint = 0;
        std::vector<Quaternion> rotations;   // frame count entries
        std::vector<Vector3> positions;      // frame count entries, or empty: the constant `position`
        Vector3 position;
    };
    struct Animation {
        uint32_t name = 0;   // the key the game finds it by: HashNameCrc of its name
        uint16_t frameCount = 0;
        std::vector<Channel> channels;   // at most 64
    };

    // The same, encoded: each track's bytes (start value and codes).
    struct EncodedChannel {
        uint32_t joint = 0;
        std::vector<uint8_t> rotation[4];
        std::vector<uint8_t> position[3];   // all three empty: no position tracks
        Vector3 bias;
        float scale = 1.0f;
    };
    struct EncodedAnimation {
        uint32_t name = 0;
        uint16_t frameCount = 0;
        std::vector<EncodedChannel> channels;
    };

    // Track bytes of a run of values: the first is the start value.
    static std::vector<uint8_t> EncodeTrack(const std::vector<int16_t>& values);
    // False (with the reason in *error) when a channel's key counts differ from
    // the frame count, a value is not finite, or there are more than 64 channels.
    static bool Encode(const Animation& animation, EncodedAnimation* out, std::string* error = nullptr);
    // An "SMNA" block (version 8.0) written into the open chunk.
    static bool Animations(ChunkWriter& w, const std::vector<Animation>& animations, std::string* error = nullptr);
    static void EncodedAnimations(ChunkWriter& w, const std::vector<EncodedAnimation>& animations);

    // Events of one animation: at each frame a named event.
    struct Event {
        uint32_t frame = 0;
        std::string name;
    };
    struct EventList {
        std::string animation;   // the animation's name text
        std::vector<Event> events;
    };
    // An "EVNT" chunk.
    static void Events(ChunkWriter& w, const std::vector<EventList>& lists);
    // A whole "zaa_" chunk: NAME, BIN_ holding the SMNA block, then EVNT when there are events.
    static bool AnimationBank(ChunkWriter& w, const char* bank, const std::vector<Animation>& animations,
                              const std::vector<EventList>& events = {}, std::string* error = nullptr);

private:
    static bool EncodeAll(const std::vector<Animation>& animations, std::vector<EncodedAnimation>* out,
                          std::string* error);
};
