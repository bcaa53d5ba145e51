// The Geometry pop-up of a project of 5,000 layers: its cells are made
// once, when rows come, and read the layers' figures as they are shown;
// an edit tells the table only of the rows it changes, and every row reads
// the project's layers in order afterwards.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "loading_panel_fixture.h"
#include "panels_test_support.h"
#include "support/temp_dir.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/geometry/geometry_panel.h"

namespace kelvara::ui::panels {
namespace {

constexpr int LAYERS = 5000;

core::Project many_layers() {
    core::Project p = loading::test::example_project("soft_clay_pile.kelv");
    const core::Layer first = p.layers.front();
    p.layers.clear();
    for (int i = 0; i < LAYERS; ++i) {
        core::Layer l = first;
        l.name = "Layer " + std::to_string(i + 1);
        l.thickness = 0.5 + 0.01 * (i % 50);
        p.layers.push_back(l);
    }
    return p;
}

// What the table's model told its views, in order.
struct Told {
    enum Kind { data, inserted, removed, reset, layout } kind;
    int first_row;
    int last_row;
    int first_column;
    int last_column;
};

class GeometryManyLayers : public ::testing::Test {
protected:
    void SetUp() override {
        win.document().replace(many_layers());
        win.document().clear_history();
        win.services().refill(false);
        win.show();
        win.step_popups().set_active(common::Step::geometry, true);
        test::settle();
        QWidget* popup = table()->window();
        ASSERT_TRUE(popup->isVisible());
        QApplication::setActiveWindow(popup);
        test::settle();
    }

public:
    GeometryPanel& panel() { return dynamic_cast<GeometryPanel&>(win.panel(common::Step::geometry)); }
    QTableWidget* table() { return panel().table(); }

protected:
    const std::vector<core::Layer>& layers() { return win.document().project().layers; }

    void watch() {
        QAbstractItemModel* m = table()->model();
        QObject::connect(m, &QAbstractItemModel::dataChanged, table(),
                         [this](const QModelIndex& a, const QModelIndex& b) {
                             told.push_back({Told::data, a.row(), b.row(), a.column(), b.column()});
                         });
        QObject::connect(m, &QAbstractItemModel::rowsInserted, table(), [this](const QModelIndex&, int a, int b) {
            told.push_back({Told::inserted, a, b, -1, -1});
        });
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, table(), [this](const QModelIndex&, int a, int b) {
            told.push_back({Told::removed, a, b, -1, -1});
        });
        QObject::connect(m, &QAbstractItemModel::modelReset, table(),
                         [this] { told.push_back({Told::reset, -1, -1, -1, -1}); });
        QObject::connect(m, &QAbstractItemModel::layoutChanged, table(),
                         [this] { told.push_back({Told::layout, -1, -1, -1, -1}); });
    }

    std::vector<QTableWidgetItem*> cells() {
        std::vector<QTableWidgetItem*> out;
        for (int r = 0; r < table()->rowCount(); ++r)
            for (int c = 0; c < 4; ++c) out.push_back(table()->item(r, c));
        return out;
    }

    // Every row against the project's layers, from the top down.
    void expect_rows_read_the_layers(const std::string& trace) {
        ASSERT_EQ(table()->rowCount(), static_cast<int>(layers().size())) << trace;
        const double f = core::units::unit_display_factor(win.document().project().options.units, "depth");
        double bottom = 0.0;
        int wrong = 0;
        for (std::size_t i = 0; i < layers().size(); ++i) {
            const double top = bottom;
            bottom = bottom + layers()[i].thickness;
            const int r = static_cast<int>(i);
            const QString want[] = {QString::number(r + 1),
                                    drawing::common::fmt_num(layers()[i].thickness * f, ".2f"),
                                    drawing::common::fmt_num(top * f, ".2f"),
                                    drawing::common::fmt_num(bottom * f, ".2f")};
            for (int c = 0; c < 4; ++c) {
                if (table()->item(r, c) != nullptr && table()->item(r, c)->text() == want[c]) continue;
                if (++wrong <= 3) ADD_FAILURE() << trace << ": row " << r << " column " << c << " reads otherwise";
            }
        }
        EXPECT_EQ(wrong, 0) << trace;
    }

    // Before the window: the table tells its last notices (its reset) as the
    // window goes, and they are written here.
    std::vector<Told> told;
    kelvara::testing::TempDir dir;
    kelvara::testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", dir.str().c_str()};
    main_window::MainWindow win;
};

TEST_F(GeometryManyLayers, OpeningAgainMakesNoCellAndTheCellsAreThoseOfTheLayers) {
    expect_rows_read_the_layers("opened");
    const std::vector<QTableWidgetItem*> before = cells();
    watch();
    win.step_popups().close_all(false);
    test::settle();
    win.step_popups().set_active(common::Step::geometry, true);
    test::settle();
    EXPECT_TRUE(cells() == before) << "a cell was made anew";
    for (const Told& t : told) {
        EXPECT_NE(t.kind, Told::reset);
        EXPECT_NE(t.kind, Told::data) << "rows " << t.first_row << "-" << t.last_row;
    }
}

// Each edit on the open pop-up: the project's layers after it, the cells
// made anew (none but the typed one), and what the table was told.
TEST_F(GeometryManyLayers, AnEditTellsOnlyTheRowsItChanges) {
    struct Case {
        const char* name;
        std::function<void(GeometryManyLayers&)> act;
        // The layers' thicknesses the edit leaves, from those before it.
        std::function<std::vector<double>(std::vector<double>)> thicknesses;
        // The one cell the edit may make anew: its row, or -1.
        int remade_row;
        int remade_column;
        // The rows whose thickness and whose depths the table is told of.
        int thickness_row;
        int depths_from;
    };
    const Case cases[] = {
        {"typed thickness",
         [](GeometryManyLayers& f) { test::type_into_cell(f.table(), 3, 1, QStringLiteral("2.25")); },
         [](std::vector<double> t) {
             t[3] = 2.25;
             return t;
         },
         3, 1, 3, 3},
        {"typed bottom depth",
         [](GeometryManyLayers& f) { test::type_into_cell(f.table(), 7, 3, QStringLiteral("9")); },
         [](std::vector<double> t) {
             double top = 0.0;
             for (std::size_t i = 0; i < 7; ++i) top += t[i];
             t[7] = 9.0 - top;
             return t;
         },
         7, 3, 7, 7},
        {"layer added", [](GeometryManyLayers& f) { f.panel().add_layer(); },
         [](std::vector<double> t) {
             t.push_back(1.0);
             return t;
         },
         -1, -1, -1, -1},
        {"layer deleted",
         [](GeometryManyLayers& f) {
             f.table()->setCurrentCell(10, 0);
             f.panel().remove_layer();
         },
         [](std::vector<double> t) {
             t.erase(t.begin() + 10);
             return t;
         },
         -1, -1, 10, 10},
    };
    for (const Case& c : cases) {
        SetUp();
        told.clear();
        const std::vector<QTableWidgetItem*> before = cells();
        std::vector<double> thickness;
        for (const core::Layer& l : layers()) thickness.push_back(l.thickness);
        watch();
        c.act(*this);
        test::settle();
        std::vector<double> now;
        for (const core::Layer& l : layers()) now.push_back(l.thickness);
        EXPECT_TRUE(now == c.thicknesses(thickness)) << c.name;
        expect_rows_read_the_layers(c.name);
        const std::vector<QTableWidgetItem*> after = cells();
        int remade = 0;
        for (std::size_t k = 0; k < std::min(before.size(), after.size()); ++k) {
            const int r = static_cast<int>(k / 4);
            const int col = static_cast<int>(k % 4);
            if (before[k] == after[k] || (r == c.remade_row && col == c.remade_column)) continue;
            if (++remade <= 3) ADD_FAILURE() << c.name << ": the cell at " << r << "," << col << " was made anew";
        }
        EXPECT_EQ(remade, 0) << c.name;
        int wrongly_told = 0;
        for (const Told& t : told) {
            if (t.kind == Told::data || t.kind == Told::inserted || t.kind == Told::removed) {
                bool right = true;
                if (t.kind == Told::inserted) {
                    // Only the new row comes, at the end.
                    right = t.first_row == LAYERS && t.last_row == LAYERS;
                } else if (t.kind == Told::removed) {
                    right = t.first_row == t.last_row;
                } else if (t.first_column <= 1 && t.last_column >= 1) {
                    // A thickness is told only for the row whose layer
                    // changed (from the deleted one down, whose rows now
                    // hold the layers below it).
                    right = t.first_row >= (c.thickness_row < 0 ? LAYERS : c.thickness_row) &&
                            (c.remade_row < 0 || t.last_row == c.thickness_row);
                } else {
                    right = t.first_row >= (c.depths_from < 0 ? LAYERS : c.depths_from);
                }
                if (right) continue;
            }
            if (++wrongly_told <= 3)
                ADD_FAILURE() << c.name << ": told " << t.kind << " of rows " << t.first_row << "-" << t.last_row
                              << ", columns " << t.first_column << "-" << t.last_column;
        }
        EXPECT_EQ(wrongly_told, 0) << c.name;
        win.step_popups().close_all(false);
        test::settle();
    }
}

}  // namespace
}  // namespace kelvara::ui::panels
