/*
 * Pins down how name_controls finds an accessible name for a control that has none: from a label
 * or check box nearby, a buddy label, a group title, table headers or the dialog's title. Most
 * tests place widgets by explicit geometry, run name_controls on the window and read
 * accessibleName back. The call returns how many controls it named and leaves existing names
 * alone, so a second run can return 0. needs_name, detail::clean_text and detail::container_title
 * are also tested directly.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ui/accessibility/accessible_names.h"

namespace kelvara::ui::accessibility {
namespace {

// Widgets are placed by hand so that every distance is known exactly; a
// field is 100 x 23 at (200, 100) unless a case moves it.
class AccessibleNames : public ::testing::Test {
protected:
    QLabel* label(const QString& text, QRect r, QWidget* parent = nullptr) {
        auto* l = new QLabel(text, parent != nullptr ? parent : &dialog);
        l->setGeometry(r);
        return l;
    }
    QLineEdit* field(QRect r = QRect(200, 100, 100, 23), QWidget* parent = nullptr) {
        auto* f = new QLineEdit(parent != nullptr ? parent : &dialog);
        f->setGeometry(r);
        return f;
    }
    QDialog dialog;
};

TEST(AccessibleNamesCleanText, StripsMarkupMnemonicsBreaksAndColons) {
    // A pair of ampersands becomes one and a single one is dropped: in "a&&&b" the first two give
    // "&" and the third goes, leaving "a&b". Line breaks and runs of spaces shrink to one space,
    // and trailing colons go together with the space before them. A text of markup and a colon
    // alone comes out empty.
    const std::vector<std::pair<QString, QString>> cases = {
        {"&Length (m):", "Length (m)"},
        {"<b>Unit</b> weight :", "Unit weight"},
        {"Load && moment", "Load & moment"},
        {"a&&&b", "a&b"},
        {"a&&&&b", "a&&b"},
        {"Top\nof  pile::", "Top of pile"},
        {"<i></i> : ", ""},
    };
    for (const auto& [raw, clean] : cases) EXPECT_EQ(detail::clean_text(raw), clean) << raw.toStdString();
}

TEST_F(AccessibleNames, TheNearestLabelOnTheLeftInTheRowNamesTheField) {
    label("Far:", QRect(20, 100, 60, 23));
    // Both labels share the field's row; this one ends at x = 191 and the other at 79, so this one
    // is nearer to the field's left edge at 200.
    label("&Length (m):", QRect(100, 100, 92, 23));
    QLineEdit* f = field();
    EXPECT_EQ(name_controls(&dialog), 1);
    EXPECT_EQ(f->accessibleName(), "Length (m)");
    // The field has its name by now, so nothing is left to count.
    EXPECT_EQ(name_controls(&dialog), 0);
}

TEST_F(AccessibleNames, LeftAndRowTolerances) {
    struct Case {
        QRect label;
        bool names;
    };
    // right edge r.left + 6 still counts, r.left + 7 does not; a 20 px
    // label needs an overlap of 8 with the 23 px field.
    const std::vector<Case> cases = {
        {QRect(100, 100, 107, 23), true},  {QRect(100, 100, 108, 23), false},
        {QRect(100, 114, 80, 20), true},   {QRect(100, 115, 80, 20), false},
    };
    // QRect::right() is left + width - 1, so widths 107 and 108 end at 206 and 207, on either side
    // of the limit 200 + 6. The field's last row is 122, so label tops of 114 and 115 leave 122 -
    // 114 = 8 and 7.
    for (const Case& c : cases) {
        QDialog d;
        d.setWindowTitle("");
        auto* l = new QLabel("Depth", &d);
        l->setGeometry(c.label);
        auto* f = new QLineEdit(&d);
        f->setGeometry(200, 100, 100, 23);
        name_controls(&d);
        EXPECT_EQ(f->accessibleName() == "Depth", c.names) << c.label.x() << "," << c.label.y();
    }
}

TEST_F(AccessibleNames, LabelAboveWithinFortyFourPixelsAndSharingColumns) {
    struct Case {
        QRect label;
        bool names;
    };
    // The gap is the field's top minus the label's last row: top 37 and height 20 end at 56, and
    // 100 - 56 = 44. Widths 101 and 102 from x = 100 end at 200 and 201, sharing one and two
    // columns with a field that starts at 200.
    const std::vector<Case> cases = {
        {QRect(200, 37, 100, 20), true},   // gap 44
        {QRect(200, 36, 100, 20), false},  // gap 45
        {QRect(100, 60, 101, 20), false},  // shares one pixel column only
        {QRect(100, 60, 102, 20), true},
    };
    for (const Case& c : cases) {
        QMainWindow w;
        auto* l = new QLabel("Embedment", &w);
        l->setGeometry(c.label);
        auto* f = new QLineEdit(&w);
        f->setGeometry(200, 100, 100, 23);
        name_controls(&w);
        EXPECT_EQ(f->accessibleName() == "Embedment", c.names) << c.label.y() << "," << c.label.width();
    }
}

TEST_F(AccessibleNames, AShortLabelAboveGivesWayToTheGroupTitle) {
    auto* box = new QGroupBox("Pile &head", &dialog);
    // At (0, 0), so that positions inside the box equal positions in the dialog.
    box->setGeometry(0, 0, 400, 300);
    label("Axial load of the pile", QRect(200, 40, 100, 20), box);
    // The nearer label, with a gap of 11 pixels against 41. It is too short to be used, and the
    // search does not go on to the longer label, although that one is within 44 pixels too.
    label("kN", QRect(200, 70, 100, 20), box);
    QLineEdit* f = field(QRect(200, 100, 100, 23), box);
    name_controls(&dialog);
    EXPECT_EQ(f->accessibleName(), "Pile head");
}

TEST_F(AccessibleNames, CheckBoxesNameFromTheLeftOnlyAndLoseTiesToLabels) {
    dialog.setWindowTitle("Options");
    auto* check = new QCheckBox("Use &top", &dialog);
    check->setGeometry(100, 100, 92, 23);
    QLineEdit* f = field();
    auto* above = new QCheckBox("Above it", &dialog);
    // Ends 11 pixels above the field, near enough for a label, but a check box above names
    // nothing, so the dialog's title is used.
    above->setGeometry(200, 300, 100, 20);
    QLineEdit* g = field(QRect(200, 330, 100, 23));
    name_controls(&dialog);
    EXPECT_EQ(f->accessibleName(), "Use top");
    EXPECT_EQ(g->accessibleName(), "Options");

    QDialog tie;
    auto* c2 = new QCheckBox("Box", &tie);
    c2->setGeometry(100, 100, 92, 23);
    auto* l2 = new QLabel("Label", &tie);
    // The same rectangle as the check box, so distance cannot decide between the two.
    l2->setGeometry(100, 100, 92, 23);
    auto* f2 = new QLineEdit(&tie);
    f2->setGeometry(200, 100, 100, 23);
    name_controls(&tie);
    EXPECT_EQ(f2->accessibleName(), "Label");
}

TEST_F(AccessibleNames, TablesTakeTheirBoxTitleBeforeALabel) {
    auto* box = new QGroupBox("Soil layers", &dialog);
    box->setGeometry(0, 0, 500, 300);
    // Lies beside the table, yet the box title wins; the same label names the table that has no
    // box.
    label("Layers:", QRect(10, 50, 80, 23), box);
    auto* table = new QTableWidget(2, 2, box);
    table->setGeometry(100, 40, 300, 200);
    QDialog plain;
    auto* l = new QLabel("Layers:", &plain);
    l->setGeometry(10, 50, 80, 23);
    auto* bare = new QTableWidget(2, 2, &plain);
    bare->setGeometry(100, 40, 300, 200);
    name_controls(&dialog);
    name_controls(&plain);
    EXPECT_EQ(table->accessibleName(), "Soil layers");
    EXPECT_EQ(bare->accessibleName(), "Layers");
}

TEST_F(AccessibleNames, CellEditorsAreNamedAfterColumnAndRow) {
    QDialog d;
    auto* layout = new QVBoxLayout(&d);
    auto* table = new QTableWidget(4, 3, &d);
    layout->addWidget(table);
    table->setHorizontalHeaderLabels({"<b>Depth</b>\n(m)", "", "Note"});
    auto* depth = new QSpinBox;
    // Cell indexes count from 0 and names from 1, so the editor at (2, 0) is in "row 3". The
    // header text is cleaned first, and an empty header gives way to the column's number.
    table->setCellWidget(2, 0, depth);
    auto* blank = new QSpinBox;
    table->setCellWidget(2, 1, blank);
    auto* slider = new QSlider;
    table->setCellWidget(1, 2, slider);
    d.resize(500, 400);
    d.show();
    QCoreApplication::processEvents();
    name_controls(&d);
    EXPECT_EQ(depth->accessibleName(), "Depth (m), row 3");
    EXPECT_EQ(blank->accessibleName(), "Column 2, row 3");
    EXPECT_TRUE(slider->accessibleName().isEmpty());
    // The spin box carries the name; the line edit inside it must stay without one.
    for (QLineEdit* inner : depth->findChildren<QLineEdit*>()) EXPECT_TRUE(inner->accessibleName().isEmpty());
}

TEST_F(AccessibleNames, WhoNeedsAName) {
    QLineEdit* named = field();
    named->setAccessibleName("Given");
    QLineEdit* click_only = field(QRect(200, 150, 100, 23));
    click_only->setFocusPolicy(Qt::ClickFocus);
    QLineEdit* hidden = field(QRect(200, 200, 100, 23));
    hidden->hide();
    auto* tabs = new QTabWidget(&dialog);
    auto* page2 = new QWidget;
    tabs->addTab(new QWidget, "One");
    tabs->addTab(page2, "Two");
    // The first tab added is the current one, so this field's page is hidden.
    auto* off_page = new QLineEdit(page2);
    auto* spin = new QSpinBox(&dialog);
    EXPECT_FALSE(needs_name(named));
    EXPECT_FALSE(needs_name(click_only));
    EXPECT_FALSE(needs_name(hidden));
    EXPECT_FALSE(needs_name(off_page));
    // The dialog is never shown, so being off the screen is not by itself a reason to go without a
    // name.
    EXPECT_TRUE(needs_name(spin));
    EXPECT_FALSE(needs_name(spin->findChild<QLineEdit*>()));
    name_controls(&dialog);
    EXPECT_EQ(named->accessibleName(), "Given");
}

TEST_F(AccessibleNames, ABuddiedLabelNamesOnlyItsBuddyAndTheDialogTitleIsTheLastResort) {
    dialog.setWindowTitle(" Soil Material ");
    QLabel* l = label("&Cohesion (kPa):", QRect(100, 100, 92, 23));
    QLineEdit* f = field();
    // The buddy takes the label's text, while the other field ends up with the dialog's title,
    // trimmed of its outer spaces.
    l->setBuddy(f);
    QLineEdit* other = field(QRect(200, 130, 100, 23));
    l->setGeometry(100, 115, 92, 23);  // beside both fields
    name_controls(&dialog);
    EXPECT_EQ(f->accessibleName(), "Cohesion (kPa)");
    EXPECT_EQ(other->accessibleName(), "Soil Material");

    QMainWindow main;
    auto* lonely = new QLineEdit(&main);
    lonely->setGeometry(200, 100, 100, 23);
    // There is no label, no titled container and no window title set here, so the field stays
    // unnamed and is not counted.
    EXPECT_EQ(name_controls(&main), 0);
    EXPECT_TRUE(lonely->accessibleName().isEmpty());
}

TEST_F(AccessibleNames, ContainerTitles) {
    auto* box = new QGroupBox("&Loads", &dialog);
    QLineEdit* in_box = field(QRect(0, 0, 10, 10), box);
    EXPECT_EQ(detail::container_title(in_box), "Loads");
    QMainWindow main;
    auto* dock = new QDockWidget(" Log && notes ", &main);
    auto* inner = new QWidget;
    dock->setWidget(inner);
    auto* docked = new QLineEdit(inner);
    // A dock title is trimmed but keeps its "&&", while the group box title above loses its
    // mnemonic ampersand.
    EXPECT_EQ(detail::container_title(docked), "Log && notes");
    EXPECT_EQ(name_controls(nullptr), 0);
}

}  // namespace
}  // namespace kelvara::ui::accessibility
