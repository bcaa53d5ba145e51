// What a dialog shows of its content on a small desktop, as the window
// manager frames it: the Loading pop-up's pile-head table, left scrolled to
// its last load case and closed, shows case 1 in its top row when opened
// again (so that a value typed there goes to the case the user takes it
// for); each line of the Soil Parameters summary card shows whole, none
// cut at the right where "15 kPa" reads as "1"; and the section editor of a
// round concrete section, on a screen as wide as the window is made for,
// never scrolls sideways, its preview and its total length wholly in view
// across (on a low screen it scrolls down).
// Part of the dialog-fit program, so it runs at each of its screens and
// scales.
#include <algorithm>
#include <string>
#include <utility>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "desktop_events.h"
#include "desktop_framing.h"

#include "ui/common/dialogs.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/loading/loading_panel.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::example;
using desktop::framed;
using desktop::standing_frame;
using desktop::wait_for;

using ContentOnASmallDesktop = desktop::MainWindowTest<1280>;

// The width of the narrowest screen the window is made for, a 1366x768
// laptop at 1.25, in Qt's pixels.
constexpr int NARROWEST_SCREEN = 1093;

// The part of w a person sees, in w's coordinates: w cut by each widget it
// lies in, by its window and by the screen's free area.
QRect shown_part(const QWidget& w) {
    QRect shown = w.rect();
    QPoint offset;
    for (const QWidget* at = &w; !at->isWindow() && at->parentWidget() != nullptr; at = at->parentWidget()) {
        offset += at->pos();
        const QRect parent_in_w = at->parentWidget()->rect().translated(-offset);
        shown = shown.intersected(parent_in_w);
    }
    const QRect area = desktop::free_area().translated(-w.mapToGlobal(QPoint(0, 0)));
    return shown.intersected(area);
}

std::string size_text(const QRect& r) { return std::to_string(r.width()) + " x " + std::to_string(r.height()); }

// Opens the step's pop-up and waits until the window manager has framed it
// and left it where it is.
QDialog* open_popup(MainWindow& win, Step step) {
    win.step_popups().set_active(step);
    QDialog* popup = win.step_popups().popup(step);
    if (popup == nullptr || !wait_for([popup] { return framed(*popup) && !desktop::keeper_watches(*popup); }))
        return nullptr;
    standing_frame(*popup);
    desktop::answered();
    return popup;
}

TEST_F(ContentOnASmallDesktop, TheLoadingTableOpensAgainAtItsFirstLoadCase) {
    ASSERT_TRUE(win->file_actions().open(example("layered_sand_clay.kelv")));
    standing_frame(*win);
    auto& loading = dynamic_cast<panels::loading::LoadingPanel&>(win->panel(Step::loading));
    const int cases = static_cast<int>(win->document().project().pile_head_loads.size());
    ASSERT_EQ(cases, 3);
    QTableWidget* table = loading.head_table()->table();
    ASSERT_EQ(table->verticalScrollMode(), QAbstractItemView::ScrollPerItem);
    for (int opening = 1; opening <= 2; ++opening) {
        auto* popup = dynamic_cast<StepPanelPopup*>(open_popup(*win, Step::loading));
        ASSERT_NE(popup, nullptr) << "opening " << opening;
        // Scrolled by whole rows, the scroll bar's value is the case in the
        // table's top row, counted from 0.
        EXPECT_EQ(table->verticalScrollBar()->value(), 0)
            << "opening " << opening << ": the top row shown is case " << table->verticalScrollBar()->value() + 1
            << " of " << cases << ", in a table " << table->height() << " px high in a pop-up of "
            << size_text(popup->rect());
        // The person works in the table: the last case's cell made current
        // and a click on the first's, each opening its editor (on Wayland
        // the input method's answer to that change of focus once took the
        // window down).
        table->setFocus(Qt::MouseFocusReason);
        desktop::answered();
        table->setCurrentCell(cases - 1, 1);
        desktop::answered();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 1)).center());
        desktop::answered();
        // Scrolled down to the last case, as by the wheel or the scroll bar.
        table->scrollToBottom();
        desktop::answered();
        if (table->verticalScrollBar()->value() == 0) {

            // Where the screen leaves the table room for every case, its
            // splitter dragged up until it shows a case and a half.
            auto* splitter = qobject_cast<QSplitter*>(loading.head_table()->parentWidget());
            ASSERT_NE(splitter, nullptr);
            const QList<int> sizes = splitter->sizes();
            ASSERT_EQ(sizes.size(), 2);
            const int short_table =
                table->horizontalHeader()->height() + table->rowHeight(0) * 3 / 2 + 2 * table->frameWidth();
            const int moved = std::max(0, sizes[0] - short_table);
            splitter->setSizes({sizes[0] - moved, sizes[1] + moved});
            desktop::answered();
            table->scrollToBottom();
            desktop::answered();
        }
        ASSERT_GT(table->verticalScrollBar()->value(), 0) << "opening " << opening << ": the table did not scroll";
        popup->button_box()->button(QDialogButtonBox::Ok)->click();
        ASSERT_TRUE(wait_for([popup] { return !popup->isVisible(); })) << "opening " << opening;
        wait_for([popup] { return desktop::x_frame_down(*popup); });
    }
    auto* popup = open_popup(*win, Step::loading);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(table->verticalScrollBar()->value(), 0)
        << "opened again: the top row shown is case " << table->verticalScrollBar()->value() + 1 << " of " << cases
        << ", in a table " << table->height() << " px high in a pop-up of " << size_text(popup->rect());
}

void soil_summary_shows_whole(MainWindow& window, const char* project);

// Each line of the card whole across and all of its lines in the card, of
// a project of several soils and of one (whose card is the table's
// height only, too short for its lines at a laptop's fonts).
TEST_F(ContentOnASmallDesktop, EachLineOfTheSoilSummaryShowsWhole) {
    for (const char* project : {"layered_sand_clay.kelv", "soft_clay_pile.kelv"}) {
        SCOPED_TRACE(project);
        soil_summary_shows_whole(*win, project);
    }
}

// A project opened as the program opens it at its start, given on the
// command line: right after the window is asked to show maximised, before
// the window manager has framed it, the step pop-ups made ahead of it.
TEST(ContentAtStart, TheSoilSummaryOfAProjectOpenedAtStartShowsEveryLine) {
    auto win = std::make_unique<MainWindow>();
    window_keeper::open_within_screen(*win);
    win->showMaximized();
    ASSERT_TRUE(win->file_actions().open(example("soft_clay_pile.kelv")));
    ASSERT_TRUE(wait_for([&win] { return win->isVisible() && win->isMaximized(); }));
    soil_summary_shows_whole(*win, nullptr);
    desktop::close_window(win);
}

void soil_summary_shows_whole(MainWindow& window, const char* project) {
    MainWindow* win = &window;
    if (project != nullptr) {
        ASSERT_TRUE(win->file_actions().open(example(project)));
    }
    standing_frame(*win);
    QDialog* popup = open_popup(*win, Step::soil_params);
    ASSERT_NE(popup, nullptr);
    auto* table = popup->findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    QLabel* card = nullptr;
    for (QLabel* l : popup->findChildren<QLabel*>())
        if (l->objectName() == QStringLiteral("ResultCard")) card = l;
    ASSERT_NE(card, nullptr);
    ASSERT_GT(table->rowCount(), 0);
    // As the pop-up opens, with the card it was filled with while closed,
    // then each row chosen.
    for (int row = -1; row < table->rowCount(); ++row) {
        if (row >= 0) table->selectRow(row);
        desktop::answered();
        QTextDocument doc;
        doc.setDefaultFont(card->font());
        doc.setHtml(card->text());
        doc.setDocumentMargin(0);
        // As the window manager frames the pop-up, laid out anew.
        standing_frame(*popup);
        desktop::answered();
        const QRect content = card->contentsRect();
        doc.setTextWidth(content.width());
        // The card may scroll down with the rest of the pop-up (under the
        // table on a narrow screen), as far as a person scrolls to read
        // it, but a line cut at the right reads as another value.
        for (QScrollArea* scroll : popup->findChildren<QScrollArea*>())
            if (scroll->isAncestorOf(card)) scroll->ensureWidgetVisible(card, 0, 0);
        desktop::answered();
        const QRect shown = shown_part(*card);
        EXPECT_LE(doc.idealWidth(), content.width()) << "row " << row;
        // Every line in the card: one cut at the card's foot leaves a
        // parameter unread, with no scroll bar to reach it.
        EXPECT_LE(doc.size().height(), content.height() + 1)
            << "row " << row << ": the card's " << doc.size().height() << " px of text in " << content.height()
            << " px, for\n"
            << doc.toPlainText().toStdString();
        EXPECT_TRUE(shown.left() == 0 && shown.width() == card->width())
            << "row " << row << ": " << shown.width() << " of the card's " << card->width()
            << " px shown across from " << shown.left() << ", in a pop-up " << popup->width()
            << " px wide, for\n"
            << doc.toPlainText().toStdString();
    }
    popup->hide();
    wait_for([popup] { return !popup->isVisible(); });
    wait_for([popup] { return desktop::x_frame_down(*popup); });
}

// The Soil Parameters pop-up of one soil with a second one added, of a
// model with a longer name, as a person adds it: on a screen too narrow
// for the table and the card side by side the pop-up scrolls down only,
// neither it nor its table scrolling sideways by a few pixels of the
// table's columns.
TEST_F(ContentOnASmallDesktop, TheSoilParametersPopupOfTwoSoilsScrollsDownOnly) {
    // The material is saved with its strengths still zero.
    struct SavingHost : desktop::FramingHost {
        QMessageBox::StandardButton show_message(const common::MessageRequest& r) override {
            if (r.buttons.testFlag(QMessageBox::Save)) return QMessageBox::Save;
            return FramingHost::show_message(r);
        }
    } saving;
    common::ScopedDialogHost scoped(saving);
    saving.inside = [](QDialog& d) {
        auto* soil = dynamic_cast<dialogs::soil_material::SoilMaterialDialog*>(&d);
        ASSERT_NE(soil, nullptr) << d.windowTitle().toStdString();
        QComboBox* models = soil->model_combo();
        models->setCurrentIndex(models->findData(QStringLiteral("stiff_clay_nfw")));
        desktop::answered();
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    ASSERT_TRUE(win->file_actions().open(example("soft_clay_pile.kelv")));
    standing_frame(*win);
    QDialog* popup = open_popup(*win, Step::soil_params);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(desktop::add_soil_and_settle(*win, *popup));
    desktop::answered();
    const auto sideways = [popup] {
        for (const QAbstractScrollArea* scroll : popup->findChildren<QAbstractScrollArea*>())
            if (scroll->isVisible() && scroll->horizontalScrollBar()->isVisible()) return true;
        return false;
    };
    wait_for([&] { return !sideways(); }, 4000);
    for (const QAbstractScrollArea* scroll : popup->findChildren<QAbstractScrollArea*>()) {
        if (!scroll->isVisible()) continue;
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible())
            << scroll->metaObject()->className() << " scrolls sideways by " << scroll->horizontalScrollBar()->maximum()
            << " px in a pop-up of " << size_text(popup->rect());
    }
    desktop::grab_screen(popup->frameGeometry())
        .save(desktop::screens_folder() + QStringLiteral("/content_soils_of_two.png"));
    popup->hide();
    wait_for([popup] { return !popup->isVisible(); });
    wait_for([popup] { return desktop::x_frame_down(*popup); });
}

TEST_F(ContentOnASmallDesktop, TheRoundConcreteSectionEditorShowsItsPreviewAndTotalLengthWhole) {
    if (desktop::free_area().width() < NARROWEST_SCREEN)
        GTEST_SKIP() << "a screen " << desktop::free_area().width()
                     << " px wide is narrower than the window is made for: its dialogs may scroll sideways";
    desktop::FramingHost host;
    common::ScopedDialogHost scoped(host);
    bool looked = false;
    host.inside = [&looked](QDialog& d) {
        auto* editor = dynamic_cast<dialogs::section_editor::SectionEditorDialog*>(&d);
        ASSERT_NE(editor, nullptr) << d.windowTitle().toStdString();
        standing_frame(*editor);
        desktop::answered();
        looked = true;
        ASSERT_EQ(editor->type_combo()->currentData().toString(), QStringLiteral("round_concrete"));
        if (auto* scroll = editor->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly)) {
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible())
                << "a horizontal scroll bar, scrolling by " << scroll->horizontalScrollBar()->maximum()
                << " px, in a dialog of " << size_text(editor->rect());
        }
        using Part = std::pair<const char*, const QWidget*>;
        for (const auto& [name, part] :
             {Part{"the preview", editor->preview().widget()}, Part{"the total length", editor->total_label()}}) {
            // On a screen too low for it the dialog scrolls down, as it is
            // made to; what lies beside the fold across is cut off.
            const QRect shown = shown_part(*part);
            EXPECT_TRUE(part->isVisible()) << name;
            EXPECT_TRUE(shown.left() == 0 && shown.width() == part->width())
                << name << ": " << shown.width() << " of its " << part->width() << " px shown across from "
                << shown.left() << ", in a dialog of " << size_text(editor->rect());
        }
        const QLabel* total = editor->total_label();
        EXPECT_GE(total->width(), total->sizeHint().width()) << total->text().toStdString();
    };
    ASSERT_TRUE(win->file_actions().open(example("rc_pile_nonlinear.kelv")));
    standing_frame(*win);
    QDialog* popup = open_popup(*win, Step::sections);
    ASSERT_NE(popup, nullptr);
    // Edit Section acts on the section selected in the table.
    for (QAbstractItemView* view : popup->findChildren<QAbstractItemView*>()) {
        if (view->model() != nullptr && view->model()->rowCount() > 0 && view->isVisibleTo(popup))
            view->setCurrentIndex(view->model()->index(0, 0));
    }
    QPushButton* edit = nullptr;
    for (QPushButton* b : popup->findChildren<QPushButton*>())
        if (b->text().trimmed() == QStringLiteral("Edit Section") && b->isEnabled()) edit = b;
    ASSERT_NE(edit, nullptr);
    edit->click();
    EXPECT_TRUE(looked) << "Edit Section opened no editor";
}

}  // namespace
}  // namespace kelvara::ui::main_window
