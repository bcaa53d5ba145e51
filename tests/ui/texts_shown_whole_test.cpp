// Texts the window shows whole, not cut off by the room they are given: the
// report builder's output option, the project title in its field.
#include <optional>

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "report_builder_test_host.h"
#include "tools_test_support.h"
#include "ui/common/select_all.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui {
namespace {

// The application's font as large as a desktop's (the off-screen platform's
// is smaller), for the life of a scope.
class DesktopFont {
public:
    DesktopFont() : old_(QApplication::font()) {
        QFont big = old_;
        big.setPointSizeF(old_.pointSizeF() * 1.4);
        QApplication::setFont(big);
    }
    ~DesktopFont() { QApplication::setFont(old_); }
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

private:
    QFont old_;
};

// Whether a label shows all its text: on one line, or wrapped onto as many
// as it needs.
::testing::AssertionResult shows_whole(const QLabel& l) {
    const int need = l.wordWrap() ? l.heightForWidth(l.width()) : l.fontMetrics().horizontalAdvance(l.text());
    const int has = l.wordWrap() ? l.height() : l.width();
    if (has >= need) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << l.text().toStdString() << " needs " << need << " px, has " << has;
}

// Whether w lies wholly inside the contents of the group box that holds it.
::testing::AssertionResult inside_its_box(const QWidget& w) {
    const auto* box = qobject_cast<const QGroupBox*>(w.parentWidget());
    if (box == nullptr) return ::testing::AssertionFailure() << "not in a group box";
    const QRect at(w.mapTo(box, QPoint(0, 0)), w.size());
    if (box->contentsRect().contains(at)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "spans x " << at.left() << " to " << at.right() << " in a box "
                                         << box->width() << " wide";
}

TEST(TextsShownWhole, TheReportBuildersPrintingOptionAndItsUnit) {
    const DesktopFont font;
    dialogs::report_builder::test::TestHost host(
        dialogs::report_builder::test::fixture("runs/soft_clay.json"));
    host.check = [](const core::Project&) { return std::optional<dialogs::report_builder::Findings>({}); };
    dialogs::report_builder::ReportBuilderDialog dlg(host);
    dlg.show();
    QCoreApplication::processEvents();
    const QLabel* every = nullptr;
    const QLabel* unit = nullptr;
    for (const QLabel* l : dlg.findChildren<QLabel*>()) {
        if (l->text() == QStringLiteral("Print pile response every")) every = l;
        if (l->text() == QStringLiteral("node(s)")) unit = l;
    }
    ASSERT_NE(every, nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(shows_whole(*every));
    EXPECT_TRUE(shows_whole(*unit));
    EXPECT_TRUE(inside_its_box(*every));
    EXPECT_TRUE(inside_its_box(*unit));
    const auto* spin = dlg.findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(inside_its_box(*spin));
    EXPECT_GE(spin->width(), spin->minimumSizeHint().width());
    EXPECT_TRUE(test::save_screen(dlg, QStringLiteral("texts_report_builder")));
}

// A title longer than its field shows its start, after opening a project
// and after the window refills.
TEST(TextsShownWhole, AProjectTitleLongerThanItsFieldShowsItsStart) {
    // The pop-up opens with the focus on the title, whose text the program
    // selects on entry as the application does.
    common::install_select_all_on_entry(QCoreApplication::instance());
    main_window::MainWindow win;
    win.show();
    const std::string title =
        "Bridge 12 abutment pile, north approach embankment, design check with the revised soil investigation";
    win.document().project_for_change().info.title = title;
    win.refresh_all_from_project(false);
    win.step_popups().set_active(main_window::Step::project);
    QCoreApplication::processEvents();
    QLineEdit* field = nullptr;
    for (QLineEdit* e : win.step_popups().popup(main_window::Step::project)->findChildren<QLineEdit*>()) {
        if (e->text() == QString::fromStdString(title)) field = e;
    }
    ASSERT_NE(field, nullptr);
    ASSERT_LT(field->width(), field->fontMetrics().horizontalAdvance(field->text()));
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_TRUE(test::save_screen(*win.step_popups().popup(main_window::Step::project), QStringLiteral("texts_project_title")));
    win.refresh_all_from_project(false);
    EXPECT_EQ(field->cursorPosition(), 0);
}

}  // namespace
}  // namespace kelvara::ui
