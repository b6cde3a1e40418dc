#include "measure/spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

namespace spectrum {

std::size_t fastLength(std::size_t n)
{
    for (std::size_t m = std::max<std::size_t>(n, 1);; ++m) {
        std::size_t r = m;
        for (std::size_t p : {2, 3, 5, 7})
            while (r % p == 0)
                r /= p;
        if (r == 1)
            return m;
    }
}

namespace {

struct FftwFree
{
    void operator()(void *p) const { fftw_free(p); }
};
using RealBuffer = std::unique_ptr<double, FftwFree>;
using ComplexBuffer = std::unique_ptr<fftw_complex, FftwFree>;

// Arrays from fftw_malloc, aligned for FFTW's vector code; an allocation that fails throws as
// a std::vector's would.
template <typename T> std::unique_ptr<T, FftwFree> fftwArray(std::size_t n)
{
    T *p = static_cast<T *>(fftw_malloc(sizeof(T) * std::max<std::size_t>(n, 1)));
    if (!p)
        throw std::bad_alloc();
    return std::unique_ptr<T, FftwFree>(p);
}

RealBuffer realBuffer(std::size_t n)
{
    return fftwArray<double>(n);
}

ComplexBuffer complexBuffer(std::size_t n)
{
    return fftwArray<fftw_complex>(n);
}

// FFTW's planner (creating and destroying plans) is not thread-safe; executing a plan on new
// arrays is. The mutex is recursive because the last holder of an evicted plan destroys it,
// which may happen inside plan() itself.
std::recursive_mutex &plannerMutex()
{
    static auto *mutex = new std::recursive_mutex;
    return *mutex;
}

using Plan = std::shared_ptr<fftw_plan_s>;

// A plan per length and direction, kept for the next transform of that length. They are made
// for arrays from fftw_malloc, so every array given to them later (also from fftw_malloc) has
// the alignment they were made for. The few most recently used are kept (a plan holds tables
// as large as its transform); one still executing elsewhere lives until that transform ends.
Plan plan(std::size_t n, bool forwardDirection)
{
    constexpr std::size_t kKept = 8;
    struct Entry
    {
        Plan plan;
        std::uint64_t lastUse = 0;
    };
    // Never destroyed: the plans stay valid until the process ends, also for code that runs
    // during static destruction.
    static auto *plans = new std::map<std::pair<std::size_t, bool>, Entry>;
    static std::uint64_t clock = 0;
    const std::lock_guard lock(plannerMutex());
    const std::pair key{n, forwardDirection};
    if (auto it = plans->find(key); it != plans->end()) {
        it->second.lastUse = ++clock;
        return it->second.plan;
    }
    if (plans->size() >= kKept) {
        auto oldest = plans->begin();
        for (auto it = plans->begin(); it != plans->end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        plans->erase(oldest);
    }
    RealBuffer r = realBuffer(n);
    ComplexBuffer c = complexBuffer(n / 2 + 1);
    const int len = int(n);
    fftw_plan p = forwardDirection ? fftw_plan_dft_r2c_1d(len, r.get(), c.get(), FFTW_ESTIMATE)
                                   : fftw_plan_dft_c2r_1d(len, c.get(), r.get(), FFTW_ESTIMATE);
    if (!p)
        throw std::bad_alloc();
    Plan shared(p, [](fftw_plan q) {
        const std::lock_guard lock(plannerMutex());
        fftw_destroy_plan(q);
    });
    plans->emplace(key, Entry{shared, ++clock});
    return shared;
}

} // namespace

std::vector<std::complex<double>> forward(std::span<const float> x, std::size_t n)
{
    if (n == 0)
        return {};
    RealBuffer in = realBuffer(n);
    const std::size_t m = std::min(n, x.size());
    std::copy(x.begin(), x.begin() + std::ptrdiff_t(m), in.get());
    std::fill(in.get() + m, in.get() + n, 0.0);
    ComplexBuffer out = complexBuffer(n / 2 + 1);
    fftw_execute_dft_r2c(plan(n, true).get(), in.get(), out.get());
    std::vector<std::complex<double>> bins(n / 2 + 1);
    std::memcpy(static_cast<void *>(bins.data()), out.get(), sizeof(fftw_complex) * bins.size());
    return bins;
}

std::vector<double> inverse(const std::vector<std::complex<double>> &bins, std::size_t n)
{
    if (n == 0 || bins.size() != n / 2 + 1)
        return {};
    // The complex-to-real transform overwrites its input, so it works on a copy.
    ComplexBuffer in = complexBuffer(bins.size());
    std::memcpy(in.get(), static_cast<const void *>(bins.data()),
                sizeof(fftw_complex) * bins.size());
    RealBuffer out = realBuffer(n);
    fftw_execute_dft_c2r(plan(n, false).get(), in.get(), out.get());
    return std::vector<double>(out.get(), out.get() + n);
}

} // namespace spectrum
