// The sound test program runs with the sound library's stream files installed,
// as the game's start-up installs them.
#include <gtest/gtest.h>

#include "base/StreamFile.h"
#include "sound/SoundStreamFiles.h"

namespace {

class InstallStreamFiles : public ::testing::Environment {
public:
    void SetUp() override { SetStreamFileServices(&Snd::SoundStreamFileServices()); }
};

const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new InstallStreamFiles);

}  // namespace
