// Reads a calibration value of the analysis whichever way it is held: as a
// settings-registry switch (read through get()) or through an accessor
// function. The layering code reads every value through baca(), so it does
// not depend on that choice.
#pragma once

namespace kelvara::core::analysis {

template <class S>
auto baca(const S& s) -> decltype(s.get()) {
    return s.get();
}

template <class F>
auto baca(F* f) -> decltype(f()) {
    return f();
}

}  // namespace kelvara::core::analysis
