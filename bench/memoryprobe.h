#pragma once

#include <atomic>
#include <thread>

// The resident memory of this process while a piece of work runs: a thread reads
// /proc/self/statm every few milliseconds and keeps the highest figure. Freed heap is handed
// back to the system first (malloc_trim), so that memory left over from building a fixture
// is not counted as memory the work did not need.
class MemoryProbe
{
public:
    MemoryProbe();
    ~MemoryProbe();
    MemoryProbe(const MemoryProbe &) = delete;
    MemoryProbe &operator=(const MemoryProbe &) = delete;

    // The highest resident size above the one at construction, in MiB.
    double peakGrowthMiB() const;
    // The resident size now above the one at construction, in MiB.
    double currentGrowthMiB() const;

    // Resident size of this process in bytes.
    static long long residentBytes();

private:
    long long baseline = 0;
    std::atomic<long long> peak{0};
    std::atomic<bool> running{true};
    std::thread sampler;
};
