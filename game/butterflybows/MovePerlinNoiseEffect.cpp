#include "game/butterflybows/MovePerlinNoiseEffect.h"

#include <cmath>
#include <cstdint>

#include "dslib/core/math/AngleTables.h"

namespace game {

namespace {

constexpr int kOctaves = 16;
constexpr int kFirstSeed = 72384;
constexpr double kStep = 0.01;  // noise units per raw 20.12 unit and per frame

// A double cut toward zero and taken modulo 2^32, as the device's conversion of values in range
// gives; out of range (where nothing is required) it stays defined instead of undefined.
uint32_t truncatedBits(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    if (wrapped < 0) {
        wrapped += 4294967296.0;
    }
    return static_cast<uint32_t>(wrapped);
}

// The cell below at 0 and at negative integers as well (fraction 1.0 there).
int32_t cellOf(double value) {
    int32_t const cut = static_cast<int32_t>(truncatedBits(value));
    return value > 0 ? cut : static_cast<int32_t>(static_cast<uint32_t>(cut) - 1u);
}

// The lattice value of a corner, in (-1, 1]; integer steps wrap in 32 bits.
double latticeValue(int32_t i, int32_t j, int seed) {
    uint32_t n = (1619u * static_cast<uint32_t>(i) + 31337u * static_cast<uint32_t>(j) +
                  1013u * static_cast<uint32_t>(seed)) &
                 0x7FFFFFFFu;
    n ^= n >> 13;
    uint32_t const h = (n * (n * n * 60493u + 19990303u) + 1376312589u) & 0x7FFFFFFFu;
    return 1.0 - static_cast<double>(h) / 1073741824.0;
}

// c = 6 t^16 - 15 t^8 + 10 t^4 (kept with these powers: it overshoots 1 inside the cell), looked up
// as a cosine: w = (1 - cos(pi c)) / 2 through the engine's table.
double weightOf(double t) {
    double const t2 = t * t;
    double const t4 = t2 * t2;
    double const t8 = t4 * t4;
    double const t16 = t8 * t8;
    double const c = 6.0 * t16 - 15.0 * t8 + 10.0 * t4;
    unsigned const index = (truncatedBits(c * 32768.0) & 0xFFFFu) >> 4;
    float const cosine = static_cast<float>(SinCosTable16[index][1]) / 4096.0f;
    return (1.0 - cosine) * 0.5;
}

// The sum over the octaves: input doubled and weight divided by 8 from one to the next.
double fractal(double t, bool alongY) {
    double sum = 0.0;
    for (int k = 0; k < kOctaves; ++k) {
        double const at = t * std::ldexp(1.0, k);
        double const noise = alongY ? noise2d_gradient(0.0, at, kFirstSeed + k) : noise2d_gradient(at, 0.0, kFirstSeed + k);
        sum += noise * std::ldexp(1.0, -3 * k);
    }
    return sum;
}

int wrapAdd(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

}  // namespace

double noise2d_gradient(double x, double y, int seed) {
    int32_t const ix = cellOf(x);
    int32_t const iy = cellOf(y);
    double const wx = weightOf(x - ix);
    double const wy = weightOf(y - iy);
    int32_t const ix1 = static_cast<int32_t>(static_cast<uint32_t>(ix) + 1u);
    int32_t const iy1 = static_cast<int32_t>(static_cast<uint32_t>(iy) + 1u);
    double const a = latticeValue(ix, iy, seed) * (1.0 - wx) + latticeValue(ix1, iy, seed) * wx;
    double const b = latticeValue(ix, iy1, seed) * (1.0 - wx) + latticeValue(ix1, iy1, seed) * wx;
    return a * (1.0 - wy) + b * wy;
}

MovePerlinNoiseEffect::MovePerlinNoiseEffect(bool startFromObject, unsigned startFrame, unsigned endFrame,
                                             unsigned short, unsigned short)
    : dslib::MoveEffect(dslib::basic_uVector<int>(0, 0, 0), startFromObject, startFrame, endFrame) {}

MovePerlinNoiseEffect::~MovePerlinNoiseEffect() = default;

void MovePerlinNoiseEffect::run() {
    // The raw start coordinates offset the noise, so objects starting apart wander apart.
    double const tx = static_cast<double>(static_cast<uint32_t>(m_startPoint.x) + m_counter) * kStep;
    double const ty = static_cast<double>(static_cast<uint32_t>(m_startPoint.y) + m_counter) * kStep;
    int const dx = static_cast<int>(fractal(tx, false) * 32.0);
    int const dy = static_cast<int>(fractal(ty, true) * 16.0);
    placeObject(dslib::basic_uVector<int>(wrapAdd(m_startPoint.x, dx * 4096), wrapAdd(m_startPoint.y, dy * 4096), 0));
}

}  // namespace game
