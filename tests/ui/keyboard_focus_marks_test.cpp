// Every kind of control the keyboard reaches marks its focus as clearly as
// a push button does, in the dialogs where it sits: the pixels the focus
// changes stand out from what is round them at 3:1, over a line at least as
// long as the longer side of what a person takes for the control (a tab
// bar's focused tab, a check box's box and text). A dotted ring smoothed
// into a pale tint, an invalid field that stays red with the focus, or a
// border by object name that outranks the focus colour is not seen.
#include <functional>
#include <memory>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "focus_mark.h"
#include "section_editor_test_support.h"
#include "soil_material_test_support.h"
#include "tools_test_support.h"
#include "ui/command_line/command_window.h"
#include "ui/dialogs/batch_run/batch_run_dialog.h"
#include "ui/dialogs/calculator/simple_calculator.h"
#include "ui/dialogs/options/options_dialog.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/main_window/tool_launchers.h"

namespace kelvara::ui {
namespace {

using main_window::MainWindow;
using main_window::Step;

// One control of a dialog: what it is, how to find it there (the finder
// may bring its page forward or put it in the state the case is about),
// and the screen to keep of the dialog with the focus on it, if any.
struct MarkCase {
    const char* what;
    std::function<QWidget*(QWidget& dialog)> find;
    const char* screen = nullptr;
};

// Brings forward every tab and stacked page that holds w, so that it is seen.
void bring_forward(QWidget& w) {
    for (QWidget* page = &w; page->parentWidget() != nullptr; page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (stack == nullptr) continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            tabs->setCurrentWidget(page);
        } else {
            stack->setCurrentWidget(page);
        }
    }
    test::settle();
}

class FocusMarks : public ::testing::Test {
protected:
    void SetUp() override {
        win = std::make_unique<MainWindow>();
        win->show();
        test::settle();
    }
    void TearDown() override {
        win->step_popups().close_all(true);
        win.reset();
    }
    void expect_marked(QWidget& dialog, const std::vector<MarkCase>& cases) {
        for (const MarkCase& c : cases) {
            QWidget* w = c.find(dialog);
            ASSERT_NE(w, nullptr) << c.what;
            bring_forward(*w);
            EXPECT_TRUE(test::focus_shows(*w, true)) << c.what;
            if (c.screen != nullptr) {
                EXPECT_TRUE(test::save_screen(*w->window(), QString::fromUtf8(c.screen)));
            }
        }
    }
    test::ScriptedHost host;
    common::ScopedDialogHost scope{host};
    std::unique_ptr<MainWindow> win;
};

// An option of the options dialog, on the page of its category as a person
// picks it there in the category list.
QWidget* on_its_page(dialogs::options::OptionsDialog& o, QWidget* w) {
    for (int i = 0; w != nullptr && i < o.stack()->count(); ++i)
        if (o.stack()->widget(i)->isAncestorOf(w)) o.sidebar()->setCurrentRow(i);
    test::settle();
    return w;
}

template <typename W>
W* first_enabled(QWidget& top) {
    for (W* w : top.findChildren<W*>())
        if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0) return w;
    return nullptr;
}

TEST_F(FocusMarks, EveryKindOfControlMarksItsFocusAsAButtonDoes) {
    // The options dialog: its category list on the dialog's grey, a radio
    // button, a check box and a field on a white page, and the field again
    // once it holds a refused number.
    int seen = 0;
    host.on_dialog = [&](QDialog& d) -> int {
        auto* o = qobject_cast<dialogs::options::OptionsDialog*>(&d);
        if (o == nullptr) return QDialog::Rejected;
        test::show_now(*o);
        expect_marked(*o, {
            {"a push button, for a measure", [](QWidget& w) { return test::with_text<QPushButton>(w, "Cancel"); }},
            {"the options' category list", [o](QWidget&) { return o->sidebar(); }, "focus_mark_options_list"},
            {"a radio button", [o](QWidget&) { return on_its_page(*o, o->us_button()); }, "focus_mark_radio"},
            {"a check box", [o](QWidget& w) { return on_its_page(*o, first_enabled<QCheckBox>(w)); },
             "focus_mark_check_box"},
            {"a field", [o](QWidget& w) { return on_its_page(*o, first_enabled<QLineEdit>(w)); }},
            {"a field marked invalid",
             [o](QWidget& w) -> QWidget* {
                 QLineEdit* e = first_enabled<QLineEdit>(w);
                 if (on_its_page(*o, e) == nullptr) return nullptr;
                 test::type_into(e, QStringLiteral("x"));
                 return e->property("invalid").toBool() ? e : nullptr;
             },
             "focus_mark_invalid_field"},
        });
        ++seen;
        o->hide();
        return QDialog::Rejected;
    };
    main_window::open_options_dialog(*win);
    EXPECT_EQ(seen, 1);

    // The section editor: its tab bar, a field, a choice and a check box on
    // the dialog's grey.
    auto editor = dialogs::section_editor::test_support::dialog_for("round_concrete");
    test::show_now(*editor);
    expect_marked(*editor, {
        {"the tab bar", [](QWidget& w) { return w.findChild<QTabWidget*>()->tabBar(); }, "focus_mark_tab_bar"},
        {"a line edit", [](QWidget& w) { return test::first_shown<QLineEdit>(w); }, "focus_mark_line_edit"},
        {"a combo box", [](QWidget& w) { return test::first_shown<QComboBox>(w); }, "focus_mark_combo_box"},
        {"a check box on grey",
         [](QWidget& w) { return test::with_text<QCheckBox>(w, "Adjust Softening of Moment Curvature"); },
         "focus_mark_check_box_on_grey"},
        {"the tab bar, on its last page",
         [](QWidget& w) {
             auto* tabs = w.findChild<QTabWidget*>();
             tabs->setCurrentIndex(tabs->count() - 1);
             return tabs->tabBar();
         },
         "focus_mark_tab_bar_last_page"},
    });
    editor.reset();

    // The calculator: a spin box, a read-only field and its history.
    dialogs::calculator::SimpleCalculator calculator;
    test::show_now(calculator);
    expect_marked(calculator, {
        {"a spin box", [](QWidget& w) { return w.findChild<QSpinBox*>(); }, "focus_mark_spin_box"},
        {"a read-only field", [](QWidget& w) { return w.findChild<QLineEdit*>(); }},
        {"a read-only log", [](QWidget& w) { return w.findChild<QPlainTextEdit*>(); }},
    });

    // The batch runner's list of files, empty.
    dialogs::batch_run::BatchRunDialog batch;
    test::show_now(batch);
    expect_marked(batch, {{"a list", [](QWidget& w) { return w.findChild<QListWidget*>(); }}});

    // The soil material dialog's colour swatch, a push button that paints
    // its own face and border.
    namespace soil = dialogs::soil_material;
    soil::SoilMaterialDialog material(soil::test::project_of("SI"), soil::test::material("soft_clay"));
    test::show_now(material);
    expect_marked(material, {{"a colour swatch", [&material](QWidget&) { return material.colour_button(); },
                              "focus_mark_colour_swatch"}});

    // The command window's line and its log.
    command_line::CommandWindow* commands = win->command_window();
    ASSERT_NE(commands, nullptr);
    test::show_now(*commands);
    expect_marked(*commands, {
        {"the command line", [commands](QWidget&) { return commands->input(); }},
        {"the command log", [commands](QWidget&) { return commands->log(); }, "focus_mark_command_log"},
    });
    commands->hide();

    // The Loading pop-up's table.
    win->step_popups().set_active(Step::loading);
    test::settle();
    QWidget* popup = win->step_popups().popup(Step::loading);
    ASSERT_NE(popup, nullptr);
    expect_marked(*popup, {{"a table", [](QWidget& w) { return test::first_shown<QTableWidget>(w); }}});
}

}  // namespace
}  // namespace kelvara::ui
