#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

// Discrete Fourier transforms of real signals through FFTW. Plans are made once per length and
// kept for the next transform of that length (FFTW's planner is not thread-safe, so a mutex
// guards it), and executed on fresh arrays, which FFTW allows from any thread.
namespace spectrum {

// The smallest length ≥ n whose only prime factors are 2, 3, 5 and 7, the lengths FFTW
// transforms fastest.
std::size_t fastLength(std::size_t n);

// The n/2 + 1 bins of the transform of x, zero-padded (or cut) to n samples.
std::vector<std::complex<double>> forward(std::span<const float> x, std::size_t n);

// The n real samples whose forward transform is `bins` (n/2 + 1 of them), unscaled: a round
// trip multiplies by n.
std::vector<double> inverse(const std::vector<std::complex<double>> &bins, std::size_t n);

} // namespace spectrum
