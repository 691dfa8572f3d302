// Stand-in for the network layer's collision-side tests until networking is built: a local game with no client view.
//
//   SetNetClientViewActive(true);   // what NetBeginClientView will set
#pragma once

class GameObject;

// The client-side view of a listening host is selected.
bool IsNetClientViewActive();
void SetNetClientViewActive(bool active);
// True when this machine must not simulate the object this frame.
bool NetSkipObjectUpdate(GameObject* object, float timeStep);
