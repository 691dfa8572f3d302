// Entity sounds and sound regions: the sound objects that level entities and
// the "soundstatic", "soundstream" and "soundspace" regions own.
//
//   DeleteAllEntitySounds(); ReleaseSoundSpaceRegions();   // a level unload
#pragma once

void DeleteAllEntitySounds();
void ReleaseSoundSpaceRegions();
