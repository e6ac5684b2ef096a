#pragma once

#include <cstdint>
#include <string_view>

namespace sim {

// splitmix64: small, explicit and the same on every machine and compiler, so a seed always
// yields the same market. Only integer arithmetic, on purpose.
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}

    // A stream of its own per name (a security code), independent of how many others exist.
    static Random forName(uint64_t seed, std::string_view name)
    {
        uint64_t hash = 14695981039346656037ull; // FNV-1a
        for (char c : name)
            hash = (hash ^ uint8_t(c)) * 1099511628211ull;
        return Random(mix(seed ^ mix(hash)));
    }

    uint64_t next()
    {
        m_state += 0x9E3779B97F4A7C15ull;
        return mix(m_state);
    }
    // In [0, bound); bound 0 gives 0.
    uint64_t below(uint64_t bound) { return bound ? uint64_t((unsigned __int128)next() * bound >> 64) : 0; }
    // In [low, high].
    int64_t between(int64_t low, int64_t high)
    {
        return high <= low ? low : low + int64_t(below(uint64_t(high - low) + 1));
    }
    // Roughly normal around 0 with standard deviation about spread (a sum of four uniforms).
    int64_t bell(int64_t spread)
    {
        int64_t sum = 0;
        for (int i = 0; i < 4; ++i)
            sum += between(-spread * 173 / 100, spread * 173 / 100);
        return sum / 2;
    }
    bool chance(int percent) { return int(below(100)) < percent; }

private:
    static uint64_t mix(uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    uint64_t m_state;
};

} // namespace sim
