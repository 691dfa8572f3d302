/*
 * Makes the level's shadow regions, reads their settings and keeps them in one owning list.
 * CreateRegion fills a region from its name text and record, then lists it here and with the light
 * manager. Two ways out exist: the destructor deletes the listed regions, while DropRegionsIn
 * merely unlinks those whose memory a level discard takes away. Both the hooks and the discard
 * work on s_factory, which is null while no factory exists.
 */
#include "Source/world/RedShadowRegionFactory.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

RedShadowRegionFactory* s_factory = nullptr;

void InstallDiscardHook() {
    // The static initialiser runs once, so making the factory again does not register the hook a
    // second time.
    static const bool installed = MemHeapAddLevelDiscardHook(&RedShadowRegionFactory::DropRegionsIn);
    (void)installed;
}

bool ReadColour(const char* value, Vector4* out) {
    // The numbers go into locals first, so text with fewer than three leaves *out alone. Each is
    // masked to its low byte: 40 becomes about 0.157, and 300 wraps to 44.
    int r = 0, g = 0, b = 0;
    if (std::sscanf(value, "%d,%d,%d", &r, &g, &b) != 3) return false;
    constexpr float k = 1.0f / 255.0f;
    *out = Vector4((r & 0xFF) * k, (g & 0xFF) * k, (b & 0xFF) * k, 1.0f);
    return true;
}

// A key written as 0x and eight hex digits is that hash itself, else the name's hash.
uint32_t KeyHash(const char* key) {
    if (key[0] == '0' && (key[1] == 'x' || key[1] == 'X') && std::strlen(key) == 10) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(key + 2, &end, 16);
        // A digit that is not hex stops strtoul before the terminator, and the key is then hashed
        // as a name.
        if (end != nullptr && *end == 0) return static_cast<uint32_t>(v);
    }
    return HashName(key);
}

bool ReadWeight(const char* value, float* out) {
    float f = 0.0f;
    // "%f" also accepts "inf" and "nan", hence the second test.
    if (std::sscanf(value, "%f", &f) != 1 || !std::isfinite(f)) return false;
    *out = f;
    return true;
}

}  // namespace

RedShadowRegionFactory::RedShadowRegionFactory() : RedRegionFactory("shadow") { InstallDiscardHook(); }

RedShadowRegionFactory::~RedShadowRegionFactory() {
    while (!regions_.IsEmpty()) {
        RedShadowRegion* region = regions_.First()->object;
        regions_.Remove(&region->ownerLink);
        delete region;   // its links leave the light manager's and the region lists
    }
}

RedRegion* RedShadowRegionFactory::CreateRegion(RegionRecord& record, const char* nameText) {
    auto* region = new (std::nothrow) RedShadowRegion;
    if (region == nullptr) return nullptr;
    region->shadow.region = region;
    ParseRegionParams(this, nameText, region);
    region->ConstructFromRecord(record);
    regions_.InsertTail(&region->ownerLink, region);
    // Listed last, once the back pointer, settings and placement are filled in.
    AddShadowRegion(&region->shadow);
    return region;
}

void RedShadowRegionFactory::SetRegionProperty(const char*, const char* key, int keyLength, int, const char* value,
                                               int valueLength, RedRegion* region) {
    if (key == nullptr || value == nullptr || region == nullptr) return;
    // The cast holds only for regions this factory made.
    ShadowRegionSettings& s = static_cast<RedShadowRegion*>(region)->shadow.settings;
    (void)keyLength;
    switch (KeyHash(key)) {
    case kDirectional: ReadWeight(value, &s.weight1); break;
    case kWeight2: ReadWeight(value, &s.weight2); break;
    case kTop: ReadColour(value, &s.top); break;
    case kBottom: ReadColour(value, &s.bottom); break;
    case kTexture:
        if (valueLength > kMaxTextureWord) {
            SK_LOG(LOG_WARNING, "shadow region: texture word of %d characters refused (at most %d)", valueLength,
                   kMaxTextureWord);
            break;
        }
        if (valueLength > 0) s.texture = HashName(value);
        break;
    default: break;
    }
}

void RedShadowRegionFactory::DropRegionsIn(const void* begin, const void* end) {
    RedShadowRegionFactory* f = s_factory;
    if (f == nullptr) return;
    const bool all = LiesInSpan(f, begin, end);
    for (KtlList<RedShadowRegion>::Iterator it(f->regions_); it.Get() != nullptr;) {
        RedShadowRegion* r = it.Get();
        // Step on before removing r, since Remove takes away the node the iterator stands on.
        it.Next();
        // With the factory itself in the span the list head goes too, so regions outside the span
        // must also be unlinked.
        if (!all && !LiesInSpan(r, begin, end)) continue;
        f->regions_.Remove(&r->ownerLink);
        if (r->shadow.allLink.IsListed()) r->shadow.allLink.list->Remove(&r->shadow.allLink);
        if (r->shadow.visibleLink.IsListed()) r->shadow.visibleLink.list->Remove(&r->shadow.visibleLink);
        r->Unlink();
    }
    if (all) s_factory = nullptr;
}

void InstallShadowRegionFactoryHooks() {
    ShadowRegionFactoryHooks hooks;
    hooks.create = [] {
        if (s_factory == nullptr) s_factory = new RedShadowRegionFactory;
    };
    hooks.destroy = [] {
        delete s_factory;
        // Cleared so that a later discard returns early and a later create makes a new factory.
        s_factory = nullptr;
    };
    SetShadowRegionFactoryHooks(hooks);
}

RedShadowRegionFactory* GetShadowRegionFactory() { return s_factory; }
