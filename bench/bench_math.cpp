// The hot fixed-point paths: the transform chain every rotated or scaled sprite runs each frame, and
// the 20.12 multiply, divide and vector length. The chain must not allocate: a counting operator new
// fails the benchmark if it does.
#include <benchmark/benchmark.h>

#include "dslib/core/math/AngleTables.h"
#include "dslib/core/math/FixedPoint.h"
#include "dslib/core/math/Matrix.h"
#include "dslib/core/math/Vector.h"
#include "sdk/mtx.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// Kept out of line: GCC otherwise pairs the inlined free() with new-expressions and warns.
__attribute__((noinline)) void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}

__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// One sprite: scale about its centre, rotate, place, then the four corners of its quad.
void BM_SpriteTransformChain(benchmark::State& state) {
    const dslib::Matrix43 camera = [] {
        dslib::Matrix43 m = dslib::Matrix43::IDENTITY;
        m.m[3][0] = -128 * 4096;
        m.m[3][1] = -96 * 4096;
        return m;
    }();
    const FxVec3 corners[4] = {{-16 * 4096, -16 * 4096, 0}, {16 * 4096, -16 * 4096, 0},
                               {16 * 4096, 16 * 4096, 0}, {-16 * 4096, 16 * 4096, 0}};
    unsigned angle = 0;
    FxVec3 out[4];
    const long before = g_allocations.load();
    for (auto _ : state) {
        const auto& sc = SinCosTable16[(angle >> 4) & 4095];
        angle += 97;
        dslib::Matrix43 m;
        dslib::Matrix43 rot;
        MTX_Identity43(&m);
        MTX_ScaleApply43(&m, &m, 6144, 5120, 4096);
        MTX_RotZ43(&rot, sc[0], sc[1]);
        MTX_Concat43(&m, &rot, &m);
        MTX_TransApply43(&m, &m, 100 * 4096, 60 * 4096, 0);
        MTX_Concat43(&m, &camera, &m);
        for (int i = 0; i < 4; ++i) {
            MTX_MultVec43(&corners[i], &m, &out[i]);
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    if (g_allocations.load() != before) {
        state.SkipWithError("the transform chain allocated");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpriteTransformChain);

void BM_FixedMultiply(benchmark::State& state) {
    X<int, 12u> a = X<int, 12u>::fromRaw(6144);
    const X<int, 12u> b = X<int, 12u>::fromRaw(4097);
    for (auto _ : state) {
        a = a * b;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_FixedMultiply);

void BM_FixedDivide(benchmark::State& state) {
    X<int, 12u> a = X<int, 12u>::fromRaw(123456789);
    const X<int, 12u> b = X<int, 12u>::fromRaw(3 * 4096);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a / b);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_FixedDivide);

void BM_VectorLength(benchmark::State& state) {
    dslib::basic_Vector<int> v(3 * 4096, -4 * 4096, 12 * 4096);
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(v.getLen());
    }
}
BENCHMARK(BM_VectorLength);

}  // namespace
