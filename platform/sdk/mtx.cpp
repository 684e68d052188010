// Matrix functions of the emulated SDK. They run for every rotated or scaled sprite, particle and text
// quad in every frame: integer arithmetic only, one 64-bit intermediate per product or sum of
// products, no allocation, no calls.
#include "sdk/mtx.h"

#include "sdk/fx.h"

#include "dslib/core/math/Vector.h"

#include <cstdint>

namespace {

// 1.0 in the fixed-point format with 12 fractional bits; 0.5 is 2048 and 2.0 is 8192.
constexpr fx32 kOne = 4096;

// Low 32 bits of a 64-bit value (two's-complement wrap without signed overflow).
inline fx32 low32(int64_t v) {
    return static_cast<fx32>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// Products and their sums are exact in 64 bits for every value the engine uses; they are carried
// as unsigned so that an extreme input wraps as on the device instead of overflowing.
inline uint64_t mul(fx32 a, fx32 b) {
    // Each operand is sign-extended to 64 bits before the unsigned multiply, so the low 64 bits
    // equal the signed product: -4096 times 4096 gives the two's-complement form of -16777216.
    return static_cast<uint64_t>(static_cast<int64_t>(a)) * static_cast<uint64_t>(static_cast<int64_t>(b));
}

// Truncating (toward -infinity) shift of a sum of products.
inline fx32 q12(uint64_t v) {
    // Converting back to signed first makes the shift arithmetic: a sum of -2048 (minus half a
    // unit) gives -1, not 0.
    return low32(static_cast<int64_t>(v) >> 12);
}

// Rounding shift of a sum of products.
inline fx32 r12(uint64_t v) {
    // Adding 2048, half of 4096, rounds to nearest with halves going up: 6144 gives 2, and -2048
    // gives 0.
    return low32(static_cast<int64_t>(v + 2048) >> 12);
}

inline fx32 add32(fx32 a, fx32 b) {
    // Unsigned addition wraps instead of overflowing: 0x7FFFFFFF plus 1 gives the most negative
    // fx32.
    return static_cast<fx32>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline fx32 sub32(fx32 a, fx32 b) {
    return static_cast<fx32>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline fx32 neg32(fx32 a) {
    // The most negative value negates to itself rather than overflowing.
    return static_cast<fx32>(0u - static_cast<uint32_t>(a));
}

template <typename M>
inline void zero(M* m) {
    fx32* e = &m->m[0][0];
    // The element count comes from sizeof, so one loop clears every matrix shape, from 4 elements
    // for 2x2 up to 16 for 4x4.
    for (unsigned i = 0; i < sizeof(m->m) / sizeof(fx32); ++i) {
        e[i] = 0;
    }
}

}  // namespace

void MTX_Identity22(FxMtx22* m) {
    zero(m);
    m->m[0][0] = m->m[1][1] = kOne;
}

void MTX_Identity33(FxMtx33* m) {
    zero(m);
    m->m[0][0] = m->m[1][1] = m->m[2][2] = kOne;
}

void MTX_Identity43(FxMtx43* m) {
    zero(m);
    // Rows 0 to 2 hold the linear part and row 3 the translation, which MTX_MultVec43 adds after
    // the product; the identity leaves the translation at zero.
    m->m[0][0] = m->m[1][1] = m->m[2][2] = kOne;
}

void MTX_Identity44(FxMtx44* m) {
    zero(m);
    m->m[0][0] = m->m[1][1] = m->m[2][2] = m->m[3][3] = kOne;
}

void MTX_Copy22(const FxMtx22* src, FxMtx22* dst) {
    *dst = *src;
}

void MTX_Copy33(const FxMtx33* src, FxMtx33* dst) {
    *dst = *src;
}

void MTX_Copy43(const FxMtx43* src, FxMtx43* dst) {
    *dst = *src;
}

void MTX_Copy44(const FxMtx44* src, FxMtx44* dst) {
    *dst = *src;
}

void MTX_Copy43To44(const FxMtx43* src, FxMtx44* dst) {
    for (int r = 0; r < 4; ++r) {
        dst->m[r][0] = src->m[r][0];
        dst->m[r][1] = src->m[r][1];
        dst->m[r][2] = src->m[r][2];
        // The fourth column becomes (0, 0, 0, kOne), so the translation row gets w = 1 and the
        // three linear rows get w = 0.
        dst->m[r][3] = r == 3 ? kOne : 0;
    }
}

// Builds a fresh scale matrix rather than scaling an existing one; everything off the diagonal,
// translation included, is zero.
void MTX_Scale43(FxMtx43* m, fx32 x, fx32 y, fx32 z) {
    zero(m);
    m->m[0][0] = x;
    m->m[1][1] = y;
    m->m[2][2] = z;
}

// Vectors are rows multiplied on the left; with s = kOne and c = 0, the y axis (0, 4096, 0) maps
// to row 1, which is (0, 0, 4096), the z axis.
void MTX_RotX43(FxMtx43* m, fx32 s, fx32 c) {
    zero(m);
    m->m[0][0] = kOne;
    m->m[1][1] = c;
    m->m[1][2] = s;
    m->m[2][1] = neg32(s);
    m->m[2][2] = c;
}

// The -s sits above the diagonal here, unlike in the X and Z builders, so with s = kOne and c = 0
// the x axis maps to (0, 0, -4096).
void MTX_RotY43(FxMtx43* m, fx32 s, fx32 c) {
    zero(m);
    m->m[0][0] = c;
    m->m[0][2] = neg32(s);
    m->m[1][1] = kOne;
    m->m[2][0] = s;
    m->m[2][2] = c;
}

// With s = kOne and c = 0, the x axis maps to row 0, which is (0, 4096, 0).
void MTX_RotZ43(FxMtx43* m, fx32 s, fx32 c) {
    zero(m);
    m->m[0][0] = c;
    m->m[0][1] = s;
    m->m[1][0] = neg32(s);
    m->m[1][1] = c;
    m->m[2][2] = kOne;
}

// Axis-angle rotation: each diagonal entry is t*a*a + c and each off-diagonal entry is t*a*b plus
// or minus a*s. With axis (0, 0, 4096), s = 4096 and c = 0, t is 4096, m[2][2] comes out as 4096,
// m[0][1] as 4096 and m[1][0] as -4096, the same matrix MTX_RotZ43 builds.
void MTX_RotAxis33(FxMtx33* m, const FxVec3* axis, fx32 s, fx32 c) {
    const uint64_t x = static_cast<uint64_t>(static_cast<int64_t>(axis->x));
    const uint64_t y = static_cast<uint64_t>(static_cast<int64_t>(axis->y));
    const uint64_t z = static_cast<uint64_t>(static_cast<int64_t>(axis->z));
    // t is 1 - cos, held in 64 bits so that the triple products below need no intermediate shift.
    const uint64_t t = static_cast<uint64_t>(int64_t(kOne) - c);
    // A product of three values with 12 fractional bits has 36 of them; shifting by 24 brings it
    // back to 12.
    auto q24 = [](uint64_t v) { return low32(static_cast<int64_t>(v) >> 24); };
    // Each mixed product is computed once and shared by the two entries that mirror each other
    // across the diagonal.
    const fx32 txy = q24(t * x * y);
    const fx32 tzx = q24(t * z * x);
    const fx32 tyz = q24(t * y * z);
    const fx32 zs = q12(mul(axis->z, s));
    const fx32 ys = q12(mul(axis->y, s));
    const fx32 xs = q12(mul(axis->x, s));
    m->m[0][0] = add32(q24(t * x * x), c);
    m->m[1][1] = add32(q24(t * y * y), c);
    m->m[2][2] = add32(q24(t * z * z), c);
    // Mirrored entries share t*a*b and differ only in the sign of the sine term, so the matrix is
    // the rotation's transpose pattern for row vectors.
    m->m[0][1] = add32(txy, zs);
    m->m[1][0] = sub32(txy, zs);
    m->m[0][2] = sub32(tzx, ys);
    m->m[2][0] = add32(tzx, ys);
    m->m[1][2] = add32(tyz, xs);
    m->m[2][1] = sub32(tyz, xs);
}

// Copies the 3x3 rotation into rows 0 to 2 and zeroes the translation row.
void MTX_RotAxis43(FxMtx43* m, const FxVec3* axis, fx32 s, fx32 c) {
    FxMtx33 r;
    MTX_RotAxis33(&r, axis, s, c);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m->m[i][j] = r.m[i][j];
        }
    }
    m->m[3][0] = m->m[3][1] = m->m[3][2] = 0;
}

// Row i is scaled by f[i], which scales the input axes, and each product is truncated. An element
// of 4096 with x = 2048 becomes 2048.
void MTX_ScaleApply33(const FxMtx33* src, FxMtx33* dst, fx32 x, fx32 y, fx32 z) {
    const fx32 f[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            dst->m[i][j] = q12(mul(src->m[i][j], f[i]));
        }
    }
}

// Only the linear rows are scaled; the translation row is copied unchanged.
void MTX_ScaleApply43(const FxMtx43* src, FxMtx43* dst, fx32 x, fx32 y, fx32 z) {
    const fx32 f[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            dst->m[i][j] = q12(mul(src->m[i][j], f[i]));
        }
    }
    for (int j = 0; j < 3; ++j) {
        dst->m[3][j] = src->m[3][j];
    }
}

// The translation (x, y, z) is applied before src: the new translation is src's translation plus
// (x, y, z) times src's linear part. With a uniform scale of 8192 and x = 4096, m[3][0] grows by
// 8192.
void MTX_TransApply43(const FxMtx43* src, FxMtx43* dst, fx32 x, fx32 y, fx32 z) {
    for (int j = 0; j < 3; ++j) {
        // Every element of the column is read before the translation it affects is written.
        const fx32 moved = add32(src->m[3][j], q12(mul(x, src->m[0][j]) + mul(y, src->m[1][j]) + mul(z, src->m[2][j])));
        // When working in place the linear rows are already correct, so they are not copied.
        if (dst != src) {
            dst->m[0][j] = src->m[0][j];
            dst->m[1][j] = src->m[1][j];
            dst->m[2][j] = src->m[2][j];
        }
        dst->m[3][j] = moved;
    }
}

// For row vectors, a is applied first and then b; the linear part is the 3x3 product.
void MTX_Concat43(const FxMtx43* a, const FxMtx43* b, FxMtx43* ab) {
    // Built in a temporary so that ab may be a or b.
    FxMtx43 t;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            t.m[i][j] = q12(mul(a->m[i][0], b->m[0][j]) + mul(a->m[i][1], b->m[1][j]) + mul(a->m[i][2], b->m[2][j]));
        }
    }
    for (int j = 0; j < 3; ++j) {
        // a's translation passes through b's linear part and then has b's translation added. If a
        // translates by (4096, 0, 0) and b scales by 8192, the result's x translation is 8192.
        t.m[3][j] = add32(q12(mul(a->m[3][0], b->m[0][j]) + mul(a->m[3][1], b->m[1][j]) + mul(a->m[3][2], b->m[2][j])),
                          b->m[3][j]);
    }
    *ab = t;
}

// A full 4x4 product, with every element, fourth column included, truncated by q12; the temporary
// lets ab alias a or b.
void MTX_Concat44(const FxMtx44* a, const FxMtx44* b, FxMtx44* ab) {
    FxMtx44 t;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            t.m[i][j] = q12(mul(a->m[i][0], b->m[0][j]) + mul(a->m[i][1], b->m[1][j]) + mul(a->m[i][2], b->m[2][j]) +
                            mul(a->m[i][3], b->m[3][j]));
        }
    }
    *ab = t;
}

void MTX_MultVec43(const FxVec3* v, const FxMtx43* m, FxVec3* dst) {
    // The components are read before any write, so dst may be the same vector as v.
    const fx32 x = v->x;
    const fx32 y = v->y;
    const fx32 z = v->z;
    // Computes v times the linear part plus the translation row. For example, (4096, 0, 0) with an
    // identity linear part and translation (0, 8192, 0) gives (4096, 8192, 0).
    dst->x = add32(q12(mul(x, m->m[0][0]) + mul(y, m->m[1][0]) + mul(z, m->m[2][0])), m->m[3][0]);
    dst->y = add32(q12(mul(x, m->m[0][1]) + mul(y, m->m[1][1]) + mul(z, m->m[2][1])), m->m[3][1]);
    dst->z = add32(q12(mul(x, m->m[0][2]) + mul(y, m->m[1][2]) + mul(z, m->m[2][2])), m->m[3][2]);
}

// Inverts via the adjugate divided by the determinant. It returns -1 and leaves dst unwritten when
// the rounded determinant is 0; otherwise it returns 0.
int MTX_Inverse43(const FxMtx43* src, FxMtx43* dst) {
    const fx32(&m)[4][3] = src->m;
    const fx32 A = r12(mul(m[1][1], m[2][2]) - mul(m[1][2], m[2][1]));
    const fx32 B = r12(mul(m[1][0], m[2][1]) - mul(m[1][1], m[2][0]));
    const fx32 C = r12(mul(m[1][0], m[2][2]) - mul(m[1][2], m[2][0]));
    // Expansion along row 0 using the rounded minors A, B and C, so a nearly singular matrix can
    // round to a zero determinant and be rejected.
    const fx32 det = r12(mul(m[0][0], A) + mul(m[0][2], B) - mul(m[0][1], C));
    if (det == 0) {
        return -1;
    }
    // The reciprocal of det is requested first and read back in the next step; for det = 4096 the
    // result is 4096.
    FX_InvAsync(det);
    const fx32 inv = FX_GetDivResult();
    // The remaining minors are truncated, while A, B and C above were rounded.
    const fx32 D = q12(mul(m[0][1], m[1][2]) - mul(m[0][2], m[1][1]));
    const fx32 E = q12(mul(m[0][1], m[2][2]) - mul(m[0][2], m[2][1]));
    const fx32 F = q12(mul(m[0][0], m[2][2]) - mul(m[0][2], m[2][0]));
    const fx32 G = q12(mul(m[0][0], m[1][2]) - mul(m[0][2], m[1][0]));
    const fx32 H = q12(mul(m[0][0], m[2][1]) - mul(m[0][1], m[2][0]));
    const fx32 I = q12(mul(m[0][0], m[1][1]) - mul(m[0][1], m[1][0]));

    // The sign is applied after the truncating shift, so -q(x) differs from q(-x) by one at times.
    FxMtx43 t;
    t.m[0][0] = q12(mul(A, inv));
    t.m[0][1] = neg32(q12(mul(E, inv)));
    t.m[0][2] = q12(mul(D, inv));
    t.m[1][0] = neg32(q12(mul(C, inv)));
    t.m[1][1] = q12(mul(F, inv));
    t.m[1][2] = neg32(q12(mul(G, inv)));
    t.m[2][0] = q12(mul(B, inv));
    t.m[2][1] = neg32(q12(mul(H, inv)));
    t.m[2][2] = q12(mul(I, inv));
    for (int j = 0; j < 3; ++j) {
        // The inverse translation is minus the old translation times the inverted linear part. For
        // an identity linear part with translation (8192, 0, 0), it comes out as -8192.
        t.m[3][j] = neg32(q12(mul(m[3][0], t.m[0][j]) + mul(m[3][1], t.m[1][j]) + mul(m[3][2], t.m[2][j])));
    }
    *dst = t;
    return 0;
}

// Builds a view matrix: look points from target to eye, right is up crossed with look, and upward
// is look crossed with right. These are stored as the columns, so v times m gives v's dot product
// with each axis.
void MTX_LookAt(const FxVec3* eye, const FxVec3* up, const FxVec3* target, FxMtx43* m) {
    // The engine's vector normalisation (a zero-length vector stays zero rather than dividing by 0).
    dslib::basic_Vector<int> look(sub32(eye->x, target->x), sub32(eye->y, target->y), sub32(eye->z, target->z));
    look.normalize();
    dslib::basic_Vector<int> right(r12(mul(up->y, look.z) - mul(up->z, look.y)),
                                   r12(mul(up->z, look.x) - mul(up->x, look.z)),
                                   r12(mul(up->x, look.y) - mul(up->y, look.x)));
    right.normalize();
    // upward is used as computed from look and right, with no normalize call of its own.
    const dslib::basic_Vector<int> upward(r12(mul(look.y, right.z) - mul(look.z, right.y)),
                                          r12(mul(look.z, right.x) - mul(look.x, right.z)),
                                          r12(mul(look.x, right.y) - mul(look.y, right.x)));
    const fx32 lookC[3] = {look.x, look.y, look.z};
    const fx32 rightC[3] = {right.x, right.y, right.z};
    const fx32 upC[3] = {upward.x, upward.y, upward.z};
    for (int i = 0; i < 3; ++i) {
        m->m[i][0] = rightC[i];
        m->m[i][1] = upC[i];
        m->m[i][2] = lookC[i];
    }
    // Minus the eye's dot product with each axis, so the eye itself maps to the origin.
    m->m[3][0] = neg32(r12(mul(eye->x, right.x) + mul(eye->y, right.y) + mul(eye->z, right.z)));
    m->m[3][1] = neg32(r12(mul(eye->x, upward.x) + mul(eye->y, upward.y) + mul(eye->z, upward.z)));
    m->m[3][2] = neg32(r12(mul(eye->x, look.x) + mul(eye->y, look.y) + mul(eye->z, look.z)));
}

// Empty on this platform: they return at once and write nothing.
void MTX_Transpose22(const FxMtx22* src, FxMtx22* dst) {}
void MTX_Scale22(FxMtx22* m, fx32 x, fx32 y) {}
void MTX_ScaleApply22(const FxMtx22* src, FxMtx22* dst, fx32 x, fx32 y) {}
void MTX_Rot22(FxMtx22* m, fx32 sinVal, fx32 cosVal) {}
void MTX_Concat22(const FxMtx22* a, const FxMtx22* b, FxMtx22* ab) {}
// Returns 0, the value MTX_Inverse43 uses for success, without writing dst.
int MTX_Inverse22(const FxMtx22* src, FxMtx22* dst) { return 0; }
void MTX_Transpose33(const FxMtx33* src, FxMtx33* dst) {}
void MTX_Scale33(FxMtx33* m, fx32 x, fx32 y, fx32 z) {}
void MTX_RotX33(FxMtx33* m, fx32 sinVal, fx32 cosVal) {}
void MTX_RotY33(FxMtx33* m, fx32 sinVal, fx32 cosVal) {}
void MTX_RotZ33(FxMtx33* m, fx32 sinVal, fx32 cosVal) {}
void MTX_Concat33(const FxMtx33* a, const FxMtx33* b, FxMtx33* ab) {}
void MTX_MultVec33(const FxVec3* v, const FxMtx33* m, FxVec3* dst) {}
// Returns 0, the value MTX_Inverse43 uses for success, without writing dst.
int MTX_Inverse33(const FxMtx33* src, FxMtx33* dst) { return 0; }
void MTX_Transpose44(const FxMtx44* src, FxMtx44* dst) {}
void MTX_Scale44(FxMtx44* m, fx32 x, fx32 y, fx32 z) {}
void MTX_ScaleApply44(const FxMtx44* src, FxMtx44* dst, fx32 x, fx32 y, fx32 z) {}
void MTX_RotX44(FxMtx44* m, fx32 sinVal, fx32 cosVal) {}
void MTX_RotY44(FxMtx44* m, fx32 sinVal, fx32 cosVal) {}
void MTX_RotZ44(FxMtx44* m, fx32 sinVal, fx32 cosVal) {}
void MTX_RotAxis44(FxMtx44* m, const FxVec3* axis, fx32 sinVal, fx32 cosVal) {}
void MTX_TransApply44(const FxMtx44* src, FxMtx44* dst, fx32 x, fx32 y, fx32 z) {}
void MTX_Copy33To43(const FxMtx33* src, FxMtx43* dst) {}
void MTX_Copy33To44(const FxMtx33* src, FxMtx44* dst) {}
void MTX_Copy43To33(const FxMtx43* src, FxMtx33* dst) {}
void MTX_Copy44To33(const FxMtx44* src, FxMtx33* dst) {}
void MTX_Copy44To43(const FxMtx44* src, FxMtx43* dst) {}
void MTX_FrustumW(fx32 top, fx32 bottom, fx32 left, fx32 right, fx32 nearZ, fx32 farZ, fx32 scaleW,
                  FxMtx44* m) {}
void MTX_PerspectiveW(fx32 fovySin, fx32 fovyCos, fx32 aspect, fx32 nearZ, fx32 farZ, fx32 scaleW,
                      FxMtx44* m) {}
void MTX_OrthoW(fx32 top, fx32 bottom, fx32 left, fx32 right, fx32 nearZ, fx32 farZ, fx32 scaleW,
                FxMtx44* m) {}

// Forwards with a W scale of kOne; the W variant is empty, so m is left unwritten. The same holds
// for MTX_Perspective and MTX_Ortho.
void MTX_Frustum(fx32 top, fx32 bottom, fx32 left, fx32 right, fx32 nearZ, fx32 farZ, FxMtx44* m) {
    MTX_FrustumW(top, bottom, left, right, nearZ, farZ, kOne, m);
}

void MTX_Perspective(fx32 fovySin, fx32 fovyCos, fx32 aspect, fx32 nearZ, fx32 farZ, FxMtx44* m) {
    MTX_PerspectiveW(fovySin, fovyCos, aspect, nearZ, farZ, kOne, m);
}

void MTX_Ortho(fx32 top, fx32 bottom, fx32 left, fx32 right, fx32 nearZ, fx32 farZ, FxMtx44* m) {
    MTX_OrthoW(top, bottom, left, right, nearZ, farZ, kOne, m);
}
