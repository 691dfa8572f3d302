// Whether movies show their subtitles: one switch for every movie, set from
// the player profile's movie-subtitles option (on at start).
//
//   SetSubtitlesEnabled(profile.movieSubtitles != 0);
//
// Main thread only.
#pragma once

void SetSubtitlesEnabled(bool on);
bool AreSubtitlesEnabled();
