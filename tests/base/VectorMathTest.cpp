/*
 * Checks the matrix, vector and angle helpers against D3DX results and hand-worked values, then
 * the scratch stack's rounding, refusals and marks. Matrix results are compared within a tolerance
 * where two different calculations meet, and exactly where overloads of one function must agree.
 * The scratch stack is global state, so its test works relative to the top it finds and puts that
 * top back at the end.
 */
#include <gtest/gtest.h>

#include "support/CapturedLog.h"
#include "base/ScratchStack.h"
#include "base/VectorMath.h"

namespace {

TEST(VectorMathTest, RigidInverseUndoesTheMatrix) {
    Matrix4 rot, move, m;
    const Vector3 axis(1, 2, -0.5f);
    D3DXMatrixRotationAxis(&rot, &axis, 0.9f);
    D3DXMatrixTranslation(&move, 5, -3, 12);
    D3DXMatrixMultiply(&m, &rot, &move);

    Matrix4 inv, product;
    EXPECT_EQ(InvertRigidMatrix(&inv, m), &inv);
    // Multiplied in both orders, since the translation part goes through a different sum in each.
    D3DXMatrixMultiply(&product, &m, &inv);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
    D3DXMatrixMultiply(&product, &inv, &m);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);

    Matrix4 general;
    D3DXMatrixInverse(&general, nullptr, &m);
    Matrix4 alias = m;   // destination may be the source
    // Writing an element before its mirror has been read would spoil the result here; the general
    // inverse serves as the reference.
    InvertRigidMatrix(&alias, alias);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(alias.m[i][j], general.m[i][j], 1e-5f);
    Matrix4 other;
    // This overload takes the source first and the destination second, the reverse of the one
    // above.
    InvertRigidMatrix(m, &other);
    EXPECT_EQ(other, inv);
    EXPECT_EQ(InvertRigidMatrix(m), inv);

    // The fourth column is kept as it was; w of the fourth row becomes 1.
    Matrix4 odd = m;
    odd.m[0][3] = 0.5f;
    odd.m[3][3] = 7.0f;
    InvertRigidMatrix(&odd, odd);
    EXPECT_EQ(odd.m[0][3], 0.5f);
    EXPECT_EQ(odd.m[3][3], 1.0f);
}

TEST(VectorMathTest, SmallHelpers) {
    struct Case {
        int n, bits;
    };
    // The count is the position of the highest set bit: 1000 lies between 512 and 1023 and gives
    // 10, 1024 gives 11. Negative numbers give 0.
    const Case cases[] = {{-5, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {1000, 10}, {1024, 11}, {0x7FFFFFFF, 31}};
    for (const Case& c : cases) EXPECT_EQ(CountSignificantBits(c.n), c.bits) << c.n;

    Matrix4 t;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    Vector3 v;
    // A pure translation must leave a direction unchanged.
    EXPECT_EQ(*TransformDirection(&v, Vector3(4, 5, 6), t), Vector3(4, 5, 6));
    // Min and max work per component, so the result mixes both inputs.
    EXPECT_EQ(*Vector3Min(&v, Vector3(1, 5, -2), Vector3(3, 0, -1)), Vector3(1, 0, -2));
    EXPECT_EQ(*Vector3Max(&v, Vector3(1, 5, -2), Vector3(3, 0, -1)), Vector3(3, 5, -1));
    EXPECT_EQ(*Vector3Scale(&v, Vector3(1, -2, 3), 2), Vector3(2, -4, 6));
    EXPECT_TRUE(D3DXMatrixIsIdentity(MatrixSetIdentity(&t)));

    // Angles come back into [-pi, pi] by whole turns; huge ones too, without looping turn by turn.
    const float wraps[][2] = {{0.5f, 0.5f}, {3.0f, 3.0f}, {4.0f, 4.0f - 6.2831855f}, {-4.0f, -4.0f + 6.2831855f},
                              {20.0f, 20.0f - 3 * 6.2831855f}, {-3.1415927f, -3.1415927f}};
    for (const auto& w : wraps) EXPECT_NEAR(WrapAngle(w[0]), w[1], 1e-5f) << w[0];
    // Floats near 1e20 are trillions apart, so taking off a single turn changes nothing and no
    // exact angle can be expected, only the range.
    const float big = WrapAngle(1e20f);
    EXPECT_TRUE(big >= -3.1415927f && big <= 3.1415927f);
}

TEST(ScratchStackTest, AllocatesAlignedAndRefusesOverflow) {
    CapturedLog log;
    ScratchMark outer;
    const uint32_t start = ScratchStack::GetTop();
    auto* a = static_cast<uint8_t*>(ScratchStack::Allocate(1));
    auto* b = static_cast<uint8_t*>(ScratchStack::Allocate(17));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(b - a, 16);
    // 1 byte takes 16 and 17 bytes take 32, 48 together.
    EXPECT_EQ(ScratchStack::GetTop(), start + 48);
    {
        ScratchMark inner;
        // The 768 bytes are given back when inner leaves its scope.
        EXPECT_NE(ScratchStack::AllocateArray<char>(768), nullptr);
    }
    EXPECT_EQ(ScratchStack::GetTop(), start + 48);

    // Too large: null, logged, top unchanged.
    EXPECT_EQ(ScratchStack::Allocate(ScratchStack::Available() + 1), nullptr);
    EXPECT_EQ(ScratchStack::Allocate(0xFFFFFFF8u), nullptr);   // would wrap when rounded
    // 0x10000000 matrices of 64 bytes are 2^34 bytes, which becomes 0 in 32 bits, so the product
    // itself must be checked for overflow.
    EXPECT_EQ(ScratchStack::AllocateArray<Matrix4>(0x10000000u), nullptr);
    EXPECT_EQ(ScratchStack::GetTop(), start + 48);
    EXPECT_EQ(log.Count(), 3u);
    // Exactly the rest fits.
    void* rest = ScratchStack::Allocate(ScratchStack::Available());
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(ScratchStack::Available(), 0u);
    // rest begins at start + 48 and runs to kSize, so its last index is kSize - start - 48 - 1.
    static_cast<uint8_t*>(rest)[ScratchStack::kSize - start - 49] = 1;   // last byte is ours

    ScratchStack::SetTop(ScratchStack::kSize + 16);   // refused
    // The top already stood at kSize because rest filled the stack, and the refused call leaves it
    // there.
    EXPECT_EQ(ScratchStack::GetTop(), ScratchStack::kSize);
    // Restored by hand so that the top can be checked before outer is destroyed.
    outer.Restore();
    EXPECT_EQ(ScratchStack::GetTop(), start);
}

}  // namespace
