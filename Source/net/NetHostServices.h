// Network services around the tick loops that later parts of the network
// subsystem provide: the client-view bracket, presentation marks, per-player
// host updates, the session object, quality display and load notices.
//
//   NetBeginClientView(); ... NetEndClientView();   // no effect with a single world
#pragma once

#include <cstdint>

#include "Source/net/NetTickLoop.h"

bool NetHostGameStarted();
bool NetLoadCompleted();
bool NetStartWaitEnabled();

// Client view and presentation marks.
void NetBeginClientView();
void NetEndClientView();
void NetBeginPresent();
void NetEndPresent();


// The reliable command-post state event (team and alive) to the players of `mask` (the host of a network game).
class CommandPost;
void SendCommandPostStateEvent(CommandPost* post, uint64_t mask);

// Host ticks (NetPlayerTable.cpp): after each host tick the spectators move
// on and a ready player may skip the countdown; once a frame after the ticks
// the pre-game countdown advances.
void NetHostPerPlayerUpdates();
void NetHostCheckTiming();

// Session.
bool NetEndMayProceed();
bool NetSessionEnded();
bool HasNetSession();
void CloseNetSession();

// Load and mission notices of the network subsystem.
void NetResetReplication();
void NetClearLoadCounter();
void NetClearHeroFlags();
void NetCreateQualityDisplay();
void NetSetupQualityDisplay();
void NetFinishQualityDisplay();
void NetDestroyQualityDisplay();
void NetPrepareMissionLoad();
void NetResetSessionValue();
// Binds the local talker to a player slot (255: none).
void SetLocalVoicePlayer(int slot);
// A player's slot is recycled: its voice routing goes back to what it was saved as.
void ResetVoiceSlot(int slot);
