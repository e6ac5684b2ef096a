/*
 * Reads the process's memory on a repeating timer and passes a warning to the application when it
 * is over the limit, holding back repeats.
 */
#include "UI/MemoryWatch.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "UI/Application.h"

#include <cstdio>
#include <unistd.h>

namespace ui {

MemoryWatch::MemoryWatch(size_t limit, Reader reader) : m_limit(limit), m_reader(std::move(reader))
{
    // With no limit or no reader the timer is not started, so check never runs.
    if (m_limit == 0 || !m_reader)
        return;
    m_timer = base::RunLoop::main().scheduleTimer(kInterval, true, [this](base::Timer&) { check(); });
}

void MemoryWatch::check()
{
    // A failed read gives 0, which counts as under the limit.
    const size_t resident = m_reader();
    if (resident <= m_limit)
        return;
    const double now = base::RunLoop::main().now();
    // The count is tested first because m_lastSent starts at 0, which would hold back a first
    // warning early on the run loop's clock.
    if (m_sent > 0 && now - m_lastSent < kRepeatAfter)
        return;
    ++m_sent;
    m_lastSent = now;
    base::log::system("memory: %.1f MB resident, over the %.0f MB limit: memory warning",
                      double(resident) / (1 << 20), double(m_limit) / (1 << 20));
    Application::Instance().receiveMemoryWarning();
}

size_t MemoryWatch::residentBytes()
{
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    unsigned long size = 0, resident = 0;
    const bool read = std::fscanf(file, "%lu %lu", &size, &resident) == 2;
    std::fclose(file);
    // The file counts in pages: 25600 resident pages of 4096 bytes are 100 MB.
    return read ? size_t(resident) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace ui
