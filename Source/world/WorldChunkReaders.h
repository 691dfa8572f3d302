// Level-chunk readers of the world: the world itself, paths, terrain, the
// level boundary, props, trigger regions, sky, portal sectors.
//
//   ReadWorldChunk(chunk);                 // a "wrld" chunk
//   GetLevelBoundary().Read(chunk);        // a "bnd_" chunk
//   PortalChunkReader reader(pvs::GetManager()); reader.Read(cursor);   // "port" (PortalChunkReader.h)
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;

// "wrld".
bool ReadWorldChunk(FileChunk& chunk);
// "path".
bool ReadPathChunk(FileChunk& chunk);
// "tern".
bool ReadTerrainChunk(FileChunk& chunk);
// "tsr_": the sound trigger groups and sets (TriggerSoundGroup.h); before the regions that name them.
bool ReadTriggerSoundChunk(FileChunk& chunk);
// "sky_": view and fog settings, the dome, its stars, sky objects (SkyDome.h).
bool ReadSkyChunk(FileChunk& chunk);

// The level's boundary ("bnd_"): GetLevelBoundary().Read(chunk) (LevelBoundary.h).
class LevelBoundary;
LevelBoundary& GetLevelBoundary();
