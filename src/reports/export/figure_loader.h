// The report library's road to the figure module (libkelvara_figures.so,
// beside this library): loaded on the first picture or report figure of a
// process, after the off-screen widget application is made where the
// process has none, and never unloaded.
#pragma once

#include <string>

#include "reports/content/figure_module.h"

namespace kelvara::reports {

// The module's services. CommandError when the module or its Qt libraries
// cannot be loaded.
const figures::FigureModule& figure_module();

namespace detail {
// libkelvara_figures.so in the folder this library was loaded from.
std::string default_figure_module_path();
}  // namespace detail

}  // namespace kelvara::reports
