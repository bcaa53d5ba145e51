// The automatic bar layout: the ring or grid of longitudinal bars that the
// automatic reinforcement patterns place, as explicit (x, y) positions from
// the section centre in the section's small-length unit (mm for SI, in for
// US), the form of the manual bar table.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"

namespace kelvara::core::tata_letak_batang {

using Posisi = std::pair<double, double>;

// Bar positions of the automatic pattern of a concrete or cased section, in
// ring or grid order; empty for the pattern "manual", a plain section or a
// type without an automatic layout. Reads p, never changes it. Throws
// ValueError for an unreadable count, too many bar positions, a `bar_dia`
// that is no number or a custom bar missing from the custom catalogue.
std::vector<Posisi> posisi_otomatis(std::string_view type_key, const Map& p, std::string_view units);

// n values evenly spaced from a to b; [0.0] when n <= 1.
std::vector<double> _lin(double a, double b, long long n);

// The count held in p[kunci], `bawaan` when missing or empty; truncated
// toward zero. Throws ValueError when it is no number or not finite. Counts
// beyond +-10^15 are held at that bound: any of them is far over the limit.
long long _cacah(const Map& p, std::string_view kunci, long long bawaan);

// Throws ValueError when posisi exceeds the bar-position limit.
void _cek_batas(long long posisi);

}  // namespace kelvara::core::tata_letak_batang
