// The long-text field: its keys edit as a line edit's do, graphemes and
// all; what it lays out stays with what it shows, whatever the text's
// length; nothing of a long text is lost to the clipboard, to undo or to a
// screen reader; and the soil material dialog's Name field is one.
#include "ui/common/long_line_edit.h"
#include "ui/common/select_all.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <variant>

#include "core/project/records.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "soil_material_test_support.h"

namespace kelvara::ui {
namespace {

using common::LongLineEdit;

// A decomposed é (2 units), a flag (two regional indicators, 4 units),
// 土, é and x: 9 units, 5 graphemes, ending at 2, 6, 7, 8 and 9.
const QString PATTERN = QString::fromUtf8("e\xCC\x81\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xE5\x9C\x9F\xC3\xA9x");

// Appends whole patterns, so no grapheme is cut at the end and the result may run past the size
// asked for: 2,000 gives 223 x 9 = 2,007 units and 100,000 gives 11,112 x 9 = 100,008. That is why
// the tests compare with long_text(units) or text().size() and not with the round number.
QString long_text(int units) {
    QString text;
    while (text.size() < units) text += PATTERN;
    return text;
}

// A field 320 px wide, on screen and with the focus, for tests that need a real caret, painting or
// the clipboard keys.
struct Shown {
    explicit Shown(const QString& text) {
        // The limit is raised before the text is set, because setText cuts what exceeds it.
        edit.setMaxLength(1 << 20);
        edit.setText(text);
        edit.resize(320, edit.sizeHint().height());
        edit.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&edit));
        // A widget gets the keyboard focus only in the active window, so the window is activated
        // before setFocus.
        QApplication::setActiveWindow(&edit);
        edit.setFocus();
    }
    LongLineEdit edit;
};

using Key = std::variant<QKeyCombination, QKeySequence::StandardKey, const char*>;

// Sends one step of a key case. A combination is one key with its modifiers, a standard key is
// resolved to the platform's own shortcut, and a plain string is typed character by character.
void press(LongLineEdit& edit, const Key& key) {
    if (const auto* combination = std::get_if<QKeyCombination>(&key)) {
        QTest::keyClick(&edit, combination->key(), combination->keyboardModifiers());
    } else if (const auto* standard = std::get_if<QKeySequence::StandardKey>(&key)) {
        QTest::keySequence(&edit, QKeySequence(*standard));
    } else {
        QTest::keyClicks(&edit, QString::fromUtf8(std::get<const char*>(key)));
    }
}

// One row of the key table: the keys are pressed in order from the given start. Both cursor fields
// count UTF-16 units, not graphemes, so a step over the flag moves them by 4.
struct KeyCase {
    const char* what;
    QString start;
    int cursor;
    std::vector<Key> keys;
    QString text;
    int cursor_after;
};

constexpr auto LEFT = QKeyCombination(Qt::Key_Left);
constexpr auto RIGHT = QKeyCombination(Qt::Key_Right);
constexpr auto SHIFT_LEFT = QKeyCombination(Qt::ShiftModifier, Qt::Key_Left);
constexpr auto BACKSPACE = QKeyCombination(Qt::Key_Backspace);
constexpr auto DEL = QKeyCombination(Qt::Key_Delete);
constexpr auto HOME = QKeyCombination(Qt::Key_Home);

TEST(LongLineEdit, KeysEditAsALineEditDoes) {
    // Units 2 to 5 are the flag; what is left is the accented letter before it and the three
    // letters after it.
    const QString flagless = PATTERN.left(2) + PATTERN.mid(6);
    // Left, Right and Delete work by grapheme, Backspace by code point. From 6, Backspace removes
    // units 4 and 5, half of the flag, and leaves the cursor at 4; Delete from 2 removes all 4
    // units. In the row that types "R" after an undo, the result is "R" alone because the undo
    // restored the selection too; with the text alone restored, "R" would have been added to it.
    const std::vector<KeyCase> cases = {
        {"Left steps over a letter", PATTERN, 9, {LEFT}, PATTERN, 8},
        {"Left steps over a flag as one", PATTERN, 6, {LEFT}, PATTERN, 2},
        {"Left steps over a letter and its accent as one", PATTERN, 2, {LEFT}, PATTERN, 0},
        {"Right from the start steps over the accented letter", PATTERN, 0, {RIGHT, RIGHT}, PATTERN, 6},
        {"Backspace takes the accent, not its letter", PATTERN, 2, {BACKSPACE}, PATTERN.left(1) + PATTERN.mid(2), 1},
        {"Backspace takes one half of a flag whole", PATTERN, 6, {BACKSPACE}, PATTERN.left(4) + PATTERN.mid(6), 4},
        {"Delete takes the whole flag", PATTERN, 2, {DEL}, flagless, 2},
        {"Home, then typing, puts the text first", PATTERN, 9, {HOME, "A"}, "A" + PATTERN, 1},
        {"a selection is typed over", PATTERN, 9, {SHIFT_LEFT, SHIFT_LEFT, "Z"}, PATTERN.left(7) + "Z", 8},
        {"Left with a selection goes to its start", PATTERN, 9, {SHIFT_LEFT, SHIFT_LEFT, LEFT}, PATTERN, 7},
        {"select all, then typing, replaces all", PATTERN, 3 * 0, {QKeySequence::SelectAll, "Q"}, "Q", 1},
        {"undo of typing over all brings the text and its selection back", PATTERN, 9,
         {QKeySequence::SelectAll, "Q", QKeySequence::Undo, "R"}, "R", 1},
        {"typing in a row is one step to undo", "soft", 4, {" clay", QKeySequence::Undo}, "soft", 4},
        {"redo gives the typing back", "soft", 4, {" clay", QKeySequence::Undo, QKeySequence::Redo}, "soft clay", 9},
        {"a new edit after undo drops the redo", "ab", 2, {"c", QKeySequence::Undo, "d", QKeySequence::Redo}, "abd", 3},
        {"Ctrl+Left goes to the word's start", "soft clay", 9, {QKeySequence::MoveToPreviousWord}, "soft clay", 5},
        {"Ctrl+Backspace takes the word", "soft clay", 9, {QKeySequence::DeleteStartOfWord}, "soft ", 5},
        {"Return is the dialog's", "clay", 4, {QKeyCombination(Qt::Key_Return)}, "clay", 4},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh field, so no undo history carries over. As setText is not an
        // edit, Undo reverses just the keys of the case.
        LongLineEdit edit;
        edit.setText(c.start);
        edit.setCursorPosition(c.cursor);
        for (const Key& key : c.keys) press(edit, key);
        EXPECT_EQ(edit.text(), c.text);
        EXPECT_EQ(edit.cursorPosition(), c.cursor_after);
    }
}

// The arrows move the caret the way they point on screen, as a line edit
// that moves by what is shown does, in right-to-left text and where it
// meets left-to-right text; Shift with them selects as they move.
TEST(LongLineEdit, TheArrowsMoveTheCaretTheWayTheyPointInRightToLeftText) {
    // The first text runs in one direction throughout, and the pixel check below relies on it
    // standing first. The other two mix directions: Hebrew between Latin words, and digits within
    // Arabic.
    const std::vector<QString> texts = {
        QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"),
        QString::fromUtf8("Clay \u05D7\u05E8\u05E1\u05D9\u05EA layer"),
        QString::fromUtf8("\u0637\u064A\u0646 123 \u0631\u0645\u0644"),
    };
    for (const QString& text : texts) {
        Shown field(text);
        QLineEdit reference(text);
        // A line edit moves in logical order unless told otherwise, so visual movement is set to
        // make it a valid reference. The font is shared so that both lay out the same glyphs.
        reference.setCursorMoveStyle(Qt::VisualMoveStyle);
        reference.setFont(field.edit.font());
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right})
            for (int start = 0; start <= text.size(); ++start) {
                SCOPED_TRACE(text.toStdString() + (key == Qt::Key_Left ? ", Left from " : ", Right from ") +
                             std::to_string(start));
                // Both fields are put back to the same place each round, so a difference in one
                // round cannot spread to the next.
                field.edit.setCursorPosition(start);
                reference.setCursorPosition(start);
                // Read before the key is pressed, to measure how far the caret moves on screen.
                const int x = field.edit.cursorRect().center().x();
                QTest::keyClick(&field.edit, key);
                QTest::keyClick(&reference, key);
                EXPECT_EQ(field.edit.cursorPosition(), reference.cursorPosition());
                // Where two directions meet a place has two carets, so the
                // screen's way is read in the text of one direction.
                const int moved = field.edit.cursorRect().center().x() - x;
                // In right-to-left text the position grows as the caret goes left, so the
                // direction is checked in pixels and not by position. At an end of the text the
                // arrow may have nowhere to go, and such rounds are skipped.
                if (&text == &texts.front() && field.edit.cursorPosition() != start) {
                    EXPECT_TRUE(key == Qt::Key_Left ? moved < 0 : moved > 0) << moved;
                }
                // The selection starts where the plain arrow left the caret, not at the start
                // position.
                QTest::keyClick(&field.edit, key, Qt::ShiftModifier);
                QTest::keyClick(&reference, key, Qt::ShiftModifier);
                EXPECT_EQ(field.edit.cursorPosition(), reference.cursorPosition());
                EXPECT_EQ(field.edit.selectedText(), reference.selectedText());
            }
    }
}

TEST(LongLineEdit, TypingStopsAtTheMaximumLengthAndSetTextIsNoEdit) {
    LongLineEdit edit;
    edit.setMaxLength(4);
    edit.setText(QStringLiteral("abc"));
    EXPECT_FALSE(edit.isModified());
    EXPECT_FALSE(edit.isUndoAvailable());
    int edits = 0;
    QObject::connect(&edit, &LongLineEdit::textEdited, [&edits] { ++edits; });
    // One place is free, so "x" goes in while "y" and "z" are refused. The refused keys must not
    // emit textEdited, hence a single edit.
    QTest::keyClicks(&edit, QStringLiteral("xyz"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcx"));
    EXPECT_TRUE(edit.isModified());
    EXPECT_EQ(edits, 1);
    // setText cuts to the same limit, clears the modified flag and emits no textEdited, so a
    // program filling the field is not taken for the user.
    edit.setText(QStringLiteral("toolong"));
    EXPECT_EQ(edit.text(), QStringLiteral("tool"));
    EXPECT_FALSE(edit.isModified());
    EXPECT_EQ(edits, 1);
}

// What the field lays out for the same keys at the end of a text of 2,000
// and of 100,000 units: the same stretch, not the text.
long long laid_out_by_keys(int units) {
    Shown shown(long_text(units));
    LongLineEdit& edit = shown.edit;
    // The caret goes to the end and the field is painted before the count is read, so the first
    // layout of the text is not charged to the keys.
    QTest::keyClick(&edit, Qt::Key_End);
    edit.repaint();
    const long long before = edit.laid_out_units();
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(&edit, Qt::Key_A);
        edit.repaint();
    }
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(&edit, Qt::Key_Backspace);
        edit.repaint();
    }
    // Twenty letters typed and twenty taken back leave the text as it was, which shows that the
    // keys counted did reach the field.
    EXPECT_EQ(edit.text(), long_text(units));
    // The count is read again after the keys, and ten more paints must not raise it: painting
    // reuses the layout that is there.
    const long long painted = edit.laid_out_units();
    for (int i = 0; i < 10; ++i) edit.repaint();
    EXPECT_EQ(edit.laid_out_units(), painted) << "a paint lays nothing out again";
    EXPECT_TRUE(edit.rect().contains(edit.cursorRect().center())) << "the caret is shown";
    return painted - before;
}

TEST(LongLineEdit, AKeyLaysOutWhatIsShownWhateverTheTextsLength) {
    const long long short_text = laid_out_by_keys(2000);
    const long long long_one = laid_out_by_keys(100000);
    // The long text is about fifty times the short one but may cost at most a quarter more, so a
    // cost that grows with the text fails.
    EXPECT_LE(long_one, short_text + short_text / 4);
    // 40 is the number of keys counted, 20 letters and 20 Backspaces. The bound of 4,096 units a
    // key is far below the 100,008 units of the text.
    EXPECT_LE(long_one / 40, 4096) << "units laid out a key";
}

TEST(LongLineEdit, HomeAndEndShowEachEndAndTheMouseFindsItsPlace) {
    Shown shown(long_text(100000));
    LongLineEdit& edit = shown.edit;
    EXPECT_GT(edit.first_shown(), 99000) << "a text is set with its end shown, the caret there";
    QTest::keyClick(&edit, Qt::Key_Home);
    EXPECT_EQ(edit.first_shown(), 0);
    EXPECT_EQ(edit.cursorPosition(), 0);
    // Taken while the caret is at the start, since later keys and clicks move it.
    const QPoint left_of_text = edit.cursorRect().center() - QPoint(20, 0);
    QTest::mouseClick(&edit, Qt::LeftButton, {}, edit.cursorRect().center() + QPoint(60, 0));
    // The place hit by a click 60 px in depends on the font, so it is read back and used below
    // instead of a fixed number.
    const int clicked = edit.cursorPosition();
    EXPECT_GT(clicked, 0);
    // Shift keeps the anchor at the clicked place and takes the selection back to the start.
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::ShiftModifier, left_of_text);
    EXPECT_EQ(edit.selectedText(), edit.text().left(clicked));
    // The anchor still holds, so the selection swings over to the other side and covers what lies
    // after the clicked place.
    QTest::keyClick(&edit, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(edit.selectedText().size(), edit.text().size() - clicked);
    EXPECT_GT(edit.first_shown(), 99000);
}

// Entered by Tab, the field is selected whole, as a line edit is, and
// shows the text's beginning.
TEST(LongLineEdit, EnteredByTabItIsSelectedWholeAndShowsItsBeginning) {
    // Installed on the application before the Tab press, because it has to be there when the focus
    // arrives.
    common::install_select_all_on_entry(qApp);
    QWidget window;
    // Created before the field, as Tab follows the order in which sibling widgets are created.
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    auto* edit = new LongLineEdit(&window);
    edit->setMaxLength(1 << 20);
    edit->setText(long_text(100000));
    edit->setGeometry(0, 30, 320, edit->sizeHint().height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    // Work queued by the focus change is run before the selection is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->selectedText().size(), edit->text().size());
    // The whole text is selected with the caret at its start. With the caret at the end, the field
    // would scroll there and hide the beginning.
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_EQ(edit->first_shown(), 0);
    QTest::keyClicks(edit, QStringLiteral("Soft clay"));
    EXPECT_EQ(edit->text(), QStringLiteral("Soft clay"));
}

TEST(LongLineEdit, TheClipboardTakesTheWholeTextAndAPastedParagraphIsOneLine) {
    Shown shown(long_text(100000));
    LongLineEdit& edit = shown.edit;
    QTest::keySequence(&edit, QKeySequence::SelectAll);
    QTest::keySequence(&edit, QKeySequence::Copy);
    // The copy holds all 100,008 units and not just the stretch that is laid out.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), long_text(100000));
    // The three kinds of line break are all here. Each becomes one space, and "\r\n" counts as one
    // break, so there is no double space after "soft".
    QGuiApplication::clipboard()->setText(QStringLiteral("soft\r\nclay\nnear\rthe top"));
    QTest::keySequence(&edit, QKeySequence::Paste);
    EXPECT_EQ(edit.text(), QStringLiteral("soft clay near the top"));
    // Pasting over the selection is a single step, so one Undo brings the long text back.
    QTest::keySequence(&edit, QKeySequence::Undo);
    EXPECT_EQ(edit.text(), long_text(100000));
}

TEST(LongLineEdit, AWindowShortcutDoesNotTakeTheFieldsKeys) {
    QMainWindow window;
    auto* edit = new LongLineEdit;
    window.setCentralWidget(edit);
    int project_undos = 0;
    QAction* undo = window.addAction(QStringLiteral("Undo"));
    // The window's action has the same shortcut as the field's own undo. Qt first offers such a
    // key to the focused widget, which has to claim it or the action fires.
    undo->setShortcut(QKeySequence::Undo);
    QObject::connect(undo, &QAction::triggered, [&project_undos] { ++project_undos; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("clay"));
    QTest::keySequence(edit, QKeySequence::Undo);
    // One Undo takes back the whole typed word, and the window's counter stays at 0.
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(project_undos, 0);
}

TEST(LongLineEdit, AScreenReaderReadsTheWholeTextAndEditsItAsTyping) {
    core::SoilMaterial soil = dialogs::soil_material::test::material("soft_clay", {{"cu", core::Value(20.0)}});
    soil.name = long_text(100000).toStdString();
    dialogs::soil_material::SoilMaterialDialog dialog(dialogs::soil_material::test::project_of("SI"), soil);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    LongLineEdit* field = dialog.name_edit();
    // Qt keeps and frees this interface, so the test must not delete it.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::EditableText);
    EXPECT_FALSE(reader->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(reader->text(QAccessible::Value), long_text(100000));
    QAccessibleTextInterface* text = reader->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), long_text(100000).size());
    // Offsets are in UTF-16 units and the end is exclusive, so 0 to 9 is exactly one pattern.
    EXPECT_EQ(text->text(0, 9), PATTERN);
    // The first argument is the index of the selection, and 9 to 18 is the second pattern in the
    // text.
    text->setSelection(0, 9, 18);
    EXPECT_EQ(field->selectedText(), PATTERN);
    QAccessibleEditableTextInterface* editable = reader->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    // A replacement made through the accessibility interface enters the undo history like typing,
    // which the undo below depends on.
    editable->replaceText(0, text->characterCount(), QStringLiteral("Soft clay"));
    EXPECT_EQ(field->text(), QStringLiteral("Soft clay"));
    field->undo();
    EXPECT_EQ(field->text(), long_text(100000));

    // The long name's last letter typed again: the dialog hands back all
    // of it. The name may not grow past its length.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_End);
    // The name is already at its limit, so "Y" is refused and Backspace takes the last "x", which
    // makes room for "Z". Had "Y" been accepted, Backspace would have removed it and the result
    // would be the full name plus "Z".
    QTest::keyClicks(field, QStringLiteral("Y"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QStringLiteral("Z"));
    // The dialog is closed through its own OK button, so the name is read back by the path a user
    // takes, whole and not as shown.
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(QString::fromStdString(dialog.result_material().name), long_text(100000).chopped(1) + "Z");
}

}  // namespace
}  // namespace kelvara::ui
