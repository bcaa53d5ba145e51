// The soil material dialog on the small screens the window is made for,
// 1280x720 scaled by 1.5 and a 1366x768 laptop scaled by 1.25 (the test
// runs there as SoilMaterialOnASmallScreenScaled1_5 and
// SoilMaterialOnALaptopScaled1_25, on a narrow screen where it stacks, and
// on the test screen as it comes):
// fitted to the screen, nothing in it is squeezed below its least size, its
// content never scrolls sideways, and its OK and Cancel stay below any
// scrolling part, wholly in view.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <vector>

#include "drawing/common/palette.h"
#include "soil_material_test_support.h"
#include "ui/common/stylesheet.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::dialogs::soil_material {
namespace {

using namespace test;

// The controls that show a squeeze first: a field or a line of text
// drawn lower than its text needs.
std::vector<QString> squeezed(const QDialog& d) {
    std::vector<QString> out;
    for (QWidget* w : d.findChildren<QWidget*>()) {
        const bool text_control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                                  (qobject_cast<QLabel*>(w) && !qobject_cast<QLabel*>(w)->text().isEmpty());
        if (!text_control || !w->isVisibleTo(&d)) continue;
        if (w->height() < w->minimumSizeHint().height())
            out.push_back(w->metaObject()->className() + QStringLiteral(" ") + w->objectName() +
                          QStringLiteral(" %1 < %2").arg(w->height()).arg(w->minimumSizeHint().height()));
    }
    return out;
}

TEST(SoilMaterialOnASmallScreen, FitsUnsqueezedWithItsButtonsInView) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    // Every model, whose parameters the dialog shows in forms of their own.
    for (const auto& [key, label] : core::soil_models::labels()) {
        const char* model = key.c_str();
        SoilMaterialDialog d(project_of("SI"), material(key, {}));
        d.show();
        window_keeper::keep_on_screen(d);
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(d.frameGeometry())) << model << ": " << d.width() << " x " << d.height();
        const std::vector<QString> tight = squeezed(d);
        EXPECT_TRUE(tight.empty()) << model << ": " << tight.size() << " squeezed, first "
                                   << (tight.empty() ? std::string() : tight.front().toStdString());
        // The chart's note below the chart, not drawn over its axis.
        const QWidget* chart = d.preview_plot();
        EXPECT_GE(d.preview_note()->mapTo(&d, QPoint(0, 0)).y(), chart->mapTo(&d, QPoint(0, chart->height())).y())
            << model;
        auto* scroll = d.findChild<QScrollArea*>();
        if (scroll != nullptr) {
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << model << ": scrolls sideways by "
                                                                   << scroll->horizontalScrollBar()->maximum();
        }
        auto* box = d.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        for (QPushButton* b : {box->button(QDialogButtonBox::Ok), box->button(QDialogButtonBox::Cancel)}) {
            if (scroll != nullptr) {
                EXPECT_FALSE(scroll->isAncestorOf(b)) << model << ": " << b->text().toStdString();
            }
            EXPECT_TRUE(b->isVisible()) << model;
            EXPECT_TRUE(d.rect().contains(QRect(b->mapTo(&d, QPoint(0, 0)), b->size())))
                << model << ": " << b->text().toStdString();
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::dialogs::soil_material
