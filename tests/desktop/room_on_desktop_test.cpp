// Two windows on a small desktop as the window manager frames them: the
// section editor of every type needs no sideways scrolling, its total
// length, its preview and the preview's note whole in view (scrolled to
// where the dialog scrolls); and a result
// window of one chart (the buckling sweep's) keeps its Close button, its
// table and its note clear of the chart. Run as part of test_desktop_fit,
// on each of its screens and scales.
#include <algorithm>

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
    // visibleRegion is in w's own coordinates and clipped by its ancestors, hence the shift by w's
    // origin. A preview 100 px high with its lowest 20 px scrolled out gives a height of 80 here
    // and 100 from in_window, so comparing the two tells whether w is cut.
    return w.visibleRegion().boundingRect().translated(w.mapTo(w.window(), QPoint()));
}
QRect in_window(const QWidget& w) { return QRect(w.mapTo(w.window(), QPoint()), w.size()); }

// The window scrolled down or up to w, as a person scrolls to it.
void scrolled_to(QWidget& window, QWidget& w) {
    // The search goes down through nested areas, so each one that holds w is moved. With margins
    // of 0 an area scrolls no further than w needs, and not at all if w is already in view.
    for (QScrollArea* scroll : window.findChildren<QScrollArea*>())
        if (scroll->isAncestorOf(&w)) scroll->ensureWidgetVisible(&w, 0, 0);
    desktop::answered();
}


// The checks sit in a callback on the dialog host, set before the Edit button is clicked. The rest
// of the test only brings the sections pop-up to where that button can be clicked.
TEST_F(RoomOnDesktop, TheSectionEditorOfEveryTypeNeedsNoSidewaysScrolling) {
    desktop::FramingHost host;
    const common::ScopedDialogHost scoped(host);
    int types = 0;
    // An ASSERT in here leaves the callback alone, not the test.
    host.inside = [&types](QDialog& d) {
        auto* editor = dynamic_cast<dialogs::section_editor::SectionEditorDialog*>(&d);
        ASSERT_NE(editor, nullptr) << d.windowTitle().toStdString();
        QComboBox& type = *editor->type_combo();
        for (int i = 0; i < type.count(); ++i) {
            type.setCurrentIndex(i);
            // A change of type can change what the layout needs, so nothing is measured until the
            // keeper has let go of the dialog.
            wait_for([&d] { return !desktop::keeper_watches(d); });
            desktop::standing_frame(d);
            desktop::answered();
            const std::string name = type.itemText(i).toStdString();
            ++types;
            // Direct children only: a scroll area nested deeper in the editor is not the one
            // meant. The bar's maximum is the content's width less the viewport's, so content of
            // 620 px in 600 would give 20.
            if (const auto* scroll = d.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly)) {
                EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0)
                    << name << " scrolls sideways: its content at least " << scroll->widget()->minimumSizeHint().width()
                    << " px wide in " << d.width();
            }
            const QLabel& total = *editor->total_label();
            // Two ways to lose text: a label squeezed below its hint, and a label of full width
            // clipped by what holds it.
            EXPECT_GE(total.width(), total.sizeHint().width()) << name << ": " << total.text().toStdString();
            EXPECT_EQ(shown_in_window(total), in_window(total)) << name << ": the total length cut";
            // Whole once the dialog is scrolled to it, as a person does.
            QWidget& preview = *editor->preview().widget();
            scrolled_to(d, preview);
            EXPECT_EQ(shown_in_window(preview), in_window(preview)) << name << ": the preview cut";
            QLabel& note = *editor->note_label();
            // isHidden tells of the note's own flag, so a note merely scrolled out of view is
            // still checked; one hidden or empty for this type is passed over.
            if (!note.isHidden() && !note.text().isEmpty()) {
                scrolled_to(d, note);
                EXPECT_EQ(shown_in_window(note), in_window(note)) << name << ": the preview's note cut";
            }
            // The total is measured without scrolling to it first, so it has to be back in view
            // before the next type.
            scrolled_to(d, *editor->total_label());
        }
        d.reject();
    };
    ASSERT_TRUE(win->file_actions().open(desktop::example("soft_clay_pile.kelv")));
    desktop::standing_frame(*win);
    win->step_popups().set_active(Step::sections);
    QDialog* popup = win->step_popups().popup(Step::sections);
    ASSERT_NE(popup, nullptr);
    // Without a frame the room left to the window is unknown, so this skips rather than fails.
    if (!desktop::awaited_frame(*popup)) GTEST_SKIP() << "could not judge: the window manager never framed the pop-up";
    ASSERT_TRUE(wait_for([popup] { return !desktop::keeper_watches(*popup); }));
    QPushButton* edit = nullptr;
    for (QPushButton* b : popup->findChildren<QPushButton*>())
        if (b->text().trimmed() == QString::fromUtf8(panels::EDIT_SECTION)) edit = b;
    ASSERT_NE(edit, nullptr);
    // A row is made current in each view that has one, and the button is then awaited, because
    // click() on a disabled button does nothing.
    for (QAbstractItemView* view : popup->findChildren<QAbstractItemView*>())
        if (view->model() != nullptr && view->model()->rowCount() > 0) view->setCurrentIndex(view->model()->index(0, 0));
    ASSERT_TRUE(wait_for([edit] { return edit->isEnabled(); }));
    edit->click();
    // Counted inside the callback, so it also fails if the click never brought up the editor.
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
    // Table and curve come from the same r: the last row, r = 21, has a thrust of 21000, the
    // maximum the note quotes, and a deflection of 0.022.
    for (int r = 0; r < 22; ++r) {
        v.rows.push_back({QString::number(r * 1000), QString::number(0.001 * (r + 1)), QString::number(100.5 * r),
                          QString::number(20.25 * r), QStringLiteral("Yes")});
        p.series.back().data.emplace_back(r * 1000.0, 0.001 * (r + 1));
    }
    // The plot is copied in, so its points must be complete by now.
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
    // Note, table and chart are expected one below the other; set side by side they would fail
    // here.
    EXPECT_LE(in_window(*d.table()).bottom(), chart.top()) << "the table over the chart";
    // This takes the first label found, so the note must come before any other label in the
    // dialog.
    const QLabel* note = d.findChild<QLabel*>();
    ASSERT_NE(note, nullptr);
    EXPECT_LE(in_window(*note).bottom(), in_window(*d.table()).top()) << "the note over the table";
    // Wrapped text grows taller as the label narrows, so the height needed is asked for at the
    // width it really got.
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the note cut";
    d.close();
}

}  // namespace
}  // namespace kelvara::ui::main_window
