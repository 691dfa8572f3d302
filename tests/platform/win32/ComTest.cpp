// COM basics: apartment counting and the class registry.
#include <gtest/gtest.h>

#include "platform/win32/Com.h"

namespace {

constexpr CLSID kClass = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
int s_made = 0;

// Hands out the address of its own call counter, so a test can recognise the object by its pointer
// and count how often the factory ran.
HRESULT MakeThing(REFIID, void** object) {
    ++s_made;
    *object = &s_made;
    return S_OK;
}

TEST(ComTest, CreateInstanceFindsOnlyRegisteredClasses) {
    // Starts non-null, so the null check below shows that a failed creation clears the output.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, GUID_NULL, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    ASSERT_TRUE(CoRegisterClass(kClass, MakeThing));
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, GUID_NULL, &object), S_OK);
    EXPECT_EQ(object, &s_made);
    EXPECT_EQ(CoCreateInstance(kClass, reinterpret_cast<IUnknown*>(&s_made), 1, GUID_NULL, &object),
              CLASS_E_NOAGGREGATION);
    // Registering a null factory takes the class out again; the next creation fails as it did
    // before the first registration.
    EXPECT_TRUE(CoRegisterClass(kClass, nullptr));
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, 1, GUID_NULL, &object), REGDB_E_CLASSNOTREG);
    // Only the plain creation reached the factory: the aggregation request was turned down before
    // it.
    EXPECT_EQ(s_made, 1);
}

TEST(ComTest, InitializeCountsPerThread) {
    const int before = CoInitializeCount();
    EXPECT_EQ(CoInitialize(nullptr), before == 0 ? S_OK : S_FALSE);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitializeCount(), before);
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

}  // namespace
