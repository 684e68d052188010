// The engine's 20.12 matrices. Each is exactly the SDK's matrix of the same shape (a plain array stored
// row by row, no other member), so all arithmetic goes through the MTX_* functions; these add the
// identity constants, a text form, and the 4x4 inverse and perspective of the 3D camera.
#pragma once

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "sdk/mtx.h"

#include <string>

namespace dslib {

struct Matrix22 : FxMtx22 {
    static const Matrix22 IDENTITY;
    std::string toString() const;
};

struct Matrix33 : FxMtx33 {
    static const Matrix33 IDENTITY;
    std::string toString() const;
};

// Rows 0 to 2 rotate and scale, row 3 is the translation.
struct Matrix43 : FxMtx43 {
    static const Matrix43 IDENTITY;
    std::string toString() const;
};

struct Matrix44 : FxMtx44 {
    static const Matrix44 IDENTITY;
    std::string toString() const;

    // Gauss-Jordan inversion in place with partial pivoting; 0 on success, -1 when singular (the
    // matrix is then left partly transformed).
    int inverse();
    // Perspective projection from the sine and cosine of the view angle, the aspect ratio, the near
    // and far distances, a w scale and an offset added to the z translation; all 20.12.
    void _setPerspectiveW(int sinVal, int cosVal, int aspect, int nearZ, int farZ, int scaleW, int offset);
    // On this platform a point always transforms to (0, 0, 0) ...
    basic_uVector<int> transform(const basic_uVector<int>& point) const;
    // ... and a box to the flat box at the translation.
    basic_uBox<int> transform(const basic_uBox<int>& box) const;
};

}  // namespace dslib
