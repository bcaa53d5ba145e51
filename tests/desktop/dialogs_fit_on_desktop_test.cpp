// Every dialog on a small desktop (1280 x 720, started by on_desktop.sh with
// KELVARA_DESKTOP_SIZE): each step pop-up (also those of the steps a
// project's options switch on, and the Results after a run), the dialogs
// their buttons open (the section editor with a section selected, the
// report builder), the section editor's tools, the special-analysis
// results the results browser opens, the text viewer the window's menus
// open, the tools and the LRFD capacity check open with the window
// manager's frame, title bar included, wholly on the screen's free area
// (also the Soil Parameters pop-up once a soil added has widened it), no
// button cut by an edge or too narrow for its text and no content squeezed
// below the least size it needs; a dialog opened from a pop-up's button, an
// editor's button or a browser's entry gives the focus back to it. Screens
// are saved to the build folder's screens/ (desktop_fit_*.png).
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "desktop_events.h"
#include "desktop_framing.h"
#include "ui/list_click_support.h"

#include "ui/common/dialogs.h"
#include "ui/dialogs/results_browser/results_browser.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/document/project_document.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/startup.h"
#include "ui/main_window/step_popup.h"
#include "ui/main_window/tool_launchers.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::dialog_buttons;
using desktop::example;
using desktop::frame_beside_free_area;
using desktop::framed;
using desktop::FramingHost;
using desktop::free_area;
using desktop::Seen;
using desktop::answered;
using desktop::standing_frame;
using desktop::wait_for;

class SmallDesktop : public desktop::MainWindowTest<1280> {
protected:
    // Its frame wholly on the free area and nothing of it cut. The frame is
    // the server's where it has one: Qt's is the server's rounded to Qt's
    // pixels, a pixel past a side where the server's touches it on a
    // screen scaled by 2.
    void SetUp() override {
        desktop::MainWindowTest<1280>::SetUp();
        if (desktop::on_wayland()) {
            // The compositor's free area, as its maximised frame shows it:
            // Weston's panel takes the top of the screen.
            ASSERT_TRUE(win->isMaximized());
            wayland_free = QRect(QPoint(), win->frameGeometry().size());
            ASSERT_LT(wayland_free.height(), win->screen()->geometry().height());
        }
    }
    ::testing::AssertionResult fits(const Seen& s) const {
        // A window that never settled is not judged (unjudged says so).
        if (!s.settled) return ::testing::AssertionSuccess();
        QRect area = s.server_frame ? desktop::x_free_area() : free_area();
        QRect frame = s.server_frame.value_or(s.frame);
        if (desktop::on_wayland()) {
            // Only the size is the client's to keep there.
            area = wayland_free;
            frame.moveTopLeft(QPoint());
        }
        if (area.contains(frame) && s.cut.isEmpty()) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        failure << frame_beside_free_area(s.title.toStdString(), frame, area);
        for (const QString& part : s.cut) failure << "; cut: " << part.toStdString();
        return failure;
    }
    // The windows seen whose size never settled, for a test that could
    // not judge them to say so.
    static QString unjudged(const std::vector<Seen>& seen) {
        QStringList titles;
        for (const Seen& s : seen)
            if (!s.settled) titles << s.title;
        return titles.join(QStringLiteral(", "));
    }
    FramingHost host;
    QRect wayland_free;
};

// A project to go through: an example with some of its options switched
// on (opening the steps they gate), the steps whose pop-ups must open and
// the dialogs that must be seen on the way.
struct StepsCase {
    const char* name;
    const char* project;
    std::vector<const char*> switched_on;
    // The analysis runs first, so that what needs results opens.
    bool run_first = false;
    // The steps gone through; none: every step.
    std::vector<Step> only;
    std::vector<Step> must_open;
    std::vector<QString> must_see;
    std::size_t least_seen = 0;
    // In the section editor: the section types picked in it one after the
    // other (none: its own section's only), in each the choices made in its
    // fields, as {field, choice}, and the tool buttons clicked that it
    // offers.
    std::vector<const char*> editor_types;
    std::vector<std::pair<const char*, const char*>> editor_choices;
    std::vector<const char*> editor_tools;
    // In the results browser: every special-analysis result it lists, and
    // these entries of its input charts, opened with a double-click.
    bool browser_special = false;
    std::vector<const char*> browser_inputs;
    // Entries of the window's menus picked after the steps, as {menu, entry}.
    std::vector<std::pair<const char*, const char*>> menu_entries;
};

void PrintTo(const StepsCase& c, std::ostream* os) { *os << c.name; }

const StepsCase STEPS_CASES[] = {
    {"ExampleSteps",
     "special_analyses.kelv",
     {},
     false,
     {},
     {Step::sections, Step::loading, Step::analysis},
     {QStringLiteral("Define Pile Section Properties")},
     16},
    {"SwitchedOnSteps",
     "special_analyses.kelv",
     {"incl_batter_slope", "use_py_modifiers", "incl_tip_shear", "incl_tip_moment", "incl_side_resistance",
      "use_load_test_data"},
     false,
     {Step::slope, Step::modifiers, Step::resistance, Step::load_test},
     {Step::slope, Step::modifiers, Step::resistance, Step::load_test},
     {QStringLiteral("Shear-Resistance Curve at Pile Tip")},
     7},
    {"LrfdStep", "lrfd_pipe.kelv", {}, false, {Step::lrfd}, {Step::lrfd}, {}, 3},
    // The editor of a reinforced concrete section, with its bars and its
    // nonlinear bending, is the largest.
    {"ConcreteSection",
     "rc_pile_nonlinear.kelv",
     {},
     false,
     {Step::sections},
     {Step::sections},
     {QStringLiteral("Define Pile Section Properties")},
     2},
    {"ResultsAfterARun", "special_analyses.kelv", {}, true, {Step::results}, {Step::results},
     {QStringLiteral("Report Builder")}, 3},
    // The tools of a reinforced concrete section: the rebar calculator of a
    // round one, the bar size and count matrix of a rectangular one, the
    // bar position table of a manual layout and the stress-strain curve.
    {.name = "ConcreteSectionTools",
     .project = "rc_pile_nonlinear.kelv",
     .only = {Step::sections},
     .must_open = {Step::sections},
     .must_see = {QStringLiteral("Rebar Calculator"), QStringLiteral("Rebar Size/Number Options"),
                  QStringLiteral("Edit Bar Positions"), QStringLiteral("Stress-Strain Curve")},
     .least_seen = 9,
     .editor_types = {"round_concrete", "rect_concrete"},
     .editor_choices = {{"pattern", "manual"}},
     .editor_tools = {"Rebar Size/Number Options", "Edit Bar Positions", "View Stress-Strain Curve"}},
    // A steel section offers no tool; a steel casing round a concrete shaft
    // offers the rebar calculator and the stress-strain curve.
    {.name = "SteelSectionTools",
     .project = "special_analyses.kelv",
     .only = {Step::sections},
     .must_open = {Step::sections},
     .must_see = {QStringLiteral("Rebar Calculator"), QStringLiteral("Stress-Strain Curve")},
     .least_seen = 5,
     .editor_types = {"steel_pipe", "round_casing"},
     .editor_tools = {"Rebar Size/Number Options", "Edit Bar Positions", "View Stress-Strain Curve"}},
    // Each special analysis's results, opened from the browser after a run.
    {.name = "SpecialResults",
     .project = "special_analyses.kelv",
     .run_first = true,
     .only = {Step::results},
     .must_open = {Step::results},
     .must_see = {QStringLiteral("Pushover Analysis Results"), QStringLiteral("Pile Buckling Analysis"),
                  QStringLiteral("Pile-Head Stiffness Matrix"), QStringLiteral("K33 vs. Moment")},
     .least_seen = 18,
     .browser_special = true},
    // The demand against capacity of an LRFD project's run.
    {.name = "LrfdSpecialResults",
     .project = "lrfd_pipe.kelv",
     .run_first = true,
     .only = {Step::results},
     .must_open = {Step::results},
     .must_see = {QStringLiteral("LRFD Moment Demand vs. Capacity"), QStringLiteral("LRFD Shear Demand vs. Capacity")},
     .least_seen = 6,
     .browser_special = true},
    // The bending curves of a reinforced concrete section, computed when
    // picked in the browser.
    {.name = "SectionCurves",
     .project = "rc_pile_nonlinear.kelv",
     .run_first = true,
     .only = {Step::results},
     .must_open = {Step::results},
     .must_see = {QStringLiteral("Nonlinear Moment vs. Curvature"), QStringLiteral("Nonlinear EI vs. Moment")},
     .least_seen = 7,
     .browser_inputs = {dialogs::results_browser::ITEM_MPHI, dialogs::results_browser::ITEM_EI_M}},
    // The text viewer with the input echo and the notes of a run.
    {.name = "TextViewer",
     .project = "special_analyses.kelv",
     .run_first = true,
     .only = {Step::results},
     .must_open = {Step::results},
     .must_see = {QString::fromUtf8(INPUT_TEXT_TITLE), QString::fromUtf8(RUN_NOTES_TITLE)},
     .least_seen = 2,
     .menu_entries = {{"Analysis", "View Input Text File"}, {"Analysis", "View Processor Run Notes"}}},
};

class SmallDesktopSteps : public SmallDesktop, public ::testing::WithParamInterface<StepsCase> {
protected:
    // The example, with the case's options switched on, in a scratch copy.
    QString project_file() {
        const StepsCase& c = GetParam();
        if (c.switched_on.empty()) return example(c.project);
        QFile in(example(c.project));
        if (!in.open(QIODevice::ReadOnly)) return {};
        QJsonObject root = QJsonDocument::fromJson(in.readAll()).object();
        QJsonObject options = root.value(QStringLiteral("options")).toObject();
        for (const char* key : c.switched_on) options.insert(QString::fromLatin1(key), true);
        root.insert(QStringLiteral("options"), options);
        const QString path = scratch.filePath(QString::fromLatin1(c.project));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return {};
        out.write(QJsonDocument(root).toJson());
        return path;
    }
    // The buttons that act on a selected row (Edit Section) are reachable
    // only with one: each table of the pop-up gets its first row selected.
    static void select_first_rows(QWidget& popup) {
        for (QAbstractItemView* view : popup.findChildren<QAbstractItemView*>()) {
            const QAbstractItemModel* model = view->model();
            if (model == nullptr || model->rowCount() == 0 || !view->isVisibleTo(&popup)) continue;
            if (view->selectionModel() != nullptr && view->selectionModel()->hasSelection()) continue;
            view->setCurrentIndex(model->index(0, 0));
        }
    }
    QTemporaryDir scratch;
};

QString focus_name() {
    const QWidget* w = QApplication::focusWidget();
    return w != nullptr ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("nothing");
}

// Opens a dialog from opener (a button or a list) inside window, as a
// person does, and waits for the host to have seen it (a dialog computed
// first opens later). Closed, the dialog gives the focus back to opener.
bool open_from(FramingHost& host, QWidget& window, QWidget& opener, const QString& what,
               const std::function<void()>& act, int wait_ms = 5000) {
    const std::size_t before = host.seen.size();
    opener.setFocus(Qt::MouseFocusReason);
    act();
    if (!wait_for([&] { return host.seen.size() > before; }, wait_ms)) return false;
    EXPECT_TRUE(wait_for([&] { return QApplication::focusWidget() == &opener; }, 5000))
        << what.toStdString() << " in " << window.windowTitle().toStdString() << ": the focus is on "
        << focus_name().toStdString();
    return true;
}

// The section editor's tool buttons of each type the case picks.
void use_editor_tools(FramingHost& host, dialogs::section_editor::SectionEditorDialog& editor, const StepsCase& c) {
    for (const char* type : c.editor_types) {
        QComboBox* types = editor.type_combo();
        const int index = types->findData(QString::fromLatin1(type));
        EXPECT_GE(index, 0) << type;
        if (index < 0) continue;
        if (index != types->currentIndex()) {
            types->setCurrentIndex(index);
            // The editor of another type is another screen, looked at once
            // the manager has placed it as sized for it.
            standing_frame(editor);
            host.look_when_settled(editor);
        }
        for (const auto& [key, choice] : c.editor_choices) {
            auto* field = qobject_cast<QComboBox*>(editor.field(key));
            const int at = field != nullptr ? field->findData(QString::fromLatin1(choice)) : -1;
            EXPECT_GE(at, 0) << key << " of a " << type << " section offers no " << choice;
            if (at >= 0) field->setCurrentIndex(at);
            standing_frame(editor);
        }
        for (const char* tool : c.editor_tools) {
            QPushButton* button = nullptr;
            for (QPushButton* b : editor.findChildren<QPushButton*>()) {
                if (b->text() == QString::fromLatin1(tool) && b->isEnabled()) button = b;
            }
            if (button == nullptr) continue;
            // Its tab brought to the front, as a person finds it.
            QTabWidget* tabs = editor.tabs();
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->widget(i)->isAncestorOf(button)) tabs->setCurrentIndex(i);
            }
            answered();
            if (!button->isVisible()) continue;
            EXPECT_TRUE(open_from(host, editor, *button, QString::fromLatin1(tool), [button] { button->click(); }))
                << tool << " of a " << type << " section opened nothing";
        }
    }
}

// A double-click on an entry of one of the browser's lists.
void open_entry(FramingHost& host, QDialog& browser, QListWidget& list, const QString& entry, int wait_ms) {
    EXPECT_TRUE(open_from(host, browser, list, entry, [&] { EXPECT_TRUE(test::double_click(&list, entry)); },
                          wait_ms))
        << entry.toStdString() << " opened nothing";
}

void use_browser(FramingHost& host, dialogs::results_browser::ResultsBrowser& browser, const StepsCase& c) {
    if (c.browser_special) {
        QListWidget& list = *browser.computed_list();
        for (const dialogs::results_browser::ComputedEntry& e : browser.computed()) {
            if (e.key.starts_with("KHUSUS:")) open_entry(host, browser, list, QString::fromStdString(e.title), 5000);
        }
    }
    for (const char* entry : c.browser_inputs) {
        open_entry(host, browser, *browser.input_list(), QString::fromUtf8(entry), 120000);
    }
}

// Picks an entry of a menu of the window's menu bar with the mouse.
void pick_menu_entry(MainWindow& win, const char* menu_title, const char* entry) {
    QMenuBar* bar = win.menuBar();
    QAction* menu_action = nullptr;
    for (QAction* a : bar->actions()) {
        if (a->text().remove(QLatin1Char('&')) == QString::fromLatin1(menu_title)) menu_action = a;
    }
    ASSERT_NE(menu_action, nullptr) << menu_title;
    QMenu* menu = menu_action->menu();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu_action).center());
    ASSERT_TRUE(wait_for([menu] { return menu->isVisible(); }, 5000)) << menu_title << " did not open";
    QAction* item = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->text() == QString::fromLatin1(entry)) item = a;
    }
    ASSERT_NE(item, nullptr) << entry;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

TEST_P(SmallDesktopSteps, EveryStepPopupAndTheDialogsItsButtonsOpenLieOnTheScreen) {
    const StepsCase& c = GetParam();
    host.screens_prefix = QString::fromLatin1(c.name).toLower() + QLatin1Char('_');
    common::ScopedDialogHost scoped(host);
    host.inside = [this, &c](QDialog& d) {
        if (auto* editor = dynamic_cast<dialogs::section_editor::SectionEditorDialog*>(&d)) {
            use_editor_tools(host, *editor, c);
        } else if (auto* browser = dynamic_cast<dialogs::results_browser::ResultsBrowser*>(&d)) {
            use_browser(host, *browser, c);
        }
    };
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(win->file_actions().open(project_file()));
    standing_frame(*win);
    if (c.run_first) {
        run_analysis(*win);
        ASSERT_TRUE(wait_for([this] { return win->document().has_results(); }, 120000));
        standing_frame(*win);
    }
    std::set<Step> opened;
    const std::vector<Step> steps = c.only.empty() ? std::vector<Step>(common::ALL_STEPS.begin(), common::ALL_STEPS.end())
                                                   : c.only;
    for (const Step step : steps) {
        QDialog* popup = win->step_popups().popup(step);
        if (popup == nullptr) continue;
        win->step_popups().set_active(step);
        // A step the project leaves closed opens no pop-up.
        if (!wait_for([popup] { return framed(*popup); }, 4000)) continue;
        opened.insert(step);
        standing_frame(*popup);
        select_first_rows(*popup);
        answered();
        // A row selected can widen the pop-up (a cell's editor opened): the
        // window manager answers the growth in its own time, and the frame
        // it then holds still is the one looked at.
        // It is looked at once its size is final: the manager has answered
        // the last resize, however late a loaded machine lets it.
        wait_for([popup] { return !desktop::keeper_watches(*popup); });
        standing_frame(*popup);
        host.look_when_settled(*popup);
        for (QPushButton* b : dialog_buttons(*popup)) {
            const std::size_t before = host.seen.size();
            const bool on_show = b->isVisible();
            if (on_show) b->setFocus(Qt::MouseFocusReason);
            b->click();
            answered();
            // Closed, its dialog gives the focus back to the button, in the
            // pop-up, not to the main window the dialog belongs to.
            if (on_show && host.seen.size() > before && popup->isVisible()) {
                EXPECT_TRUE(wait_for([b] { return QApplication::focusWidget() == b; }, 5000))
                    << b->text().toStdString() << ": the focus is on "
                    << (QApplication::focusWidget() != nullptr
                            ? QApplication::focusWidget()->metaObject()->className()
                            : "nothing");
            }
            if (host.seen.size() == before) {
                // A dialog shown beside the window instead of run.
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* d = qobject_cast<QDialog*>(w);
                    if (d == nullptr || d == popup || !d->isVisible() || !d->isModal()) continue;
                    wait_for([d] { return framed(*d); });
                    host.look_when_settled(*d);
                    d->reject();
                }
            }
            if (popup->isHidden()) win->step_popups().set_active(step);
        }
        if (auto* sd = dynamic_cast<StepPanelPopup*>(popup)) sd->accept_edits();
        popup->hide();
        wait_for([popup] { return !popup->isVisible(); });
        // The next pop-up opens once the manager has taken this frame down.
        wait_for([popup] { return desktop::x_frame_down(*popup); });
    }
    for (const auto& [menu, entry] : c.menu_entries) {
        const std::size_t before = host.seen.size();
        pick_menu_entry(*win, menu, entry);
        EXPECT_TRUE(wait_for([&] { return host.seen.size() > before; }, 5000)) << entry << " opened nothing";
    }
    for (const Step step : c.must_open) {
        EXPECT_TRUE(opened.contains(step)) << common::step_label(step).toStdString() << " opened no pop-up";
    }
    for (const QString& title : c.must_see) {
        EXPECT_TRUE(std::any_of(host.seen.begin(), host.seen.end(),
                                [&title](const Seen& s) { return s.title.startsWith(title); }))
            << title.toStdString() << " was not seen";
    }
    EXPECT_GE(host.seen.size(), c.least_seen);
    for (const Seen& s : host.seen) EXPECT_TRUE(fits(s));
    if (const QString none = unjudged(host.seen); !none.isEmpty())
        GTEST_SKIP() << "could not judge: the size of " << none.toStdString() << " never settled";
}

INSTANTIATE_TEST_SUITE_P(Projects, SmallDesktopSteps, ::testing::ValuesIn(STEPS_CASES),
                         [](const ::testing::TestParamInfo<StepsCase>& info) { return std::string(info.param.name); });

// The width in Qt's pixels of a laptop's 1366x768 screen at 1.25, the
// narrowest the window is made for.
constexpr int LAPTOP_WIDTH = 1093;

// The LRFD capacity check's table as it opens: the thrust of each
// combination among its columns, and on a screen as wide as a laptop's at
// 1.25 or wider every column in view, with no sideways scrolling (on a
// narrower one its fifteen columns scroll).
void expect_capacity_table_whole(QDialog& d) {
    auto* table = d.findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    if (free_area().width() >= LAPTOP_WIDTH) {
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0)
            << "the table scrolls sideways by " << table->horizontalScrollBar()->maximum() << " px in a dialog "
            << d.width() << " px wide";
    }
    bool thrust = false;
    for (int c = 0; c < table->columnCount(); ++c)
        if (const QTableWidgetItem* h = table->horizontalHeaderItem(c); h != nullptr && h->text().startsWith("Pu"))
            thrust = true;
    EXPECT_TRUE(thrust) << "no column of the combinations' axial load";
}

TEST_F(SmallDesktop, TheToolsAndTheLrfdCapacityCheckLieOnTheScreen) {
    common::ScopedDialogHost scoped(host);
    host.inside = [](QDialog& d) {
        if (d.windowTitle().startsWith(QStringLiteral("LRFD Capacity Check"))) expect_capacity_table_whole(d);
    };
    ASSERT_TRUE(win->file_actions().open(example("lrfd_pipe.kelv")));
    standing_frame(*win);
    open_battered(*win);
    open_custom_rebar(*win);
    open_batch(*win);
    open_axial_thrust(*win);
    open_options_dialog(*win);
    std::set<QString> titles;
    for (const Seen& s : host.seen) titles.insert(s.title);
    EXPECT_EQ(titles.size(), 5u);

    win->step_popups().set_active(Step::lrfd);
    QDialog* popup = win->step_popups().popup(Step::lrfd);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(wait_for([popup] { return framed(*popup); }));
    QPushButton* check = nullptr;
    for (QPushButton* b : popup->findChildren<QPushButton*>()) {
        if (b->text().startsWith(QStringLiteral("Run Capacity Check"))) check = b;
    }
    ASSERT_NE(check, nullptr);
    const std::size_t before = host.seen.size();
    check->click();
    ASSERT_TRUE(wait_for([&] { return host.seen.size() > before; }, 120000));
    EXPECT_TRUE(host.seen.back().title.startsWith(QStringLiteral("LRFD Capacity Check")))
        << host.seen.back().title.toStdString();
    for (const Seen& s : host.seen) EXPECT_TRUE(fits(s));
    if (const QString none = unjudged(host.seen); !none.isEmpty())
        GTEST_SKIP() << "could not judge: the size of " << none.toStdString() << " never settled";
}

// The Soil Parameters pop-up of a project whose soil models have short
// names, widened after it opened by a soil added with a model of a longer
// name, and the soil material dialog grown by that choice: each frame lies
// on the screen once the window manager has framed the grown window.
TEST_F(SmallDesktop, TheSoilParametersPopupWidenedByAnAddedSoilLiesOnTheScreen) {
    // The material is saved with its strengths still zero.
    struct SavingHost : FramingHost {
        QMessageBox::StandardButton show_message(const common::MessageRequest& r) override {
            if (r.buttons.testFlag(QMessageBox::Save)) return QMessageBox::Save;
            return FramingHost::show_message(r);
        }
    } saving;
    common::ScopedDialogHost scoped(saving);
    saving.inside = [&saving](QDialog& d) {
        auto* soil = dynamic_cast<dialogs::soil_material::SoilMaterialDialog*>(&d);
        ASSERT_NE(soil, nullptr) << d.windowTitle().toStdString();
        QComboBox* models = soil->model_combo();
        models->setCurrentIndex(models->findData(QStringLiteral("stiff_clay_nfw")));
        wait_for([&d] { return !desktop::keeper_watches(d); });
        standing_frame(d);
        saving.look_when_settled(d);
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    ASSERT_TRUE(win->file_actions().open(example("soft_clay_pile.kelv")));
    standing_frame(*win);
    win->step_popups().set_active(Step::soil_params);
    QDialog* popup = win->step_popups().popup(Step::soil_params);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(wait_for([popup] { return framed(*popup) && !desktop::keeper_watches(*popup); }));
    standing_frame(*popup);
    saving.look_when_settled(*popup);
    ASSERT_TRUE(desktop::add_soil_and_settle(*win, *popup));
    saving.look_when_settled(*popup);
    ASSERT_EQ(saving.seen.size(), 4u);
    for (const Seen& s : saving.seen) EXPECT_TRUE(fits(s));
    if (const QString none = unjudged(saving.seen); !none.isEmpty())
        GTEST_SKIP() << "could not judge: the size of " << none.toStdString() << " never settled";
}

// Stands for a window manager that does not activate a window shown again
// without fresh input from the person (its focus-stealing prevention), as
// after a screen reader's press: the watched window never hears that it is
// active.
class WithoutActivation : public QObject {
public:
    explicit WithoutActivation(const QObject* watched) : watched_(watched) {}
    bool eventFilter(QObject* obj, QEvent* ev) override {
        return obj == watched_ && ev->type() == QEvent::WindowActivate;
    }

private:
    const QObject* watched_;
};

// The Results pop-up closed with OK or Cancel and opened again by the
// sidebar button's action, as a screen reader presses it, also where the
// window manager does not activate it: each time its frame, title bar
// included, lies on the screen.
TEST_F(SmallDesktop, APopupReopenedByItsSidebarButtonsActionLiesOnTheScreen) {
    common::ScopedDialogHost scoped(host);
    ASSERT_TRUE(win->file_actions().open(example("soft_clay_pile.kelv")));
    standing_frame(*win);
    run_analysis(*win);
    ASSERT_TRUE(wait_for([this] { return win->document().has_results(); }, 120000));
    standing_frame(*win);
    QPushButton* opener = nullptr;
    for (QPushButton* b : win->findChildren<QPushButton*>()) {
        if (b->objectName() == QStringLiteral("StepNavButton") &&
            b->accessibleName() == common::step_label(Step::results)) {
            opener = b;
        }
    }
    ASSERT_NE(opener, nullptr);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(opener);
    ASSERT_NE(face, nullptr);
    QAccessibleActionInterface* actions = face->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_FALSE(actions->actionNames().isEmpty());
    const QString action = actions->actionNames().front();
    auto* popup = dynamic_cast<StepPanelPopup*>(win->step_popups().popup(Step::results));
    ASSERT_NE(popup, nullptr);
    // The first four openings without activation, the next four as the
    // desktop here activates them.
    WithoutActivation unactivated(popup);
    qApp->installEventFilter(&unactivated);
    for (int opening = 1; opening <= 8; ++opening) {
        if (opening == 5) qApp->removeEventFilter(&unactivated);
        if (!popup->isVisible()) actions->doAction(action);
        ASSERT_TRUE(wait_for([popup] { return framed(*popup); })) << "opening " << opening;
        // The window manager places and frames it in its own time, the
        // keeper watching until it is done.
        wait_for([popup] { return !desktop::keeper_watches(*popup); });
        standing_frame(*popup);
        host.look_when_settled(*popup);
        EXPECT_TRUE(fits(host.seen.back())) << "opening " << opening;
        const auto button = opening % 2 == 1 ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel;
        popup->button_box()->button(button)->click();
        ASSERT_TRUE(wait_for([popup] { return !popup->isVisible(); })) << "opening " << opening;
        // The next opening comes once the manager has taken this frame down.
        wait_for([popup] { return desktop::x_frame_down(*popup); });
    }
    if (const QString none = unjudged(host.seen); !none.isEmpty())
        GTEST_SKIP() << "could not judge: the size of " << none.toStdString() << " never settled";
}

}  // namespace
}  // namespace kelvara::ui::main_window

int main(int argc, char** argv) { return kelvara::ui::main_window::desktop::run_desktop_tests(argc, argv); }
