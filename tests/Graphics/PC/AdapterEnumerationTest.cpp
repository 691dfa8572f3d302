// Adapter enumeration over scripted adapter tables, and the display-mode list
// built from it.
#include <gtest/gtest.h>

#include <algorithm>

#include "Graphics/PC/AdapterEnumeration.h"
#include "Graphics/PC/FakeD3D.h"
#include "Graphics/PC/pcRedRenderer.h"

namespace {

// Runs the enumeration against a scripted Direct3D object and checks the adapter records and
// display-mode list that come out. Enumerate installs the recording object as the enumeration's
// source and fills the global records the tests then read. TearDown undoes both, so no test sees
// another's adapters.
class AdapterEnumerationTest : public ::testing::Test {
protected:
    void Enumerate(const std::vector<RecordingAdapter>& adapters) {
        RecordingOptions o;
        o.adapters = adapters;
        d3d_ = CreateRecordingDirect3D(o);
        SetEnumerationDirect3D(d3d_);
        EnumerateAdapters(8, 8, 24, 8);
    }
    void TearDown() override {
        // The enumeration lets go of the object before it is released, so it isn't left with a
        // dangling pointer.
        SetEnumerationDirect3D(nullptr);
        ClearAdapterRecords();
        if (d3d_ != nullptr) d3d_->Release();
    }
    static RecordingAdapter WithModes(std::vector<D3DDISPLAYMODE> modes) {
        RecordingAdapter a = RecordingAdapter::Default();
        a.modes = std::move(modes);
        return a;
    }
    IDirect3D9* d3d_ = nullptr;
};

TEST_F(AdapterEnumerationTest, ModesAreFilteredAndSorted) {
    // 600x480 is too narrow and 640x400 too low, so three of the five modes stay, sorted by size
    // and then by refresh rate.
    Enumerate({WithModes({{800, 600, 75, D3DFMT_X8R8G8B8},
                          {600, 480, 60, D3DFMT_X8R8G8B8},
                          {640, 480, 60, D3DFMT_X8R8G8B8},
                          {800, 600, 60, D3DFMT_X8R8G8B8},
                          {640, 400, 60, D3DFMT_X8R8G8B8}})});
    ASSERT_EQ(GetAdapterRecords().size(), 1u);
    const std::vector<D3DDISPLAYMODE>& m = GetAdapterRecords()[0].displayModes;
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].Width, 640u);
    EXPECT_EQ(m[1].RefreshRate, 60u);
    EXPECT_EQ(m[2].RefreshRate, 75u);

    DisplayModeEntry out[8];
    // 800x600 at 60 and 75 Hz counts as one size, which makes two entries from three modes.
    EXPECT_EQ(ListDisplayModes(out, 8, 640, 480), 2) << "distinct sizes";
    EXPECT_EQ(out[1].width, 800u);
    // The count returned stops at the capacity of the output array.
    EXPECT_EQ(ListDisplayModes(out, 1, 640, 480), 1);
    // A minimum of 700x500 rules out 640x480 and leaves 800x600.
    EXPECT_EQ(ListDisplayModes(out, 8, 700, 500), 1);
}

TEST_F(AdapterEnumerationTest, CombinationsNeedAlphaAndADepthStencilMatch) {
    RecordingAdapter noMatch = RecordingAdapter::Default();
    // This adapter differs from the default one just in having no depth-stencil match, so its
    // absence from the records can have no other cause.
    noMatch.depthStencilMatches.clear();
    Enumerate({RecordingAdapter::Default(), noMatch});
    ASSERT_EQ(GetAdapterRecords().size(), 1u) << "the adapter without D24S8 for its back buffer is dropped";
    const AdapterRecord& a = GetAdapterRecords()[0];
    ASSERT_EQ(a.devices.size(), 1u);
    ASSERT_FALSE(a.devices[0].combinations.empty());
    for (const FormatCombination& c : a.devices[0].combinations) {
        EXPECT_NE(c.backBufferFormat, D3DFMT_X8R8G8B8) << "no alpha bits";
        EXPECT_EQ(c.depthStencilFormats, std::vector<D3DFORMAT>{D3DFMT_D24S8});
        ASSERT_FALSE(c.multiSampleTypes.empty());
        EXPECT_EQ(c.multiSampleTypes[0], D3DMULTISAMPLE_NONE);
    }
    const std::vector<D3DFORMAT>& t = a.devices[0].combinations[0].textureFormats;
    EXPECT_NE(std::find(t.begin(), t.end(), D3DFMT_DXT1), t.end());
}

TEST_F(AdapterEnumerationTest, TheNullDeviceOffersOne640By512Mode) {
    // Stored in the fixture's member so that TearDown releases this object too.
    d3d_ = CreateFakeD3D({true, 0.0f});
    SetEnumerationDirect3D(d3d_);
    EnumerateAdapters(8, 8, 24, 8);
    DisplayModeEntry out[4];
    // The minimum of 0 by 0 filters nothing out, so the single entry is all the null device
    // offers.
    ASSERT_EQ(ListDisplayModes(out, 4, 0, 0), 1);
    EXPECT_EQ(out[0].width, 640u);
    EXPECT_EQ(out[0].height, 512u);
    EXPECT_EQ(out[0].refreshRate, 60u);
    EXPECT_EQ(out[0].format, static_cast<uint32_t>(D3DFMT_A8R8G8B8));
}

}  // namespace
