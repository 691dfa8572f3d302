// Fixture of the walker class and animation tests: the weapon tests' class
// lists with a root "walker" class, a two-legged test skeleton and a bank
// "tst_walker" holding the eleven walk-cycle names (each with its "_leftup"
// and "_rightup" variants unless told otherwise), read through the level
// readers, and walker classes read from "entc" chunks.
//
//   LoadBank({});                                   // all names, the walk with 2 m/s of root motion
//   EntityWalkerClass* w = Walker("tst_walker", {{EntityWalkerClass::kPropAnimationBank, "tst_walker"}});
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Graphics/scene/SceneLevelServices.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "base/NameHash.h"
#include "support/AnimationBankFixture.h"
#include "tests/Source/weapons/WeaponTestFixture.h"

namespace walker_test {

using Props = std::vector<std::pair<uint32_t, const char*>>;

// The walk-cycle animations the class table names (the state table of the walker).
inline const std::vector<std::string> kCycleNames = {
    "idle", "turnl", "turnr", "death01", "idle_to_leftfoot", "idle_to_rightfoot", "walk_leftfoot_rightfoot",
    "walk_rightfoot_leftfoot", "leftfoot_to_idle", "rightfoot_to_idle"};

// Skeleton: root, body under it, and per side thigh -> shin -> foot under the body.
inline const char* const kJoints[][2] = {
    {"tst_root", nullptr},        {"tst_body", "tst_root"},     {"tst_l_thigh", "tst_body"},
    {"tst_l_shin", "tst_l_thigh"}, {"tst_l_foot", "tst_l_shin"}, {"tst_r_thigh", "tst_body"},
    {"tst_r_shin", "tst_r_thigh"}, {"tst_r_foot", "tst_r_shin"}};

class WalkerClassWorld : public weapon_test::WeaponClassTest {
protected:
    void SetUp() override {
        WeaponClassTest::SetUp();
        root = std::make_unique<EntityWalkerClass>(HashName("walker"));
    }
    void TearDown() override {
        std::vector<EntityClass*> derived;
        for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next())
            if (static_cast<EntityClass*>(it.Get())->GetBaseClass() != nullptr) derived.push_back(static_cast<EntityClass*>(it.Get()));
        // Derived classes of derived classes go first.
        for (auto it = derived.rbegin(); it != derived.rend(); ++it) delete *it;
        ClearEntityClassList();
        root.reset();
        ClearAnimationTable();
        WeaponClassTest::TearDown();
    }

    static std::vector<uint32_t> JointNames() {
        std::vector<uint32_t> names;
        for (const auto& j : kJoints) names.push_back(HashNameCrc(j[0]));
        return names;
    }
    // An animation of the joints, the root moving `metresPerSecond` forward (z) at 30 frames a second, the other
    // joints at their places under their parents (0.5 m down).
    static AnimationChunkWriter::Animation Moving(const std::string& name, uint16_t frames, float metresPerSecond) {
        AnimationChunkWriter::Animation a = StillAnimation(name.c_str(), frames, JointNames());
        AnimationChunkWriter::Channel& root = a.channels[0];
        for (uint16_t f = 0; f < frames; ++f) root.positions.push_back(Vector3(0, 1, metresPerSecond * f / 30.0f));
        for (size_t j = 1; j < a.channels.size(); ++j) a.channels[j].positions.assign(frames, Vector3(0, -0.5f, 0));
        return a;
    }
    // The skeleton and the bank "tst_walker" (also "tst_walker1" with `companion`); `left out` names are not written.
    void LoadBank(const std::set<std::string>& leftOut, bool companion = false, float walkSpeed = 2.0f) {
        std::vector<AnimationChunkWriter::Joint> joints;
        for (const auto& j : kJoints)
            joints.push_back({HashNameCrc(j[0]), j[1] != nullptr ? HashNameCrc(j[1]) : 0u, Quaternion(),
                              Vector3(0, j[1] != nullptr ? -0.5f : 2.0f, 0)});
        ASSERT_TRUE(LoadTestSkeletonBank("tst_walker", joints));
        std::vector<AnimationChunkWriter::Animation> animations;
        for (const std::string& base : kCycleNames)
            for (const char* variant : {"", "_leftup", "_rightup"}) {
                const std::string name = base + variant;
                if (leftOut.count(name) != 0 || (base == "death01" && variant[0] != 0)) continue;
                const bool walk = base.rfind("walk_", 0) == 0;
                animations.push_back(Moving(name, 31, walk ? walkSpeed : 0.0f));
            }
        ASSERT_TRUE(LoadTestAnimationBank("tst_walker", animations));
        if (companion) {
            ASSERT_TRUE(LoadTestAnimationBank("tst_walker1", {Moving("stomp", 16, 0.0f)}));
        }
    }
    // A class read from an "entc" chunk under the root "walker".
    EntityWalkerClass* Walker(const char* name, const Props& props) {
        EXPECT_TRUE(ReadClass("entc", "walker", name, props));
        return static_cast<EntityWalkerClass*>(FindEntityClass(HashName(name)));
    }
    // Lines of a class with two leg pairs on the two legs and two foot bodies.
    static Props TwoLegPairs() {
        return {{0x7CDCCF2Au, "foot_l sphere tst_l_foot 0 0 0.5 0.3"},
                {0x7CDCCF2Au, "foot_r sphere tst_r_foot 0 0 0.5 0.3"},
                {EntityWalkerClass::kPropAnimationBank, "tst_walker"},
                {EntityWalkerClass::kPropLegPairCount, "2"},
                {EntityWalkerClass::kPropLegPair, ""},
                {0xD382EDB2u, "tst_l_thigh"},
                {0xA2F4825Fu, "tst_r_thigh"},
                {0x21322ADBu, "foot_l"},
                {0xB62DEB24u, "foot_r"},
                {0x03FD0638u, "tst_l_thigh"},
                {0xC42BE48Du, "tst_r_thigh"},
                {0x580F4D75u, "tst_l_foot"},
                {0x9EB9FC8Eu, "tst_r_foot"},
                {EntityWalkerClass::kPropLegPair, ""},
                {0x03FD0638u, "tst_l_shin"}};
    }

    std::unique_ptr<EntityWalkerClass> root;
};

}  // namespace walker_test
