// The HUD under test: a set-up HUD (factories, screen groups, the game event
// catalogue) on a 640 x 480 interface with a camera manager of one or two
// views, and "hud_" chunks written record by record and read through
// HUD::Manager::LoadChunk as the level loader hands them over.
//
//   class MyHud : public HudFixture {};
//   TEST_F(MyHud, X) {
//       HudLayout l;
//       l.Item("FileInfo", "tst").End();
//       l.Item("Group", "panel").Prop("Rect", {0.5f, 0.25f}).End();
//       Load(l);
//   }
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Graphics/interface/RedInterface.h"
#include "Source/control/CameraManager.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudEventListener.h"
#include "Source/hud/HudManager.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"

// A "hud_" chunk: declarations (a record and a scope) and property records.
class HudLayout {
public:
    HudLayout() { w_.Begin("hud_"); }
    // A declaration of the kind: its record and the opening of its scope.
    HudLayout& Item(const char* kind, const char* name) {
        w_.Property(kind, {name}, ChunkTag("DATA"));
        w_.Begin("SCOP");
        return *this;
    }
    HudLayout& Prop(const char* name, std::initializer_list<ChunkWriter::Value> values) {
        w_.Property(name, values, ChunkTag("DATA"));
        return *this;
    }
    // Closes the innermost scope.
    HudLayout& End() {
        w_.End();
        return *this;
    }
    ChunkWriter& Writer() { return w_; }
    std::vector<uint8_t> Bytes() {
        while (w_.OpenDepth() > 0) w_.End();
        return w_.Bytes();
    }

private:
    ChunkWriter w_;
};

// Reads a "hud_" chunk of bytes through the manager; yields LoadChunk's result.
inline bool LoadHudBytes(std::vector<uint8_t> bytes) {
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    if (!chunk.Open(stream, "test.hud")) return false;
    return HUD::Manager::LoadChunk(chunk);
}

// Counts the firings of an event and keeps the last data.
struct HudProbe {
    HUD::EventListener listener;
    int calls = 0;
    HUD::EventData last;
    // Copies of what a colour or text event pointed at (the firer's pointer
    // may not outlive the call).
    uint32_t colour = 0;
    std::u16string text;
    HudProbe() {
        listener.Init(
            [](const HUD::EventData& d, void* c) {
                auto* p = static_cast<HudProbe*>(c);
                ++p->calls;
                p->last = d;
                const void* v = d.GetEvent() != nullptr ? d.GetPointer() : nullptr;
                if (v == nullptr) return;
                if (d.GetEvent()->GetType() == HUD::kEventColor) p->colour = *static_cast<const uint32_t*>(v);
                if (d.GetEvent()->GetType() == HUD::kEventText) p->text = static_cast<const char16_t*>(v);
            },
            this);
    }
    // Attaches to the event of that name; false when there is none.
    bool Attach(const char* name) {
        HUD::EventListener::AttachByName(name, &listener);
        return listener.GetEvent() != nullptr;
    }
};

class HudFixture : public ::testing::Test {
protected:
    void SetUp() override { StartHud(1); }
    void TearDown() override { StopHud(); }
    void StartHud(int views) {
        RedInterface::Screen().SetScreenSize(640, 480);
        CreateCameraManager(views);
        HUD::Manager::Setup();
    }
    void StopHud() {
        HUD::Manager::Teardown();
        DestroyCameraManager();
        RedInterface::Screen().SetScreenSize(0, 0);
    }
    bool Load(HudLayout& layout) { return LoadHudBytes(layout.Bytes()); }
};

// What `write` puts into a memory stream, as text.
template <class F>
std::string WrittenText(F write) {
    std::vector<char> buffer(1 << 16);
    FileStream s;
    s.OpenMemory(buffer.data(), static_cast<uint32_t>(buffer.size()));
    write(s);
    return std::string(buffer.data(), s.Tell());
}
