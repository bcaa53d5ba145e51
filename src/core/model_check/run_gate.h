// What becomes of the model check's findings around a run: the gate that
// stops a run on errors, the warnings shown after the run instead of
// before it, the one "Warning" box after a run, and the number format of
// the texts that report runtime errors.
//
// All of these are pure functions of their arguments (the gate runs the
// pre-run check when it is given no findings); any thread may call them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model_check/temuan.h"
#include "core/project/records.h"

namespace kelvara::core::model_check {

// The errors that stop a run; empty when it may go ahead. temuan: the
// findings of a check already run on proj; without them the full pre-run
// check runs (its failures reach the caller). The given errors come first,
// then LAYER-NO-MATERIAL and MODEL-UNAVAILABLE.
std::vector<Temuan> galat_pra_run(const Project& proj,
                                  const std::optional<std::vector<Temuan>>& temuan = std::nullopt);

// The warnings the window shows after the run instead of before it, in
// their order: those with the report hint and those of _KODE_PASCA_POLOS.
std::vector<Temuan> temuan_pasca_run(const std::vector<Temuan>& findings);

// The form of the after-run box: "MULTI" (no finding), "KURVATUR",
// "KALIMAT", "KONDISI" or "POLOS" with the finding it shows.
struct BentukDialog {
    std::string nama;
    std::optional<Temuan> temuan;
};

// nullopt when no box is shown. hasil: the result findings of the run.
std::optional<BentukDialog> bentuk_dialog_warning(const std::vector<Temuan>& findings,
                                                  const std::vector<Temuan>& hasil = {});

// The text of the after-run "Warning" box, or nullopt when none is shown.
std::optional<std::string> dialog_warning_vorda(const std::vector<Temuan>& findings,
                                                const std::vector<Temuan>& hasil = {});

// v in scientific notation with an upper-case E and desimal digits after
// the point ("7.9315E+00", "-0.0000E+00", "1.0000E+100", "INF", "NAN").
std::string e_vorda(double v, int desimal = 4);

}  // namespace kelvara::core::model_check
