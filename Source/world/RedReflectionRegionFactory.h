// The factory of the level's "reflection" regions: regions whose type text
// begins with "reflection". Each carries a mirror plane on its bottom face
// and is listed with the renderer's reflection regions
// (Graphics/scene/Reflections.h), where objects standing in one find the
// mirror matrix they draw their reflected copy with. Renderer start-up and
// shutdown make and delete the one factory through the hooks
// InstallReflectionRegionFactoryHooks installs; deleting it deletes its regions.
//
//   InstallReflectionRegionFactoryHooks();            // once, at start-up
//   FindRegionFactory("reflection")->CreateRegion(record, "reflection");
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/Reflections.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"

struct RedReflectionRegion : RedRegion {
    SceneReflectionRegion reflection;
    KtlList<RedReflectionRegion>::Node ownerLink{this};
};

class RedReflectionRegionFactory : public RedRegionFactory {
public:
    RedReflectionRegionFactory();
    ~RedReflectionRegionFactory() override;

    // Null when out of memory.
    RedRegion* CreateRegion(RegionRecord& record, const char* nameText) override;

    uint32_t RegionCount() const { return regions_.Count(); }
    // Level-discard hook: regions inside [begin, end) leave every list
    // undeleted; a factory inside it is forgotten with all its regions.
    static void DropRegionsIn(const void* begin, const void* end);

private:
    KtlList<RedReflectionRegion> regions_;
};

void InstallReflectionRegionFactoryHooks();
RedReflectionRegionFactory* GetReflectionRegionFactory();
