// Seed inputs of the "gui" fuzz target (operations on the GUI manager, see
// tests/fuzz/gui.cpp): accept, back and a held direction; a long hold; error
// boxes of several levels; keys, the cursor and the read-all switch; a full
// stack popped by name.
//
// With SK_WRITE_FUZZ_SEEDS=1 in the environment the test (re)writes the
// files tests/fuzz/corpus/gui/seed-*.bin; otherwise it checks that the
// committed seeds still equal what the writer produces.
#include <gtest/gtest.h>

#include "support/FuzzSeedFiles.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

// The target's operations.
constexpr uint8_t kCursor = 26, kKey = 27, kUpdate = 28, kReadAll = 29, kPush = 30, kPop = 31, kErrorBox = 32,
                  kCloseErrorBox = 33;

class Ops {
public:
    Ops& Frames(int n, uint8_t hundredths = 2) {
        for (int i = 0; i < n; ++i) Put({kUpdate, hundredths});
        return *this;
    }
    Ops& Put(std::initializer_list<uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes);
        return *this;
    }
    std::vector<uint8_t> Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

std::vector<FuzzSeed> MakeSeeds() {
    constexpr uint8_t kHeld = 192, kReleased = 128;   // control outputs 1 and 0
    std::vector<FuzzSeed> seeds;
    seeds.push_back({"gui", "seed-1.bin",
                     Ops().Frames(6).Put({0, kHeld}).Frames(3).Put({0, kReleased}).Frames(2).Put({1, kHeld})
                         .Frames(2).Put({1, kReleased}).Frames(2).Bytes()});
    seeds.push_back({"gui", "seed-2.bin",
                     Ops().Frames(6).Put({7, kHeld}).Frames(100).Put({7, kReleased, 6, kHeld}).Frames(20).Bytes()});
    seeds.push_back({"gui", "seed-3.bin",
                     Ops().Frames(6).Put({kErrorBox, 7}).Frames(2).Put({kErrorBox, 9}).Frames(2)
                         .Put({kErrorBox, 3, kCloseErrorBox, 1}).Frames(2).Put({kCloseErrorBox, 0}).Frames(2)
                         .Put({kErrorBox, 200}).Frames(1).Bytes()});
    seeds.push_back({"gui", "seed-4.bin",
                     Ops().Frames(6).Put({kKey, 0x1C, 13}).Frames(1).Put({kKey, 0x1E, 'a'}).Frames(1)
                         .Put({kCursor, 40, 30}).Frames(2).Put({kReadAll, 1}).Frames(3).Put({kReadAll, 0})
                         .Frames(2).Bytes()});
    Ops stack;
    stack.Frames(6);
    for (int i = 0; i < 40; ++i) stack.Put({kPush, uint8_t(i & 1)});
    stack.Frames(3).Put({kPop, 1, kPop, 0}).Frames(3).Put({2, kHeld}).Frames(2);
    seeds.push_back({"gui", "seed-5.bin", stack.Bytes()});
    return seeds;
}

TEST(GuiFuzzSeeds, CommittedSeedsMatchTheWriter) { CheckFuzzSeedFiles(MakeSeeds()); }

}  // namespace
