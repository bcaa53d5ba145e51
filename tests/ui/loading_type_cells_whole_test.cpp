// The head table's Load Type cells show every load type whole, its units
// and all ("V (kN) + kθ (kN·m/rad)"), in either unit system: the text is
// measured against the room the cell's choice box gives it.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "ui/form_kit/data_table.h"
#include "ui/panels/loading/loading_columns.h"
#include "text_room.h"

namespace kelvara::ui::panels::loading {
namespace {

using core::Map;
using core::Value;

TEST(LoadTypeCells, EveryLoadTypeShowsWholeInEitherSystem) {
    const ui::test::ProgramStyleSheet style;
    for (const std::string system : {"SI", "US"}) {
        std::vector<Map> rows;
        for (int type = 1; type <= 5; ++type) rows.push_back(Map{{"load_type", Value(type)}, {"run_analysis", Value(true)}});
        form_kit::DataTableOptions options;
        options.system = system;
        form_kit::DataTable table(head_columns(system), std::make_unique<form_kit::VectorRows<Map>>(rows, [] { return Map{}; }),
                                  options);
        table.resize(900, 300);
        table.show();
        QApplication::processEvents();
        for (int r = 0; r < 5; ++r) {
            auto* box = qobject_cast<QComboBox*>(table.table()->cellWidget(r, 0));
            ASSERT_NE(box, nullptr) << system << " row " << r;
            const int need = box->fontMetrics().horizontalAdvance(box->currentText());
            EXPECT_GE(ui::test::text_room(*box), need) << system << ": \"" << box->currentText().toStdString() << "\" in a box "
                                              << box->width() << " px wide";
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::panels::loading
