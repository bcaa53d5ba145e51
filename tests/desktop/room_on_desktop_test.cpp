// Two windows on a small desktop as the window manager frames them: the
// section editor of every type needs no sideways scrolling, its total
// length, its preview and the preview's note whole in view (scrolled to
// where the dialog scrolls), Tab going through each of its tabs in
// reading order, OK and Cancel last, and where its preview stands under
// its forms every control of each tab whole too; and a result
// window of one chart (the buckling sweep's) keeps its Close button, its
// table and its note clear of the chart. Run as part of test_desktop_fit,
// on each of its screens and scales.
#include <algorithm>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QTabWidget>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "desktop_events.h"
#include "support/tab_order.h"
#include "desktop_framing.h"

#include "ui/common/dialogs.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "drawing/plots/plot_style.h"
#include "ui/dialogs/special_results/result_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/sections/sections_panel.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::wait_for;

using RoomOnDesktop = desktop::MainWindowTest<>;

// The part of w that shows, in the coordinates of its window.
QRect shown_in_window(const QWidget& w) {
    return w.visibleRegion().boundingRect().translated(w.mapTo(w.window(), QPoint()));
}
QRect in_window(const QWidget& w) { return QRect(w.mapTo(w.window(), QPoint()), w.size()); }

// The window scrolled down or up to w, all of it in view, as a person
// scrolls to it. (Scrolled to a widget, an area brings only its text
// cursor into view, a drawing's top edge for a picture.)
void scrolled_to(QWidget& window, QWidget& w) {
    for (QScrollArea* scroll : window.findChildren<QScrollArea*>()) {
        if (!scroll->isAncestorOf(&w) || scroll->widget() == nullptr) continue;
        const QRect at(w.mapTo(scroll->widget(), QPoint()), w.size());
        scroll->ensureVisible(at.center().x(), at.center().y(), w.width() / 2 + 1, w.height() / 2 + 1);
    }
    desktop::answered();
}

// A screen of the window as it is now, for a person to look at.
void save_screen(const QWidget& window, const QString& name) {
    const QImage shot = desktop::grab_screen(window.frameGeometry().intersected(desktop::free_area()));
    if (!shot.isNull()) shot.save(QStringLiteral("%1/desktop_fit_%2.png").arg(desktop::screens_folder(), name));
}

// The controls Tab reaches on the editor's page on show, each within a
// scroll area of the dialog's own only (a table's cells scroll in it); a
// tab widget hands its focus to its tab bar, which is one of them.
std::vector<QWidget*> page_controls(QDialog& d) {
    const auto* content = d.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    std::vector<QWidget*> out;
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) == 0 || !w->isVisibleTo(&d) || w->window() != &d) continue;
        if (qobject_cast<const QTabWidget*>(w) != nullptr) continue;
        bool own = true;
        for (const QWidget* up = w->parentWidget(); up != nullptr && up != &d; up = up->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(up) != nullptr && up != content) own = false;
        if (own) out.push_back(w);
    }
    return out;
}

// Tab through the dialog in reading order, its buttons last, on each tab
// page; and where the editor stands its parts one under the other (its
// preview under the forms), every control of each page whole once
// scrolled to.
void expect_pages_whole_in_reading_order(QDialog& d, QTabWidget& tabs, const std::string& name, bool stacked) {
    for (int page = 0; page < tabs.count(); ++page) {
        tabs.setCurrentIndex(page);
        desktop::answered();
        const std::string where = name + " / " + tabs.tabText(page).toStdString();
        for (QWidget* w : stacked ? page_controls(d) : std::vector<QWidget*>{}) {
            scrolled_to(d, *w);
            EXPECT_EQ(shown_in_window(*w), in_window(*w))
                << where << ": " << kelvara::testing::describe_control(w).toStdString() << " cut";
        }
        const QStringList faults = kelvara::testing::order_faults(d);
        EXPECT_TRUE(faults.isEmpty()) << where << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }
    tabs.setCurrentIndex(0);
    desktop::answered();
}

TEST_F(RoomOnDesktop, TheSectionEditorOfEveryTypeNeedsNoSidewaysScrolling) {
    desktop::FramingHost host;
    const common::ScopedDialogHost scoped(host);
    int types = 0;
    host.inside = [&types](QDialog& d) {
        auto* editor = dynamic_cast<dialogs::section_editor::SectionEditorDialog*>(&d);
        ASSERT_NE(editor, nullptr) << d.windowTitle().toStdString();
        QComboBox& type = *editor->type_combo();
        for (int i = 0; i < type.count(); ++i) {
            type.setCurrentIndex(i);
            wait_for([&d] { return !desktop::keeper_watches(d); });
            desktop::standing_frame(d);
            desktop::answered();
            const std::string name = type.itemText(i).toStdString();
            ++types;
            if (const auto* scroll = d.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly)) {
                EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0)
                    << name << " scrolls sideways: its content at least " << scroll->widget()->minimumSizeHint().width()
                    << " px wide in " << d.width();
            }
            const QLabel& total = *editor->total_label();
            EXPECT_GE(total.width(), total.sizeHint().width()) << name << ": " << total.text().toStdString();
            EXPECT_EQ(shown_in_window(total), in_window(total)) << name << ": the total length cut";
            // Whole once the dialog is scrolled to it, as a person does.
            QWidget& preview = *editor->preview().widget();
            scrolled_to(d, preview);
            EXPECT_EQ(shown_in_window(preview), in_window(preview)) << name << ": the preview cut";
            save_screen(d, QStringLiteral("room_preview_%1").arg(type.itemData(i).toString()));
            QLabel& note = *editor->note_label();
            if (!note.isHidden() && !note.text().isEmpty()) {
                scrolled_to(d, note);
                EXPECT_EQ(shown_in_window(note), in_window(note)) << name << ": the preview's note cut";
            }
            expect_pages_whole_in_reading_order(d, *editor->tabs(), name, editor->preview_under());
            scrolled_to(d, *editor->total_label());
        }
        d.reject();
    };
    ASSERT_TRUE(win->file_actions().open(desktop::example("soft_clay_pile.kelv")));
    desktop::standing_frame(*win);
    win->step_popups().set_active(Step::sections);
    QDialog* popup = win->step_popups().popup(Step::sections);
    ASSERT_NE(popup, nullptr);
    if (!desktop::awaited_frame(*popup)) GTEST_SKIP() << "could not judge: the window manager never framed the pop-up";
    ASSERT_TRUE(wait_for([popup] { return !desktop::keeper_watches(*popup); }));
    QPushButton* edit = nullptr;
    for (QPushButton* b : popup->findChildren<QPushButton*>())
        if (b->text().trimmed() == QString::fromUtf8(panels::EDIT_SECTION)) edit = b;
    ASSERT_NE(edit, nullptr);
    for (QAbstractItemView* view : popup->findChildren<QAbstractItemView*>())
        if (view->model() != nullptr && view->model()->rowCount() > 0) view->setCurrentIndex(view->model()->index(0, 0));
    ASSERT_TRUE(wait_for([edit] { return edit->isEnabled(); }));
    edit->click();
    EXPECT_GT(types, 10);
    popup->hide();
}

TEST_F(RoomOnDesktop, AOneChartResultWindowKeepsItsCloseButtonClearOfTheChart) {
    dialogs::special_results::ResultsView v;
    v.title = QStringLiteral("Pile Buckling Analysis");
    v.note = QStringLiteral(
        "Buckling capacity from a hyperbolic fit \u2248 25432 kN (R\u00B2 = 0.998812). Maximum axial thrust from "
        "analysis = 21000 kN (last converged thrust before blow-up). Note: the hyperbolic fit over-estimates the "
        "buckling capacity for nonlinear piles that form plastic hinges; the value from the analysis is the "
        "conservative estimate.");
    v.headers = {QStringLiteral("Axial Thrust (kN)"), QStringLiteral("Pile-head Defl. (m)"),
                 QStringLiteral("Max Moment (kN-m)"), QStringLiteral("Max Shear (kN)"), QStringLiteral("Converged")};
    v.numeric_from = 0;
    dialogs::special_results::PlotSpec p;
    p.xlabel = QStringLiteral("Axial Thrust P (kN)");
    p.ylabel = QStringLiteral("Pile-head Deflection (m)");
    p.series.push_back({QStringLiteral("Pile-head defl."), {}, {}});
    for (int r = 0; r < 22; ++r) {
        v.rows.push_back({QString::number(r * 1000), QString::number(0.001 * (r + 1)), QString::number(100.5 * r),
                          QString::number(20.25 * r), QStringLiteral("Yes")});
        p.series.back().data.emplace_back(r * 1000.0, 0.001 * (r + 1));
    }
    v.plots = {p};
    dialogs::special_results::SpecialResultDialog d(v, win.get());
    d.show();
    if (!desktop::awaited_frame(d)) GTEST_SKIP() << "could not judge: the window manager never framed the window";
    wait_for([&d] { return !desktop::keeper_watches(d); });
    desktop::standing_frame(d);
    ASSERT_EQ(d.charts().size(), 1U);
    const QRect chart = in_window(*d.charts().front());
    const QAbstractButton* close = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(in_window(*close).intersects(chart)) << "Close over the chart";
    EXPECT_EQ(shown_in_window(*close), in_window(*close)) << "Close cut";
    EXPECT_LE(in_window(*d.table()).bottom(), chart.top()) << "the table over the chart";
    const QLabel* note = d.findChild<QLabel*>();
    ASSERT_NE(note, nullptr);
    EXPECT_LE(in_window(*note).bottom(), in_window(*d.table()).top()) << "the note over the table";
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the note cut";
    d.close();
}

}  // namespace
}  // namespace kelvara::ui::main_window
