// Matrix functions of the SDK: the examples of the sprite, camera and inverse code paths, aliasing,
// and the functions that are deliberately empty on this platform.
#include <gtest/gtest.h>

#include "sdk/mtx.h"

#include <cstring>

namespace {

// 1.0 in the fx32 format, which has 12 fraction bits, as the >> 12 in the comments below assumes.
constexpr fx32 ONE = 4096;

// Arguments run row by row: three rows of the 3x3 part, then the translation row m[3].
FxMtx43 make43(fx32 m00, fx32 m01, fx32 m02, fx32 m10, fx32 m11, fx32 m12, fx32 m20, fx32 m21, fx32 m22,
               fx32 t0, fx32 t1, fx32 t2) {
    FxMtx43 m = {{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}, {t0, t1, t2}}};
    return m;
}

// Compares bytewise, so every element including the translation row must match exactly.
bool same(const FxMtx43& a, const FxMtx43& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

::testing::AssertionResult equals(const FxMtx43& actual, const FxMtx43& expected) {
    if (same(actual, expected)) {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    // Lists every differing cell, so one failure reports the whole mismatch rather than just the
    // first cell.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (actual.m[r][c] != expected.m[r][c]) {
                failure << "m[" << r << "][" << c << "] is " << actual.m[r][c] << ", expected "
                        << expected.m[r][c] << "; ";
            }
        }
    }
    return failure;
}

TEST(Mtx, IdentitiesAndCopies) {
    FxMtx43 m;
    // The 0x5A fill makes any element the identity function leaves unwritten show up as a
    // mismatch.
    std::memset(&m, 0x5A, sizeof m);
    MTX_Identity43(&m);
    EXPECT_TRUE(equals(m, make43(ONE, 0, 0, 0, ONE, 0, 0, 0, ONE, 0, 0, 0)));

    FxMtx44 m44;
    std::memset(&m44, 0x5A, sizeof m44);
    MTX_Identity44(&m44);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(m44.m[r][c], r == c ? ONE : 0);
        }
    }

    const FxMtx43 src = make43(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    MTX_Copy43To44(&src, &m44);
    // Copy43To44 appends a fourth column of 0, 0, 0, ONE, so the translation row becomes (10, 11,
    // 12, ONE).
    const fx32 expected[4][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, ONE}};
    EXPECT_EQ(std::memcmp(m44.m, expected, sizeof expected), 0);

    FxMtx43 copy;
    MTX_Copy43(&src, &copy);
    EXPECT_TRUE(equals(copy, src));
}

TEST(Mtx, RotationsAndScale) {
    // 4096 * sin 45 degrees is about 2896.3, truncated to 2896; sine and cosine are equal at this
    // angle.
    const fx32 s = 2896;  // 45 degrees
    const fx32 c = 2896;
    FxMtx43 m;
    // Row 0 is (c, s, 0) and row 1 is (-s, c, 0): vectors multiply from the left as rows, and the
    // translation row is written as zeros.
    MTX_RotZ43(&m, s, c);
    EXPECT_TRUE(equals(m, make43(c, s, 0, -s, c, 0, 0, 0, ONE, 0, 0, 0)));
    MTX_RotX43(&m, s, c);
    EXPECT_TRUE(equals(m, make43(ONE, 0, 0, 0, c, s, 0, -s, c, 0, 0, 0)));
    MTX_RotY43(&m, s, c);
    EXPECT_TRUE(equals(m, make43(c, 0, -s, 0, ONE, 0, s, 0, c, 0, 0, 0)));
    MTX_Scale43(&m, 2 * ONE, 3 * ONE, -ONE);
    EXPECT_TRUE(equals(m, make43(2 * ONE, 0, 0, 0, 3 * ONE, 0, 0, 0, -ONE, 0, 0, 0)));
}

TEST(Mtx, RotationAboutTheZAxisMatchesRotZ) {
    const FxVec3 zAxis = {0, 0, ONE};
    FxMtx43 axis;
    FxMtx43 rotZ;
    // 4096 * 0.5 = 2048 and 4096 * cos 30 degrees is about 3547.5, truncated to 3547.
    MTX_RotAxis43(&axis, &zAxis, 2048, 3547);  // 30 degrees
    MTX_RotZ43(&rotZ, 2048, 3547);
    EXPECT_TRUE(equals(axis, rotZ));

    const FxVec3 xAxis = {ONE, 0, 0};
    FxMtx33 r;
    MTX_RotAxis33(&r, &xAxis, 2048, 3547);
    // Rotation about +x has the same layout as RotX43 in the test above: (c, s) in row 1 and (-s,
    // c) in row 2.
    const fx32 expected[3][3] = {{ONE, 0, 0}, {0, 3547, 2048}, {0, -2048, 3547}};
    EXPECT_EQ(std::memcmp(r.m, expected, sizeof expected), 0);
}

TEST(Mtx, ScaleAndTranslateApplyTruncate) {
    const FxMtx43 src = make43(ONE, 0, 0, 0, ONE, 0, 0, 0, ONE, 100, 200, 300);
    FxMtx43 scaled;
    // Each row is scaled by its own factor with a 12-bit shift: row 0 by 2.0 gives 8192, and row 1
    // by 3 gives 4096 * 3 >> 12 = 3.
    MTX_ScaleApply43(&src, &scaled, 2 * ONE, 3, -3);
    // 4096 * 3 >> 12 = 3; 4096 * -3 >> 12 = -3; the translation is copied.
    EXPECT_TRUE(equals(scaled, make43(2 * ONE, 0, 0, 0, 3, 0, 0, 0, -3, 100, 200, 300)));

    FxMtx43 moved;
    // The offset (1, 1, 1) goes through the 3x3 part and is added to the translation: x gains
    // 8192, y gains 3 and z gains -3, so z becomes 297.
    MTX_TransApply43(&scaled, &moved, ONE, ONE, ONE);
    EXPECT_TRUE(equals(moved, make43(2 * ONE, 0, 0, 0, 3, 0, 0, 0, -3, 100 + 2 * ONE, 203, 297)));

    // One shift for the whole sum: three products of 1/2 each add up before truncation.
    const FxMtx43 halves = make43(1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0);
    MTX_TransApply43(&halves, &moved, 2048 * 4, 2048 * 4, 2048 * 4);
    EXPECT_EQ(moved.m[3][0], 6);

    // In place gives the same as into another matrix.
    FxMtx43 inPlace = scaled;
    // Source and destination alias here; the result must match the separate call below.
    MTX_TransApply43(&inPlace, &inPlace, ONE, ONE, ONE);
    FxMtx43 separate;
    MTX_TransApply43(&scaled, &separate, ONE, ONE, ONE);
    EXPECT_TRUE(equals(inPlace, separate));
    FxMtx43 scaledInPlace = src;
    MTX_ScaleApply43(&scaledInPlace, &scaledInPlace, 2 * ONE, 3, -3);
    EXPECT_TRUE(equals(scaledInPlace, scaled));
}

TEST(Mtx, ConcatAppliesTheLeftMatrixFirst) {
    FxMtx43 identity;
    MTX_Identity43(&identity);
    FxMtx43 ab;
    MTX_Concat43(&identity, &identity, &ab);
    EXPECT_TRUE(equals(ab, identity));

    FxMtx43 scale;
    MTX_Scale43(&scale, 2 * ONE, 2 * ONE, 2 * ONE);
    FxMtx43 move = identity;
    move.m[3][0] = 10 * ONE;
    // Scale, then move: (1, 0, 0) goes to (12, 0, 0).
    MTX_Concat43(&scale, &move, &ab);
    const FxVec3 p = {ONE, 0, 0};
    FxVec3 q;
    // Arguments are vector, matrix, output; the vector is treated as a row with an implicit 1
    // picking up the translation.
    MTX_MultVec43(&p, &ab, &q);
    EXPECT_EQ(q.x, 12 * ONE);
    // Move, then scale: (1, 0, 0) goes to (22, 0, 0).
    MTX_Concat43(&move, &scale, &ab);
    MTX_MultVec43(&p, &ab, &q);
    EXPECT_EQ(q.x, 22 * ONE);
}

TEST(Mtx, ConcatIntoAnInputGivesTheSameResult) {
    // Non-identity values in every cell, so an aliased write read back too early would change the
    // product.
    FxMtx43 a = make43(4000, 100, -30, 7, 4100, 9, -50, 60, 4096, 1000, -2000, 3000);
    FxMtx43 b = make43(2896, 2896, 0, -2896, 2896, 0, 0, 0, 4096, -7, 8, 9);
    FxMtx43 separate;
    MTX_Concat43(&a, &b, &separate);
    FxMtx43 intoA = a;
    MTX_Concat43(&intoA, &b, &intoA);
    EXPECT_TRUE(equals(intoA, separate));
    FxMtx43 intoB = b;
    MTX_Concat43(&a, &intoB, &intoB);
    EXPECT_TRUE(equals(intoB, separate));

    FxMtx44 a44;
    FxMtx44 b44;
    MTX_Copy43To44(&a, &a44);
    MTX_Copy43To44(&b, &b44);
    FxMtx44 sep44;
    MTX_Concat44(&a44, &b44, &sep44);
    FxMtx44 in44 = a44;
    MTX_Concat44(&in44, &b44, &in44);
    EXPECT_EQ(std::memcmp(&in44, &sep44, sizeof in44), 0);
    // The 3x3 part and translation of a 4x4 product of embedded 4x3 matrices equal the 4x3 product.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(sep44.m[r][c], separate.m[r][c]) << r << "," << c;
        }
    }
}

TEST(Mtx, MultVecAddsTheTranslation) {
    FxMtx43 m;
    MTX_Identity43(&m);
    m.m[3][0] = 100;
    m.m[3][1] = 200;
    m.m[3][2] = 300;
    FxVec3 v = {4096, 8192, -4096};
    FxVec3 out;
    // The identity part passes v through and the translation adds on: 4096 + 100 = 4196, 8192 +
    // 200 = 8392, -4096 + 300 = -3796.
    MTX_MultVec43(&v, &m, &out);
    EXPECT_EQ(out.x, 4196);
    EXPECT_EQ(out.y, 8392);
    EXPECT_EQ(out.z, -3796);
    // In place: the whole input is read first.
    MTX_RotZ43(&m, ONE, 0);  // a quarter turn: (x, y) -> (-y, x)
    MTX_MultVec43(&v, &m, &v);
    // x = 4096 * 0 + 8192 * (-1) = -8192 and y = 4096 * 1 = 4096; reading v.x after writing it
    // would give a different y.
    EXPECT_EQ(v.x, -8192);
    EXPECT_EQ(v.y, 4096);
    EXPECT_EQ(v.z, -4096);
}

TEST(Mtx, InverseOfASingularMatrixLeavesTheDestination) {
    // Rows 0 and 1 are equal, so the determinant is zero.
    const FxMtx43 singular = make43(ONE, 2 * ONE, 3 * ONE, ONE, 2 * ONE, 3 * ONE, 4 * ONE, 5 * ONE, 6 * ONE, 0, 0, 0);
    FxMtx43 dst = make43(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    const FxMtx43 before = dst;
    // The call returns -1 for a singular matrix and writes nothing to dst.
    EXPECT_EQ(MTX_Inverse43(&singular, &dst), -1);
    EXPECT_TRUE(equals(dst, before));
}

TEST(Mtx, InverseTruncatesItsProducts) {
    const FxMtx43 src = make43(2 * ONE, 0, 0, 0, 3 * ONE, 0, 0, 0, ONE, 1000, 2000, -3000);
    FxMtx43 dst;
    ASSERT_EQ(MTX_Inverse43(&src, &dst), 0);
    // Each value falls just short of the exact inverse: 2048 becomes 2046, 1365 becomes 1364 and
    // 4096 becomes 4092, and the translation gives -499, -666 and 2998 in place of -500, about
    // -666.7 and 3000.
    EXPECT_TRUE(equals(dst, make43(2046, 0, 0, 0, 1364, 0, 0, 0, 4092, -499, -666, 2998)));
    // Into its own source.
    FxMtx43 inPlace = src;
    // Source and destination alias; the result must match the separate call above.
    ASSERT_EQ(MTX_Inverse43(&inPlace, &inPlace), 0);
    EXPECT_TRUE(equals(inPlace, dst));

    FxMtx43 identity;
    MTX_Identity43(&identity);
    ASSERT_EQ(MTX_Inverse43(&identity, &dst), 0);
    EXPECT_TRUE(equals(dst, identity));
}

TEST(Mtx, LookAtFromThePositiveZAxis) {
    const FxVec3 eye = {0, 0, 10 * ONE};
    const FxVec3 up = {0, ONE, 0};
    const FxVec3 target = {0, 0, 0};
    FxMtx43 m;
    // Arguments are eye, up, target, output.
    MTX_LookAt(&eye, &up, &target, &m);
    // Looking down -z with y up is the identity view, moved back by the eye's distance.
    EXPECT_TRUE(equals(m, make43(ONE, 0, 0, 0, ONE, 0, 0, 0, ONE, 0, 0, -10 * ONE)));

    const FxVec3 sideEye = {5 * ONE, 0, 0};
    MTX_LookAt(&sideEye, &up, &target, &m);
    // look = +x, right = up x look = -z, upward = look x right = +y.
    EXPECT_TRUE(equals(m, make43(0, 0, ONE, 0, ONE, 0, -ONE, 0, 0, 0, 0, -5 * ONE)));
}

TEST(Mtx, LookAtWithTheEyeOnTheTargetDoesNotTrap) {
    const FxVec3 eye = {ONE, ONE, ONE};
    const FxVec3 up = {0, ONE, 0};
    FxMtx43 m;
    // The target equals the eye, so the look direction is zero; every element, translation
    // included, comes out 0 instead of a division trap.
    MTX_LookAt(&eye, &up, &eye, &m);
    EXPECT_TRUE(equals(m, make43(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)));
}

// Fills the object with 0x5A bytes; untouched compares it against a freshly filled copy to prove
// nothing was written.
template <typename M>
struct Filled {
    Filled() { std::memset(&m, 0x5A, sizeof m); }
    bool untouched() const {
        M ref;
        std::memset(&ref, 0x5A, sizeof ref);
        return std::memcmp(&m, &ref, sizeof m) == 0;
    }
    M m;
};

TEST(Mtx, EmptyFunctionsWriteNothing) {
    Filled<FxMtx22> m22;
    Filled<FxMtx33> m33;
    Filled<FxMtx43> m43;
    Filled<FxMtx44> m44;
    Filled<FxVec3> v;
    FxMtx22 i22;
    FxMtx33 i33;
    FxMtx44 i44;
    FxMtx43 i43;
    // The sources are valid identities, so the only thing under test is whether the destinations
    // are written.
    MTX_Identity22(&i22);
    MTX_Identity33(&i33);
    MTX_Identity43(&i43);
    MTX_Identity44(&i44);
    const FxVec3 axis = {0, 0, ONE};
    const FxVec3 p = {ONE, ONE, ONE};

    MTX_Transpose22(&i22, &m22.m);
    MTX_Scale22(&m22.m, ONE, ONE);
    MTX_ScaleApply22(&i22, &m22.m, ONE, ONE);
    MTX_Rot22(&m22.m, 0, ONE);
    MTX_Concat22(&i22, &i22, &m22.m);
    // The inverse reports success (0) even though it writes nothing.
    EXPECT_EQ(MTX_Inverse22(&i22, &m22.m), 0);
    EXPECT_TRUE(m22.untouched());

    MTX_Transpose33(&i33, &m33.m);
    MTX_Scale33(&m33.m, ONE, ONE, ONE);
    MTX_RotX33(&m33.m, 0, ONE);
    MTX_RotY33(&m33.m, 0, ONE);
    MTX_RotZ33(&m33.m, 0, ONE);
    MTX_Concat33(&i33, &i33, &m33.m);
    MTX_Copy43To33(&i43, &m33.m);
    MTX_Copy44To33(&i44, &m33.m);
    EXPECT_EQ(MTX_Inverse33(&i33, &m33.m), 0);
    EXPECT_TRUE(m33.untouched());

    MTX_MultVec33(&p, &i33, &v.m);
    EXPECT_TRUE(v.untouched());

    MTX_Copy33To43(&i33, &m43.m);
    MTX_Copy44To43(&i44, &m43.m);
    EXPECT_TRUE(m43.untouched());

    MTX_Transpose44(&i44, &m44.m);
    MTX_Scale44(&m44.m, ONE, ONE, ONE);
    MTX_ScaleApply44(&i44, &m44.m, ONE, ONE, ONE);
    MTX_RotX44(&m44.m, 0, ONE);
    MTX_RotY44(&m44.m, 0, ONE);
    MTX_RotZ44(&m44.m, 0, ONE);
    MTX_RotAxis44(&m44.m, &axis, 0, ONE);
    MTX_TransApply44(&i44, &m44.m, ONE, ONE, ONE);
    MTX_Copy33To44(&i33, &m44.m);
    // The projection builders, with and without W, also leave the 4x4 destination as filled.
    MTX_FrustumW(ONE, -ONE, -ONE, ONE, ONE, 2 * ONE, ONE, &m44.m);
    MTX_PerspectiveW(2896, 2896, ONE, ONE, 2 * ONE, ONE, &m44.m);
    MTX_OrthoW(ONE, -ONE, -ONE, ONE, ONE, 2 * ONE, ONE, &m44.m);
    MTX_Frustum(ONE, -ONE, -ONE, ONE, ONE, 2 * ONE, &m44.m);
    MTX_Perspective(2896, 2896, ONE, ONE, 2 * ONE, &m44.m);
    MTX_Ortho(ONE, -ONE, -ONE, ONE, ONE, 2 * ONE, &m44.m);
    EXPECT_TRUE(m44.untouched());
}

}  // namespace
