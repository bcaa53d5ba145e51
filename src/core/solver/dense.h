// A small dense matrix of doubles, row-major. The solve itself never forms
// one: dense matrices exist only for the singularity diagnostics of a failed
// or suspect system and for tests.
#pragma once

#include <cstddef>
#include <vector>

namespace kelvara::core::solver {

struct DenseMatrix {
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<double> a;

    DenseMatrix() = default;
    DenseMatrix(std::size_t r, std::size_t c) : rows(r), cols(c), a(r * c, 0.0) {}
    double& operator()(std::size_t i, std::size_t j) { return a[i * cols + j]; }
    double operator()(std::size_t i, std::size_t j) const { return a[i * cols + j]; }
    bool operator==(const DenseMatrix&) const = default;
};

}  // namespace kelvara::core::solver
