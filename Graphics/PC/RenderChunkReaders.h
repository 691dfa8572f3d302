// Level-chunk readers of the renderer: shader definitions, textures, models, skeletons.
//
//   LoadTexture(chunk);   // a "tex_" chunk, stream at its data start
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;

// "SHDR" (not in the headless mode).
bool LoadShaderDefinitions(FileChunk& chunk);
// "tex_".
bool LoadTexture(FileChunk& chunk);
// "modl"; warns of duplicate names only outside a level section.
bool LoadModel(FileChunk& chunk);
// "skel"; the skeleton of the models that follow.
bool LoadSkeleton(FileChunk& chunk);
