// Level-chunk readers of the scene: animation banks (from a memory copy of
// the whole chunk, which the reader must not keep pointers into) and lights.
//
//   LoadAnimations(memChunk);   // a "zaa_" chunk; LoadSkeletonBank for "zaf_"
//   pvs::GetManager();          // the visibility manager, made on first use
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;
class KtlMemChunk;

// "zaa_".
bool LoadAnimations(KtlMemChunk& chunk);
// "zaf_".
bool LoadSkeletonBank(KtlMemChunk& chunk);
// "lght": the level's lights and global lighting (LevelLights.h).
bool ReadLightChunk(FileChunk& chunk);

namespace pvs {
// The visibility manager (portal sectors).
class Manager;
Manager* GetManager();
}  // namespace pvs

// The terrain chunk's PCHS child: the render patches of the terrain.
bool ReadTerrainPatches(FileChunk& chunk);
