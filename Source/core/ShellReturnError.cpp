/*
 * Keeps a single pending error for the shell: a later return overwrites an earlier one, and
 * reading it leaves it in place until it is cleared.
 */
#include "Source/core/ShellReturnError.h"

#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetSessionService.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kDefaultKeyHash = HashName("ifs.mp.joinerrors.connectlost");

bool s_pending = false;
int s_code = 0;
uint32_t s_keyHash = 0;

}  // namespace

void ReturnToShellWithError(int code, const char* key) {
    s_pending = true;
    s_code = code;
    s_keyHash = key != nullptr ? HashName(key) : kDefaultKeyHash;
    if (code > 7) ResetOnlineState();
    StopSessionHosting();
}

bool GetShellReturnError(int* code, uint32_t* keyHash) {
    // Either pointer may be null; with nothing pending, the outputs given are set to 0.
    if (code != nullptr) *code = s_pending ? s_code : 0;
    if (keyHash != nullptr) *keyHash = s_pending ? s_keyHash : 0;
    return s_pending;
}

void ClearShellReturnError() {
    s_pending = false;
    s_code = 0;
    s_keyHash = 0;
}
