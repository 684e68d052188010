// The angle tables are evaluated by the compiler from their defining formulas; nothing here is typed
// in. Series in long double are far more precise than the rounding to integers needs.
#include "dslib/core/math/AngleTables.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// sin(x) for 0 <= x <= pi / 2 by its Taylor series.
constexpr long double sinSeries(long double x) {
    long double term = x;
    long double sum = x;
    for (int n = 1; n < 30; ++n) {
        term *= -x * x / static_cast<long double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

// atan(x) for 0 <= x <= 1: reduced by atan(x) = pi/4 + atan((x - 1) / (x + 1)) above tan(pi/8), so
// the series argument stays below 0.42.
constexpr long double atanSeries(long double x) {
    long double base = 0;
    if (x > 0.41421356237309504880L) {
        base = kPi / 4;
        x = (x - 1) / (x + 1);
    }
    long double power = x;
    long double sum = 0;
    for (int n = 0; n < 60; ++n) {
        sum += (n % 2 == 0 ? power : -power) / static_cast<long double>(2 * n + 1);
        power *= x * x;
    }
    return base + sum;
}

// Nearest integer, halves away from zero.
constexpr long roundNearest(long double v) {
    return v >= 0 ? static_cast<long>(v + 0.5L) : -static_cast<long>(-v + 0.5L);
}

constexpr std::array<std::array<int16_t, 2>, 4096> makeSinCos() {
    // One quarter turn is computed; the rest follows from the symmetries of sine, which hold exactly
    // for the rounded values too (rounding is symmetric and sin(pi/2 + a) = sin(pi/2 - a)).
    std::array<int16_t, 1025> quarter{};
    for (int i = 0; i <= 1024; ++i) {
        quarter[i] = static_cast<int16_t>(roundNearest(4096 * sinSeries(2 * kPi * i / 4096)));
    }
    auto sine = [&quarter](int i) -> int16_t {
        const int r = i % 1024;
        switch (i / 1024) {
        case 0:
            return quarter[r];
        case 1:
            return quarter[1024 - r];
        case 2:
            return static_cast<int16_t>(-quarter[r]);
        default:
            return static_cast<int16_t>(-quarter[1024 - r]);
        }
    };
    std::array<std::array<int16_t, 2>, 4096> table{};
    for (int i = 0; i < 4096; ++i) {
        table[i][0] = sine(i);
        table[i][1] = sine((i + 1024) % 4096);
    }
    return table;
}

constexpr std::array<uint16_t, 129> makeAtan(long double scale) {
    std::array<uint16_t, 129> table{};
    for (int i = 0; i <= 128; ++i) {
        table[i] = static_cast<uint16_t>(roundNearest(atanSeries(static_cast<long double>(i) / 128) * scale));
    }
    return table;
}

constexpr auto kSinCos = makeSinCos();
constexpr auto kAtanIdx = makeAtan(65536 / (2 * kPi));
constexpr auto kAtanRadians = makeAtan(4096);

static_assert(kSinCos[0][0] == 0 && kSinCos[0][1] == 4096, "entry 0 is (0, 1.0)");
static_assert(kSinCos[512][0] == 2896 && kSinCos[512][1] == 2896, "entry 512 is 45 degrees");
static_assert(kAtanIdx[128] == 8192 && kAtanRadians[128] == 3217, "atan(1) is an eighth of a turn");

}  // namespace

const std::array<std::array<int16_t, 2>, 4096> SinCosTable16 = kSinCos;
const std::array<uint16_t, 129> AtanIdxTable16 = kAtanIdx;
const std::array<uint16_t, 129> AtanIdxTable = kAtanIdx;
const std::array<uint16_t, 129> AtanTable16 = kAtanRadians;
