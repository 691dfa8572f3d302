// Level-chunk reader of the scripting layer: script chunks.
//
//   ReadScriptChunk(chunk);   // a "scr_" chunk
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;

// "scr_".
bool ReadScriptChunk(FileChunk& chunk);
