// The game's test programs run with the hooks the game installs in the lower
// layers at start-up (stream files, debug-heap choice, scheduler questions).
#include <gtest/gtest.h>

#include "Graphics/PC/VideoModeCache.h"
#include "Source/core/LowerLayerHooks.h"

namespace {

class InstallLowerLayerHooksEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        InstallLowerLayerHooks();
        // Tests never write the player's folder: those that need it set their own.
        SetVideoModeUserFolderHook(nullptr);
    }
};

const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new InstallLowerLayerHooksEnvironment);

}  // namespace
