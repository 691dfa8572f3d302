// The reader of a level's "port" chunk: one visibility sector per "Sector"
// record (outline, base, height, the scenery objects living in it), one
// portal per "Portal" record (four corners, the two sectors it joins), every
// portal linked into both its sectors, and the remaining scenery in the
// outside sector. A broken record is named in one warning and left out; a
// portal naming a sector that is not there joins the outside sector.
//
//   PortalChunkReader reader(pvs::GetManager());
//   ChunkCursor cursor(chunk);              // the chunk's first child is its header
//   reader.Read(cursor);                    // logs "port: %d sectors, %d portals"
//
// Scenery is found through hooks the object model installs (none yet: no
// scenery object is placed). Main thread, during level loading.
#pragma once

#include <cstdint>
#include <unordered_map>

class ChunkCursor;

namespace pvs {
class IDisplayable;
class Manager;
class Portal;
class Sector;
}  // namespace pvs

class PortalChunkReader {
public:
    static constexpr int kMaxPoints = 128;

    // The placed scenery object of an id (null for none or another kind), and
    // every placed scenery object in turn.
    using FindScenery = pvs::IDisplayable* (*)(uint32_t objectId);
    using ForEachScenery = void (*)(void (*visit)(pvs::IDisplayable*, void*), void* context);
    static void SetSceneryHooks(FindScenery find, ForEachScenery forEach);

    explicit PortalChunkReader(pvs::Manager* manager) : manager_(manager) {}
    bool Read(ChunkCursor& cursor);

    int GetSectorsMade() const { return sectors_; }
    int GetPortalsMade() const { return portals_; }

private:
    void ReadSector(ChunkCursor& scope, const char* name);
    pvs::Portal* ReadPortal(ChunkCursor& scope);
    void AttachSectorObjects(pvs::Sector* sector);

    pvs::Manager* manager_;
    std::unordered_map<uint32_t, pvs::Sector*> sectorMap_;
    int sectors_ = 0;
    int portals_ = 0;
};
