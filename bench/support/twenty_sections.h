// The pile of the window benchmarks' large projects: the project's first
// section repeated down 20 sections of 1.5 m, a pile 30 m long.
#pragma once

#include <string>

#include "core/project/records.h"

namespace kelvara::bench {

inline void make_twenty_sections(kelvara::core::Project& p) {
    const kelvara::core::Section first = p.sections.front();
    p.sections.clear();
    for (int i = 0; i < 20; ++i) {
        kelvara::core::Section s = first;
        s.name = "Section " + std::to_string(i + 1);
        s.top = 1.5 * i;
        s.bottom = 1.5 * (i + 1);
        p.sections.push_back(s);
    }
    p.pile_total_length = 30.0;
}

}  // namespace kelvara::bench
