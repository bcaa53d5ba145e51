// The soil material dialog on the smallest screen the window is made for,
// 1280x720 scaled by 1.5 (the test runs there as
// SoilMaterialOnASmallScreenScaled1_5): fitted to the screen, its content
// scrolls down alone, beside its bar and never sideways, and its OK and
// Cancel stay below the scrolling part, wholly in view.
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "drawing/common/palette.h"
#include "soil_material_test_support.h"
#include "ui/common/stylesheet.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::dialogs::soil_material {
namespace {

using namespace test;

TEST(SoilMaterialOnASmallScreen, ScrollsDownOnlyWithItsButtonsInView) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (area.height() >= 560)
        GTEST_SKIP() << "skipped: the screen holds the whole dialog; SoilMaterialOnASmallScreenScaled1_5 runs it "
                        "where it does not";
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    // Every model, whose parameters the dialog shows in forms of their own.
    for (const auto& [key, label] : core::soil_models::labels()) {
        const char* model = key.c_str();
        SoilMaterialDialog d(project_of("SI"), material(key, {}));
        d.show();
        window_keeper::keep_on_screen(d);
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(d.frameGeometry())) << model << ": " << d.width() << " x " << d.height();
        auto* scroll = d.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr) << model;
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << model << ": scrolls sideways by "
                                                               << scroll->horizontalScrollBar()->maximum();
        auto* box = d.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        for (QPushButton* b : {box->button(QDialogButtonBox::Ok), box->button(QDialogButtonBox::Cancel)}) {
            EXPECT_FALSE(scroll->isAncestorOf(b)) << model << ": " << b->text().toStdString();
            EXPECT_TRUE(b->isVisible()) << model;
            EXPECT_TRUE(d.rect().contains(QRect(b->mapTo(&d, QPoint(0, 0)), b->size())))
                << model << ": " << b->text().toStdString();
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::dialogs::soil_material
