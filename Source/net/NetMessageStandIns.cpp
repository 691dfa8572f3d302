// Stand-in for the network's message events until they are built: events are recorded and logged, nothing is sent (a voice-over plays on this machine alone).
#include "Source/net/NetMessageServices.h"

#include "Source/gamesound/VoiceOverManager.h"
#include "base/Log.h"

namespace {
NetMessageRecord s_record;
}

void SendShowMessageEvent(uint32_t textHash, uint32_t teamMask) {
    ++s_record.showMessages;
    s_record.lastHash = textHash;
    s_record.lastMask = teamMask;
    SK_LOG(LOG_INFORM, "show-message event %08x to teams 0x%08x not sent: no network events yet", textHash, teamMask);
}

void SendVoiceOverEvent(uint32_t soundHash, uint32_t teamMask) {
    ++s_record.voiceOvers;
    s_record.previousVoiceOverHash = s_record.lastVoiceOverHash;
    s_record.previousVoiceOverMask = s_record.lastVoiceOverMask;
    s_record.lastVoiceOverHash = soundHash;
    s_record.lastVoiceOverMask = teamMask;
    s_record.lastHash = soundHash;
    s_record.lastMask = teamMask;
    SK_LOG(LOG_INFORM, "voice-over %08x to teams 0x%08x played here only: no network events yet", soundHash, teamMask);
    PlayTeamVoiceOver(soundHash, teamMask);
}

const NetMessageRecord& GetNetMessageRecord() { return s_record; }
void ResetNetMessageRecord() { s_record = NetMessageRecord(); }
