// One update of the soil material dialog's p-y preview after a keystroke:
// the typed character, the curve built by the engine's curve factory, its
// 81 samples, the note and the chart painted again, on a dialog shown off
// screen. The goal is one frame (16 ms). The debounce timer is left out:
// it only decides when this work starts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <string>
#include <utility>
#include <vector>

#include "core/project/records.h"
#include "core/soil_models/registry.h"
#include "support/offscreen_app.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/form_kit/field_form.h"

namespace {

using kelvara::core::List;
using kelvara::core::Map;
using kelvara::core::Value;
using kelvara::ui::dialogs::soil_material::SoilMaterialDialog;

kelvara::core::SoilMaterial material(const std::string& model, const Map& params) {
    kelvara::core::SoilMaterial m;
    m.model_key = model;
    m.gamma_unsat = 18.0;
    m.gamma_sat = 19.0;
    m.params = kelvara::core::soil_models::default_params(model);
    for (const auto& [key, value] : params) m.params.set(key, value);
    return m;
}

Value points(int n) {
    List out;
    for (int i = 0; i < n; ++i) out.push_back(Value(List{Value(i * 1e-5), Value(100.0 * (1.0 - 1.0 / (1.0 + i)))}));
    return Value(std::move(out));
}

// Alternates two texts in the field, so that every iteration is an edit.
void keystroke_update(benchmark::State& st, const kelvara::core::SoilMaterial& m, const char* key,
                      std::pair<const char*, const char*> texts) {
    QApplication& app = kelvara::bench::offscreen_application();
    kelvara::core::Project project;
    SoilMaterialDialog dialog(project, m);
    dialog.show();
    benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* field = key != nullptr ? qobject_cast<QLineEdit*>(dialog.form()->widget(key))
                                      : static_cast<QLineEdit*>(dialog.gamma_unsat_edit());
    bool flip = false;
    for (auto _ : st) {
        field->setText(QString::fromUtf8(flip ? texts.first : texts.second));
        flip = !flip;
        dialog.refresh_preview();
        dialog.preview_plot()->repaint();
    }
    dialog.preview_timer()->stop();
    app.processEvents();
}

void BM_soft_clay(benchmark::State& st) {
    keystroke_update(st, material("soft_clay", {{"cu", Value(20.0)}, {"eps50", Value(0.02)}}), "cu", {"20", "21"});
}
BENCHMARK(BM_soft_clay)->Unit(benchmark::kMillisecond);

void BM_sand_reese_enhanced(benchmark::State& st) {
    keystroke_update(st, material("sand_reese", {{"phi", Value(34.0)}, {"enhanced", Value(true)}}), "phi",
                     {"34", "35"});
}
BENCHMARK(BM_sand_reese_enhanced)->Unit(benchmark::kMillisecond);

void BM_iso_clay(benchmark::State& st) {
    keystroke_update(st, material("iso_clay", {{"cu", Value(40.0)}}), "cu", {"40", "41"});
}
BENCHMARK(BM_iso_clay)->Unit(benchmark::kMillisecond);

void BM_piedmont_spt(benchmark::State& st) {
    keystroke_update(st, material("piedmont", {{"piedmont_test", Value("spt")}, {"spt_n60", Value(10.0)}}), "spt_n60",
                     {"10", "11"});
}
BENCHMARK(BM_piedmont_spt)->Unit(benchmark::kMillisecond);

// The user curve at its largest usual size: every update copies the table's
// rows into the material before the curve is built.
void BM_user_py_10000_points(benchmark::State& st) {
    keystroke_update(st, material("user_py", {{"points", points(10000)}}), nullptr, {"18", "18.5"});
}
BENCHMARK(BM_user_py_10000_points)->Unit(benchmark::kMillisecond);

}  // namespace
