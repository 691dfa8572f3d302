// Stand-in for the character table's local-player queries until characters and weapons are built: no player unless one was set.
#include "Source/control/LocalPlayerStatus.h"

namespace {
bool s_set = false;
LocalPlayerStatus s_status;
}  // namespace

bool QueryLocalPlayerStatus(LocalPlayerStatus* out) {
    if (!s_set) return false;
    if (out) *out = s_status;
    return true;
}

void SetLocalPlayerStatus(const LocalPlayerStatus* status) {
    s_set = status != nullptr;
    if (status) s_status = *status;
}
