// The near-object listing of the network debug aids: on request (the console
// command "net.nearobjects") the next frame's host send or client receive step
// lists the objects within 100 units of what local player 0's view follows,
// farthest first, with their direction and distance along the view, to the
// console and the log (NetDumpNearObjects, NetUpdateSections.h).
//
//   NetRequestNearObjects();
//
// Main thread only.
#pragma once

void NetRequestNearObjects();
bool IsNearObjectsListingRequested();
// The lines of the last listing (tests).
const char* GetLastNearObjectsListing();
