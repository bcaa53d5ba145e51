// The EI functions whose tables the EI updater reads: the moment-curvature
// table of a fibre section and the bilinear law of an elastic section with
// a plastic moment capacity. The moment-curvature services make them; the
// updater recognises them by type and evaluates their tables directly.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::evaluators {

// EI from a table of ascending positive curvatures xs and their moments Ms
// (at least one point): ei_lo at or below xs[0]; the last moment over |phi|
// at or beyond the last curvature; otherwise the moment interpolated on the
// segment that ends at the first xs[i] >= |phi|, divided by |phi|.
double ei_from_table(double a, const double* xs, const double* Ms, std::size_t n, double ei_lo);

// The segment the table rule reads at a (n >= 2 points): the index of the
// first curvature at or beyond a, found by bisection, kept within 1 ... n - 1.
std::size_t table_segment(double a, const double* xs, std::size_t n);

// The EI function of a fibre section at one thrust.
class TableEIFunction final : public soil_profile::EiFunction {
public:
    // xs ascending and positive (the maker's duty), Ms of the same length,
    // at least one point; other lengths are a ValueError.
    TableEIFunction(std::vector<double> xs, std::vector<double> Ms, double ei_lo);
    double operator()(double phi) const override;

    const std::vector<double>& fiber_xs() const { return xs_; }
    const std::vector<double>& fiber_Ms() const { return Ms_; }
    double fiber_ei_lo() const { return ei_lo_; }

private:
    std::vector<double> xs_, Ms_;
    double ei_lo_;
};

// The bilinear elastic-plastic EI of one node: EI_gross while
// EI_gross * |phi| <= mcap (or |phi| < 1e-12), else mcap / |phi|.
class McapEIFunction final : public soil_profile::EiFunction {
public:
    McapEIFunction(double eigross, double mcap) : eigross_(eigross), mcap_(mcap) {}
    double operator()(double phi) const override;

    double mcap_ei_gross() const { return eigross_; }
    double mcap_moment() const { return mcap_; }

private:
    double eigross_, mcap_;
};

}  // namespace kelvara::core::evaluators
