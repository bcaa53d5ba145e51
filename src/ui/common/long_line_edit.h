// A one-line text field for texts far longer than a screen can show (a
// soil named by 100,000 characters). QLineEdit lays its whole text out
// again on every key and measures all of it on every paint, so each key
// costs in proportion to the text; this field lays out only a stretch of
// the text around what is shown, and its keys, paints and caret blinks
// cost what a short text costs, whatever the text's length.
//
// It edits as a line edit does: typing, Backspace (a character), Delete (a
// grapheme), the arrow keys by grapheme or word, Home and End, selecting
// with Shift or the mouse, the clipboard, undo and redo, an input method's
// text, the usual context menu. Return, Escape and Tab are left to the
// dialog. The shown stretch starts where the view was scrolled to, as in a
// line edit, and moves with the caret.
#pragma once

#include <QBasicTimer>
#include <QString>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

class QTextLayout;

namespace kelvara::ui::common {

class LongLineEdit : public QWidget {
    Q_OBJECT

public:
    explicit LongLineEdit(QWidget* parent = nullptr);
    ~LongLineEdit() override;

    const QString& text() const { return text_; }
    // Replaces the text, the caret at its end; clears the undo steps.
    void setText(const QString& text);
    // Whether the person edited the text since it was last set.
    bool isModified() const { return modified_; }
    int maxLength() const { return max_length_; }
    void setMaxLength(int length);

    int cursorPosition() const { return cursor_; }
    void setCursorPosition(int position);
    bool hasSelectedText() const { return anchor_ != cursor_; }
    QString selectedText() const;
    int selectionStart() const { return std::min(anchor_, cursor_); }
    int selectionEnd() const { return std::max(anchor_, cursor_); }
    void setSelection(int start, int length);
    void selectAll();
    void deselect();

    // Puts text in place of the selection, or at the caret; cut to the
    // maximum length as a line edit does.
    void insert(const QString& text);
    // Empties the field as an edit that Undo brings back.
    void clear();
    void backspace();
    void del();
    void undo();
    void redo();
    bool isUndoAvailable() const { return done_ > 0; }
    bool isRedoAvailable() const { return done_ < steps_.size(); }
    void cut();
    void copy() const;
    void paste();

    // The first text position shown, and the number of UTF-16 units laid
    // out since the field was made: what its drawing costs, for tests.
    int first_shown() const { return first_; }
    long long laid_out_units() const { return laid_out_; }
    // Where the caret is drawn, in the field's coordinates.
    QRect cursorRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void textChanged(const QString& text);
    // Only for the person's edits, not for setText.
    void textEdited(const QString& text);
    void cursorPositionChanged(int old_position, int new_position);
    void selectionChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One edit: at pos, removed gave way to inserted.
    struct Step {
        int pos = 0;
        QString removed;
        QString inserted;
        int cursor_before = 0;
        int anchor_before = 0;
    };

    bool handle_key(QKeyEvent* event);
    void replace(int pos, int length, const QString& inserted, bool edited, bool merge);
    // What follows an undo or a redo: the view, the person's edit told.
    void stepped(int old_cursor);
    void move_to(int position, bool keep_anchor);
    // A boundary finder on the text from lo to hi, at position.
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::BoundaryType type, int lo, int hi, int position) const;
    int next_grapheme(int position) const;
    int previous_grapheme(int position) const;
    int previous_code_point(int position) const;
    // The caret's place one grapheme to the right or the left on screen
    // from position: in right-to-left text the arrows move as they point,
    // not in the order the text was typed.
    int on_screen_step(int position, bool to_right) const;
    int next_word(int position) const;
    int previous_word(int position) const;
    int word_start(int position) const;
    int word_end(int position) const;
    // The grapheme boundary at or before position.
    int safe_first(int position) const;

    QRect contents() const;
    QPointF origin() const;
    QTextLayout& layout() const;
    void invalidate_layout();
    void ensure_visible();
    int position_at(const QPoint& point) const;
    void restart_blink();

    QString text_;
    QString preedit_;
    int cursor_ = 0;
    int anchor_ = 0;
    int first_ = 0;
    int max_length_ = 32767;
    std::vector<Step> steps_;
    std::size_t done_ = 0;
    bool merge_typing_ = false;
    bool modified_ = false;
    bool caret_on_ = true;
    QBasicTimer blink_;
    mutable std::unique_ptr<QTextLayout> layout_;
    mutable long long laid_out_ = 0;
};

}  // namespace kelvara::ui::common
