/*
 * Growth is measured against a baseline taken at construction, while a sampler thread raises a
 * shared atomic peak until destruction.
 */
#include "memoryprobe.h"

#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

MemoryProbe::MemoryProbe()
{
    malloc_trim(0);
    baseline = residentBytes();
    peak = baseline;
    sampler = std::thread([this] {
        while (running.load()) {
            const long long now = residentBytes();
            long long seen = peak.load();
            // A failed exchange reloads seen, so the loop compares again before retrying.
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

MemoryProbe::~MemoryProbe()
{
    running = false;
    // The thread uses this object's members, so it must end before they do.
    sampler.join();
}

double MemoryProbe::peakGrowthMiB() const
{
    // A fresh reading catches growth since the last sample.
    const long long now = residentBytes();
    const long long highest = now > peak.load() ? now : peak.load();
    return double(highest - baseline) / (1024.0 * 1024.0);
}

double MemoryProbe::currentGrowthMiB() const
{
    malloc_trim(0);
    return double(residentBytes() - baseline) / (1024.0 * 1024.0);
}

long long MemoryProbe::residentBytes()
{
    std::FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    long long size = 0;
    long long resident = 0;
    const int read = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    // The second field counts pages: 2560 pages of 4096 bytes give 10 MiB.
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : 0;
}
