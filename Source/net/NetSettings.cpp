/*
 * Keeps the single settings record and hands it out by reference; the join password has its own
 * setter so its check values stay in step.
 */
#include "Source/net/NetSettings.h"

#include <cstring>

#include "Source/net/AdminCommands.h"
#include "Source/net/NetSessionServices.h"
#include "base/KtlString.h"
#include "base/NameHash.h"

namespace {
NetSettings s_settings;
}  // namespace

NetSettings& GetNetSettings() { return s_settings; }
bool GetNetShowNames() { return s_settings.showNames; }
void ResetNetSettings() {
    s_settings = NetSettings{};
    // The admin password is kept outside the record, so the assignment above does not clear it.
    SetAdminPassword(nullptr);
}

void SetNetJoinPassword(const char* password) {
    StringCopy(s_settings.joinPassword, password != nullptr ? password : "", sizeof s_settings.joinPassword);
    // Measured on the stored copy, so the check matches what joinPassword holds; null counts as
    // empty and gives 0.
    const uint32_t length = static_cast<uint32_t>(std::strlen(s_settings.joinPassword));
    const uint32_t check = length != 0 ? Crc32Block(s_settings.joinPassword, length, 0) : 0;
    s_settings.joinPasswordCheck[0] = check;
    s_settings.joinPasswordCheck[1] = check;
}
