// The field's text, caret, selection and undo steps, and its keys. Every
// step looks at a bounded stretch of the text around the caret, never at
// the whole of it, so that a key costs the same in a text of any length.
#include "ui/common/long_line_edit.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <utility>

namespace kelvara::ui::common {

namespace {

// How far a grapheme or a word is looked for around a position: longer
// than any cluster a person types (a family emoji is 11 units) or word.
constexpr int GRAPHEME_SPAN = 128;
constexpr int WORD_SPAN = 256;

// Regional indicators lie beyond U+FFFF, so each takes two UTF-16 units; that is why safe_start()
// steps back by two.
bool is_regional_indicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// A flag is a pair of regional indicators, paired from the start of their
// run: a stretch that starts inside a run starts at the run's beginning,
// or the pairs would be read one letter off.
int safe_start(const QString& text, int lo) {
    // Between the halves of a surrogate pair, the start moves to the high half. The size is tested
    // first because lo may equal it, and at() must not be read there.
    if (lo > 0 && lo < text.size() && text.at(lo).isLowSurrogate()) --lo;
    // Goes back over whole indicators until something else or the text's start. With two flags in
    // units 0 to 8 and lo at 6, it passes 4 and 2 and ends at 0, so the pairs are counted from the
    // first letter.
    while (lo >= 2 && text.at(lo - 1).isLowSurrogate() && text.at(lo - 2).isHighSurrogate() &&
           is_regional_indicator(QChar::surrogateToUcs4(text.at(lo - 2), text.at(lo - 1)))) {
        lo -= 2;
    }
    return lo;
}

}  // namespace

// The finder reads text_ in place without copying it, so it must not outlive a change of the text.
// Its positions count from lo: callers pass text positions in and add lo to what comes out.
QTextBoundaryFinder LongLineEdit::boundaries(QTextBoundaryFinder::BoundaryType type, int lo, int hi,
                                             int position) const {
    QTextBoundaryFinder found(type, text_.constData() + lo, hi - lo);
    found.setPosition(position - lo);
    return found;
}

// Below the text's end the result is always greater than position, so Delete removes at least one
// unit and the arrows cannot stick.
int LongLineEdit::next_grapheme(int position) const {
    const int n = static_cast<int>(text_.size());
    if (position >= n) return n;
    const int lo = safe_start(text_, position);
    const int hi = std::min(n, position + GRAPHEME_SPAN);
    QTextBoundaryFinder finder = boundaries(QTextBoundaryFinder::Grapheme, lo, hi, position);
    const qsizetype next = finder.toNextBoundary();
    int result = next < 0 ? hi : lo + static_cast<int>(next);
    // A cluster longer than the span is cut at hi, which may fall inside a surrogate pair; the low
    // half is then taken along.
    if (result < n && text_.at(result).isLowSurrogate()) ++result;
    return std::max(result, position + 1);
}

// The mirror of next_grapheme(): the stretch ends at position, so the text after it plays no part,
// and the result is always smaller than a position above 0.
int LongLineEdit::previous_grapheme(int position) const {
    if (position <= 0) return 0;
    const int lo = safe_start(text_, std::max(0, position - GRAPHEME_SPAN));
    QTextBoundaryFinder finder = boundaries(QTextBoundaryFinder::Grapheme, lo, position, position);
    const qsizetype previous = finder.toPreviousBoundary();
    int result = previous < 0 ? lo : lo + static_cast<int>(previous);
    if (result > 0 && text_.at(result).isLowSurrogate()) --result;
    return std::min(result, position - 1);
}

// Backspace goes by this rather than by grapheme: after an "e" with a combining accent it goes
// back one unit and takes only the accent, while a surrogate pair goes back two and is taken
// whole.
int LongLineEdit::previous_code_point(int position) const {
    if (position <= 0) return 0;
    int result = position - 1;
    if (result > 0 && text_.at(result).isLowSurrogate() && text_.at(result - 1).isHighSurrogate()) --result;
    return result;
}

// Finds where the next word starts. In "one two" from 0, the boundary at 3 only ends a word and is
// passed over; 4 starts one and is returned. The end of the stretch also stops the search, so a
// longer word is crossed in several steps.
int LongLineEdit::next_word(int position) const {
    const int n = static_cast<int>(text_.size());
    if (position >= n) return n;
    const int lo = safe_start(text_, position);
    const int hi = std::min(n, position + WORD_SPAN);
    QTextBoundaryFinder finder = boundaries(QTextBoundaryFinder::Word, lo, hi, position);
    while (finder.toNextBoundary() >= 0) {
        if (finder.position() == hi - lo || (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
            return lo + static_cast<int>(finder.position());
        }
    }
    return hi;
}

// Goes back to the start of a word: in "one two", 7 gives 4, and 4 gives 0 because the boundary at
// 3 starts nothing. The start of the stretch ends the search too.
int LongLineEdit::previous_word(int position) const {
    if (position <= 0) return 0;
    const int lo = safe_start(text_, std::max(0, position - WORD_SPAN));
    QTextBoundaryFinder finder = boundaries(QTextBoundaryFinder::Word, lo, position, position);
    while (finder.toPreviousBoundary() >= 0) {
        if (finder.position() == 0 || (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
            return lo + static_cast<int>(finder.position());
        }
    }
    return lo;
}

// A position that already starts a word is kept; otherwise the boundary before it is taken. In
// "one two", 4 stays 4 and 5 gives 4. Text on both sides is looked at, since position may be in
// the middle of a word.
int LongLineEdit::word_start(int position) const {
    const int lo = safe_start(text_, std::max(0, position - WORD_SPAN));
    const int hi = std::min(static_cast<int>(text_.size()), position + WORD_SPAN);
    QTextBoundaryFinder finder = boundaries(QTextBoundaryFinder::Word, lo, hi, position);
    if (finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) return position;
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? lo : lo + static_cast<int>(previous);
}

// Takes the next boundary of either kind, so unlike next_word() it stops before the space: in "one
// two", 1 gives 3. At the text's end there is no further boundary and hi, the text's size, is
// returned.
int LongLineEdit::word_end(int position) const {
    const int n = static_cast<int>(text_.size());
    const int lo = safe_start(text_, std::max(0, position - WORD_SPAN));
    const int hi = std::min(n, position + WORD_SPAN);
    QTextBoundaryFinder finder = boundaries(QTextBoundaryFinder::Word, lo, hi, position);
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? hi : lo + static_cast<int>(next);
}

void LongLineEdit::setText(const QString& text) {
    const int old_cursor = cursor_;
    // The argument may be text_ itself, as when setMaxLength() calls: the cut copy is made before
    // text_ is overwritten. The old text is kept to tell whether textChanged is due.
    const QString before = std::exchange(text_, text.left(max_length_));
    preedit_.clear();
    modified_ = false;
    // The steps hold positions in the old text and would damage the new one if they were replayed.
    steps_.clear();
    done_ = 0;
    merge_typing_ = false;
    cursor_ = anchor_ = static_cast<int>(text_.size());
    invalidate_layout();
    ensure_visible();
    update();
    if (old_cursor != cursor_) emit cursorPositionChanged(old_cursor, cursor_);
    if (before != text_) emit textChanged(text_);
}

// A negative length counts as 0. A text over the new limit is cut by setText(), so its undo steps
// go and the caret lands at the end.
void LongLineEdit::setMaxLength(int length) {
    max_length_ = std::max(0, length);
    if (text_.size() > max_length_) setText(text_);
}

QString LongLineEdit::selectedText() const { return text_.mid(selectionStart(), selectionEnd() - selectionStart()); }

void LongLineEdit::setCursorPosition(int position) { move_to(std::clamp(position, 0, int(text_.size())), false); }

// The anchor goes to start and the caret to start + length, each held within the text. In a text
// of 10 units, 8 and 5 select 8 to 10; a negative length puts the caret before the anchor.
void LongLineEdit::setSelection(int start, int length) {
    const int n = static_cast<int>(text_.size());
    const int from = std::clamp(start, 0, n);
    const int to = std::clamp(start + length, 0, n);
    anchor_ = from;
    move_to(to, true);
}

void LongLineEdit::selectAll() {
    anchor_ = 0;
    move_to(static_cast<int>(text_.size()), true);
}

void LongLineEdit::deselect() { move_to(cursor_, false); }

// Moves the caret without editing; with keep_anchor the selection stretches from the anchor to it.
// The position is not checked here, so callers must pass one between 0 and the text's size.
void LongLineEdit::move_to(int position, bool keep_anchor) {
    const int old_cursor = cursor_;
    // Read before the caret and anchor change, so that the loss of a selection is announced as
    // well as its growth.
    const bool had_selection = hasSelectedText();
    cursor_ = position;
    if (!keep_anchor) anchor_ = position;
    // Typing after a move starts an undo step of its own, even if the caret comes back to the same
    // place.
    merge_typing_ = false;
    ensure_visible();
    restart_blink();
    update();
    if (old_cursor != cursor_) {
        emit cursorPositionChanged(old_cursor, cursor_);
        if (QAccessible::isActive()) {
            QAccessibleTextCursorEvent moved(this, cursor_);
            QAccessible::updateAccessibility(&moved);
        }
    }
    if (had_selection || hasSelectedText()) emit selectionChanged();
}

// Makes one edit and records it for undo. With edited it counts as the person's and sends
// textEdited; clear() passes false. With merge it may join the typing before it. The range must
// lie within the text.
void LongLineEdit::replace(int pos, int length, const QString& inserted, bool edited, bool merge) {
    const int old_cursor = cursor_;
    // Taken before the text changes: undo needs the removed text and the old caret and anchor.
    Step step{pos, text_.mid(pos, length), inserted, cursor_, anchor_};
    text_.replace(pos, length, inserted);
    // The first done_ steps are applied and the rest were undone. A new edit drops the undone
    // ones, whose positions no longer fit the text.
    steps_.resize(done_);
    // Typed characters one after another are one step, as in a line edit.
    const bool joins = merge && merge_typing_ && done_ > 0 && step.removed.isEmpty() &&
                       steps_.back().removed.isEmpty() && steps_.back().pos + steps_.back().inserted.size() == pos;
    // After "a" typed at 5, the last step ends at 5 + 1 = 6, so a "b" at 6 joins it and one undo
    // removes "ab". An edit that removed something is never joined.
    if (joins) {
        steps_.back().inserted += inserted;
    } else {
        steps_.push_back(std::move(step));
        ++done_;
    }
    cursor_ = anchor_ = pos + static_cast<int>(inserted.size());
    invalidate_layout();
    ensure_visible();
    restart_blink();
    merge_typing_ = merge;
    update();
    if (QAccessible::isActive()) {
        const Step& last = steps_.back();
        // The removed text is read from the list because step may have been moved into it; a
        // joined edit removed nothing.
        QAccessibleTextUpdateEvent changed(this, pos, joins ? QString() : last.removed, inserted);
        QAccessible::updateAccessibility(&changed);
    }
    if (old_cursor != cursor_) emit cursorPositionChanged(old_cursor, cursor_);
    if (edited) modified_ = true;
    emit textChanged(text_);
    if (edited) emit textEdited(text_);
}

// The selection is counted as already gone: with a limit of 10, a full text and 3 units selected,
// 10 - (10 - 3) = 3 units fit. An empty text just deletes the selection, which is how Backspace,
// Delete and cut() use it.
void LongLineEdit::insert(const QString& text) {
    const int start = selectionStart();
    const int length = selectionEnd() - start;
    const int room = max_length_ - (static_cast<int>(text_.size()) - length);
    QString fitting = text.left(std::max(0, room));
    // If the limit falls inside a surrogate pair, its first half is dropped too, so no lone half
    // enters the text.
    if (fitting.size() < text.size() && !fitting.isEmpty() && fitting.back().isHighSurrogate()) fitting.chop(1);
    if (fitting.isEmpty() && length == 0) return;
    // Up to two units with nothing selected count as typing, which lets a single character made of
    // a surrogate pair join the step.
    replace(start, length, fitting, true, length == 0 && fitting.size() <= 2);
}

void LongLineEdit::clear() {
    if (!text_.isEmpty()) replace(0, static_cast<int>(text_.size()), QString(), false, false);
}

void LongLineEdit::backspace() {
    if (hasSelectedText()) {
        insert(QString());
    } else if (cursor_ > 0) {
        const int from = previous_code_point(cursor_);
        replace(from, cursor_ - from, QString(), true, false);
    }
}

void LongLineEdit::del() {
    if (hasSelectedText()) {
        insert(QString());
    } else if (cursor_ < text_.size()) {
        replace(cursor_, next_grapheme(cursor_) - cursor_, QString(), true, false);
    }
}

// The step stays in the list for redo(); only done_ goes down. Caret and anchor return to where
// they were before the edit, so a replaced selection is selected again.
void LongLineEdit::undo() {
    if (done_ == 0) return;
    const Step& step = steps_[--done_];
    const int old_cursor = cursor_;
    text_.replace(step.pos, step.inserted.size(), step.removed);
    cursor_ = step.cursor_before;
    anchor_ = step.anchor_before;
    stepped(old_cursor);
}

void LongLineEdit::redo() {
    if (done_ >= steps_.size()) return;
    const Step& step = steps_[done_++];
    const int old_cursor = cursor_;
    text_.replace(step.pos, step.removed.size(), step.inserted);
    cursor_ = anchor_ = step.pos + static_cast<int>(step.inserted.size());
    stepped(old_cursor);
}

// An undo or redo counts as the person's edit, even when it brings back the text that was set.
// Merging stops, or the next typed character could grow an older step that ends at the caret.
void LongLineEdit::stepped(int old_cursor) {
    merge_typing_ = false;
    invalidate_layout();
    ensure_visible();
    update();
    if (old_cursor != cursor_) emit cursorPositionChanged(old_cursor, cursor_);
    modified_ = true;
    emit textChanged(text_);
    emit textEdited(text_);
}

void LongLineEdit::copy() const {
    if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

void LongLineEdit::cut() {
    if (!hasSelectedText()) return;
    copy();
    // The copy has to come first, as this deletes the selection it reads.
    insert(QString());
}

void LongLineEdit::paste() {
    // One line: the breaks of a pasted paragraph become spaces.
    QString pasted = QGuiApplication::clipboard()->text();
    // The pair goes first; otherwise each of its two characters would become a space.
    pasted.replace(QLatin1String("\r\n"), QLatin1String(" "));
    pasted.replace(u'\n', u' ').replace(u'\r', u' ');
    if (!pasted.isEmpty()) insert(pasted);
}

// Returns whether the field used the key. A key it knows counts as used even when it changes
// nothing, such as Undo with no steps. Standard sequences are tried before plain typing.
bool LongLineEdit::handle_key(QKeyEvent* event) {
    const int n = static_cast<int>(text_.size());
    if (event->matches(QKeySequence::Undo)) undo();
    else if (event->matches(QKeySequence::Redo)) redo();
    else if (event->matches(QKeySequence::SelectAll)) selectAll();
    else if (event->matches(QKeySequence::Copy)) copy();
    else if (event->matches(QKeySequence::Cut)) cut();
    else if (event->matches(QKeySequence::Paste)) paste();
    else if (event->matches(QKeySequence::MoveToNextChar)) move_to(hasSelectedText() ? selectionEnd() : on_screen_step(cursor_, true), false);
    else if (event->matches(QKeySequence::MoveToPreviousChar)) move_to(hasSelectedText() ? selectionStart() : on_screen_step(cursor_, false), false);
    else if (event->matches(QKeySequence::SelectNextChar)) move_to(on_screen_step(cursor_, true), true);
    else if (event->matches(QKeySequence::SelectPreviousChar)) move_to(on_screen_step(cursor_, false), true);
    else if (event->matches(QKeySequence::MoveToNextWord)) move_to(next_word(cursor_), false);
    else if (event->matches(QKeySequence::MoveToPreviousWord)) move_to(previous_word(cursor_), false);
    else if (event->matches(QKeySequence::SelectNextWord)) move_to(next_word(cursor_), true);
    else if (event->matches(QKeySequence::SelectPreviousWord)) move_to(previous_word(cursor_), true);
    else if (event->matches(QKeySequence::MoveToStartOfLine) || event->matches(QKeySequence::MoveToStartOfBlock) ||
             event->matches(QKeySequence::MoveToStartOfDocument)) move_to(0, false);
    else if (event->matches(QKeySequence::MoveToEndOfLine) || event->matches(QKeySequence::MoveToEndOfBlock) ||
             event->matches(QKeySequence::MoveToEndOfDocument)) move_to(n, false);
    else if (event->matches(QKeySequence::SelectStartOfLine) || event->matches(QKeySequence::SelectStartOfBlock) ||
             event->matches(QKeySequence::SelectStartOfDocument)) move_to(0, true);
    else if (event->matches(QKeySequence::SelectEndOfLine) || event->matches(QKeySequence::SelectEndOfBlock) ||
             event->matches(QKeySequence::SelectEndOfDocument)) move_to(n, true);
    else if (event->matches(QKeySequence::Delete)) del();
    else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        // With a selection, the word keys delete just that and leave the word beside it.
        if (hasSelectedText()) insert(QString());
        else if (cursor_ < n) replace(cursor_, next_word(cursor_) - cursor_, QString(), true, false);
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        if (hasSelectedText()) insert(QString());
        else if (cursor_ > 0) { const int from = previous_word(cursor_); replace(from, cursor_ - from, QString(), true, false); }
    } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) backspace();
    else {
        const QString typed = event->text();
        const bool control = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        // Return, Escape and Tab carry control characters, which are not printable, so they are
        // refused here and left to others.
        if (typed.isEmpty() || control || !typed.at(0).isPrint()) return false;
        insert(typed);
    }
    return true;
}

// An ignored key event goes on to the parent widget, which is how the dialog gets its Return and
// Escape.
void LongLineEdit::keyPressEvent(QKeyEvent* event) {
    if (handle_key(event)) event->accept();
    else event->ignore();
}

}  // namespace kelvara::ui::common
