// The section editor on the small screens the window is made for, a
// 1366x768 laptop scaled by 1.25, 1280x720 unscaled and 1280x720 scaled by
// 1.5 (the test runs there as SectionEditorOnALaptopScaled1_25,
// SectionEditorOnASmallScreen1280 and SectionEditorOnASmallScreenScaled1_5,
// and on the test screen as it comes): for every type, the dialog fitted to
// the screen never scrolls sideways, its total length and its preview are
// wholly in view, and no tab is squeezed below the least size it needs.
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "drawing/common/palette.h"
#include "section_editor_test_support.h"
#include "ui/common/stylesheet.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::dialogs::section_editor {
namespace {

using namespace test_support;

// The width of the narrowest screen the window is made for, 1280x720 at
// 1.5, in Qt's pixels; and the room a dialog leaves beside it.
constexpr int NARROWEST_SCREEN = 853;
constexpr int DIALOG_MARGIN = 40;

// Where a widget lies in the dialog's own coordinates.
QRect in_dialog(const QWidget& w, const QWidget& d) { return QRect(w.mapTo(&d, QPoint(0, 0)), w.size()); }

TEST(SectionEditorOnASmallScreen, FitsWithoutSidewaysScrollTotalAndPreviewInView) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A screen narrower than the narrowest the window is made for (the bare
    // test screen) may see the dialog scroll sideways.
    const bool made_for = area.width() >= NARROWEST_SCREEN;
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    SectionEditorDialog::forget_uniform_sizes();
    for (const char* units : {"SI", "US"}) {
        for (const auto& [key, label] : core::sections::labels()) {
            const std::string type = key + " " + units;
            auto d = dialog_for(key, {}, units);
            if (made_for) {
                EXPECT_LE(d->minimumSizeHint().width(), area.width() - DIALOG_MARGIN) << type;
            }
            d->show();
            window_keeper::keep_on_screen(*d);
            for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
            EXPECT_TRUE(area.contains(d->frameGeometry())) << type << ": " << d->width() << " x " << d->height();
            if (!made_for) continue;
            if (auto* scroll = d->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly)) {
                EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0)
                    << type << ": scrolls sideways by " << scroll->horizontalScrollBar()->maximum();
            }
            const QLabel* total = d->total_label();
            EXPECT_GE(total->width(), total->sizeHint().width()) << type;
            EXPECT_TRUE(d->rect().contains(in_dialog(*total, *d))) << type;
            const QWidget* preview = d->preview().widget();
            EXPECT_TRUE(preview->isVisible()) << type;
            EXPECT_GE(preview->width(), 150) << type;
            EXPECT_TRUE(d->rect().contains(in_dialog(*preview, *d)))
                << type << ": preview at " << in_dialog(*preview, *d).y() << "+" << preview->height() << " in "
                << d->height();
            // And the note under it, whole.
            const QLabel* note = d->note_label();
            if (!note->isHidden()) {
                EXPECT_TRUE(d->rect().contains(in_dialog(*note, *d))) << type << ": the preview's note";
                EXPECT_GE(note->height(), note->heightForWidth(note->width())) << type << ": the preview's note";
            }
            // Each tab at no less than its least size: none drawn over itself.
            for (int t = 0; t < d->tabs()->count(); ++t) {
                d->tabs()->setCurrentIndex(t);
                for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
                const QWidget* page = d->tabs()->widget(t);
                const QSize least = page->minimumSizeHint();
                EXPECT_GE(page->width(), least.width()) << type << ", tab " << d->tabs()->tabText(t).toStdString();
                EXPECT_GE(page->height(), least.height()) << type << ", tab " << d->tabs()->tabText(t).toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
