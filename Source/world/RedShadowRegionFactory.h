// The factory of the level's ambient ("shadow") regions: regions whose type
// text begins with "shadow", their parameters the ambient settings inside
// them ("shadow directional=0.25 colortop=40,40,90 0xBB6DD0DA=dusk"). Each region it
// makes is listed with the light manager (Graphics/scene/ShadowRegions.h),
// which blends the visible ones into the light sets. The light manager makes
// and deletes the factory at renderer start-up and shutdown through the
// hooks InstallShadowRegionFactoryHooks installs; deleting it deletes its
// regions.
//
//   InstallShadowRegionFactoryHooks();                 // once, at start-up
//   FindRegionFactory("shadow directional=0.5")->CreateRegion(record, text);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/ShadowRegions.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"

// A level region with its ambient settings, listed with the light manager.
struct RedShadowRegion : RedRegion {
    SceneShadowRegion shadow;
    KtlList<RedShadowRegion>::Node ownerLink{this};
};

class RedShadowRegionFactory : public RedRegionFactory {
public:
    // Settings parameters by the NameHash of their names.
    static constexpr uint32_t kDirectional = 0x10F7C207u;   // "directional": weight 1, "%f"
    static constexpr uint32_t kWeight2 = 0xEC06BB02u;       // "directional1": weight 2, "%f"
    static constexpr uint32_t kTop = 0x97F5ABD3u;           // "colortop": top colour, "%d,%d,%d"
    static constexpr uint32_t kBottom = 0x7B5EC2ABu;        // "colorbottom": bottom colour
    static constexpr uint32_t kTexture = 0xBB6DD0DAu;       // texture word (at most 255 characters)
    static constexpr int kMaxTextureWord = 255;

    RedShadowRegionFactory();
    ~RedShadowRegionFactory() override;

    // Null when out of memory.
    RedRegion* CreateRegion(RegionRecord& record, const char* nameText) override;
    // Values that do not read completely (or are not finite) leave the setting
    // as it was. A key written as 0x and eight hex digits is that hash.
    void SetRegionProperty(const char* nameText, const char* key, int keyLength, int index, const char* value,
                           int valueLength, RedRegion* region) override;

    uint32_t RegionCount() const { return regions_.Count(); }
    // Level-discard hook: regions inside [begin, end) leave every list
    // undeleted; a factory inside it is forgotten with all its regions.
    static void DropRegionsIn(const void* begin, const void* end);

private:
    KtlList<RedShadowRegion> regions_;
};

// The light manager's hooks that make and delete the one factory.
void InstallShadowRegionFactoryHooks();
RedShadowRegionFactory* GetShadowRegionFactory();
