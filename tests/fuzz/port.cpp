// Fuzz target: arbitrary bytes as the children of a level root; every "port"
// chunk is read into visibility sectors and portals, then a camera walks
// from inside and outside them and a moving body is tracked across them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/pvs/Manager.h"
#include "Source/world/PortalChunkReader.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"

namespace {

class Body : public pvs::DynDisplayable {
public:
    void GetBoundingSphere(Vector4* out) const override { *out = {centre.x, centre.y, centre.z, 1.0f}; }
    Vector3 centre;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    if (!root.Open(stream, "fuzz")) return 0;
    pvs::Manager* m = pvs::GetManager();
    FileChunk child;
    int budget = 16;
    while (--budget > 0 && root.NextChild(child)) {
        if (child.Tag() != ChunkTag("port")) continue;
        PortalChunkReader reader(m);
        ChunkCursor cursor(child);
        reader.Read(cursor);
    }
    Body body;
    body.SetVisibilityManaged(true);
    m->AddDisplayable(&body);
    RedCamera camera;
    const Vector3 spots[] = {{0, 1, 0}, {0, 1, -85}, {5, 2, 5}, {1e6f, 0, 0}};
    for (const Vector3& at : spots) {
        Matrix4 w = Matrix4::Identity();
        w.Row(3) = at;
        camera.SetMatrix(w);
        body.centre = at;
        m->Update(camera.GetCameraInterface());
        if (m->GetStartSectors().Count() == 0) __builtin_trap();   // the walk always starts somewhere
    }
    pvs::ReleaseVisibility();
    if (body.GetSector() != nullptr) __builtin_trap();   // nothing keeps a released sector
    return 0;
}
