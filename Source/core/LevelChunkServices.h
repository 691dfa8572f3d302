// The report of a level chunk that no reader takes yet: one VERBOSE debug line "<tag> chunk of N bytes not read (no reader yet)".
//
//   bool LoadSkyChunk(FileChunk& chunk) { ReportChunkNotRead(chunk.Tag(), chunk.Size()); return false; }
#pragma once

#include <cstdint>

void ReportChunkNotRead(uint32_t tag, uint32_t size);
