#include "dslib/core/math/Vector.h"

#include <sstream>

namespace dslib {

const basic_Vector<int> VECTOR_ZERO(0, 0, 0);
const basic_Vector<int> VECTOR_ONES(4096, 4096, 4096);
const basic_Vector<int> VECTOR_UNIT_X(4096, 0, 0);
const basic_Vector<int> VECTOR_UNIT_Y(0, 4096, 0);
const basic_Vector<int> VECTOR_UNIT_Z(0, 0, 4096);

namespace {

// The sum of squares is in units of 2^-24, so its integer square root is a 20.12 length. The root
// is found bit by bit over 32 result bits; it fits in 33 bits at most, so it is kept in 64.
uint64_t lengthOf(int x, int y, int z) {
    uint64_t s = static_cast<uint64_t>(int64_t(x) * x) + static_cast<uint64_t>(int64_t(y) * y) +
                 static_cast<uint64_t>(int64_t(z) * z);
    uint64_t root = 0;
    for (int b = 31; b >= 0; --b) {
        const uint64_t trial = (2 * root + (uint64_t(1) << b)) << b;
        if (trial <= s) {
            s -= trial;
            root += uint64_t(1) << b;
        }
    }
    return root;
}

// (c * 2^32) / len truncated toward zero, then shifted right arithmetically by 20: the vectors' own
// division with 32 extra fraction bits. The shift rounds negative values toward -infinity, so
// normalising is not symmetric; kept because positions and navigation depend on it bit for bit.
int divideByLength(int c, uint64_t len) {
    const int64_t q = (int64_t(c) * (int64_t(1) << 32)) / static_cast<int64_t>(len);
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(q >> 20)));
}

std::string frame(const std::string& x, const std::string& y, const std::string& z) {
    return "<" + x + "," + y + "," + z + ">";
}

std::string floatText(int raw) {
    std::ostringstream out;
    out << static_cast<double>(static_cast<float>(raw) * 0.000244140625f);
    return out.str();
}

}  // namespace

template <typename T>
int basic_Vector<T>::getLen() const {
    return static_cast<int>(static_cast<uint32_t>(lengthOf(this->x, this->y, this->z)));
}

template <typename T>
void basic_Vector<T>::normalize() {
    const uint64_t len = lengthOf(this->x, this->y, this->z);
    // A zero vector has no direction: it stays zero instead of dividing by zero.
    if (len == 0) {
        return;
    }
    set(divideByLength(this->x, len), divideByLength(this->y, len), divideByLength(this->z, len));
}

template <typename T>
void basic_Vector<T>::setLen(int length) {
    const uint64_t len = lengthOf(this->x, this->y, this->z);
    if (len == 0) {
        return;
    }
    const X<int, 12u> f = X<int, 12u>::fromRaw(divideByLength(length, len));
    set(X<int, 12u>::mulRound(this->x, f.raw), X<int, 12u>::mulRound(this->y, f.raw),
        X<int, 12u>::mulRound(this->z, f.raw));
}

template <typename T>
std::string basic_Vector<T>::toString() const {
    return frame(std::to_string(this->x), std::to_string(this->y), std::to_string(this->z));
}

template <typename T>
std::string basic_sVector<T>::toString() const {
    return frame(std::to_string(this->x >> 12), std::to_string(this->y >> 12), std::to_string(this->z >> 12));
}

template <typename T>
std::string basic_uVector<T>::toString() const {
    return frame(floatText(this->x), floatText(this->y), floatText(this->z));
}

// Deliberately no "extern template" of these in the header: with it, callers leave the inline
// constexpr constructors (and those basic_sVector and basic_uVector inherit) to the instantiations
// below, which do not emit them, and an unoptimised build fails to link.
template class basic_Vector<int>;
template class basic_sVector<int>;
template class basic_uVector<int>;

}  // namespace dslib
