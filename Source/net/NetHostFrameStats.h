// The host's load report: the time each host frame takes from its first
// receive step (before its ticks) to the end of its send step, and the bytes it sent, logged every 10 s
// of network time at INFORM as
//   host: N players, frame mean X ms, max Y ms, sent Z bytes/s
//
//   NetHostFrameBegin();   // NetHostReceive
//   NetHostFrameEnd();     // the end of NetHostSend
//
// Main thread only.
#pragma once

void NetHostFrameBegin();
void NetHostFrameEnd();
void ResetNetHostFrameStats();
