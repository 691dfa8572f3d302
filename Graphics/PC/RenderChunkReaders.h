// Level-chunk readers of the renderer: shader definitions, textures, models, skeletons.
//
//   LoadTexture(chunk);                        // a "tex_" chunk, stream at its data start
//   ModelSkeleton* s = LoadSkeleton(chunk);    // "skel": current for the models that follow
//   RedModel* m = LoadModel(chunk);            // "modl": entered in the model table
//
// Each reader is given the opened chunk.
#pragma once

class FileChunk;
class ModelSkeleton;
class RedModel;

// "SHDR" (not in the headless mode).
bool LoadShaderDefinitions(FileChunk& chunk);
// "tex_".
bool LoadTexture(FileChunk& chunk);
// "modl": the model entered in the table; for a name already there the
// registered model (the new one is dropped); null for a refused chunk.
RedModel* LoadModel(FileChunk& chunk);
// "skel": the new current skeleton; null (and no current skeleton) for a refused chunk.
ModelSkeleton* LoadSkeleton(FileChunk& chunk);

// Whether the level reader is outside a nested "lvl_" section: only then
// does a duplicate model name print its message. The game installs its
// level loader's answer at start-up; without one every read counts as outside.
using OutsideLevelSectionQuery = bool (*)();
void SetOutsideLevelSectionQuery(OutsideLevelSectionQuery query);
