// Stand-in for the weapon chunk readers until weapons are built: each reports its chunk and reads nothing.
#include "Source/weapons/WeaponChunkReaders.h"

#include "base/FileChunk.h"

bool LoadOrdnanceClasses(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}

bool LoadWeaponClasses(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}

bool LoadExplosionClasses(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}

bool LoadComboChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
