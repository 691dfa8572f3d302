// HUD::Manager::ConfigFile: the layout kind "FileInfo", the first item of a
// layout file: which split-screen set-ups the layout is made for. The loader
// uses a layout only when its "FileInfo" accepts the current one
// (HudManager.h); the editor's save starts each file with it.
//
//   FileInfo("tst1")
//   {
//       SplitMode("Vertical")
//
//       Viewports(1, 2)
//
//       Widescreen(1)
//
//   }
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/HudFixedItem.h"
#include "Source/hud/HudItem.h"
#include "Source/hud/HudItemFactory.h"
#include "Source/hud/HudManager.h"

namespace HUD {
namespace Manager {

class ConfigFile : public FixedItem {
public:
    class Factory;

    static const char* const kSplitModeNames[2];
    static constexpr int kSplitHorizontal = 0;
    static constexpr int kSplitVertical = 1;

    ConfigFile(const char* name, InitCallback callback, void* context);

    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void WriteProperties(FileStream& stream, int indent) override;

    // The loader's test: a split mode list empty or holding "Vertical", a
    // viewport list empty or holding n, and widescreen not given or true.
    bool Accepts(int viewCount) const;

    int GetSplitModeCount() const { return splitModeCount_; }
    int GetSplitMode(int i) const { return splitModes_[i & 1]; }
    int GetViewportCount() const { return viewportCount_; }
    int32_t GetViewports(int i) const { return viewports_[i & 3]; }
    // Bit 0 the value, bit 1 given.
    uint8_t GetWidescreen() const { return widescreen_; }

private:
    uint8_t splitModeCount_ = 0;
    uint8_t splitModes_[2] = {};
    uint8_t viewportCount_ = 0;
    int32_t viewports_[4] = {};
    uint8_t widescreen_ = 0;
};

class ConfigFile::Factory : public Item::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace Manager
}  // namespace HUD
