// The project information dialog, driven by typing: a field is taken over
// when its editing finishes (Enter or leaving it), the same text changes
// nothing, every ending of the dialog keeps what was taken over, and the
// stored-file rows show the open file or the name of an unsaved project.
#include <memory>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/dialogs/input_data/project_info_dialog.h"

namespace kelvara::ui::dialogs::input_data {
namespace {

core::ProjectInfo sample() {
    core::ProjectInfo info;
    info.title = "Quay wall";
    info.company = "Dravent";
    info.job_number = "J-17";
    info.date = "2024";
    return info;
}

// Types text at the end of a field and presses Enter in it.
void type_and_enter(QLineEdit* edit, const QString& text) {
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

TEST(ProjectInfoDialog, FieldsInOrderWithTheirStoredTextAndPlaceholders) {
    ProjectInfoDialog d(sample(), QString());
    EXPECT_EQ(d.windowTitle(), "Project Information");
    EXPECT_EQ(d.objectName(), "DialogBody");
    EXPECT_EQ(d.size(), QSize(560, 380));
    const auto edits = d.findChild<QGroupBox*>()->findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 5);
    const QStringList placeholders = {"Project title / description", "Job Number:", "Client:", "Engineer:",
                                      "Description:"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(edits[i]->placeholderText(), placeholders[i]);
        EXPECT_EQ(edits[i], d.field(INFO_FIELDS[static_cast<std::size_t>(i)].attr));
    }
    EXPECT_EQ(d.field("title")->text(), "Quay wall");
    EXPECT_EQ(d.field("job_number")->text(), "J-17");
    EXPECT_EQ(d.field("client")->text(), "");
    EXPECT_EQ(d.field("company"), nullptr);
    EXPECT_FALSE(d.changed());
}

TEST(ProjectInfoDialog, EnterTakesAFieldOverOnlyWhenItsTextChanged) {
    ProjectInfoDialog d(sample(), QString());
    QSignalSpy edited(&d, &ProjectInfoDialog::info_edited);

    // Enter in an unchanged field: nothing.
    QTest::keyClick(d.field("title"), Qt::Key_Return);
    EXPECT_EQ(edited.count(), 0);
    EXPECT_FALSE(d.changed());

    type_and_enter(d.field("client"), QStringLiteral("  Port Authority "));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toString(), "client");
    EXPECT_EQ(d.info().client, "  Port Authority ");  // blanks as typed
    EXPECT_TRUE(d.changed());

    // Two edits of one field are two changes.
    type_and_enter(d.field("client"), QStringLiteral("2"));
    EXPECT_EQ(edited.count(), 2);
    EXPECT_EQ(d.info().client, "  Port Authority 2");

    // Clearing a field stores the empty text.
    d.field("title")->selectAll();
    QTest::keyClick(d.field("title"), Qt::Key_Delete);
    QTest::keyClick(d.field("title"), Qt::Key_Return);
    EXPECT_EQ(edited.count(), 3);
    EXPECT_EQ(d.info().title, "");

    // The fields the dialog does not show stay as they were.
    EXPECT_EQ(d.info().company, "Dravent");
    EXPECT_EQ(d.info().date, "2024");
}

TEST(ProjectInfoDialog, LeavingAFieldTakesItOverAndEveryEndingKeepsIt) {
    auto d = std::make_unique<ProjectInfoDialog>(sample(), QString());
    d->show();
    QApplication::setActiveWindow(d.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    d->field("engineer")->setFocus();
    QTest::keyClicks(d->field("engineer"), QStringLiteral("A. Smith"));
    EXPECT_EQ(d->info().engineer, "");  // still being edited
    d->field("notes")->setFocus();
    EXPECT_EQ(d->info().engineer, "A. Smith");
    QTest::keyClicks(d->field("notes"), QStringLiteral("Berth 4"));
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(d->info().engineer, "A. Smith");
    EXPECT_TRUE(d->changed());

    ProjectInfoDialog ok(sample(), QString());
    ok.show();
    type_and_enter(ok.field("job_number"), QStringLiteral("b"));
    EXPECT_EQ(ok.info().job_number, "J-17b");
    // Enter also pressed the dialog's only button.
    EXPECT_EQ(ok.result(), QDialog::Accepted);
}

TEST(ProjectInfoDialog, WhereTheProjectIsStored) {
    struct Case {
        QString path;
        QString folder;
        QString file;
    };
    const std::vector<Case> cases = {
        {QString(), QStringLiteral("\u2014"), QStringLiteral("Untitled.kelv")},
        {QStringLiteral("/data/jobs/quay.wall.kelv"), QStringLiteral("/data/jobs"), QStringLiteral("quay.wall.kelv")},
        {QStringLiteral("quay.kelv"), QString(), QStringLiteral("quay.kelv")},
        {QStringLiteral("/quay.kelv"), QStringLiteral("/"), QStringLiteral("quay.kelv")},
    };
    for (const Case& c : cases) {
        ProjectInfoDialog d(core::ProjectInfo{}, c.path);
        EXPECT_EQ(d.folder_label()->text(), c.folder) << c.path.toStdString();
        EXPECT_EQ(d.file_label()->text(), c.file) << c.path.toStdString();
        EXPECT_EQ(d.folder_label()->objectName(), "Caption");
    }
    ProjectInfoDialog d(core::ProjectInfo{}, QString());
    QStringList texts;
    for (const QLabel* l : d.findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("Enter information to identify this project (optional)."));
    EXPECT_TRUE(texts.contains("Path to Files:"));
    EXPECT_TRUE(texts.contains("Project File:"));
    EXPECT_TRUE(texts.contains("Current Time and Date:"));
    EXPECT_TRUE(texts.contains("(set at run time)"));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::input_data
