// Fuzz target: administration command lines and configuration files. Byte 0:
// bit 0 runs the rest as one line into ExecuteAdminCommand (bit 1: needing
// the prefix, bit 2: logged in, bit 3: from player slot 1 instead of the
// console), else writes it as "ServerSettings.cfg" (and bit 4: as
// "ServerBans.cfg") in a scratch folder and reads the folder as a dedicated
// server's start-up does. Nothing may crash or hang; the capture buffer stays
// terminated within its size and the start-up wait ends.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Source/net/AdminCommands.h"
#include "Source/net/DedicatedServerConfig.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTransport.h"
#include "Source/net/ServerBans.h"

namespace {

uint32_t s_ms = 0;
void Sleep(uint32_t ms) { s_ms += ms; }
uint32_t Tick() { return s_ms; }

std::string Folder() {
    static std::string folder = [] {
        char tmpl[] = "/tmp/sk-fuzz-admin-XXXXXX";
        const char* made = mkdtemp(tmpl);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    ResetAdminCommands();
    ResetNetSettings();
    ResetNetPlayerTable();
    NetResetTransport(false);
    ClearServerBans();
    ClearAutoNetMissions();
    SetServerConfigSleep(Sleep, Tick);
    SetServerConfigFolder(Folder().c_str());
    NetSetSlotCount(2);
    SetPlayerSlotInUse(1, true);
    SetNetPlayerName(1, "tst_trooper");
    if ((flags & 1) != 0) {
        std::u16string line;
        for (size_t i = 1; i + 1 < size; i += 2) line += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        SetAdminConsoleLoggedIn((flags & 4) != 0);
        ExecuteAdminCommand((flags & 8) != 0 ? 1 : -1, line.c_str(), false, (flags & 2) != 0);
        SetAdminConsoleLoggedIn(false);
    } else {
        WriteFile(Folder() + ((flags & 16) != 0 ? "/ServerBans.cfg" : "/ServerSettings.cfg"), data + 1, size - 1);
        const std::string commandLine = "skirmora2 /autonet dedicated /configdir " + Folder();
        s_ms = 0;
        LoadDedicatedServerConfig(commandLine.c_str());
        if (GetServerConfigWaitMs() > 20100) std::abort();
        std::remove((Folder() + "/ServerBans.cfg").c_str());
        std::remove((Folder() + "/ServerSettings.cfg").c_str());
    }
    if (std::strlen(GetAdminCaptureBuffer()) >= static_cast<size_t>(kAdminCaptureBytes)) std::abort();
    SetServerConfigSleep(nullptr, nullptr);
    SetServerConfigFolder("settings");
    SetPlayerSlotInUse(1, false);
    ClearServerBans();
    NetSetSlotCount(1);
    return 0;
}
