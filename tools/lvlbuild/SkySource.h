// Readable sky definitions, written as the level's "sky_" chunk: its view
// and fog settings, the dome (layers of models around the camera, the star
// field, the terrain's projected maps) and sky-object classes. The records
// have the effect files' syntax (EffectSource.h): a key, its values and an
// optional scope.
//
//   view {
//       FarSceneRange 1000            # far-scene end: (500, 1500)
//       SceneRanges 0.7 72 300 120 500
//       FogColor 150 170 200
//       FogRange 80 400
//   }
//   dome {
//       layer { model "tst_skydome"  spin 0.002 0 1 0 }
//       stars { starcount 1000  randomseed 7  fadestart 0  fadeend 10 }
//       terraintextures { farclip 2000 }
//   }
//   skyobject { model "tst_crate"  objectcount 2  distance 300 }
//
// Key words (any other word is its own NameHash, 0x12345678 a hash):
//   top level: view dome skyobject ignored name
//   view:      PropRange PropDensity PropsShown FarSceneRange FogColor split SceneRanges
//              TerrainShading SceneFlag ReflectionFogColor FogRange SecondFogRange
//   dome:      layer SkyColor stars objectfield terraintextures GroundLight TerrainOverlay
//   layer:     model height follow flag spin effect
//   terraintextures: texture size texture2 scale2 farclip count flag2
//   stars:     starcount randomseed bright dim spread Color twinkle twinklerate fadestart
//              fadeend fullsphere
//   skyobject: model objectcount velx vely velz Height distance bias lifetime Acceleration
#pragma once

#include <string>
#include <vector>

#include "tools/lvlbuild/EffectSource.h"

class BuildLog;
class ChunkWriter;

class SkySource {
public:
    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    void Write(ChunkWriter& w) const;
    static uint32_t KeyHash(const std::string& word);
    const std::vector<EffectSource::Record>& Records() const { return records_; }

private:
    std::vector<EffectSource::Record> records_;
};
