// Texture records: the table, the default-pool list and its reset callback.
#include <gtest/gtest.h>

#include "RenderDeviceFixture.h"
#include "base/NameHash.h"

namespace {

class RedTextureTest : public RenderDeviceFixture {
protected:
    void SetUp() override { Start(RecordingProfile::Shader11(96)); }
};

TEST_F(RedTextureTest, DefaultPoolTexturesAreMadeAgainAroundAReset) {
    const uint32_t baseDefault = RedTexture::DefaultPoolCount();   // the three render targets
    auto* target = new RedTexture;
    ASSERT_TRUE(target->Create(128, 64, D3DFMT_A8R8G8B8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, HashName("glow")));
    EXPECT_EQ(RedTexture::Find(HashName("glow")), target);
    EXPECT_EQ(RedTexture::DefaultPoolCount(), baseDefault + 1);
    EXPECT_EQ(target->width, 128u);
    EXPECT_EQ(target->type, RedTexture::k2D);

    OnTexturesDeviceReset(1);
    EXPECT_EQ(target->texture, nullptr);
    OnTexturesDeviceReset(2);
    ASSERT_NE(target->texture, nullptr);
    D3DSURFACE_DESC desc{};
    static_cast<IDirect3DTexture9*>(target->texture)->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);

    // Released by its creator: out of the table and the list.
    target->Release();
    delete target;
    EXPECT_EQ(RedTexture::Find(HashName("glow")), nullptr);
    EXPECT_EQ(RedTexture::DefaultPoolCount(), baseDefault);
}

TEST_F(RedTextureTest, WrappedTexturesAreManagedAndANameHasOneEntry) {
    IDirect3DTexture9* d3d = nullptr;
    ASSERT_EQ(GetD3DDevice()->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &d3d, nullptr), S_OK);
    auto* a = new RedTexture;
    a->CreateFromD3DTexture(d3d, HashName("font"));
    EXPECT_EQ(a->pool, D3DPOOL_MANAGED);
    auto* b = new RedTexture;
    ASSERT_TRUE(b->Create(4, 4, D3DFMT_L8, 1, 0, D3DPOOL_MANAGED, HashName("font")));
    EXPECT_EQ(RedTexture::Find(HashName("font")), b) << "the newer record takes the name";
    a->Release();   // no longer the entry: leaves b's alone
    delete a;
    d3d->Release();
    EXPECT_EQ(RedTexture::Find(HashName("font")), b);
    DeleteTexture(HashName("nothing"));   // absent: nothing

    auto* c = new RedTexture;
    c->Create(4, 4, D3DFMT_L8, 1, 0, D3DPOOL_MANAGED, HashName("left"));
    const uint32_t count = RedTexture::TableCount();
    DestroyAllTextures();
    EXPECT_EQ(RedTexture::TableCount(), 0u);
    EXPECT_GE(count, 1u);
    InitTextures();
}

// The level a record keeps for its binds and copies is its texture's own and
// goes with the texture: released, reset, made again or replaced in place.
TEST_F(RedTextureTest, AKeptTopSurfaceIsTheTexturesLevelAndGoesWithTheTexture) {
    const auto levelOf = [](const RedTexture& t) {
        IDirect3DSurface9* s = t.TopSurface();
        if (s != nullptr) s->Release();
        return s;
    };
    OnTexturesDeviceReset(1);   // the objects left while the device is lost, without the record
    const size_t lost = d3d_->LiveObjects();
    OnTexturesDeviceReset(2);
    const size_t before = d3d_->LiveObjects();
    auto* target = new RedTexture;
    ASSERT_TRUE(target->Create(64, 32, D3DFMT_A8R8G8B8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 0));
    IDirect3DSurface9* kept = target->KeptTopSurface();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept, levelOf(*target));
    EXPECT_EQ(target->KeptTopSurface(), kept) << "asked again: the same, no new reference";
    const size_t withTexture = d3d_->LiveObjects();
    EXPECT_GT(withTexture, before);

    OnTexturesDeviceReset(1);   // a lost device: default-pool textures go
    EXPECT_EQ(d3d_->LiveObjects(), lost) << "the kept level holds nothing back";
    EXPECT_EQ(target->KeptTopSurface(), nullptr);
    OnTexturesDeviceReset(2);
    ASSERT_NE(target->texture, nullptr);
    EXPECT_EQ(target->KeptTopSurface(), levelOf(*target)) << "the new texture's level";

    // A texture set in place of the record's own: its level, the old one let go.
    IDirect3DTexture9* other = nullptr;
    ASSERT_EQ(GetD3DDevice()->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            &other, nullptr),
              S_OK);
    target->KeptTopSurface();
    target->texture->Release();
    target->texture = other;
    EXPECT_EQ(target->KeptTopSurface(), levelOf(*target));
    D3DSURFACE_DESC desc{};
    target->KeptTopSurface()->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 16u);

    target->Release();
    delete target;
    EXPECT_EQ(d3d_->LiveObjects(), before);
}

}  // namespace
