// The buckling result as a person reaches it after F9: the Results step's
// browser, a double-click on "Pile Buckling Analysis", and the dialog's note
// saying when the fitted buckling load lies above the squash load of the
// section.
#include <fstream>
#include <memory>
#include <sstream>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

#include "core/base/json.h"
#include "core/project/project_file.h"
#include "list_click_support.h"
#include "run_action_support.h"
#include "tools_test_support.h"
#include "ui/dialogs/results_browser/results_browser.h"
#include "ui/dialogs/special_results/result_dialog.h"
#include "ui/document/project_document.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/results/results_panel.h"

namespace kelvara::ui::panels {
namespace {

// A steel pipe on a soft subgrade: with a fixed head its fitted buckling
// load lies above the squash load of the section, with a free head below.
core::Project pipe_on_subgrade(std::int64_t fixity) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/special/steel_pipe_subgrade_buckling.json");
    std::stringstream text;
    text << in.rdbuf();
    core::Project p = core::project::from_dict(core::from_json(text.str()));
    p.special.buckling_fixity = fixity;
    return p;
}

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The note of the buckling dialog opened from the browser after F9, and
// whether it was on screen; an empty text when no such dialog opened.
struct Shown {
    QString note;
    bool visible = false;
};

Shown buckling_note_after_f9(const core::Project& project) {
    ui::test::ScriptedHost host;
    common::ScopedDialogHost scope{host};
    main_window::MainWindow win;
    win.document().project_for_change() = project;
    win.refresh_all_from_project(true);
    QAction* f9 = ui::test::f9_action(win);
    if (f9 == nullptr) {
        ADD_FAILURE() << "no F9 action";
        return {};
    }
    f9->trigger();
    EXPECT_TRUE(win.document().has_results());
    Shown shown;
    host.on_dialog = [&shown](QDialog& d) -> int {
        if (auto* browser = qobject_cast<dialogs::results_browser::ResultsBrowser*>(&d)) {
            browser->show();
            settle();
            EXPECT_TRUE(ui::test::double_click(browser->computed_list(), QStringLiteral("Pile Buckling Analysis")));
            return QDialog::Accepted;
        }
        auto* view = qobject_cast<dialogs::special_results::SpecialResultDialog*>(&d);
        EXPECT_NE(view, nullptr) << d.windowTitle().toStdString();
        if (view == nullptr) return QDialog::Rejected;
        EXPECT_EQ(view->windowTitle(), QStringLiteral("Pile Buckling Analysis"));
        view->show();
        settle();
        if (QLabel* note = view->note()) {
            shown.note = note->text();
            shown.visible = note->isVisible();
        }
        view->hide();
        return QDialog::Rejected;
    };
    auto& results = dynamic_cast<ResultsPanel&>(win.panel(main_window::Step::results));
    results.browser_button()->click();
    return shown;
}

TEST(BucklingYieldNote, TheDialogSaysWhenTheFitLiesAboveTheSquashLoad) {
    const QString statement = QStringLiteral(
        "Pcr,hyp lies above the squash load of the section (1217367 lbs): yield governs before buckling.");
    const struct {
        const char* head;
        std::int64_t fixity;
        bool said;
    } cases[] = {{"fixed", 1, true}, {"free", 0, false}};
    for (const auto& c : cases) {
        const Shown shown = buckling_note_after_f9(pipe_on_subgrade(c.fixity));
        EXPECT_TRUE(shown.visible) << c.head;
        EXPECT_TRUE(shown.note.startsWith(QStringLiteral("Buckling capacity from a hyperbolic fit"))) << c.head;
        EXPECT_EQ(shown.note.contains(statement), c.said) << c.head << ": " << shown.note.toStdString();
        EXPECT_EQ(shown.note.contains(QStringLiteral("squash load")), c.said) << c.head;
    }
}

}  // namespace
}  // namespace kelvara::ui::panels
