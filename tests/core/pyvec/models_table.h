// The curves of the soil-law table of the vectorised p-y tests: every model
// of the registry, each parameter set of the law identity table, both unit
// systems, both loadings and a grid of node settings.
#pragma once

#include <string>
#include <vector>

#include "core/pycurves/py_records.h"

namespace kelvara::core::pyvec::test {

struct TableCurve {
    std::string label, model, loading;
    pycurves::PyCurve curve;
};

std::vector<TableCurve> table_curves();
// Every curve function of the table (both branches), in table order.
std::vector<pycurves::CurveFnPtr> table_functions();
// Deflections from far below the curves' breakpoints to far beyond, and
// the edges of the safe domain.
std::vector<double> table_deflections();

}  // namespace kelvara::core::pyvec::test
