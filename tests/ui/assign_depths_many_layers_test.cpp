// The Assign and Output Depths pop-ups of a project of 5,000 layers: the
// Assign cells are made once, when rows come, and read the layers' depths
// as they are shown; an edit tells the table only of the rows it changes.
// The depth report is written when it is seen, and not again when it
// would read the same.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "loading_panel_fixture.h"
#include "panels_test_support.h"
#include "support/temp_dir.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/assign/assign_panel.h"
#include "ui/panels/geometry/geometry_panel.h"
#include "ui/panels/output_depths/depth_summary.h"
#include "ui/panels/output_depths/output_depths_panel.h"

namespace kelvara::ui::panels {
namespace {

// Loads a project of 5,000 layers into a MainWindow and checks that an edit costs only the work it
// calls for. ManyLayersWindow loads the project and opens steps; AssignManyLayers adds a record of
// what the Assign table's model signals and compares cell pointers from before and after an edit.
// The two tests with case tables call SetUp again for each case, so that each starts from the
// project as first loaded. What is shown is checked against text worked out from the project's
// current layers.
constexpr int LAYERS = 5000;

core::Project many_layers() {
    core::Project p = loading::test::example_project("soft_clay_pile.kelv");
    // A copy and not a reference, as the next line empties the vector it comes from.
    const core::Layer first = p.layers.front();
    p.layers.clear();
    for (int i = 0; i < LAYERS; ++i) {
        core::Layer l = first;
        l.name = "Layer " + std::to_string(i + 1);
        // Runs from 0.50 to 0.99 and starts over every 50 layers: layer index 49 gets 0.99 and
        // index 50 gets 0.50 again. Neighbours thus differ, and no layer is without thickness.
        l.thickness = 0.5 + 0.01 * (i % 50);
        p.layers.push_back(l);
    }
    // Makes sure there are at least two materials, so that entry 2 of a material box, which the
    // material case chooses, exists.
    core::project::SoilMaterial second = p.soils.front();
    second.name = "Second";
    p.soils.push_back(second);
    return p;
}

// What the table's model told its views, in order.
struct Told {
    enum Kind { data, inserted, removed, reset, layout } kind;
    // Both ends are included, as in the model's signals; -1 stands where a notice names no row or
    // column.
    int first_row;
    int last_row;
    int first_column;
    int last_column;
};

// The members are public because the cases' functions reach them through a reference to the
// fixture type, which protected access from a test's derived class would not allow.
class ManyLayersWindow : public ::testing::Test {
public:
    void SetUp() override {
        win.document().replace(many_layers());
        // Runs again for each case, so the undo steps of the case before are dropped along with
        // its project.
        win.document().clear_history();
        win.services().refill(false);
        win.show();
        test::settle();
    }

    void open(common::Step step) {
        // Closed first, so that asking for the step already open is a real reopening; the test of
        // opening again rests on this.
        win.step_popups().close_all(false);
        test::settle();
        win.step_popups().set_active(step, true);
        test::settle();
        QWidget* popup = win.panel_widget(step)->window();
        ASSERT_TRUE(popup->isVisible());
        QApplication::setActiveWindow(popup);
        test::settle();
    }

    AssignPanel& assign() { return dynamic_cast<AssignPanel&>(win.panel(common::Step::assign)); }
    GeometryPanel& geometry() { return dynamic_cast<GeometryPanel&>(win.panel(common::Step::geometry)); }
    OutputDepthsPanel& depths() { return dynamic_cast<OutputDepthsPanel&>(win.panel(common::Step::output_depths)); }
    const std::vector<core::Layer>& layers() { return win.document().project().layers; }

    // A change of the layers made as a typed Geometry cell makes it.
    void set_thickness(std::size_t layer, double thickness) {
        // The edit has to be accepted before the panels are refilled. A failed ASSERT returns from
        // this helper only, leaving the panels as they were.
        ASSERT_TRUE(win.document().edit([=](core::Project& p) { p.layers[layer].thickness = thickness; }));
        win.services().refill(false);
    }

    // The order counts: the directory must exist before the environment variable names it, and the
    // variable must be set before the window is built. Going down, the window is destroyed first.
    kelvara::testing::TempDir dir;
    kelvara::testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", dir.str().c_str()};
    main_window::MainWindow win;
};

class AssignManyLayers : public ManyLayersWindow {
public:
    void SetUp() override {
        ManyLayersWindow::SetUp();
        open(common::Step::assign);
    }

    QTableWidget* table() { return assign().table(); }

    void watch() {
        // Watched anew each time: the notices of the table as the window
        // goes at the end are no one's.
        watcher = std::make_unique<QObject>();
        // The connections below have this object as their context, so replacing it ends the
        // earlier ones. Without that, a second call would record each notice twice.
        QObject* const by = watcher.get();
        QAbstractItemModel* m = table()->model();
        QObject::connect(m, &QAbstractItemModel::dataChanged, by,
                         [this](const QModelIndex& a, const QModelIndex& b) {
                             told.push_back({Told::data, a.row(), b.row(), a.column(), b.column()});
                         });
        QObject::connect(m, &QAbstractItemModel::rowsInserted, by, [this](const QModelIndex&, int a, int b) {
            told.push_back({Told::inserted, a, b, -1, -1});
        });
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, by, [this](const QModelIndex&, int a, int b) {
            told.push_back({Told::removed, a, b, -1, -1});
        });
        QObject::connect(m, &QAbstractItemModel::modelReset, by,
                         [this] { told.push_back({Told::reset, -1, -1, -1, -1}); });
        QObject::connect(m, &QAbstractItemModel::layoutChanged, by,
                         [this] { told.push_back({Told::layout, -1, -1, -1, -1}); });
    }

    std::vector<QTableWidgetItem*> cells() {
        std::vector<QTableWidgetItem*> out;
        // Four cells a row, row by row, so place k is row k / 4 and column k % 4: place 17 is row
        // 4, column 1. The pointers are there to be compared; a cell remade with the same text
        // still shows up as a difference.
        for (int r = 0; r < table()->rowCount(); ++r)
            for (int c = 0; c < 4; ++c) out.push_back(table()->item(r, c));
        return out;
    }

    // Every row against the project's layers, from the top down.
    void expect_rows_read_the_layers(const std::string& trace) {
        ASSERT_EQ(table()->rowCount(), static_cast<int>(layers().size())) << trace;
        const core::Project& p = win.document().project();
        const std::string& units = p.options.units;
        const QString unit = QString::fromStdString(core::units::u(units, "depth"));
        const auto shown = [&units](double v) {
            return drawing::common::fmt_num(core::units::to_display(units, "depth", v), ".2f");
        };
        // A running sum in the stored unit, converted only for display. With thicknesses 0.50,
        // 0.51 and 0.52, row 2 goes from 1.01 to 1.53 before conversion.
        double bottom = 0.0;
        int wrong = 0;
        for (std::size_t i = 0; i < layers().size(); ++i) {
            const double top = bottom;
            bottom = bottom + layers()[i].thickness;
            const int r = static_cast<int>(i);
            const QString want[] = {QStringLiteral("L") + QString::number(r + 1),
                                    QStringLiteral("Layer ") + QString::number(r + 1),
                                    QStringLiteral("z ") + shown(top) + QString::fromUtf8("\u2013") + shown(bottom) +
                                        QStringLiteral(" ") + unit};
            // The material column, 3, is not read here; the cases check only what is told of it.
            for (int c = 0; c < 3; ++c) {
                const QTableWidgetItem* item = table()->item(r, c);
                if (item != nullptr && item->text() == want[c] && item->textAlignment() == Qt::AlignCenter) continue;
                // Only the first three mismatches are written out, as one wrong depth near the top
                // could shift thousands of rows; the count below still covers them all.
                if (++wrong <= 3) ADD_FAILURE() << trace << ": row " << r << " column " << c << " reads otherwise";
            }
        }
        EXPECT_EQ(wrong, 0) << trace;
    }

    // Declared before watcher, so the connections are gone before the vector they write to. Both
    // go before the base class's window.
    std::vector<Told> told;
    std::unique_ptr<QObject> watcher;
};

TEST_F(AssignManyLayers, OpeningAgainMakesNoCellAndTellsNoRow) {
    expect_rows_read_the_layers("opened");
    const std::vector<QTableWidgetItem*> before = cells();
    watch();
    open(common::Step::assign);
    // Compared inside EXPECT_TRUE, so that a failure does not print two lists of 20,000 pointers.
    EXPECT_TRUE(cells() == before) << "a cell was made anew";
    int wrongly_told = 0;
    for (const Told& t : told) {
        if (t.kind != Told::reset && t.kind != Told::data) continue;
        if (++wrongly_told <= 3)
            ADD_FAILURE() << "told " << t.kind << " of rows " << t.first_row << "-" << t.last_row << ", columns "
                          << t.first_column << "-" << t.last_column;
    }
    EXPECT_EQ(wrongly_told, 0);
}

// Each edit on the open pop-up: the rows after it, the cells made anew
// (none), and what the table was told.
TEST_F(AssignManyLayers, AnEditTellsOnlyTheRowsItChanges) {
    struct Case {
        const char* name;
        std::function<void(AssignManyLayers&)> act;
        int rows;
        // The first row whose depth range the table may be told of (LAYERS:
        // none), and the one row whose material it may be told of.
        int depths_from;
        // Rows are never negative, so -1 matches no notice.
        int material_row;
    };
    // Layer 3 goes from 0.53 to 2.25, so its top stays put while its bottom and all rows below
    // move by 1.72. Adding at the end moves no existing row. After deleting layer 10, the rows are
    // still expected to read "Layer 1" to "Layer 4999" in order, so from row 10 on only the depths
    // differ.
    const Case cases[] = {
        {"thickness changed", [](AssignManyLayers& f) { f.set_thickness(3, 2.25); }, LAYERS, 3, -1},
        {"layer added", [](AssignManyLayers& f) { f.geometry().add_layer(); }, LAYERS + 1, LAYERS, -1},
        {"layer deleted",
         [](AssignManyLayers& f) {
             // The deletion acts on the current row of the Geometry table, so that is set first.
             f.geometry().table()->setCurrentCell(10, 0);
             f.geometry().remove_layer();
         },
         LAYERS - 1, 10, -1},
        {"material chosen", [](AssignManyLayers& f) { f.assign().material_box(2)->setCurrentIndex(2); }, LAYERS,
         LAYERS, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        // The watcher of the case before is still connected while SetUp reloads the project, so
        // its notices are thrown away here, before watching starts anew.
        told.clear();
        const std::vector<QTableWidgetItem*> before = cells();
        watch();
        c.act(*this);
        test::settle();
        EXPECT_EQ(static_cast<int>(layers().size()), c.rows) << c.name;
        expect_rows_read_the_layers(c.name);
        const std::vector<QTableWidgetItem*> after = cells();
        int remade = 0;
        // Compares only the rows both lists have. For the deletion this means the table has to
        // drop its last row and refill the others: taking out row 10 itself would move every later
        // cell and count it as remade.
        for (std::size_t k = 0; k < std::min(before.size(), after.size()); ++k) {
            if (before[k] == after[k]) continue;
            if (++remade <= 3) ADD_FAILURE() << c.name << ": the cell at " << k / 4 << "," << k % 4 << " was made anew";
        }
        EXPECT_EQ(remade, 0) << c.name;
        int wrongly_told = 0;
        for (const Told& t : told) {
            // Starts as wrong, so a reset, a layout change, or a notice spanning several columns
            // of existing rows counts against the edit.
            bool right = false;
            if (t.kind == Told::inserted) {
                right = t.first_row == LAYERS && t.last_row == LAYERS;
            } else if (t.kind == Told::removed) {
                // Any single row passes here; which row went is settled by the comparison of cells
                // above.
                right = t.first_row == t.last_row;
            } else if (t.kind == Told::data && t.first_row >= LAYERS) {
                // The cells of an added row.
                right = true;
            } else if (t.kind == Told::data && t.first_column == 3 && t.last_column == 3) {
                right = t.first_row == c.material_row && t.last_row == c.material_row;
            } else if (t.kind == Told::data && t.first_column == 2 && t.last_column == 2) {
                // Rows from LAYERS on were dealt with above, so a case with depths_from at LAYERS
                // allows no depth notice at all.
                right = t.first_row >= c.depths_from;
            }
            if (right) continue;
            if (++wrongly_told <= 3)
                ADD_FAILURE() << c.name << ": told " << t.kind << " of rows " << t.first_row << "-" << t.last_row
                              << ", columns " << t.first_column << "-" << t.last_column;
        }
        EXPECT_EQ(wrongly_told, 0) << c.name;
        win.step_popups().close_all(false);
        test::settle();
    }
}

// The depth report with the Output Depths pop-up open or another one: how
// often its text was written by the edit, and that it reads the project.
TEST_F(ManyLayersWindow, TheDepthReportIsWrittenWhenSeenAndChanged) {
    struct Case {
        const char* name;
        common::Step open;
        std::function<void(ManyLayersWindow&)> act;
        bool written;
    };
    const Case cases[] = {
        {"layer typed with Geometry open", common::Step::geometry,
         [](ManyLayersWindow& f) { test::type_into_cell(f.geometry().table(), 3, 1, QStringLiteral("2.25")); },
         false},
        {"layer added with Geometry open", common::Step::geometry,
         [](ManyLayersWindow& f) { f.geometry().add_layer(); }, false},
        {"thickness changed with the report open", common::Step::output_depths,
         [](ManyLayersWindow& f) { f.set_thickness(3, 2.25); }, true},
        {"refilled with the report open", common::Step::output_depths,
         [](ManyLayersWindow& f) { f.win.services().refill(false); }, false},
    };
    for (const Case& c : cases) {
        SetUp();
        // Opened once before counting, so that the report has already been seen; otherwise its
        // first writing could be taken for the work of the edit.
        open(common::Step::output_depths);
        QPlainTextEdit* report = depths().report();
        open(c.open);
        int writes = 0;
        const QMetaObject::Connection counting = QObject::connect(
            report->document(), &QTextDocument::contentsChange, report, [&writes](int, int, int) { ++writes; });
        c.act(*this);
        test::settle();
        // Only whether the text was written is compared, as one update may signal more than one
        // change.
        EXPECT_EQ(writes > 0, c.written) << c.name << ": " << writes << " writes";
        // The counter is a local caught by reference, while the report can outlive this round of
        // the loop; left connected, the next write would reach a variable that is gone.
        QObject::disconnect(counting);
        // Opening the step again is what brings a report left behind up to date, so in every case
        // it must now match a summary made directly from the project.
        open(common::Step::output_depths);
        const core::Project& p = win.document().project();
        const QString unit = QString::fromStdString(core::units::u(p.options.units, "depth"));
        const double factor = core::units::unit_display_factor(p.options.units, "depth");
        EXPECT_TRUE(report->toPlainText() == depth_summary(p, unit, std::nullopt, factor)) << c.name;
        win.step_popups().close_all(false);
        test::settle();
    }
}

}  // namespace
}  // namespace kelvara::ui::panels
