// The main window with a soil named by 100,000 characters of CJK, emoji and
// accented letters; "name_chars" 0 is the same project with a short name,
// for the cost that the name's length adds. Each figure is one action on
// the window's thread, its posted follow-ups (table fits, the pop-up's
// growth) included:
// (a) refilling every panel and drawing the model view, as Open, an undo or
//     a list edit does, beside a load test of 1,000, 8,500 and 30,000 levels;
// (b) opening the Soil Parameters pop-up (and closing it again, not timed);
// (c) the arrow keys moving between the soils in that pop-up's table;
// (d) committing a new name in the soil material dialog opened from that
//     pop-up: OK, the edit, the refill of the window and of the pop-up;
// (e) one character typed at the end of the name in that dialog's Name
//     field, and the field painted again; the paint alone; the same in a
//     bare QLineEdit, for the cost the field avoids; and in the dialog
//     opened beside a load test;
// (f) committing a typed thickness in the Geometry pop-up's layer table;
// (g) opening the Assign Materials pop-up, whose choices name the soils.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>

#include "core/batch/batch.h"
#include "support/load_test_levels.h"
#include "support/offscreen_app.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/geometry/geometry_panel.h"
#include "ui/panels/soil_params/soil_params_panel.h"

namespace {

using kelvara::ui::common::Step;
using kelvara::ui::main_window::MainWindow;
namespace core = kelvara::core;

// 100,000 characters as a reader sees them: a decomposed accented letter,
// a flag, a CJK ideograph, an accented letter and a Latin one, repeated.
std::string long_name() {
    const std::string pattern = "e\xCC\x81\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xE5\x9C\x9F\xC3\xA9x";
    std::string name;
    while (name.size() < 20000 * pattern.size()) name += pattern;
    return name;
}

void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

void BM_RefillWithALongSoilName(benchmark::State& state) {
    (void)kelvara::bench::offscreen_application();
    core::Project p = core::batch::load_project(std::string(KELVARA_TEST_DATA "/runs/soft_clay.json"));
    kelvara::testing::add_load_test_levels(p, static_cast<int>(state.range(0)));
    const bool long_named = state.range(1) != 0;
    if (long_named) {
        for (core::SoilMaterial& soil : p.soils) soil.name = long_name();
    }
    MainWindow win;
    win.resize(1280, 720);
    win.show();
    win.document().replace(p);
    for (auto _ : state) {
        win.refresh_all_from_project();
        QCoreApplication::processEvents();
    }
    state.counters["name_chars"] = long_named ? 100000 : 0;
}
BENCHMARK(BM_RefillWithALongSoilName)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({8500, 1})
    ->Args({30000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The example of three layers and three soils, the first soil long-named
// when asked, in a window shown at 1280 × 720.
struct Window {
    explicit Window(bool long_named) {
        core::Project p = core::batch::load_project(
            (std::filesystem::path(KELVARA_TEST_DATA) / ".." / ".." / "examples" / "layered_sand_clay.kelv").string());
        if (long_named) p.soils.front().name = long_name();
        win.resize(1280, 720);
        win.show();
        win.document().replace(p);
        win.refresh_all_from_project();
        settle();
    }
    QApplication& app = kelvara::bench::offscreen_application();
    MainWindow win;
};

// Modal dialogs are handed to on_dialog; message boxes are answered Ok.
class Host : public kelvara::ui::common::DialogHost {
public:
    int exec_dialog(QDialog& dialog) override { return on_dialog ? on_dialog(dialog) : QDialog::Rejected; }
    QMessageBox::StandardButton show_message(const kelvara::ui::common::MessageRequest&) override {
        return QMessageBox::Ok;
    }
    std::function<int(QDialog&)> on_dialog;
};

void BM_OpenSoilParameters(benchmark::State& state) {
    Window w(state.range(0) != 0);
    for (auto _ : state) {
        w.win.step_popups().set_active(Step::soil_params, true);
        settle();
        state.PauseTiming();
        w.win.step_popups().close_all(true);
        settle();
        state.ResumeTiming();
    }
    state.counters["name_chars"] = state.range(0) != 0 ? 100000 : 0;
}
BENCHMARK(BM_OpenSoilParameters)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The arrow keys in the pop-up's table, between the long-named soil and
// the next: each move shows the soil's card, and the pop-up is painted.
void BM_MoveInTheSoilTable(benchmark::State& state) {
    Window w(state.range(0) != 0);
    w.win.step_popups().set_active(Step::soil_params, true);
    settle();
    QTableWidget* table = dynamic_cast<kelvara::ui::panels::SoilParamsPanel&>(w.win.panel(Step::soil_params)).table();
    table->setFocus();
    table->setCurrentCell(0, 2);
    settle();
    bool down = true;
    for (auto _ : state) {
        QTest::keyClick(table, down ? Qt::Key_Down : Qt::Key_Up);
        down = !down;
        settle();
        w.win.step_popups().popup(Step::soil_params)->repaint();
    }
    state.counters["name_chars"] = state.range(0) != 0 ? 100000 : 0;
}
BENCHMARK(BM_MoveInTheSoilTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenAssignMaterials(benchmark::State& state) {
    Window w(state.range(0) != 0);
    for (auto _ : state) {
        w.win.step_popups().set_active(Step::assign, true);
        settle();
        state.PauseTiming();
        w.win.step_popups().close_all(true);
        settle();
        state.ResumeTiming();
    }
    state.counters["name_chars"] = state.range(0) != 0 ? 100000 : 0;
}
BENCHMARK(BM_OpenAssignMaterials)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CommitSoilName(benchmark::State& state) {
    Window w(state.range(0) != 0);
    w.win.step_popups().set_active(Step::soil_params, true);
    settle();
    auto& panel = dynamic_cast<kelvara::ui::panels::SoilParamsPanel&>(w.win.panel(Step::soil_params));
    panel.table()->selectRow(0);
    Host host;
    const kelvara::ui::common::ScopedDialogHost scope(host);
    bool flip = false;
    host.on_dialog = [&flip](QDialog& dialog) {
        auto& d = dynamic_cast<kelvara::ui::dialogs::soil_material::SoilMaterialDialog&>(dialog);
        QString name = d.name_edit()->text();
        name.chop(1);
        d.name_edit()->setText(name + (flip ? u'a' : u'b'));
        flip = !flip;
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return d.result();
    };
    for (auto _ : state) {
        panel.edit_material();
        settle();
    }
    state.counters["name_chars"] = state.range(0) != 0 ? 100000 : 0;
}
BENCHMARK(BM_CommitSoilName)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One character typed at the end of the field, or taken away again, and
// the field painted; or, with type false, only the paint, as the caret's
// blink or any exposure asks for. The field is shown and holds the focus.
// In a bare QLineEdit both scale with the whole name, not the part shown:
// a change lays the whole text out again, and a paint measures the whole
// text again (the line edit centres it by its bounding rectangle), shaping
// every character and looking for a font for each one the first font
// lacks. The dialog's Name field lays out only what it shows.
template <class Field>
void type_in(benchmark::State& state, Field& field, bool type = true) {
    benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(field.window()));
    field.setFocus();
    field.setCursorPosition(static_cast<int>(field.text().size()));
    settle();
    bool flip = false;
    for (auto _ : state) {
        if (type) QTest::keyClick(&field, flip ? Qt::Key_Backspace : Qt::Key_A);
        flip = !flip;
        field.repaint();
    }
}

void BM_TypeInTheNameField(benchmark::State& state) {
    (void)kelvara::bench::offscreen_application();
    core::Project project;
    core::SoilMaterial m;
    m.model_key = "soft_clay";
    m.name = state.range(0) != 0 ? long_name() : "Clay";
    kelvara::ui::dialogs::soil_material::SoilMaterialDialog dialog(project, m);
    dialog.show();
    type_in(state, *dialog.name_edit(), state.range(1) != 0);
    state.counters["name_chars"] = state.range(0) != 0 ? 100000 : 0;
}
// (name long, typed): the key and its paint, then the paint alone.
BENCHMARK(BM_TypeInTheNameField)->Args({0, 1})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

// A bare line edit of the Name field's widest, holding the same name: the
// cost is the line edit's own, none of the dialog's.
void BM_TypeInABareLineEdit(benchmark::State& state) {
    (void)kelvara::bench::offscreen_application();
    QLineEdit field;
    field.setMaxLength(1 << 20);
    field.setText(QString::fromStdString(state.range(0) != 0 ? long_name() : std::string("Clay")));
    field.resize(320, field.sizeHint().height());
    field.show();
    type_in(state, field, state.range(1) != 0);
    state.counters["name_chars"] = state.range(0) != 0 ? 100000 : 0;
}
BENCHMARK(BM_TypeInABareLineEdit)->Args({0, 1})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

// The Name field of the dialog opened from the Soil Parameters pop-up of a
// window beside a load test of 1,000, 8,500 and 30,000 levels, every soil
// long-named: whether the project's size reaches the typing.
void BM_TypeInTheNameFieldBesideLevels(benchmark::State& state) {
    (void)kelvara::bench::offscreen_application();
    core::Project p = core::batch::load_project(std::string(KELVARA_TEST_DATA "/runs/soft_clay.json"));
    kelvara::testing::add_load_test_levels(p, static_cast<int>(state.range(0)));
    for (core::SoilMaterial& soil : p.soils) soil.name = long_name();
    MainWindow win;
    win.resize(1280, 720);
    win.show();
    win.document().replace(p);
    win.refresh_all_from_project();
    settle();
    win.step_popups().set_active(Step::soil_params, true);
    settle();
    auto& panel = dynamic_cast<kelvara::ui::panels::SoilParamsPanel&>(win.panel(Step::soil_params));
    panel.table()->selectRow(0);
    Host host;
    const kelvara::ui::common::ScopedDialogHost scope(host);
    host.on_dialog = [&state](QDialog& dialog) {
        auto& d = dynamic_cast<kelvara::ui::dialogs::soil_material::SoilMaterialDialog&>(dialog);
        d.show();
        type_in(state, *d.name_edit());
        d.hide();
        return int(QDialog::Rejected);
    };
    panel.edit_material();
    settle();
    state.counters["name_chars"] = 100000;
}
BENCHMARK(BM_TypeInTheNameFieldBesideLevels)
    ->Arg(1000)
    ->Arg(8500)
    ->Arg(30000)
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

void BM_CommitGeometryCell(benchmark::State& state) {
    Window w(state.range(0) != 0);
    w.win.step_popups().set_active(Step::geometry, true);
    settle();
    QTableWidget* table = dynamic_cast<kelvara::ui::panels::GeometryPanel&>(w.win.panel(Step::geometry)).table();
    bool flip = false;
    for (auto _ : state) {
        table->item(0, 1)->setText(flip ? QStringLiteral("2.50") : QStringLiteral("3.00"));
        flip = !flip;
        settle();
    }
    state.counters["name_chars"] = state.range(0) != 0 ? 100000 : 0;
}
BENCHMARK(BM_CommitGeometryCell)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
