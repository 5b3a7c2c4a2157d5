#pragma once
// Seeded random numbers: the same seed gives the same sequence on every machine.
#include <cstdint>

namespace cadence {

class Random {
public:
    static void InitState(uint64_t seed);
    /// Float in [a, b], both ends included.
    static float Range(float a, float b);
    /// Int in [a, b); a when b <= a.
    static int Range(int a, int b);
    /// Float in [0, 1].
    static float value();
    static uint32_t NextU32();
};

/// A generator of its own, for components that keep their own seeded stream (particles).
class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    float Range(float a, float b);
    int Range(int a, int b);
    float value();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace cadence
