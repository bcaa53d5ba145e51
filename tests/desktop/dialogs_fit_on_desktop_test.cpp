// Every dialog on a small desktop (1280 x 720, started by on_desktop.sh with
// KELVARA_DESKTOP_SIZE): each step pop-up (also those of the steps a
// project's options switch on, and the Results after a run), the dialogs
// their buttons open (the section editor with a section selected, the
// report builder), the tools and the LRFD capacity check open with the
// window manager's frame, title bar included, wholly on the screen's free
// area, no button cut by an edge or too narrow for its text and no content
// squeezed below the least size it needs; a dialog opened from a pop-up's
// button gives the focus back to it. Screens are saved to the build
// folder's screens/ (desktop_fit_*.png).
#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "desktop_events.h"

#include "drawing/common/dialogs.h"
#include "ui/document/project_document.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/startup.h"
#include "ui/main_window/step_popup.h"
#include "ui/main_window/tool_launchers.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::settle;
using desktop::wait_for;

QRect free_area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

bool framed(const QWidget& w) { return w.isVisible() && w.geometry().top() > w.frameGeometry().top(); }

// Whether a push button shows its text, and the icon beside it, whole.
bool shows_its_text(const QPushButton& b) {
    QString text = b.text();
    if (text.isEmpty()) return true;
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    QStyleOptionButton opt;
    opt.initFrom(&b);
    const QRect contents = b.style()->subElementRect(QStyle::SE_PushButtonContents, &opt, &b);
    int need = b.fontMetrics().horizontalAdvance(text.trimmed());
    if (!b.icon().isNull()) need += b.iconSize().width() + 4;
    return need <= contents.width();
}

// What keeps a person from all of a dialog: a button cut by the dialog's
// edge or by the widget it sits in or too narrow for its text, and a layout
// given less room than its content needs. What lies in a scroll area is
// reached by scrolling.
QStringList cut_parts(const QWidget& d) {
    QStringList cut;
    if (const QLayout* layout = d.layout(); layout != nullptr) {
        const QSize least = layout->totalMinimumSize();
        if (least.width() > d.width() || least.height() > d.height()) {
            cut << QStringLiteral("content of %1 x %2 in %3 x %4")
                       .arg(least.width())
                       .arg(least.height())
                       .arg(d.width())
                       .arg(d.height());
        }
    }
    for (const QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&d)) continue;
        // The button's rectangle in the coordinates of each widget up to
        // the dialog, cut by each.
        QRect shown(QPoint(0, 0), b->size());
        bool scrolled = false;
        for (const QWidget* w = b; w != &d && w->parentWidget() != nullptr; w = w->parentWidget()) {
            const QWidget* up = w->parentWidget();
            const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
            if (area != nullptr && area->viewport() == up) {
                scrolled = true;
                break;
            }
            const QRect whole = shown.translated(w->pos());
            shown = whole.intersected(up->rect());
            if (shown != whole) break;
        }
        if (const auto* p = qobject_cast<const QPushButton*>(b); p != nullptr && !shows_its_text(*p)) {
            cut << QStringLiteral("the text of button \"%1\" in %2 px").arg(p->text().trimmed()).arg(p->width());
        }
        if (!scrolled && shown.size() != b->size()) {
            cut << QStringLiteral("button \"%1\" %2 x %3 of %4 x %5 on show")
                       .arg(b->text().trimmed())
                       .arg(shown.width())
                       .arg(shown.height())
                       .arg(b->width())
                       .arg(b->height());
        }
    }
    return cut;
}

struct Seen {
    QString title;
    QRect frame;
    QStringList cut;
};

// Shows each dialog the window runs until the window manager has framed
// it, keeps its frame and a screen of it, and closes it again.
class FramingHost : public common::DialogHost {
public:
    // Runs the dialog modally, as the window does, and closes it once the
    // window manager has framed it and it has been looked at.
    int exec_dialog(QDialog& d) override {
        QTimer poll;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&poll, &QTimer::timeout, &d, [&] {
            if (!framed(d) && clock.elapsed() < 8000) return;
            poll.stop();
            QTimer::singleShot(300, &d, [this, &d] {
                look_at(d);
                d.done(QDialog::Rejected);
            });
        });
        poll.start(50);
        const int result = d.exec();
        settle(500);
        return result;
    }
    QMessageBox::StandardButton show_message(const common::MessageRequest& r) override {
        messages.push_back(r.title);
        for (const auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
            if (r.buttons.testFlag(b)) return b;
        }
        return QMessageBox::NoButton;
    }
    void look_at(const QWidget& d) {
        seen.push_back({d.windowTitle(), d.frameGeometry(), cut_parts(d)});
        QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
        QString name = d.windowTitle().toLower();
        for (QChar& c : name) {
            if (!c.isLetterOrNumber()) c = QLatin1Char('_');
        }
        QGuiApplication::primaryScreen()
            ->grabWindow(0)
            .toImage()
            .copy(d.frameGeometry().intersected(free_area()))
            .save(QStringLiteral(KELVARA_BINARY_DIR "/screens/desktop_fit_%1%2_%3.png")
                      .arg(screens_prefix)
                      .arg(seen.size())
                      .arg(name));
    }
    std::vector<Seen> seen;
    std::vector<QString> messages;
    // Keeps the screens of one project apart from another's.
    QString screens_prefix;
};

// The buttons of a pop-up that open a dialog of the program: those whose
// text ends in an ellipsis (also on a page of the pop-up not on show) and
// the section editor's, but for those that ask for a file.
std::vector<QPushButton*> dialog_buttons(QWidget& popup) {
    std::vector<QPushButton*> out;
    for (QPushButton* b : popup.findChildren<QPushButton*>()) {
        const QString t = b->text().trimmed();
        if (b->isHidden() || !b->isEnabled()) continue;
        if (!t.endsWith(QChar(0x2026)) && t != QStringLiteral("Edit Section")) continue;
        bool file = false;
        for (const char* word : {"Import", "Export Word", "Export PDF", "Export Excel", "Browse", "File"}) {
            file = file || t.contains(QLatin1String(word));
        }
        if (!file) out.push_back(b);
    }
    return out;
}

QString example(const char* name) {
    return QDir::cleanPath(QStringLiteral(KELVARA_RESOURCES "/../examples/") + QString::fromLatin1(name));
}

class SmallDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_LE(free_area().width(), 1280);
        win = std::make_unique<MainWindow>();
        win->showMaximized();
        ASSERT_TRUE(wait_for([this] { return win->isVisible() && win->isMaximized(); }));
        settle(500);
    }
    void TearDown() override {
        win->step_popups().close_all(true);
        win.reset();
    }
    // Its frame wholly on the free area and nothing of it cut.
    static ::testing::AssertionResult fits(const Seen& s) {
        if (free_area().contains(s.frame) && s.cut.isEmpty()) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        failure << s.title.toStdString() << ": frame at (" << s.frame.x() << ", " << s.frame.y() << "), "
                << s.frame.width() << " x " << s.frame.height() << " on a free area of " << free_area().width()
                << " x " << free_area().height();
        for (const QString& part : s.cut) failure << "; cut: " << part.toStdString();
        return failure;
    }
    std::unique_ptr<MainWindow> win;
    FramingHost host;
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

TEST_P(SmallDesktopSteps, EveryStepPopupAndTheDialogsItsButtonsOpenLieOnTheScreen) {
    const StepsCase& c = GetParam();
    host.screens_prefix = QString::fromLatin1(c.name).toLower() + QLatin1Char('_');
    common::ScopedDialogHost scoped(host);
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(win->file_actions().open(project_file()));
    settle();
    if (c.run_first) {
        run_analysis(*win);
        ASSERT_TRUE(wait_for([this] { return win->document().has_results(); }, 120000));
        settle();
    }
    std::set<Step> opened;
    const std::vector<Step> steps = c.only.empty() ? std::vector<Step>(common::ALL_STEPS.begin(), common::ALL_STEPS.end())
                                                   : c.only;
    for (const Step step : steps) {
        QDialog* popup = win->step_popups().popup(step);
        if (popup == nullptr) continue;
        win->set_active(step);
        // A step the project leaves closed opens no pop-up.
        if (!wait_for([popup] { return framed(*popup); }, 4000)) continue;
        opened.insert(step);
        settle();
        select_first_rows(*popup);
        settle();
        host.look_at(*popup);
        for (QPushButton* b : dialog_buttons(*popup)) {
            const std::size_t before = host.seen.size();
            const bool on_show = b->isVisible();
            if (on_show) b->setFocus(Qt::MouseFocusReason);
            b->click();
            settle();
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
                    host.look_at(*d);
                    d->reject();
                }
            }
            if (popup->isHidden()) win->set_active(step);
        }
        if (auto* sd = dynamic_cast<StepPanelPopup*>(popup)) sd->accept_edits();
        popup->hide();
        wait_for([popup] { return !popup->isVisible(); });
        settle(700);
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
}

INSTANTIATE_TEST_SUITE_P(Projects, SmallDesktopSteps, ::testing::ValuesIn(STEPS_CASES),
                         [](const ::testing::TestParamInfo<StepsCase>& info) { return std::string(info.param.name); });

TEST_F(SmallDesktop, TheToolsAndTheLrfdCapacityCheckLieOnTheScreen) {
    common::ScopedDialogHost scoped(host);
    ASSERT_TRUE(win->file_actions().open(example("lrfd_pipe.kelv")));
    settle();
    open_battered(*win);
    open_custom_rebar(*win);
    open_batch(*win);
    open_axial_thrust(*win);
    open_options_dialog(*win);
    std::set<QString> titles;
    for (const Seen& s : host.seen) titles.insert(s.title);
    EXPECT_EQ(titles.size(), 5u);

    win->set_active(Step::lrfd);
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
}

}  // namespace
}  // namespace kelvara::ui::main_window

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    kelvara::ui::main_window::prepare_application(app);
    return RUN_ALL_TESTS();
}
