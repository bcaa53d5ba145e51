// The section editor on the small screens the window is made for, a
// 1366x768 laptop scaled by 1.25 and by 2, 1280x720 unscaled and 1280x720
// scaled by 1.5 (the test runs there as SectionEditorOnALaptopScaled1_25,
// SectionEditorOnALaptopScaled2, SectionEditorOnASmallScreen1280 and
// SectionEditorOnASmallScreenScaled1_5, and on the test screen as it
// comes): for every type, the dialog fitted to the screen never scrolls
// sideways, its total length is in view and its preview wholly in view
// (once scrolled to, where the dialog scrolls down), and no tab is squeezed
// below the least size it needs.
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

// The least screen the window is made for, in the screen's own pixels;
// below 1280x720 at 1.5 (853 of Qt's pixels wide), on a laptop at 2, the
// dialog needs the scroll area the window keeper gives it to fit.
constexpr QSize LEAST_SCREEN(1280, 720);
constexpr int SCROLLED_BELOW = 853;
constexpr int DIALOG_MARGIN = 40;

// Where a widget lies in the dialog's own coordinates.
QRect in_dialog(const QWidget& w, const QWidget& d) { return QRect(w.mapTo(&d, QPoint(0, 0)), w.size()); }

// Whole in view: in the dialog, and where its content scrolls, in the
// scroll area's view once scrolled to it, as a person scrolls.
bool whole_in_view(QWidget& d, const QWidget& w) {
    auto* scroll = d.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    if (scroll == nullptr || scroll->widget() == nullptr || !scroll->isAncestorOf(&w))
        return d.rect().contains(in_dialog(w, d));
    const QRect at(w.mapTo(scroll->widget(), QPoint()), w.size());
    scroll->ensureVisible(at.center().x(), at.center().y(), w.width() / 2 + 1, w.height() / 2 + 1);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    const QRect view(scroll->viewport()->mapTo(&d, QPoint()), scroll->viewport()->size());
    return view.contains(in_dialog(w, d));
}

TEST(SectionEditorOnASmallScreen, FitsWithoutSidewaysScrollTotalAndPreviewInView) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A screen smaller than the least the window is made for (the bare
    // test screen) may see the dialog scroll sideways.
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    const bool made_for = qRound(area.width() * ratio) >= LEAST_SCREEN.width() &&
                          qRound(area.height() * ratio) >= LEAST_SCREEN.height();
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    SectionEditorDialog::forget_uniform_sizes();
    for (const char* units : {"SI", "US"}) {
        for (const auto& [key, label] : core::sections::labels()) {
            const std::string type = key + " " + units;
            auto d = dialog_for(key, {}, units);
            if (made_for && area.width() >= SCROLLED_BELOW) {
                EXPECT_LE(d->minimumSizeHint().width(), area.width() - DIALOG_MARGIN) << type;
            }
            d->show();
            window_keeper::keep_on_screen(*d);
            for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
            EXPECT_TRUE(area.contains(d->frameGeometry())) << type << ": " << d->width() << " x " << d->height();
            if (!made_for) continue;
            // The preview under the forms only where beside them they
            // would not fit; on wider screens it stands beside them.
            EXPECT_EQ(d->preview_under(), area.width() < SCROLLED_BELOW) << type;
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
            EXPECT_TRUE(whole_in_view(*d, *preview))
                << type << ": preview at " << in_dialog(*preview, *d).y() << "+" << preview->height() << " in "
                << d->height();
            // And the note under it, whole.
            const QLabel* note = d->note_label();
            if (!note->isHidden()) {
                EXPECT_TRUE(whole_in_view(*d, *note)) << type << ": the preview's note";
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
