// The head table's Load Type cells show every load type whole, its units
// and all ("V (kN) + kθ (kN·m/rad)"), in either unit system: the text is
// measured against the room the cell's choice box gives it.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "drawing/common/palette.h"
#include "ui/common/stylesheet.h"
#include "ui/form_kit/data_table.h"
#include "ui/panels/loading/loading_columns.h"

namespace kelvara::ui::panels::loading {
namespace {

using core::Map;
using core::Value;

// The width the box's text field has, as the box paints its text.
int text_room(const QComboBox& box) {
    QStyleOptionComboBox opt;
    opt.initFrom(&box);
    opt.editable = box.isEditable();
    opt.currentText = box.currentText();
    return box.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &box).width();
}

TEST(LoadTypeCells, EveryLoadTypeShowsWholeInEitherSystem) {
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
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
            EXPECT_GE(text_room(*box), need) << system << ": \"" << box->currentText().toStdString() << "\" in a box "
                                              << box->width() << " px wide";
        }
    }
    qApp->setStyleSheet(before);
}

}  // namespace
}  // namespace kelvara::ui::panels::loading
