// Fixture: a temporary folder holding one data file of patterned bytes, with
// the sound library's file thread running while the test runs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/Log.h"
#include "sound/SoundFileThread.h"

class PatternFileTest : public ::testing::Test {
protected:
    using Pattern = uint8_t (*)(uint32_t offset);
    PatternFileTest(uint32_t size, Pattern pattern) : size_(size), pattern_(pattern) {}

    void SetUp() override {
        char dir[] = "/tmp/sk_patternfile_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        path_ = dir_ + "/data.bin";
        std::vector<uint8_t> bytes(size_);
        for (uint32_t i = 0; i < size_; ++i) bytes[i] = pattern_(i);
        FILE* f = fopen(path_.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        fclose(f);
        ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
    }
    void TearDown() override {
        StopSoundFileThread();
        LogSetCallback(nullptr);
        unlink(path_.c_str());
        rmdir(dir_.c_str());
    }
    // True when `count` bytes at `data` are the file's bytes from `offset` on.
    bool Matches(const uint8_t* data, uint32_t offset, uint32_t count) const {
        for (uint32_t i = 0; i < count; ++i)
            if (data[i] != pattern_(offset + i)) return false;
        return true;
    }

    std::string dir_, path_;

private:
    uint32_t size_;
    Pattern pattern_;
};
