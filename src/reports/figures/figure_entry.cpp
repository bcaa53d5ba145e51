// The module's one entry, through which the report library reaches the
// figures in a process that links no Qt.
#include "reports/content/figure_module.h"
#include "reports/figures/figure_rendering.h"

namespace {

constexpr kelvara::reports::figures::FigureModule MODULE{
    kelvara::reports::figures::view_picture,
    kelvara::reports::figures::add_word_figures,
};

}  // namespace

extern "C" const kelvara::reports::figures::FigureModule* kelvara_report_figures() { return &MODULE; }
