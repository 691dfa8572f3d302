// Stand-in for the session finder's list until the finder is built: the sessions reported are kept in arrival order, one per address, at most 64.
#include <cstring>

#include "Source/net/NetSessionGlue.h"

namespace {

constexpr int kMaxSessions = 64;
// The first s_count records are in use; those after them may hold old data.
FoundSession s_sessions[kMaxSessions];
int s_count = 0;

// Compares ip and port even when hasAddress is zero, so those fields must match as well.
bool SameAddress(const SessionAddress& a, const SessionAddress& b) {
    return a.onlineId == b.onlineId && a.hasAddress == b.hasAddress && a.ip == b.ip && a.port == b.port;
}

int Find(const SessionAddress& a) {
    for (int i = 0; i < s_count; ++i)
        if (SameAddress(s_sessions[i].address, a)) return i;
    return -1;
}

}  // namespace

bool FinderAddSession(const SessionAddress& address) {
    if (Find(address) >= 0 || s_count >= kMaxSessions) return false;
    s_sessions[s_count] = FoundSession{};
    s_sessions[s_count].address = address;
    ++s_count;
    return true;
}

void FinderUpdateSession(const FoundSession& session) {
    const int i = Find(session.address);
    // Replaces the whole record; a session never added is ignored.
    if (i >= 0) s_sessions[i] = session;
}

void FinderRemoveSession(const SessionAddress& address) {
    const int i = Find(address);
    if (i < 0) return;
    // Closes the gap and keeps arrival order: removing index 1 of 5 moves three records, removing
    // the last moves none.
    std::memmove(&s_sessions[i], &s_sessions[i + 1], sizeof(FoundSession) * static_cast<size_t>(s_count - i - 1));
    --s_count;
}

int GetFinderSessionCount() { return s_count; }
// The pointer is to a slot, so a removal can put another session behind it.
const FoundSession* GetFinderSession(int index) { return index >= 0 && index < s_count ? &s_sessions[index] : nullptr; }
void ClearFinderSessions() { s_count = 0; }
