#pragma once

#include "UI/Renderer.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace bench_support {

// Surfaces the renderer makes, their bytes and the page faults taken, per frame of a benchmark's
// loop: made before the loop, reported after it.
class FrameCounters {
public:
    FrameCounters() : m_surfaces(ui::Renderer::allocated()), m_faults(faults()) {}

    void report(benchmark::State& state) const
    {
        const ui::Renderer::Surfaces now = ui::Renderer::allocated();
        const auto perFrame = benchmark::Counter::kAvgIterations;
        state.counters["surfaces"] = benchmark::Counter(double(now.count - m_surfaces.count), perFrame);
        state.counters["surfaceKB"] = benchmark::Counter(double(now.bytes - m_surfaces.bytes) / 1024, perFrame);
        state.counters["faults"] = benchmark::Counter(double(faults() - m_faults), perFrame);
    }

private:
    static long faults()
    {
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    }

    ui::Renderer::Surfaces m_surfaces;
    long m_faults;
};

} // namespace bench_support
