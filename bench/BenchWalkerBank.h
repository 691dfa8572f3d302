// The walk cycle the walker benches load: a six-joint skeleton and the ten
// clips of a walker's table, the strides moving the root 2 m/s.
//
//   LoadBenchWalkerBank("bench_walker");   // then a class's animation bank key names it
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/NameHash.h"
#include "support/AnimationBankFixture.h"

// Builds joints and clips in memory and hands both to the test fixture under the same bank name.
// The joint name hashes are collected once and shared by the skeleton and the clips, so the two
// agree on names and order. A failed load prints a line and the function still returns normally.
inline void LoadBenchWalkerBank(const char* bank) {
    static const char* const kJoints[][2] = {{"bench_root", nullptr},        {"bench_body", "bench_root"},
                                             {"bench_l_thigh", "bench_body"}, {"bench_l_foot", "bench_l_thigh"},
                                             {"bench_r_thigh", "bench_body"}, {"bench_r_foot", "bench_r_thigh"}};
    static const char* const kClips[] = {"idle", "turnl", "turnr", "death01", "idle_to_leftfoot", "idle_to_rightfoot",
                                         "walk_leftfoot_rightfoot", "walk_rightfoot_leftfoot", "leftfoot_to_idle",
                                         "rightfoot_to_idle"};
    std::vector<AnimationChunkWriter::Joint> joints;
    std::vector<uint32_t> names;
    for (const auto& j : kJoints) {
        // Hash 0 marks the root, the one joint with no parent; parents come before their children
        // in the table.
        joints.push_back({HashNameCrc(j[0]), j[1] != nullptr ? HashNameCrc(j[1]) : 0u, Quaternion(),
                          Vector3(0, j[1] != nullptr ? -1.0f : 2.0f, 0)});
        names.push_back(HashNameCrc(j[0]));
    }
    if (!LoadTestSkeletonBank(bank, joints)) std::printf("skeleton not loaded\n");
    std::vector<AnimationChunkWriter::Animation> clips;
    for (const char* name : kClips) {
        AnimationChunkWriter::Animation a = StillAnimation(name, 19, names);
        // Six of the ten names contain "foot", so the steps into and out of idle travel too.
        // Positions go to channel 0, as bench_root is the first name: frame 18 lies at 2 * 18 / 30
        // = 1.2 m.
        const bool walk = std::string(name).find("foot") != std::string::npos;
        for (uint16_t f = 0; f < 19; ++f) a.channels[0].positions.push_back(Vector3(0, 0, walk ? 2.0f * f / 30.0f : 0.0f));
        clips.push_back(a);
    }
    if (!LoadTestAnimationBank(bank, clips)) std::printf("bank not loaded\n");
}
