// What the lower subsystems ask of the player profiles.
//
//   if (AreProfileHeroesOn()) ...   // no current profile, or its heroes option is on
#pragma once

// True when there is no current profile or its heroes option ("bHeroes") is on.
bool AreProfileHeroesOn();
