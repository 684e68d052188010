// The engine's matrices: constants, text forms, the 4x4 inverse and the camera's perspective.
#include <gtest/gtest.h>

#include "dslib/core/math/Matrix.h"

#include <cstring>

namespace {

using dslib::Matrix22;
using dslib::Matrix33;
using dslib::Matrix43;
using dslib::Matrix44;

// Copies a nested brace list of raw fixed-point values into the matrix row by row, so a test can
// spell out all sixteen entries; memcpy relies on m being one contiguous 4x4 array of fx32.
Matrix44 make44(const fx32 (&values)[4][4]) {
    Matrix44 m;
    std::memcpy(m.m, values, sizeof values);
    return m;
}

::testing::AssertionResult equals(const Matrix44& actual, const fx32 (&expected)[4][4]) {
    // Byte-for-byte comparison, so every raw value must match exactly, with no tolerance; on a
    // mismatch the failure message carries the matrix's text form.
    if (std::memcmp(actual.m, expected, sizeof expected) == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual.toString();
}

TEST(Matrix, IdentityConstantsMatchTheSdkIdentities) {
    FxMtx22 i22;
    FxMtx33 i33;
    FxMtx43 i43;
    FxMtx44 i44;
    MTX_Identity22(&i22);
    MTX_Identity33(&i33);
    MTX_Identity43(&i43);
    MTX_Identity44(&i44);
    EXPECT_EQ(std::memcmp(&Matrix22::IDENTITY, &i22, sizeof i22), 0);
    EXPECT_EQ(std::memcmp(&Matrix33::IDENTITY, &i33, sizeof i33), 0);
    EXPECT_EQ(std::memcmp(&Matrix43::IDENTITY, &i43, sizeof i43), 0);
    EXPECT_EQ(std::memcmp(&Matrix44::IDENTITY, &i44, sizeof i44), 0);
    // Matrix43 adds no members to the twelve values, so the memcmp against the SDK's FxMtx43 above
    // compares like with like.
    static_assert(sizeof(Matrix43) == 12 * sizeof(fx32), "a plain array of twelve values");
}

TEST(Matrix, TextForm) {
    // The text form is an opening bracket line, one line per row with values joined by ", ", then
    // a closing bracket; each raw value prints as raw / 4096, so 6144 gives 1.5, -2048 gives -0.5
    // and 1 gives 0.000244141.
    EXPECT_EQ(Matrix22::IDENTITY.toString(), "[\n1, 0\n0, 1\n]\n");
    Matrix43 m = Matrix43::IDENTITY;
    m.m[3][0] = 6144;
    m.m[3][1] = -2048;
    m.m[3][2] = 1;
    EXPECT_EQ(m.toString(), "[\n1, 0, 0\n0, 1, 0\n0, 0, 1\n1.5, -0.5, 0.000244141\n]\n");
    EXPECT_EQ(Matrix33::IDENTITY.toString(), "[\n1, 0, 0\n0, 1, 0\n0, 0, 1\n]\n");
}

TEST(Matrix, InverseOfTheIdentity) {
    Matrix44 m = Matrix44::IDENTITY;
    // A return of 0 means success, and the identity comes back unchanged.
    EXPECT_EQ(m.inverse(), 0);
    EXPECT_EQ(std::memcmp(&m, &Matrix44::IDENTITY, sizeof m), 0);
}

TEST(Matrix, InverseTruncatesEveryStep) {
    Matrix44 m = make44({{8192, 0, 0, 0}, {0, 12288, 0, 0}, {0, 0, 4096, 0}, {1000, 2000, -3000, 4096}});
    ASSERT_EQ(m.inverse(), 0);
    // The diagonal 2.0, 3.0, 1.0 inverts to 0.5 = 2048, 1/3 = 1365.33 stored as 1365, and 1.0; the
    // last row becomes -1000 / 2.0 = -500, -2000 / 3.0 = -666.67 stored as -666, and 3000, so
    // results are cut toward zero rather than rounded.
    EXPECT_TRUE(equals(m, {{2048, 0, 0, 0}, {0, 1365, 0, 0}, {0, 0, 4096, 0}, {-500, -666, 3000, 4096}}));
}

TEST(Matrix, InverseSwapsToTheFirstLargestPivot) {
    // Column 0 holds 0, 1.0, -1.0, 0: the pivot is row 1, the first of the equal magnitudes. The
    // matrix is a row permutation with a sign, so its inverse is exact.
    Matrix44 m = make44({{0, 4096, 0, 0}, {4096, 0, 0, 0}, {-4096, 0, 4096, 0}, {0, 0, 0, 4096}});
    ASSERT_EQ(m.inverse(), 0);
    // Check: row 2 of the input, -1 times (0, 1, 0, 0) plus (0, 1, 1, 0) from the result, gives
    // (0, 0, 1, 0), the identity row.
    EXPECT_TRUE(equals(m, {{0, 4096, 0, 0}, {4096, 0, 0, 0}, {0, 4096, 4096, 0}, {0, 0, 0, 4096}}));
}

TEST(Matrix, InverseOfASingularMatrixFails) {
    // Column 0 is all zero in both matrices, so neither has an inverse and inverse reports -1.
    Matrix44 m = make44({{0, 1, 2, 3}, {0, 4096, 5, 6}, {0, 7, 4096, 8}, {0, 9, 10, 4096}});
    EXPECT_EQ(m.inverse(), -1);
    Matrix44 zero = make44({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(zero.inverse(), -1);
}

TEST(Matrix, PerspectiveAt45Degrees) {
    // Every entry starts as 7, so the expected zeros show that _setPerspectiveW overwrites the
    // whole matrix.
    Matrix44 m = make44({{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}});
    m._setPerspectiveW(2896, 2896, 4096, 4096, 8192, 4096, 0);
    // -12288 is -3.0 and -16384 is -4.0, which are (n + f) / (n - f) and 2nf / (n - f) for the
    // fourth and fifth arguments n = 1.0 and f = 2.0; m[2][3] is -1.0.
    EXPECT_TRUE(equals(m, {{4096, 0, 0, 0}, {0, 4096, 0, 0}, {0, 0, -12288, -4096}, {0, 0, -16384, 0}}));
}

TEST(Matrix, PerspectiveWithAnOffsetAndAWScale) {
    Matrix44 m;
    // w = 0.5: cot = 0.5, m[0][0] = cot / 2.0, k = 1/(n - f) * 0.5.
    m._setPerspectiveW(2896, 2896, 8192, 4096, 8192, 2048, 100);
    // Each value of the 45-degree case is scaled by w = 0.5, m[0][0] is further divided by 2.0,
    // and the last argument 100 is added raw to m[3][2] only.
    EXPECT_TRUE(equals(m, {{1024, 0, 0, 0}, {0, 2048, 0, 0}, {0, 0, -6144, -2048}, {0, 0, -8192 + 100, 0}}));
}

TEST(Matrix, TransformIgnoresItsArgument) {
    Matrix44 m = Matrix44::IDENTITY;
    m.m[3][0] = 11;
    m.m[3][1] = 22;
    m.m[3][2] = 33;
    const dslib::basic_uVector<int> p = m.transform(dslib::basic_uVector<int>(4096, 4096, 4096));
    EXPECT_EQ(p, dslib::basic_Vector<int>(0, 0, 0));
    const dslib::basic_uBox<int> box = m.transform(dslib::basic_uBox<int>(-5, -5, -5, 5, 5, 5));
    EXPECT_EQ(box.minX, 11);
    EXPECT_EQ(box.minY, 22);
    EXPECT_EQ(box.minZ, 33);
    EXPECT_EQ(box.maxX, 11);
    EXPECT_EQ(box.maxY, 22);
    EXPECT_EQ(box.maxZ, 33);
}

}  // namespace
