// Native threads: a routine runs on its own thread and is joined; what SDL
// keeps for a thread that called it (its error text) goes when the thread
// ends, so a thread that met an SDL error leaves nothing behind for the leak
// check at exit.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <cstring>

#include "platform/win32/NativeThread.h"

namespace {

struct Seen {
    std::atomic<bool> ran{false};
    char error[64] = {};
};

void LeaveAnSdlError(void* p) {
    auto* seen = static_cast<Seen*>(p);
    SDL_SetError("tst_thread failed on purpose");
    std::strncpy(seen->error, SDL_GetError(), sizeof seen->error - 1);
    seen->ran = true;
}

TEST(NativeThread, AThreadThatMetAnSdlErrorRunsIsJoinedAndLeavesItsErrorBehindNowhere) {
    for (int i = 0; i < 3; ++i) {
        Seen seen;
        uint64_t handle = 0;
        ASSERT_TRUE(StartNativeThread(&LeaveAnSdlError, &seen, 0, 256 * 1024, &handle));
        JoinNativeThread(handle);
        EXPECT_TRUE(seen.ran);
        EXPECT_STREQ(seen.error, "tst_thread failed on purpose");
    }
    // LeakSanitizer checks at exit that the three threads' error texts went with them.
}

}  // namespace
