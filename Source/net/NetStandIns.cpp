// Stand-in for the dedicated-server configuration reader until it is built.
#include "Source/net/NetServices.h"

#include <cstring>

#include "base/Log.h"

void LoadDedicatedServerConfig(const char* rawCommandLine) {
    if (rawCommandLine == nullptr) return;
    if (std::strstr(rawCommandLine, "/autonet ") != nullptr &&
        std::strstr(rawCommandLine, "/gamename ") == nullptr) {
        SK_LOG(LOG_INFORM, "dedicated-server configuration not read: no network subsystem yet");
    }
}

