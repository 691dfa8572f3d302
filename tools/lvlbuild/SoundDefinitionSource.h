// Sound definitions of the level builder: a readable list written as the
// records of a "snd_" configuration, one line per record.
//
//   # kind  name            key value ...
//   bus     tst_effects     gain 0.8
//   bus     tst_weapons     parent tst_effects
//   reverb  tst_room        room 0.3 decay 0.9 reflections 0.2
//   space   Default         reverb tst_room
//   sound   tst_rifle_shot  bus tst_weapons gain 0.9 positional 1 mindistance 2 maxdistance 150 samples tst_rifle_shot
//   sound   tst_step_grass  bus tst_effects mode 4 samples tst_step_grass_1 tst_step_grass_2:2
//   stream  tst_music_a     stream tst1_music bus tst_music loop 1 segments tst_music_a
//
// Keys (names as written; values are numbers unless said otherwise):
//   sound:  bus, group, template (names); pitch, gain, reverb, loop, pan,
//           positional, mindistance, maxdistance, mutedistance, innerdistance,
//           rolloff, doppler, priority, priorityweight, probability, interval,
//           intervalspread, randomstart, gainvariation, pitchvariation, mode;
//           samples ID[:weight] ... (sample ids of a bank; the rest of the line)
//   stream: the keys of sound, and stream (the stream table's name); segments
//           ID[:weight] ... (segment ids of that stream; the rest of the line)
//   layered: layer ID SOUND DELAY (a layer id, a plain definition's name,
//           seconds), each optionally followed by delayspread, duration and
//           durationspread (seconds) for that layer:
//           layered tst_two_tones layer low tst_tone_440 0 layer high tst_tone_660 1.5
//   curve:  point X Y ... (the reader sorts the points by x):
//           curve tst_rise point 0 0.2 point 1 1
//   parameter: layered NAME (a layered sound), then per layer: layer ID and
//           its mappings, mapping PARAMETER CURVE PROPERTY (PROPERTY one of
//           gain, pitch, reverb, pan, mindistance, mutedistance, maxdistance,
//           rolloff, trigger, first3d, innerdistance, or a "0x" hash):
//           parameter tst_engine layered tst_two_tones layer low mapping Speed tst_rise gain
//   bus:    gain, parent (a name), duck (a name), duckamount, duckattack,
//           duckrelease, mute, solo
//   reverb: room, roomhf, roomrolloff, decay, decayhf, reflections,
//           reflectionsdelay, reverb, reverbdelay, diffusion, density, hfreference
//   space:  reverb (a preset's name), priority
//   music:  (a "music" list, written as a "mus_" chunk) soundstream (a
//           streamed sound's name), fadein, fadeout, priority, minplay,
//           maxplay, replaydelay (seconds):
//           music tst_music_a  soundstream tst_music_a fadein 2 fadeout 3 priority 1 minplay 10
// Any kind also takes a key as its hash ("0x1C098B3C 0.9"; a word value is hashed).
// Names and ids are hashed with NameHash.
#pragma once

#include <string>
#include <vector>

#include "base/SoundChunkWriter.h"

class BuildLog;
class ChunkWriter;

class SoundDefinitionSource {
public:
    // `music`: a music list (only music records), else a sound list (none).
    bool Parse(const std::string& text, const std::string& file, BuildLog& log, bool music = false);
    void Write(ChunkWriter& w) const;

    struct Record {
        uint32_t kind = 0;
        std::vector<SoundChunkWriter::Property> properties;
    };
    const std::vector<Record>& Records() const { return records_; }

private:
    std::vector<Record> records_;
};
