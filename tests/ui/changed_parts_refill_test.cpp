// Edit ▸ Undo and Edit ▸ Redo refill the panels that show what they
// changed, and only those: the panel on screen at once, a closed one as it
// is next opened. File ▸ Save refills none. Every panel is the standard one,
// wrapped to note its fills.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "ui/common/dialogs.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/base/step_panel.h"
#include "ui/panels/sections/sections_panel.h"
#include "ui_test_support.h"

namespace kelvara::ui::main_window {
namespace {

// A standard panel that notes each fill in `filled`.
class NotingPanel : public panels::StepPanel {
public:
    NotingPanel(std::unique_ptr<panels::StepPanel> inner, panels::PanelHost& host, std::vector<Step>& filled)
        : StepPanel(inner->step(), host), inner_(std::move(inner)), filled_(filled) {}
    QWidget* build() override { return inner_->build(); }
    void fill() override {
        filled_.push_back(step());
        inner_->fill();
    }
    void show() override { inner_->show(); }
    bool has_drawing() const override { return inner_->has_drawing(); }
    drawing::canvas::DrawOutput draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) override {
        return inner_->draw(scene, in);
    }
    void popup_opened() override { inner_->popup_opened(); }
    void popup_hidden() override { inner_->popup_hidden(); }
    void apply_mode_gates() override { inner_->apply_mode_gates(); }
    void refresh_results() override { inner_->refresh_results(); }

private:
    std::unique_ptr<panels::StepPanel> inner_;
    std::vector<Step>& filled_;
};

// Whether any field, label, text, table cell or column header under root
// shows needle.
bool shows(const QWidget* root, const QString& needle) {
    for (const QLineEdit* e : root->findChildren<QLineEdit*>())
        if (e->text().contains(needle)) return true;
    for (const QLabel* l : root->findChildren<QLabel*>())
        if (l->text().contains(needle)) return true;
    for (const QPlainTextEdit* t : root->findChildren<QPlainTextEdit*>())
        if (t->toPlainText().contains(needle)) return true;
    for (const QTextEdit* t : root->findChildren<QTextEdit*>())
        if (t->toPlainText().contains(needle)) return true;
    for (const QAbstractItemView* v : root->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = v->model();
        if (m == nullptr) continue;
        for (int c = 0; c < m->columnCount(); ++c) {
            if (m->headerData(c, Qt::Horizontal).toString().contains(needle)) return true;
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->data(m->index(r, c)).toString().contains(needle)) return true;
        }
    }
    return false;
}

// Every text under root, in the order of the widgets.
QStringList texts(const QWidget* root) {
    QStringList out;
    for (const QLineEdit* e : root->findChildren<QLineEdit*>()) out << e->text();
    for (const QAbstractItemView* v : root->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = v->model();
        if (m == nullptr) continue;
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c) out << m->data(m->index(r, c)).toString();
    }
    return out;
}

class ChangedPartsRefillTest : public ::testing::Test {
protected:
    explicit ChangedPartsRefillTest(bool example = true) : scoped(host) {
        const panels::PanelRegistry standard = standard_panels();
        WindowParts parts;
        for (const StepRow& row : STEPS) {
            parts.panels[row.step] = [this, make = standard[row.step]](panels::PanelHost& panel_host) {
                return std::make_unique<NotingPanel>(make(panel_host), panel_host, filled);
            };
        }
        win = std::make_unique<MainWindow>(std::move(parts));
        if (!example) return;
        win->document().replace(core::batch::load_project(
            QDir::cleanPath(QStringLiteral(KELVARA_RESOURCES "/../examples/layered_sand_clay.kelv")).toStdString()));
        win->document().remember_saved_state();
        win->refresh_all_from_project(true);
        win->show();
        QApplication::processEvents();
    }

    // Opens step's pop-up, with no other open.
    void open(Step step) {
        win->step_popups().close_all();
        win->step_popups().set_active(step);
        QApplication::processEvents();
        ASSERT_TRUE(win->panel_widget(step)->isVisible()) << common::step_index(step);
    }

    // The menu's action, from outside any text field (whose own undo it
    // would take).
    void trigger(QAction* action) {
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        filled.clear();
        action->trigger();
        QApplication::processEvents();
    }

    test::RecordingHost host;
    common::ScopedDialogHost scoped;
    std::vector<Step> filled;
    std::unique_ptr<MainWindow> win;
};

struct PartCase {
    const char* part;
    std::function<void(core::Project&)> change;
    // The step whose panel shows the part, and the text it shows once changed.
    Step shown;
    QString needle;
    // A step whose panel shows none of the part, unless every panel shows
    // it (the options carry the units and the gates), which a change of it
    // refills.
    Step other;
    bool every_panel;
};

TEST_F(ChangedPartsRefillTest, UndoAndRedoRefillThePanelsThatShowTheChangedPart) {
    const std::vector<PartCase> cases = {
        {"layer", [](core::Project& p) { p.layers.front().thickness = 7.25; }, Step::geometry, "7.25",
         Step::project, false},
        {"load case", [](core::Project& p) { p.pile_head_loads.front().v1 = 123.25; }, Step::loading, "123.25",
         Step::project, false},
        {"info", [](core::Project& p) { p.info.title = "Harbour pier 7"; }, Step::project, "Harbour pier 7",
         Step::sections, false},
        {"section", [](core::Project& p) { p.sections.front().params.set("length", core::Value(7.75)); },
         Step::sections, "7.75", Step::project, false},
        {"options", [](core::Project& p) { p.options.max_iterations = 321; }, Step::options, "321", Step::project,
         true},
        {"units", [](core::Project& p) { p.options.units = "US"; }, Step::geometry, "(ft)", Step::project, true},
    };
    std::vector<Step> every;
    for (const StepRow& row : STEPS) every.push_back(row.step);
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.part);
        open(c.shown);
        QWidget* shown = win->panel_widget(c.shown);
        ASSERT_FALSE(shows(shown, c.needle));
        ASSERT_TRUE(win->document().edit(c.change));
        win->refresh_all_from_project(false);
        ASSERT_TRUE(shows(shown, c.needle));

        // The pop-up showing the part is open: its panel alone is filled,
        // or every panel for a part every panel shows.
        trigger(win->frame().undo_action);
        EXPECT_FALSE(shows(shown, c.needle));
        EXPECT_EQ(filled, c.every_panel ? every : std::vector<Step>{c.shown});

        // Closed, it is filled as it opens again, and the active step's
        // panel, which shows none of the part, not at all.
        win->step_popups().close_all();
        win->step_popups().set_active(c.other, false);
        trigger(win->frame().redo_action);
        EXPECT_EQ(filled, c.every_panel ? every : std::vector<Step>{});
        filled.clear();
        open(c.other);
        EXPECT_EQ(filled, std::vector<Step>{});
        open(c.shown);
        EXPECT_TRUE(shows(shown, c.needle));
        EXPECT_EQ(filled, c.every_panel ? std::vector<Step>{} : std::vector<Step>{c.shown});

        // Back to the state before, for the next part.
        trigger(win->frame().undo_action);
        EXPECT_FALSE(shows(shown, c.needle));
    }
}

class BlankProjectRefillTest : public ChangedPartsRefillTest {
protected:
    BlankProjectRefillTest() : ChangedPartsRefillTest(false) { win->show(); }
};

// A new project shows its numbers blank until its first edit; the Cancel of
// that edit's pop-up puts the blank project back, which every panel shows
// blank again.
TEST_F(BlankProjectRefillTest, CancellingTheFirstEditShowsTheBlankProjectInEveryPanel) {
    ASSERT_TRUE(win->document().project().is_blank_project);
    open(Step::sections);
    const QStringList blank = texts(win->panel_widget(Step::sections));
    open(Step::geometry);
    ASSERT_TRUE(win->document().edit([](core::Project& p) { p.layers.front().thickness = 7.25; }));
    win->refresh_all_from_project(false);
    ASSERT_NE(texts(win->panel_widget(Step::sections)), blank);

    auto* popup = dynamic_cast<StepPanelPopup*>(win->step_popups().popup(Step::geometry));
    ASSERT_NE(popup, nullptr);
    filled.clear();
    ASSERT_TRUE(popup->cancel_edits());
    EXPECT_TRUE(win->document().project().is_blank_project);
    EXPECT_EQ(filled.size(), STEPS.size());
    open(Step::sections);
    EXPECT_EQ(texts(win->panel_widget(Step::sections)), blank);
}

// The Sections fill writes the sections' depths from their lengths; a step
// back to a project whose depths lag has them written with Sections closed.
TEST_F(ChangedPartsRefillTest, AStepBackWritesLaggingSectionDepthsWithSectionsClosed) {
    win->step_popups().close_all();
    win->step_popups().set_active(Step::project, false);
    core::Project lagging = win->document().project();
    lagging.sections.front().bottom = lagging.sections.front().bottom + 1.5;
    ASSERT_TRUE(panels::section_depths_stale(lagging));
    win->restore(lagging, false);
    EXPECT_FALSE(panels::section_depths_stale(win->document().project()));
    EXPECT_FALSE(win->panel_widget(Step::sections)->isVisible());
}

TEST_F(ChangedPartsRefillTest, SaveRefillsNoPanel) {
    QTemporaryDir dir;
    open(Step::geometry);
    ASSERT_TRUE(win->document().edit([](core::Project& p) { p.layers.front().thickness = 7.25; }));
    win->refresh_all_from_project(false);
    filled.clear();
    ASSERT_TRUE(win->file_actions().save(dir.filePath(QStringLiteral("saved.kelv"))));
    QApplication::processEvents();
    EXPECT_EQ(filled, std::vector<Step>{});
    EXPECT_FALSE(win->document().modified());
    EXPECT_FALSE(win->windowTitle().contains(QLatin1Char('*')));
    EXPECT_TRUE(shows(win->panel_widget(Step::geometry), QStringLiteral("7.25")));
}

}  // namespace
}  // namespace kelvara::ui::main_window
