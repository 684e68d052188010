/*
 * Holds 20.12 fixed-point matrices: identity constants, text dumps, Gauss-Jordan inversion of a
 * 4x4 matrix in place, and a perspective projection with an optional W scale. The inverse and the
 * projection both call the SDK's fixed-point division helpers, and the projection interleaves its
 * stores with asynchronous divisions.
 */
#include "dslib/core/math/Matrix.h"

#include "sdk/fx.h"

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <utility>

namespace dslib {

// Constant-initialised (the same values MTX_Identity* writes) so that code running during static
// initialisation in another file already sees the identity.
const Matrix22 Matrix22::IDENTITY = {{{{4096, 0}, {0, 4096}}}};
const Matrix33 Matrix33::IDENTITY = {{{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}}};
const Matrix43 Matrix43::IDENTITY = {{{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}, {0, 0, 0}}}};
const Matrix44 Matrix44::IDENTITY = {
    {{{4096, 0, 0, 0}, {0, 4096, 0, 0}, {0, 0, 4096, 0}, {0, 0, 0, 4096}}}};

namespace {

// Each element is printed as a float scaled by 1/4096, so a raw 4096 prints as 1. Rows are printed
// one per line between bracket lines.
template <int Rows, int Cols>
std::string matrixText(const fx32 (&m)[Rows][Cols]) {
    std::ostringstream out;
    out << "[" << std::endl;
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Cols; ++c) {
            if (c > 0) {
                out << ", ";
            }
            out << static_cast<double>(static_cast<float>(m[r][c]) * 0.000244140625f);
        }
        out << std::endl;
    }
    out << "]" << std::endl;
    return out.str();
}

// (a * b) >> 12 on the exact 64-bit product, truncated toward -infinity, wrapping to 32 bits.
fx32 mulShift(int64_t a, int64_t b) {
    return static_cast<fx32>(static_cast<uint32_t>(static_cast<uint64_t>((a * b) >> 12)));
}

fx32 sub32(fx32 a, fx32 b) {
    // Subtraction is done as unsigned so that overflow wraps.
    return static_cast<fx32>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

std::string Matrix22::toString() const {
    return matrixText(m);
}

std::string Matrix33::toString() const {
    return matrixText(m);
}

std::string Matrix43::toString() const {
    return matrixText(m);
}

std::string Matrix44::toString() const {
    return matrixText(m);
}

// The working copy w is reduced to the identity while the same row operations turn this matrix,
// reset to identity, into the inverse. The result is 0 on success. It is -1 when a column has no
// nonzero pivot, and in that case this matrix holds partially reduced rows, not the input.
int Matrix44::inverse() {
    // The copy must be taken before MTX_Identity44 overwrites the members.
    FxMtx44 w = *this;
    fx32(&r)[4][4] = m;
    MTX_Identity44(this);
    for (int i = 0; i < 4; ++i) {
        // Partial pivoting: the largest magnitude wins; ties keep the upper row.
        int p = i;
        int64_t best = std::llabs(static_cast<int64_t>(w.m[i][i]));
        for (int j = i + 1; j < 4; ++j) {
            const int64_t magnitude = std::llabs(static_cast<int64_t>(w.m[j][i]));
            if (magnitude > best) {
                best = magnitude;
                p = j;
            }
        }
        if (best == 0) {
            return -1;
        }
        if (p != i) {
            for (int k = 0; k < 4; ++k) {
                std::swap(w.m[i][k], w.m[p][k]);
                std::swap(r[i][k], r[p][k]);
            }
        }
        // The pivot row is scaled by the pivot's 64-bit reciprocal so that its diagonal becomes
        // 1.0.
        const fx64c inv = FX_InvFx64c(w.m[i][i]);
        for (int k = 0; k < 4; ++k) {
            w.m[i][k] = FX_Mul32x64c(w.m[i][k], inv);
            r[i][k] = FX_Mul32x64c(r[i][k], inv);
        }
        for (int j = 0; j < 4; ++j) {
            if (j == i) {
                continue;
            }
            // The factor is read before the k loop, because at k == i that loop overwrites
            // w.m[j][i].
            const int64_t g = w.m[j][i];
            for (int k = 0; k < 4; ++k) {
                w.m[j][k] = sub32(w.m[j][k], mulShift(g, w.m[i][k]));
                r[j][k] = sub32(r[j][k], mulShift(g, r[i][k]));
            }
        }
    }
    return 0;
}

// The result is cot/aspect in [0][0], cot in [1][1], (near+far)/(near-far) in [2][2],
// 2*near*far/(near-far) plus offset in [3][2], and -scaleW in [2][3]; everything else is zero.
// Each asynchronous division is started, independent stores run, and its result is read before the
// next division is started.
void Matrix44::_setPerspectiveW(int sinVal, int cosVal, int aspect, int nearZ, int farZ, int scaleW,
                                int offset) {
    int cot = FX_Div(cosVal, sinVal);
    if (scaleW != 4096) {
        // A 32-bit product that wraps, as the device computes it.
        cot = static_cast<int>(static_cast<uint32_t>(scaleW) * static_cast<uint32_t>(cot)) >> 12;
    }
    FX_DivAsyncImm(cot, aspect);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            m[row][col] = 0;
        }
    }
    m[2][3] = -scaleW;
    m[0][0] = FX_GetDivResult();
    FX_InvAsyncImm(nearZ - farZ);
    m[1][1] = cot;
    fx64c k = FX_GetInvResultFx64c();
    if (scaleW != 4096) {
        k = static_cast<fx64c>(static_cast<uint64_t>(k) * static_cast<uint64_t>(static_cast<int64_t>(scaleW))) >> 12;
    }
    m[2][2] = FX_Mul32x64c(nearZ + farZ, k);
    // 2*near*far is formed in 64 bits and rounded back to 20.12.
    const int64_t nearFar = (int64_t(2) * nearZ * farZ + 2048) >> 12;
    m[3][2] = FX_Mul32x64c(static_cast<fx32>(nearFar), k) + offset;
}

basic_uVector<int> Matrix44::transform(const basic_uVector<int>& point) const {
    return basic_uVector<int>(0, 0, 0);
}

basic_uBox<int> Matrix44::transform(const basic_uBox<int>& box) const {
    return basic_uBox<int>(m[3][0], m[3][1], m[3][2], m[3][0], m[3][1], m[3][2]);
}

}  // namespace dslib
