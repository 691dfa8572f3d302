// A renderer on a recording Direct3D 9 of a chosen profile, brought up as a
// level load does (InitTextures, ApplyDisplayMode) and taken down as unload
// and exit do.
//
//   class MyTest : public RenderDeviceFixture {};
//   TEST_F(MyTest, X) { Start(RecordingProfile::Shader11(96)); Device()->CallLines(); }
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/PC/FakeD3D.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/VideoModeCache.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "platform/d3d9/recording/D3D9Recording.h"

class RenderDeviceFixture : public ::testing::Test {
protected:
    void Start(const RecordingProfile& profile, RenderDeviceOptions options = {}) {
        RecordingOptions o;
        o.profile = profile;
        StartWith(o, options);
    }
    void StartWith(const RecordingOptions& recording, RenderDeviceOptions options = {}) {
        d3d_ = CreateRecordingDirect3D(recording);
        d3d_->AddRef();   // kept past ReleaseDevice to count what is left
        options.direct3D = d3d_;
        CreateRenderDevice(options);
        started_ = true;
        InitTextures();
        ApplyDisplayMode();
    }
    // The headless run's null device (FakeD3D), brought up the same way.
    void StartHeadless(RenderDeviceOptions options = {}) {
        d3d_ = static_cast<RecordingDirect3D*>(CreateFakeD3D({true, 0.0f}));
        d3d_->AddRef();
        options.headless = true;
        options.direct3D = d3d_;
        CreateRenderDevice(options);
        started_ = true;
        InitTextures();
        ApplyDisplayMode();
    }
    void TearDown() override {
        if (started_) {
            ReleaseDeviceObjects();
            DestroyAllTextures();
            ReleaseDevice();
            EXPECT_EQ(d3d_->LiveObjects(), 0u) << "every device object was released";
        }
        if (d3d_ != nullptr) d3d_->Release();
        ResetVideoModeCache();   // the next test's card starts unknown
    }
    RecordingDevice* Device() { return RecordingDevice::From(GetD3DDevice()); }
    // Call lines of the device from `from` on.
    std::vector<std::string> LinesSince(size_t from) {
        std::vector<std::string> lines = Device()->CallLines();
        return std::vector<std::string>(lines.begin() + static_cast<long>(from < lines.size() ? from : lines.size()),
                                        lines.end());
    }
    void Frame() {
        BeginFrame();
        BeginScene();
        EndScene();
        EndFrame();
    }

    RecordingDirect3D* d3d_ = nullptr;
    bool started_ = false;
};
