// What a subsystem's stand-in chunk reader does until the subsystem is built:
// one VERBOSE debug line "<tag> chunk of N bytes not read (no reader yet)".
//
//   bool LoadSkyChunk(FileChunk& chunk) { ReportChunkNotRead(chunk.Tag(), chunk.Size()); return false; }
#pragma once

#include <cstdint>

void ReportChunkNotRead(uint32_t tag, uint32_t size);
