// The Soil Parameters pop-up of a project whose clay has an undrained shear
// strength of 15 kPa: each line of the selected soil's summary card shows
// whole inside what the pop-up shows of the card. It runs again on
// 1280x720 scaled by 1.5 (SoilSummaryWholeScaled1_5), where the card was
// cut after "cᵤ: 1".

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "support/example_window.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/soil_params/soil_params_panel.h"

namespace kelvara::ui::main_window {
namespace {

TEST(SoilSummaryWhole, EveryLineOfTheSelectedSoilShowsWhole) {
    MainWindow win;
    testing::open_example_maximised(win, "layered_sand_clay.kelv");
    win.step_popups().set_active(Step::soil_params, true);
    testing::settle_events();
    StepPopup* popup = win.step_popups().popup(Step::soil_params);
    ASSERT_TRUE(popup->isVisible());
    auto* table = popup->findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    QLabel* card = nullptr;
    for (QLabel* l : popup->findChildren<QLabel*>())
        if (l->objectName() == QStringLiteral("ResultCard")) card = l;
    ASSERT_NE(card, nullptr);
    for (int row = 0; row < table->rowCount(); ++row) {
        table->selectRow(row);
        testing::settle_events();
        QTextDocument doc;
        doc.setDefaultFont(card->font());
        doc.setHtml(card->text());
        doc.setDocumentMargin(0);
        const QRect content = card->contentsRect();
        doc.setTextWidth(content.width());
        // What the pop-up shows of the card across, clipped by each parent:
        // the card may scroll down with the rest, but a line cut at the
        // right reads as another value.
        const QRect shown = card->visibleRegion().boundingRect();
        EXPECT_LE(doc.idealWidth(), content.width()) << "row " << row;
        EXPECT_EQ(shown.left(), 0) << "row " << row;
        EXPECT_EQ(shown.width(), card->width())
            << "row " << row << ": " << shown.width() << " of the card's " << card->width() << " px shown across, in a pop-up "
            << popup->width() << " px wide, for\n" << doc.toPlainText().toStdString();
    }
    win.step_popups().close_all(false);
}

}  // namespace
}  // namespace kelvara::ui::main_window
