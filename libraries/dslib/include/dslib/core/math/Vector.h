// The engine's three-component 20.12 vectors. All three kinds hold exactly x, y, z and share their
// arithmetic; they differ in their text form and in where they are used: basic_sVector for scene
// positions, offsets and scales, basic_uVector for effect targets and world-space maths, and
// basic_Vector carries the length operations. A vector of one kind converts into another by copying.
// basic_Vector<int> is an FxVec3, so it passes straight to the SDK's MTX_* functions.
#pragma once

#include "dslib/core/math/FixedPoint.h"
#include "sdk/types.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace dslib {

template <typename T>
struct VectorComponents {
    T x;
    T y;
    T z;
};

template <>
struct VectorComponents<int> : FxVec3 {};

template <typename T>
class basic_Vector : public VectorComponents<T> {
public:
    constexpr basic_Vector() : VectorComponents<T>() { set(0, 0, 0); }
    constexpr basic_Vector(T x, T y, T z) : VectorComponents<T>() { set(x, y, z); }

    constexpr void set(T x, T y, T z) {
        this->x = x;
        this->y = y;
        this->z = z;
    }

    // Length as a 20.12 value: the integer square root of the exact sum of the squared raw values.
    int getLen() const;
    // Scales to length 1.0 in place; a zero vector stays zero.
    void normalize();
    // Scales in place to the 20.12 length given; a zero vector stays zero.
    void setLen(int length);
    // "<x,y,z>" with the raw values.
    std::string toString() const;
};

template <typename T>
class basic_sVector : public basic_Vector<T> {
public:
    using basic_Vector<T>::basic_Vector;
    constexpr basic_sVector() = default;
    constexpr basic_sVector(const basic_Vector<T>& v) : basic_Vector<T>(v) {}
    // "<x,y,z>" with each component's whole part.
    std::string toString() const;
};

template <typename T>
class basic_uVector : public basic_Vector<T> {
public:
    using basic_Vector<T>::basic_Vector;
    constexpr basic_uVector() = default;
    constexpr basic_uVector(const basic_Vector<T>& v) : basic_Vector<T>(v) {}
    // "<x,y,z>" with each component as a floating-point number (six significant digits).
    std::string toString() const;
};

extern const basic_Vector<int> VECTOR_ZERO;
extern const basic_Vector<int> VECTOR_ONES;
extern const basic_Vector<int> VECTOR_UNIT_X;
extern const basic_Vector<int> VECTOR_UNIT_Y;
extern const basic_Vector<int> VECTOR_UNIT_Z;

namespace vector_detail {

template <typename V>
using IfVector = std::enable_if_t<std::is_base_of<basic_Vector<int>, V>::value, V>;

constexpr int wrap(int64_t value) {
    return static_cast<int>(static_cast<uint32_t>(value));
}

constexpr uint64_t product(int a, int b) {
    return static_cast<uint64_t>(int64_t(a) * b);
}

}  // namespace vector_detail

// Component-wise sum, difference and negation, wrapping in 32 bits. The result has the kind of the
// left operand; the right one may be of any kind.
template <typename V>
constexpr vector_detail::IfVector<V> operator+(const V& a, const basic_Vector<int>& b) {
    V r(a);
    r.set(vector_detail::wrap(int64_t(a.x) + b.x), vector_detail::wrap(int64_t(a.y) + b.y),
          vector_detail::wrap(int64_t(a.z) + b.z));
    return r;
}

template <typename V>
constexpr vector_detail::IfVector<V> operator-(const V& a, const basic_Vector<int>& b) {
    V r(a);
    r.set(vector_detail::wrap(int64_t(a.x) - b.x), vector_detail::wrap(int64_t(a.y) - b.y),
          vector_detail::wrap(int64_t(a.z) - b.z));
    return r;
}

template <typename V>
constexpr vector_detail::IfVector<V> operator-(const V& a) {
    V r(a);
    r.set(vector_detail::wrap(-int64_t(a.x)), vector_detail::wrap(-int64_t(a.y)),
          vector_detail::wrap(-int64_t(a.z)));
    return r;
}

// Each component times the number, rounded as X<int, 12u>'s product.
template <typename V>
constexpr vector_detail::IfVector<V> operator*(const V& v, X<int, 12u> k) {
    V r(v);
    r.set(X<int, 12u>::mulRound(v.x, k.raw), X<int, 12u>::mulRound(v.y, k.raw),
          X<int, 12u>::mulRound(v.z, k.raw));
    return r;
}

template <typename V>
constexpr vector_detail::IfVector<V> operator*(X<int, 12u> k, const V& v) {
    return v * k;
}

template <typename V>
vector_detail::IfVector<V>& operator+=(V& a, const basic_Vector<int>& b) {
    return a = a + b;
}

template <typename V>
vector_detail::IfVector<V>& operator-=(V& a, const basic_Vector<int>& b) {
    return a = a - b;
}

template <typename V>
vector_detail::IfVector<V>& operator*=(V& a, X<int, 12u> k) {
    return a = a * k;
}

constexpr bool operator==(const basic_Vector<int>& a, const basic_Vector<int>& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

constexpr bool operator!=(const basic_Vector<int>& a, const basic_Vector<int>& b) {
    return !(a == b);
}

// The three exact products summed in 64 bits and rounded once: (sum + 2048) >> 12, wrapping.
constexpr int dot(const basic_Vector<int>& a, const basic_Vector<int>& b) {
    // Summed as unsigned: exact for every value the engine uses, wrapping (not overflowing) beyond.
    return vector_detail::wrap(static_cast<int64_t>(vector_detail::product(a.x, b.x) + vector_detail::product(a.y, b.y) +
                                                    vector_detail::product(a.z, b.z) + 2048) >>
                               12);
}

}  // namespace dslib
