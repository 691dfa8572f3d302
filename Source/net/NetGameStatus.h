// What the dedicated server's status asks of the network sessions: the
// game identifier of the sessions and the two teams' scores.
//
//   int32_t t1, t2, l1, l2; bool modeScore, points;
//   GetTeamScoreAndTickets(&t1, &t2, &l1, &l2, &modeScore, &points);
//
// Main thread only.
#pragma once

#include <cstdint>

// The game identifier text of network sessions (never null): the session
// name (NetSessionGlue.h).
const char* GetNetGameTag();
// The two teams' scores with their limits, whether the mode keeps its own
// score and whether they are points (else reinforcements).
void GetTeamScoreAndTickets(int32_t* team1, int32_t* team2, int32_t* limit1, int32_t* limit2, bool* isModeScore,
                            bool* isPoints);
