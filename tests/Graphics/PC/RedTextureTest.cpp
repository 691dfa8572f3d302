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

}  // namespace
