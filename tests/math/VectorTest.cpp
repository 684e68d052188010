// Vectors: length, normalisation and re-lengthening with their exact rounding, text forms, and the
// zero vector that must not trap.
#include <gtest/gtest.h>

#include "dslib/core/math/Vector.h"

#include <climits>

namespace {

using F = X<int, 12u>;
using dslib::basic_sVector;
using dslib::basic_uVector;
using dslib::basic_Vector;

struct LenCase {
    int x, y, z;
    int length;
};

TEST(Vector, LengthIsTheIntegerRootOfTheExactSumOfSquares) {
    const LenCase cases[] = {
        {3 * 4096, 4 * 4096, 0, 5 * 4096},
        {1, 1, 0, 1},
        {0, 0, 0, 0},
        {-4096, 4096, 0, 5792},
        {4096, 4096, 4096, 7094},  // sqrt(3) = 1.7320..., rounded down
        {0, -5 * 4096, 0, 5 * 4096},
        // The largest components: the sum needs all 64 unsigned bits and the root 32.
        {INT_MIN, INT_MIN, 0, static_cast<int>(3037000499u)},
    };
    for (const LenCase& c : cases) {
        EXPECT_EQ(basic_Vector<int>(c.x, c.y, c.z).getLen(), c.length) << c.x << "," << c.y << "," << c.z;
    }
}

struct NormCase {
    int x, y, z;
    int nx, ny, nz;
};

TEST(Vector, NormaliseShiftsTowardMinusInfinity) {
    const NormCase cases[] = {
        {-4096, 4096, 0, -2897, 2896, 0},
        {0, -5 * 4096, 0, 0, -4096, 0},
        {3 * 4096, 4 * 4096, 0, 2457, 3276, 0},
        {-3 * 4096, -4 * 4096, 0, -2458, -3277, 0},
        {1, 0, 0, 4096, 0, 0},
        // A zero vector has no direction and stays zero.
        {0, 0, 0, 0, 0, 0},
    };
    for (const NormCase& c : cases) {
        basic_Vector<int> v(c.x, c.y, c.z);
        v.normalize();
        EXPECT_EQ(v, basic_Vector<int>(c.nx, c.ny, c.nz)) << v.toString();
    }
}

TEST(Vector, SetLenScalesByTheRoundedProduct) {
    basic_Vector<int> v(3 * 4096, 4 * 4096, 0);
    v.setLen(10 * 4096);
    // f = (10.0 << 32) / 5.0 >> 20 = 2.0 exactly.
    EXPECT_EQ(v, basic_Vector<int>(6 * 4096, 8 * 4096, 0));

    basic_Vector<int> w(-4096, 4096, 0);
    w.setLen(4096);
    // f = 4096 * 2^32 / 5792 >> 20 = 2896; -4096 x 2896 and 4096 x 2896 round to -2896, 2896.
    EXPECT_EQ(w, basic_Vector<int>(-2896, 2896, 0));

    basic_Vector<int> zero;
    zero.setLen(4096);
    EXPECT_EQ(zero, basic_Vector<int>(0, 0, 0));
}

TEST(Vector, ArithmeticRoundsOnceForTheDotProduct) {
    const basic_sVector<int> a(4096, 2048, -4096);
    const basic_sVector<int> b(1, 1, 1);
    EXPECT_EQ(dot(a, b), 1);  // (4096 + 2048 - 4096 + 2048) >> 12: one rounding for the whole sum
    EXPECT_EQ(dot(basic_Vector<int>(1, 1, 0), basic_Vector<int>(1024, 1024, 0)), 1);

    const basic_sVector<int> sum = a + b;
    EXPECT_EQ(sum, basic_Vector<int>(4097, 2049, -4095));
    EXPECT_EQ(a - b, basic_Vector<int>(4095, 2047, -4097));
    EXPECT_EQ(-a, basic_Vector<int>(-4096, -2048, 4096));
    EXPECT_EQ(a * F::fromRaw(2048), basic_Vector<int>(2048, 1024, -2048));
    EXPECT_EQ(basic_Vector<int>(1, -1, 3) * F::fromRaw(2048), basic_Vector<int>(1, 0, 2));
    EXPECT_EQ(basic_Vector<int>(INT_MAX, 0, 0) + dslib::VECTOR_UNIT_X, basic_Vector<int>(INT_MIN + 4095, 0, 0));

    basic_uVector<int> u(a);
    u += dslib::VECTOR_ONES;
    u -= dslib::VECTOR_UNIT_Y;
    u *= F::fromRaw(8192);
    EXPECT_EQ(u, basic_Vector<int>(16384, 4096, 0));
}

TEST(Vector, Constants) {
    EXPECT_EQ(dslib::VECTOR_ZERO, basic_Vector<int>(0, 0, 0));
    EXPECT_EQ(dslib::VECTOR_ONES, basic_Vector<int>(4096, 4096, 4096));
    EXPECT_EQ(dslib::VECTOR_UNIT_X, basic_Vector<int>(4096, 0, 0));
    EXPECT_EQ(dslib::VECTOR_UNIT_Y, basic_Vector<int>(0, 4096, 0));
    EXPECT_EQ(dslib::VECTOR_UNIT_Z, basic_Vector<int>(0, 0, 4096));
}

TEST(Vector, TextForms) {
    const basic_Vector<int> v(6144, -2048, 8192);
    EXPECT_EQ(v.toString(), "<6144,-2048,8192>");
    EXPECT_EQ(basic_sVector<int>(v).toString(), "<1,-1,2>");
    EXPECT_EQ(basic_uVector<int>(v).toString(), "<1.5,-0.5,2>");
    EXPECT_EQ(basic_uVector<int>(1, 0, -4096).toString(), "<0.000244141,0,-1>");
}

// Built out of line from run-time values, so that an unoptimised build calls the constructors (the
// inherited ones of basic_sVector and basic_uVector included) instead of folding them away: each
// must be emitted where it is used, or the program does not link.
template <typename V>
__attribute__((noinline)) V fromValues(int x, int y, int z) {
    return V(x, y, z);
}

TEST(Vector, EveryKindIsBuiltFromThreeValues) {
    volatile int x = 1;
    const basic_Vector<int> plain = fromValues<basic_Vector<int>>(x, 2, 3);
    const basic_sVector<int> scene = fromValues<basic_sVector<int>>(x, 2, 3);
    const basic_uVector<int> world = fromValues<basic_uVector<int>>(x, 2, 3);
    for (const basic_Vector<int>* v : {&plain, static_cast<const basic_Vector<int>*>(&scene),
                                       static_cast<const basic_Vector<int>*>(&world)}) {
        EXPECT_EQ(v->x, 1);
        EXPECT_EQ(v->y, 2);
        EXPECT_EQ(v->z, 3);
    }
}

TEST(Vector, IsTheSdkVector) {
    basic_sVector<int> v(1, 2, 3);
    FxVec3* sdk = &v;
    sdk->z = 9;
    EXPECT_EQ(v.z, 9);
    static_assert(sizeof(basic_uVector<int>) == 3 * sizeof(int), "exactly three components");
}

}  // namespace
