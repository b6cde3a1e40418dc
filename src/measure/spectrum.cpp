#include "measure/spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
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

RealBuffer realBuffer(std::size_t n)
{
    return RealBuffer(static_cast<double *>(fftw_malloc(sizeof(double) * n)));
}

ComplexBuffer complexBuffer(std::size_t n)
{
    return ComplexBuffer(static_cast<fftw_complex *>(fftw_malloc(sizeof(fftw_complex) * n)));
}

// Plans for the process's lifetime, one per length and direction. They are made for arrays
// from fftw_malloc, so every array given to them later (also from fftw_malloc) has the
// alignment they were made for.
fftw_plan plan(std::size_t n, bool forwardDirection)
{
    static std::mutex mutex;
    static std::map<std::pair<std::size_t, bool>, fftw_plan> plans;
    const std::lock_guard lock(mutex);
    auto it = plans.find({n, forwardDirection});
    if (it != plans.end())
        return it->second;
    RealBuffer r = realBuffer(n);
    ComplexBuffer c = complexBuffer(n / 2 + 1);
    const int len = int(n);
    fftw_plan p = forwardDirection ? fftw_plan_dft_r2c_1d(len, r.get(), c.get(), FFTW_ESTIMATE)
                                   : fftw_plan_dft_c2r_1d(len, c.get(), r.get(), FFTW_ESTIMATE);
    plans.emplace(std::pair{n, forwardDirection}, p);
    return p;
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
    fftw_execute_dft_r2c(plan(n, true), in.get(), out.get());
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
    fftw_execute_dft_c2r(plan(n, false), in.get(), out.get());
    return std::vector<double>(out.get(), out.get() + n);
}

} // namespace spectrum
