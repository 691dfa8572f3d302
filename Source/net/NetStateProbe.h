// The state probe of a network game ("/netprobe" on the command line; off otherwise): lines that let two
// processes' logs be compared tick by tick.
//   host, for each update it sends:      "probe: tick T to slot S: character C at (x, y, z) weapon W rounds R heat H"
//                                        (every character with a soldier in play)
//   client, for each update it reads:    "probe: tick T own: character C at (...) weapon W rounds R heat H"
//                                        (its own soldier as the update left it, when the update held it)
//                                        "probe: tick T shown: character C at (x, y, z)" (the others' soldiers
//                                        at the matrix they are drawn with, once a second; the bodies of
//                                        dead ones are followed by " dead", and by ", head at H" (the head's
//                                        height over the feet in the pose drawn) when drawn at full detail)
//                                        "probe: tick T view at (x, y, z) on WHAT at (x, y, z)" (view 0's camera
//                                        and what it follows, "character C" or an object's name, once a second)
//
//   SetNetStateProbe(true);
//   NetProbeUpdateSent(slot, GetNetHostTick());   // after the update for `slot` is written
//   NetProbeSoldierRead(soldier);                 // a soldier's update entry was read
//   NetProbeUpdateRead(tick);                     // after an update is read
//
// Main thread only.
#pragma once

#include <cstdint>

void SetNetStateProbe(bool on);
bool IsNetStateProbeOn();
void NetProbeUpdateSent(int slot, uint32_t tick);
class EntitySoldier;
void NetProbeSoldierRead(const EntitySoldier* soldier);
void NetProbeUpdateRead(uint32_t tick);
