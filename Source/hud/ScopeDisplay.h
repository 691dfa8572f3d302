// The scope display: the overlay of a zoomed view, with its three sounds
// (entering the scope, zooming in, zooming out) that a mission script
// assigns ("SetSoundEffect").
//
//   ScopeDisplay::SetEnterSound("tst_scope_in");
//
// Main thread only.
#pragma once

#include "Source/gamesound/SoundRef.h"

class ScopeDisplay {
public:
    static void SetEnterSound(const char* name);
    static void SetZoomInSound(const char* name);
    static void SetZoomOutSound(const char* name);
    static const SoundRef& GetEnterSound();
    static const SoundRef& GetZoomInSound();
    static const SoundRef& GetZoomOutSound();
};
