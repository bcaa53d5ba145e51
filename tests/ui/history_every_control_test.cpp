// Every control of the window replays: each field, check box and choice of
// every step pop-up and of every special analysis's settings dialog (its
// card's tick included) is changed in the window, from the blank window and
// from an opened example, and the shared history, replayed in a headless
// session from `new` or `open`, gives the window's save field by field,
// with no edit recorded as one a replay cannot repeat. The controls are
// found by walking the widgets, not listed by hand, so that a control
// added later is tried too.
#include <filesystem>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "api/history/command_history.h"
#include "api/session/session.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "history_window_fixture.h"
#include "special_end_to_end.h"
#include "tools_test_support.h"
#include "support/event_waits.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/special_settings/settings_dialog.h"
#include "ui/main_window/step_popup.h"

namespace kelvara::ui::test {
namespace {

namespace history = api::command_history;
using dialogs::special_settings::SpecialSettingsDialog;
using main_window::MainWindow;

void settle_all() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Whether w is a control a user changes a value with. Line edits that
// belong to a choice or a spin box are parts of those.
bool is_input(QWidget* w) {
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QAbstractSpinBox*>(w))
        return true;
    // The segments of a toggle are a choice.
    if (auto* b = qobject_cast<QAbstractButton*>(w); b != nullptr && b->isCheckable()) return true;
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (edit == nullptr || edit->isReadOnly()) return false;
    for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)) return false;
    return true;
}

// Brings the tab or stacked page that holds w to the front.
void show_page_of(QWidget* w) {
    for (QWidget* child = w, *p = w->parentWidget(); p != nullptr; child = p, p = p->parentWidget()) {
        if (auto* stack = qobject_cast<QStackedWidget*>(p)) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
                const int at = tabs->indexOf(child);
                if (at >= 0 && tabs->isTabEnabled(at)) tabs->setCurrentIndex(at);
            } else {
                stack->setCurrentWidget(child);
            }
        }
    }
    settle_all();
}

// The input controls under top, in a fixed order; those of table cells
// are left to the tables' own tests.
std::vector<QPointer<QWidget>> inputs(QWidget* top) {
    std::vector<QPointer<QWidget>> out;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!is_input(w)) continue;
        bool in_view = false;
        for (QWidget* p = w->parentWidget(); p != nullptr && p != top; p = p->parentWidget())
            in_view = in_view || qobject_cast<QAbstractItemView*>(p) != nullptr;
        if (!in_view) out.emplace_back(w);
    }
    return out;
}

QString describe(QWidget* w) {
    QString name = w->accessibleName();
    if (name.isEmpty()) name = w->objectName();
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + name + QStringLiteral("\"");
}

// Values other than the one shown, tried in turn until the field takes
// one: a number twice as large, 1 and -1 (for a field that was 0), a text
// with a letter more.
QStringList changed_texts(QLineEdit* e) {
    if (qobject_cast<common::NumericLineEdit*>(e) != nullptr) {
        bool ok = false;
        const double v = e->text().trimmed().replace(u',', u'.').toDouble(&ok);
        QStringList out;
        if (ok && v != 0.0) out << QString::number(2.0 * v, 'g', 12) << QString::number(0.5 * v, 'g', 12);
        return out << QStringLiteral("1") << QStringLiteral("-1");
    }
    return {e->text() + QStringLiteral("x")};
}

void type_and_leave(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
    settle_all();
}

// Changes w as a user would and leaves it, so that its edit is committed.
// False when the control takes no change (disabled, a choice of one, a
// field that refuses every value tried, which it then gets back). A
// refusal's box is counted in `refusals`.
bool change(QWidget* w, const QStringList& refusals) {
    show_page_of(w);
    if (!w->isVisible() || !w->isEnabled()) return false;
    if (auto* b = qobject_cast<QRadioButton*>(w)) {
        if (b->isChecked()) return false;
        b->click();
    } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
        b->click();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->count() < 2) return false;
        c->setFocus();
        QTest::keyClick(c, c->currentIndex() + 1 < c->count() ? Qt::Key_Down : Qt::Key_Up);
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
        s->setFocus();
        QTest::keyClick(s, Qt::Key_Up);
        QTest::keyClick(s, Qt::Key_Tab);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const QString before = e->text();
        for (const QString& text : changed_texts(e)) {
            const qsizetype told = refusals.size();
            type_and_leave(e, text);
            if (refusals.size() == told && !e->property("invalid").toBool()) return true;
        }
        type_and_leave(e, before);
        return false;
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->isChecked()) return false;
        b->click();
    }
    settle_all();
    return true;
}

// Answers every box with its default and changes one control of a special
// settings dialog (`change_at`, counted over its inputs) before OK; a
// refused OK cancels, as a user gives up.
class Answering : public common::DialogHost {
public:
    int exec_dialog(QDialog& dialog) override {
        auto* settings = dynamic_cast<SpecialSettingsDialog*>(&dialog);
        if (settings == nullptr) return QDialog::Rejected;
        show_now(*settings);
        changed.clear();
        if (typing) {
            typing(*settings);
        } else {
            const std::vector<QPointer<QWidget>> found = inputs(settings);
            controls = found.size();
            if (change_at < found.size() && found[change_at]) {
                changed = describe(found[change_at]);
                if (!change(found[change_at], boxes)) changed.clear();
            }
        }
        QTest::mouseClick(settings->ok_button(), Qt::LeftButton);
        settle_all();
        const int result = settings->result();
        settings->hide();
        return result == QDialog::Accepted ? result : int(QDialog::Rejected);
    }
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        boxes.push_back(request.title + QStringLiteral(": ") + request.text);
        return QMessageBox::Ok;
    }
    std::size_t change_at = 0;
    std::size_t controls = 0;
    QString changed;
    std::function<void(SpecialSettingsDialog&)> typing;
    QStringList boxes;
};

struct Start {
    const char* name;
    const char* example;  // none: the blank window
    // Program options switched on in the opened copy, so that the steps
    // they open are walked too.
    std::vector<const char*> options;
};
const Start STARTS[] = {
    {"blank window", nullptr, {}},
    {"opened example", "special_analyses.kelv",
     {"incl_batter_slope", "use_py_modifiers", "incl_tip_shear", "incl_tip_moment", "incl_side_resistance",
      "use_load_test_data"}},
    {"opened LRFD example", "lrfd_pipe.kelv", {}},
};

class EveryControlReplays : public ::testing::Test {
protected:
    // A new window at the start, recording from here on.
    void begin(const Start& start) {
        win = std::make_unique<MainWindow>();
        example = start.example;
        if (example != nullptr) {
            namespace fs = std::filesystem;
            const fs::path from = fs::path(KELVARA_RESOURCES).parent_path() / "examples" / example;
            core::Value copy = core::from_json(kelvara::testing::read_file(from.string()));
            for (const char* option : start.options) copy.as_map().at("options").as_map().set(option, core::Value(true));
            for (const std::string& file : {start_file(), window_file()}) kelvara::testing::write_file(file, core::to_json(copy, {.indent = 2}));
            ASSERT_TRUE(win->file_actions().open(QString::fromStdString(window_file())));
            auto* cw = win->command_window();
            ASSERT_TRUE(kelvara::testing::wait_until([cw] { return !cw->input_locked(); }));
        }
        first = history::read().records.size() + 1;
    }
    void end() {
        win->step_popups().close_all(true);
        win.reset();
    }

    std::string start_file() const { return dir.filePath("start.kelv").toStdString(); }
    std::string window_file() const { return dir.filePath("project.kelv").toStdString(); }

    // The window's save against the history replayed from `new` or `open`:
    // the fields apart and the edits recorded as not replayable.
    std::vector<std::string> replay_against_save() {
        const QString path = QString::fromStdString(window_file());
        EXPECT_TRUE(win->file_actions().save(path));
        win->command_window()->finish_history_job();
        const core::Value saved = core::from_json(kelvara::testing::read_file(window_file()));
        const core::List records = history::read().records;
        api::Session s;
        if (example != nullptr) {
            EXPECT_TRUE(s.command("open \"" + start_file() + "\"").ok);
        }
        const api::Reply r = s.command("replay " + std::to_string(first) + "-" + std::to_string(records.size()));
        std::vector<std::string> out;
        if (!r.ok || r.text.find("Not replayed") != std::string::npos) out.push_back("replay: " + r.text);
        for (std::size_t i = first - 1; i < records.size(); ++i) {
            const core::Value& out_text = records[i]["out"];
            if (out_text.is_text() && out_text.as_text().find(history::NOT_EXACT_OUTPUT) != std::string::npos)
                out.push_back("not exact: " + records[i]["cmd"].as_text());
        }
        fields_apart(core::Value(core::project::to_dict(s.project())), saved, "", out);
        return out;
    }

    panels::loading::LoadingPanel& loading() {
        return dynamic_cast<panels::loading::LoadingPanel&>(win->panel(common::Step::loading));
    }

    QTemporaryDir dir;
    ScopedEnv root{"KELVARA_MCP_ROOT", dir.path().toUtf8()};
    ScopedEnv settings{"KELVARA_SETTINGS_DIR", dir.path().toUtf8()};
    Answering host;
    common::ScopedDialogHost scoped{host};
    std::unique_ptr<MainWindow> win;
    const char* example = nullptr;
    std::size_t first = 0;
};

TEST_F(EveryControlReplays, EveryControlOfEveryStepPopUp) {
    qsizetype tried = 0;
    for (const Start& start : STARTS) {
        for (const common::Step step : common::ALL_STEPS) {
            begin(start);
            win->step_popups().set_active(step);
            settle_all();
            auto* popup = dynamic_cast<main_window::StepPanelPopup*>(win->step_popups().popup(step));
            if (popup == nullptr || !popup->isVisible()) {
                end();
                continue;
            }
            QStringList changed;
            for (std::size_t i = 0; i < inputs(popup).size(); ++i) {
                const std::vector<QPointer<QWidget>> found = inputs(popup);
                if (i >= found.size() || !found[i]) break;
                const QString what = describe(found[i]);
                if (change(found[i], host.boxes)) changed << what;
                // A change may have closed the pop-up (a unit switch asks
                // and refills): open it again for the next control.
                if (!popup->isVisible()) {
                    win->step_popups().set_active(step);
                    settle_all();
                }
            }
            if (popup->isVisible()) popup->accept_edits();
            settle_all();
            const std::vector<std::string> apart = replay_against_save();
            EXPECT_EQ(apart, std::vector<std::string>{})
                << start.name << ", " << common::step_label(step).toStdString() << " after changing "
                << changed.join(QStringLiteral(", ")).toStdString()
                << "\nboxes: " << host.boxes.join(QStringLiteral("\n")).toStdString();
            host.boxes.clear();
            tried += changed.size();
            end();
        }
    }
    // The walk found the steps' controls (those of their tables aside).
    EXPECT_GT(tried, 40);
}

TEST_F(EveryControlReplays, EveryControlOfEverySpecialSettingsDialogAndItsTick) {
    for (const Start& start : STARTS) {
        begin(start);
        const std::size_t cards = loading().cards().size();
        end();
        for (std::size_t k = 0; k < cards; ++k) {
            begin(start);
            const panels::loading::SpecialCard& card = loading().cards()[k];
            // A mode without the analysis (LRFD) offers no card to use.
            if (!card.box->isEnabled()) {
                end();
                continue;
            }
            // Ticked from unticked, so that its settings dialog opens.
            if (card.box->isChecked()) card.box->click();
            card.box->click();
            settle_all();
            QStringList changed;
            for (host.change_at = 0, host.controls = 1; host.change_at < host.controls; ++host.change_at) {
                card.button->click();
                settle_all();
                if (!host.changed.isEmpty()) changed << host.changed;
            }
            EXPECT_GE(changed.size(), 3) << start.name << ", card " << k + 1;
            const std::vector<std::string> apart = replay_against_save();
            EXPECT_EQ(apart, std::vector<std::string>{})
                << start.name << ", card " << k + 1 << " after changing " << changed.join(QStringLiteral(", ")).toStdString()
                << "\nboxes: " << host.boxes.join(QStringLiteral("\n")).toStdString();
            host.boxes.clear();
            end();
        }
    }
}

// Every special analysis switched on and filled in, in either order: all
// ticked first and then filled, or each ticked and filled in turn; and
// unticked and ticked again between.
TEST_F(EveryControlReplays, EverySpecialAnalysisTickedAndFilledInAnyOrder) {
    const auto& typed = dialogs::test::typed_dialogs();
    for (const Start& start : STARTS) {
        for (const char* order : {"all ticked, then filled", "each ticked and filled", "filled, unticked, ticked"}) {
            begin(start);
            const std::vector<panels::loading::SpecialCard>& cards = loading().cards();
            ASSERT_EQ(cards.size(), typed.size());
            if (!cards.front().box->isEnabled()) {
                end();
                continue;
            }
            const auto tick = [&](std::size_t k, bool on) {
                if (cards[k].box->isChecked() != on) cards[k].box->click();
                settle_all();
            };
            const auto fill = [&](std::size_t k) {
                host.typing = typed[k].type;
                cards[k].button->click();
                settle_all();
                host.typing = nullptr;
            };
            for (std::size_t k = 0; k < cards.size(); ++k) tick(k, false);
            if (std::string(order) == "all ticked, then filled") {
                for (std::size_t k = 0; k < cards.size(); ++k) tick(k, true);
                for (std::size_t k = 0; k < cards.size(); ++k) fill(k);
            } else {
                for (std::size_t k = 0; k < cards.size(); ++k) {
                    tick(k, true);
                    fill(k);
                    if (std::string(order) == "filled, unticked, ticked") {
                        tick(k, false);
                        tick(k, true);
                    }
                }
            }
            const std::vector<std::string> apart = replay_against_save();
            EXPECT_EQ(apart, std::vector<std::string>{})
                << start.name << ", " << order << "\nboxes: " << host.boxes.join(QStringLiteral("\n")).toStdString();
            host.boxes.clear();
            end();
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::test
