/*
 * Checks the style sheet text that build_qss makes from a palette, and then what Qt draws with it.
 * The text tests cut the sheet into lines, one rule to a line, and find a rule by its selector
 * list to compare its body, its place or its reaction to a changed palette key. The fixture tests
 * set the sheet on a shown dialog and read sizes and pixels back, so they need a running
 * QApplication. Both halves start from light_palette, whose colours the expected values repeat as
 * literals.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/base/errors.h"
#include "drawing/common/palette.h"
#include "ui/common/resource_paths.h"
#include "ui/common/stylesheet.h"

namespace kelvara::ui::common {
using drawing::common::FIELD_H;
using drawing::common::Palette;
using drawing::common::light_palette;
namespace {

// Takes a line for a rule, so the lookups below hold only while the sheet keeps a rule on one
// line. Skipping empty parts drops the newline the sheet starts with, which would otherwise shift
// the indices.
QStringList rules(const QString& sheet) {
    return sheet.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The rule whose selector list is exactly selectors.
QString rule(const QString& sheet, const QString& selectors) {
    // The added " {" ends the match: QPushButton#SegButton does not find the line of
    // QPushButton#SegButton:hover. Anchoring at the line start keeps QStatusBar from being found
    // inside a longer selector. With duplicates the first line wins.
    for (const QString& line : rules(sheet))
        if (line.startsWith(selectors + QStringLiteral(" {"))) return line;
    // An absent rule gives an empty string, which shows up as a mismatch in RulesAsWritten.
    return {};
}

// Renders the widget with its children into an image. The coordinates count image pixels, which
// are the widget's own coordinates at a device pixel ratio of 1.
QColor pixel(QWidget& w, int x, int y) {
    return w.grab().toImage().pixelColor(x, y);
}

TEST(CommonStylesheet, FillsEveryPlaceholderWithAbsoluteForwardSlashUrls) {
    const QString sheet = build_qss(light_palette());
    EXPECT_TRUE(sheet.startsWith(QLatin1Char('\n')));
    EXPECT_TRUE(sheet.endsWith(QStringLiteral("}\n")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("__ICON_DIR_URL__")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("__IMG_DIR_URL__")));
    // This bars percent signs altogether, so a rule with a percentage in it would fail here too.
    EXPECT_FALSE(sheet.contains(QLatin1Char('%')));

    // Captures what stands between the parentheses, quotes included, which is why the loop looks
    // for a quote at both ends.
    const QRegularExpression url(QStringLiteral(R"(url\(([^)]*)\))"));
    int count = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QString ref = it.next().captured(1);
        ++count;
        // A quote followed by a slash means a quoted absolute path; a relative path or one
        // starting with a drive letter fails.
        EXPECT_TRUE(ref.startsWith(QStringLiteral("\"/")) && ref.endsWith(QLatin1Char('"'))) << ref.toStdString();
        EXPECT_FALSE(ref.contains(QLatin1Char('\\'))) << ref.toStdString();
    }
    // Without a single url the loop would have checked nothing and still passed.
    EXPECT_GT(count, 0);
    EXPECT_TRUE(sheet.contains(QStringLiteral("url(\"") + icon_dir_url() + QStringLiteral("/chevron-down.svg\")")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("url(\"") + image_dir_url() + QStringLiteral("/menu_gutter.png\")")));
}

TEST(CommonStylesheet, RulesAsWritten) {
    const QString sheet = build_qss(light_palette());
    const std::pair<const char*, const char*> expected[] = {
        {"QLineEdit[invalid=\"true\"]", "{ border: 1px solid #B3261E; background-color: #FAE8E6; }"},
        {"QDialog", "{ background-color: #F0F0F0; }"},
        {"QPushButton",
         "{ background-color: #E1E1E1; border: 1px solid #ADADAD; border-radius: 0px; padding: 2px 10px; "
         "min-width: 53px; min-height: 17px; max-height: 17px; color: #25303A; }"},
        {"QComboBox", "{ min-height: 19px; max-height: 19px; }"},
        {"QTableWidget[kosong=\"true\"], QTableView[kosong=\"true\"]", "{ background-color: #FFFFFF; }"},
        {"QLabel#JudulOpsi", "{ font-size: 13pt; font-weight: 600; color: #25303A; }"},
        {"QFrame#KotakDimensi",
         "{ background-color: rgba(255, 255, 255, 235); border: 1px solid #AEB7BE; border-radius: 4px; }"},
        {"QLabel#HoverReadout",
         "{ background-color: #FFFFFF; color: #25303A; border: 1px solid #AEB7BE; border-radius: 4px; padding: 4px "
         "8px; font-family: \"Consolas\", \"JetBrains Mono\", \"DejaVu Sans Mono\", \"Courier New\", monospace; "
         "font-size: 11px; }"},
        // Step sidebar: the column, its heading and the step buttons.
        {"QWidget#StepSidebar", "{ background-color: #FAFBFB; border-right: 1px solid #D4D9DD; }"},
        {"QLabel#SidebarHeader",
         "{ color: #6F7B85; font-size: 10px; font-weight: 700; letter-spacing: 1px; padding: 4px 16px; }"},
        {"QPushButton#StepNavButton",
         "{ background: transparent; border: none; border-left: 3px solid transparent; border-radius: 0px; "
         "padding: 8px 14px 8px 13px; text-align: left; color: #5C6873; font-size: 12px; }"},
        {"QPushButton#StepNavButton:hover",
         "{ background-color: #EDF1F4; border-left: 3px solid #AEB7BE; color: #25303A; }"},
        {"QPushButton#StepNavButton:checked",
         "{ background-color: #E7EFF7; border-left: 3px solid #0A4D8C; color: #0A4D8C; font-weight: 600; }"},
        {"QPushButton#StepNavButton:checked:hover",
         "{ background-color: #D8E6F4; border-left: 3px solid #0A4D8C; color: #0A4D8C; font-weight: 600; }"},
        // Status bar, its labels and its toggle.
        {"QStatusBar", "{ background-color: #F0F0F0; color: #5C6873; border-top: 1px solid #D4D9DD; }"},
        {"QStatusBar::item", "{ border: none; }"},
        {"QStatusBar QLabel", "{ color: #5C6873; padding: 0px 4px; }"},
        {"QToolButton#StatusToggle",
         "{ background-color: #FFFFFF; border: 1px solid #D4D9DD; border-radius: 4px; padding: 1px 9px; "
         "font-size: 11px; color: #5C6873; }"},
        {"QToolButton#StatusToggle:hover", "{ background-color: #EDF1F4; border-color: #AEB7BE; }"},
        {"QToolButton#StatusToggle:checked", "{ background-color: #E7EFF7; border-color: #0A4D8C; color: #0A4D8C; }"},
        // Segments of a segmented toggle and of the floating view box.
        {"QPushButton#SegButton",
         "{ background: transparent; border: none; border-radius: 3px; padding: 5px 13px; color: #5C6873; "
         "font-weight: 500; }"},
        {"QPushButton#SegButton:hover", "{ background-color: #EDF1F4; color: #25303A; }"},
        {"QPushButton#SegButton:checked", "{ background-color: #0A4D8C; color: #FFFFFF; }"},
        {"QPushButton#SegButton:disabled", "{ color: #6F7B85; }"},
        {"QFrame#KotakDimensi QPushButton#SegButton", "{ padding: 1px 4px; font-weight: 600; }"},
    };
    // Compares the whole line, so an extra property or anything after the closing brace fails as
    // well.
    for (const auto& [selectors, body] : expected)
        EXPECT_EQ(rule(sheet, QString::fromUtf8(selectors)), QString::fromUtf8(selectors) + " " + body) << selectors;
    EXPECT_TRUE(sheet.contains(QStringLiteral("* { font-family: \"Segoe UI\", \"Inter\", \"Roboto\"")));
}

// Dialog opacity, the combo pop-up rows and the empty table rest on order.
TEST(CommonStylesheet, OrderThatLooksRestOn) {
    const QStringList lines = rules(build_qss(light_palette()));
    // Gives the line number of a rule, the same exact match as in rule above.
    const auto index = [&](const char* selectors) {
        const QString head = QString::fromUtf8(selectors) + QStringLiteral(" {");
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(head)) return i;
        // The explicit type matches the loop counter's, since a lambda with a deduced return type
        // must return one type throughout.
        return qsizetype{-1};
    };
    // A type selector also matches subclasses, so a dialog matches both rules; at equal
    // specificity the later one wins, and QDialog has to come second to set its background.
    EXPECT_LT(index("QWidget"), index("QDialog"));
    // A message box is a QDialog too, so its own rule has to follow the one for QDialog for the
    // same reason.
    EXPECT_LT(index("QDialog"), index("QColorDialog, QFileDialog, QFontDialog, QInputDialog, QMessageBox"));
    EXPECT_LT(index("QListWidget::item, QListView::item, QTreeWidget::item"), index("QStatusBar"));
    EXPECT_LT(index("QTableWidget[kosong=\"true\"], QTableView[kosong=\"true\"]"), index("QTableWidget, QTableView"));
    // A missing rule gives -1, which would satisfy the first comparison above; this makes sure the
    // QWidget rule is there.
    EXPECT_GE(index("QWidget"), 0);
}

TEST(CommonStylesheet, AMissingPaletteKeyFails) {
    Palette p = light_palette();
    // The sheet reads this key, so building must throw instead of leaving a gap in a rule.
    p.erase("grid_void");
    EXPECT_THROW(build_qss(p), core::KeyError);
    // Keys the sheet does not read may be missing.
    p = light_palette();
    p.erase("rownum_aktif");
    EXPECT_NO_THROW(build_qss(p));
}

TEST(CommonStylesheet, ChangingOneKeyChangesExactlyTheRulesThatNameIt) {
    Palette p = light_palette();
    p["accent"] = "#123456";
    const QStringList before = rules(build_qss(light_palette()));
    const QStringList after = rules(build_qss(p));
    // The loop pairs rules by index, which needs two lists of equal length.
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    for (qsizetype i = 0; i < before.size(); ++i) {
        // Finds the accent by its light value, so a second key with the same colour would make
        // this test fail.
        const bool names_accent = before[i].contains(QStringLiteral("#0A4D8C"));
        // Checks both directions: a rule with the accent must change, and one without it must stay
        // the same to the letter.
        EXPECT_EQ(before[i] != after[i], names_accent) << before[i].toStdString();
        if (names_accent) {
            ++changed;
            EXPECT_FALSE(after[i].contains(QStringLiteral("#0A4D8C")));
        }
    }
    // A lower bound leaves room for new accent rules while proving that the loop met a fair number
    // of them.
    EXPECT_GT(changed, 10);
}

// The dialog is a member, and the widgets start without a parent; the layouts in SetUp hand them
// to the dialog, which deletes them with itself.
class CommonStyledDialog : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.setStyleSheet(build_qss(light_palette()));
        auto* layout = new QVBoxLayout(&dialog);
        auto* row = new QHBoxLayout;
        row->addWidget(button);
        row->addWidget(edit);
        row->addWidget(combo);
        // The row has no parent widget until this call, which moves its three widgets into the
        // dialog and under its sheet.
        layout->addLayout(row);
        layout->addWidget(table);
        layout->addWidget(box);
        combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
        dialog.resize(500, 300);
        // Showing runs the layout, so the heights and widths read by the tests are the final ones.
        dialog.show();
        dialog.ensurePolished();
    }

    QDialog dialog;
    QPushButton* button = new QPushButton(QStringLiteral("Go"));
    QLineEdit* edit = new QLineEdit(QStringLiteral("12"));
    QComboBox* combo = new QComboBox;
    // With no rows, the area below the header stays blank for EmptyTableTurnsWhite to sample.
    QTableWidget* table = new QTableWidget(0, 2);
    QDialogButtonBox* box = new QDialogButtonBox(QDialogButtonBox::Ok);
};

TEST_F(CommonStyledDialog, FieldsAndButtonsShareOneHeight) {
    // From the QPushButton rule: 17 px of content, 2 + 2 px of padding and 1 + 1 px of border make
    // 23 px.
    EXPECT_EQ(button->height(), FIELD_H);
    // Likewise 53 px of least width, 10 + 10 px of padding and 1 + 1 px of border make 75 px.
    EXPECT_GE(button->width(), 75);
    EXPECT_EQ(combo->height(), FIELD_H);
    // A field is its text line (1 px margin above and below) plus the sheet's
    // 1 px padding and 1 px border on each side: 23 px with Segoe UI's 17 px
    // line; DejaVu Sans, which stands in for it here, has a shorter line.
    const int line = std::max(edit->fontMetrics().height(), 14) + 2;
    // With a font 15 px high, line is 17 and the hint 21 px, which is why the next check is only
    // an upper limit.
    EXPECT_EQ(edit->sizeHint().height(), line + 4);
    EXPECT_LE(edit->sizeHint().height(), FIELD_H);
    EXPECT_GE(box->button(QDialogButtonBox::Ok)->width(), 106);
}

TEST_F(CommonStyledDialog, DialogIsOpaqueUnderADarkSystemPalette) {
    QPalette dark = dialog.palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::Base, Qt::black);
    dialog.setPalette(dark);
    // Two pixels in from the left and bottom edges lies in the layout's margin, where no child
    // covers the dialog's own background.
    EXPECT_EQ(pixel(dialog, 2, dialog.height() - 2), QColor(QStringLiteral("#F0F0F0")));
}

TEST_F(CommonStyledDialog, InvalidFieldIsMarkedAndUnmarked) {
    // Qt does not match selectors on a dynamic property again when it changes; unpolishing and
    // polishing makes the field take the other rule.
    const auto mark = [&](bool invalid) {
        edit->setProperty("invalid", invalid);
        edit->style()->unpolish(edit);
        edit->style()->polish(edit);
    };
    // Column 0 at half height is the left border. The colour is taken before marking, to compare
    // with after unmarking.
    const QColor normal_border = pixel(*edit, 0, edit->height() / 2);
    mark(true);
    EXPECT_EQ(pixel(*edit, 0, edit->height() / 2), QColor(QStringLiteral("#B3261E")));
    EXPECT_EQ(pixel(*edit, 3, 3), QColor(QStringLiteral("#FAE8E6")));
    // The property stays set, now to false, so the selector has to test its value and not just its
    // presence.
    mark(false);
    EXPECT_EQ(pixel(*edit, 0, edit->height() / 2), normal_border);
    EXPECT_EQ(pixel(*edit, 3, 3), QColor(QStringLiteral("#FFFFFF")));
}

TEST_F(CommonStyledDialog, EmptyTableTurnsWhite) {
    // Half way across and 4 px above the bottom edge, clear of the header.
    const QPoint inside(table->width() / 2, table->height() - 4);
    EXPECT_EQ(pixel(*table, inside.x(), inside.y()), QColor(QStringLiteral("#A0A0A0")));
    table->setProperty("kosong", true);
    table->style()->unpolish(table);
    table->style()->polish(table);
    EXPECT_EQ(pixel(*table, inside.x(), inside.y()), QColor(QStringLiteral("#FFFFFF")));
}

}  // namespace
}  // namespace kelvara::ui::common
