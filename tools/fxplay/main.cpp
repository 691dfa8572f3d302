// fxplay: plays one effect class of a level file headless and prints its life.
//
//   fxplay --level data/_lvl_pc/tst1.lvl --class tst_burst [--seconds 5] [--rate 30]
//
// Makes the level's effect managers, reads the file's "fx__" chunks, places
// one instance of the class at the origin with a camera 10 m away, and runs
// the scheduler passes and the instance's drawing each frame:
//   t=0.033 particles=24        (particles handed to the renderer that frame)
//   ended t=1.533               (the first frame without the instance; or "alive t=5.000")
//   digest 1a2b3c4d             (over every particle record)
// Exits 0 when it ran, 2 for bad arguments, 1 for an unreadable file or an unknown class.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/core/LowerLayerHooks.h"
#include "Source/effects/EffectChunkReaders.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/ParticleEmitterObject.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/KtlHandleRef.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "sound/SoundFileThread.h"

namespace {

uint32_t s_digest = 0x811C9DC5u;
int s_frameParticles = 0;

void Mix(const void* data, size_t n) {
    const auto* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) s_digest = (s_digest ^ b[i]) * 16777619u;
}

void Record(const ParticleRecord& r, const ParticleBatch& batch) {
    ++s_frameParticles;
    Mix(&batch.texture, sizeof batch.texture);
    Mix(&r.kind, sizeof r.kind);
    Mix(&r.position, sizeof r.position);
    Mix(&r.colour, sizeof r.colour);
    Mix(&r.size, sizeof r.size);
    Mix(&r.rotation, sizeof r.rotation);
}

int Usage(const char* message) {
    std::fprintf(stderr, "fxplay: %s\nusage: fxplay --level FILE --class NAME [--seconds S] [--rate HZ]\n", message);
    return 2;
}

bool ReadEffects(const char* path) {
    FileStream stream;
    if (!stream.Open(path, false, false, true)) return false;
    FileChunk root;
    if (!root.Open(stream, path)) return false;
    FileChunk child;
    while (root.NextChild(child))
        if (child.Tag() == ChunkTag("fx__")) ReadEffectChunk(child);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* level = nullptr;
    const char* name = nullptr;
    double seconds = 5.0, rate = 30.0;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        char* end = nullptr;
        if (std::strcmp(argv[i], "--level") == 0 && more) {
            level = argv[++i];
        } else if (std::strcmp(argv[i], "--class") == 0 && more) {
            name = argv[++i];
        } else if (std::strcmp(argv[i], "--seconds") == 0 && more) {
            seconds = std::strtod(argv[++i], &end);
            if (*end != 0 || !(seconds > 0.0 && seconds <= 3600.0)) return Usage("--seconds takes 0 to 3600");
        } else if (std::strcmp(argv[i], "--rate") == 0 && more) {
            rate = std::strtod(argv[++i], &end);
            if (*end != 0 || !(rate >= 1.0 && rate <= 1000.0)) return Usage("--rate takes 1 to 1000");
        } else {
            return Usage("unknown or incomplete argument");
        }
    }
    if (level == nullptr || name == nullptr || name[0] == 0) return Usage("--level and --class are needed");

    InstallLowerLayerHooks();   // files as the game reads them
    if (!StartSoundFileThread(0x7FFFFFFF)) {
        std::fprintf(stderr, "fxplay: no file thread\n");
        return 1;
    }
    SetupLevelHeaps(false);
    RecordingOptions options;
    options.profile = RecordingProfile::FixedFunction();
    RenderDeviceOptions device;
    device.direct3D = CreateRecordingDirect3D(options);
    CreateRenderDevice(device);
    InitTextures();
    ApplyDisplayMode();
    RedParticleRenderer::Startup();
    RedParticleRenderer::SetParticleHook(&Record);

    ResetParticleEmitterSettings();
    CreateAllEffects();
    int status = 0;
    OvEffectClass* cls = nullptr;
    if (!ReadEffects(level)) {
        std::fprintf(stderr, "fxplay: cannot read %s\n", level);
        status = 1;
    } else if ((cls = OvEffectClass::Find(HashName(name))) == nullptr) {
        std::fprintf(stderr, "fxplay: %s holds no effect class \"%s\"\n", level, name);
        status = 1;
    }
    if (status == 0) {
        // The camera 10 m back from the origin, looking at it (the third row points back from the view).
        RedCamera camera;
        Matrix4 eye(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -10, 1);
        camera.SetMatrix(eye);
        SetCurrentCamera(&camera);
        const Vector3 origin(0, 0, 0);
        KtlHandleRef<OvEffectObject> instance(cls->CreateInstance());
        if (OvEffectObject* e = instance.Get()) e->PlaceAtPointUpright(&origin, false);
        const float dt = static_cast<float>(1.0 / rate);
        const int frames = static_cast<int>(std::ceil(seconds * rate - 1e-6));
        bool ended = false;
        for (int k = 0; k <= frames; ++k) {
            const double t = k / rate;
            if (k > 0) {
                RunThreadSchedules(false, false, dt);
                RunThreadSchedules(true, false, dt);
            }
            OvEffectObject* e = instance.Get();
            if (e == nullptr) {
                std::printf("ended t=%.3f\n", t);
                ended = true;
                break;
            }
            s_frameParticles = 0;
            if (cls->GetKind() == OvEffectClass::kParticleEmitter) static_cast<ParticleEmitterObject*>(e)->Draw(0, 1.0f, 0);
            RedParticleRenderer::Flush();
            std::printf("t=%.3f particles=%d\n", t, s_frameParticles);
        }
        if (!ended) std::printf("alive t=%.3f\n", frames / rate);
        std::printf("digest %08x\n", s_digest);
        SetCurrentCamera(nullptr);
    }
    DestroyAllEffects();
    ReleaseParticleEmitters();
    RedParticleRenderer::SetParticleHook(nullptr);
    RedParticleRenderer::Shutdown();
    ReleaseDeviceObjects();
    DestroyAllTextures();
    ReleaseDevice();
    ClearAllThreadSchedules();
    StopSoundFileThread();
    return status;
}
