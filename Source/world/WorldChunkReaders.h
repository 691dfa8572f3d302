// Level-chunk readers of the world: the world itself, paths, terrain, the
// level boundary, props, trigger regions, sky, portal sectors.
//
//   ReadWorldChunk(chunk);                 // a "wrld" chunk
//   GetLevelBoundary().Read(chunk);        // a "bnd_" chunk
//   PortalSectorLoader loader(pvs::GetManager()); loader.Read(cursor);   // "port"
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
// "prp_".
bool LoadPropChunk(FileChunk& chunk);
// "tsr_".
bool LoadTriggerRegionChunk(FileChunk& chunk);
// "sky_".
bool LoadSkyChunk(FileChunk& chunk);

class ChunkCursor;
namespace pvs {
class Manager;
}

// The level's boundary ("bnd_").
class LevelBoundary {
public:
    bool Read(FileChunk& chunk);
};
LevelBoundary& GetLevelBoundary();

// Reads the sectors and portals of a "port" chunk into the visibility manager.
class PortalSectorLoader {
public:
    explicit PortalSectorLoader(pvs::Manager* manager) : manager_(manager) {}
    bool Read(ChunkCursor& cursor);

private:
    pvs::Manager* manager_;
};
