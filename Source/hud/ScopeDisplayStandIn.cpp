// Stand-in for the scope display until the HUD builds it: the scripts' three sounds are kept (dropped with the
// level's heaps), nothing is drawn or played.
#include "Source/hud/ScopeDisplay.h"

namespace {
SoundRef s_enter, s_zoomIn, s_zoomOut;
}

void ScopeDisplay::SetEnterSound(const char* name) { SetLevelSoundRef(s_enter, name); }
void ScopeDisplay::SetZoomInSound(const char* name) { SetLevelSoundRef(s_zoomIn, name); }
void ScopeDisplay::SetZoomOutSound(const char* name) { SetLevelSoundRef(s_zoomOut, name); }
const SoundRef& ScopeDisplay::GetEnterSound() { return s_enter; }
const SoundRef& ScopeDisplay::GetZoomInSound() { return s_zoomIn; }
const SoundRef& ScopeDisplay::GetZoomOutSound() { return s_zoomOut; }
