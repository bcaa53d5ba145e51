// How the field is drawn and how the mouse, the focus and an input method
// reach it. Only a stretch of the text from the first shown position is
// laid out, and that layout is kept until the text, the view or the font
// changes: a paint or a caret blink shapes nothing again.
#include "ui/common/long_line_edit.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextLayout>

namespace kelvara::ui::common {

// Defined in long_line_edit_accessible.cpp and declared here for factory(), its one use.
QAccessibleInterface* long_line_edit_accessible(LongLineEdit* edit);

namespace {

// A line edit's own margins around its text.
constexpr int H_MARGIN = 2;
constexpr int V_MARGIN = 1;
// The stretch laid out from the first shown position: more than a field of
// any width shows (it is doubled where it is not), and short enough to
// shape within a fraction of a frame in any script.
constexpr int WINDOW_UNITS = 512;

// Qt asks the installed factories by class name; a null answer lets it go on to the others.
QAccessibleInterface* factory(const QString& key, QObject* object) {
    if (key != QLatin1String(LongLineEdit::staticMetaObject.className())) return nullptr;
    return long_line_edit_accessible(qobject_cast<LongLineEdit*>(object));
}

// Painting, the contents rectangle and both size hints share this option, so they agree on the
// frame's width.
void init_option(const QWidget* widget, QStyleOptionFrame& option) {
    option.initFrom(widget);
    option.rect = widget->contentsRect();
    option.lineWidth = widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, widget);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
}

}  // namespace

LongLineEdit::LongLineEdit(QWidget* parent) : QWidget(parent) {
    // A static initialiser runs once, so the first field made installs the factory and later ones
    // do not install it again. The comma gives the variable its value, as installFactory() returns
    // nothing.
    static const bool installed = (QAccessible::installFactory(factory), true);
    (void)installed;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setBackgroundRole(QPalette::Base);
}

// Defined here, where QTextLayout is complete: the header only declares it, and the unique_ptr
// needs the full type to delete it.
LongLineEdit::~LongLineEdit() = default;

QRect LongLineEdit::contents() const {
    QStyleOptionFrame option;
    init_option(this, option);
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
}

// The point where the layout is drawn: the text's left edge, and a top that centres the font's
// height in the contents.
QPointF LongLineEdit::origin() const {
    const QRect r = contents();
    const QFontMetrics fm(font());
    const int top = r.y() + (r.height() - fm.height() + 1) / 2;
    // The baseline stays where the field's own font puts it, though a
    // fallback font (an emoji's) may be taller.
    const qreal lift = layout().lineAt(0).ascent() - fm.ascent();
    // If an emoji raises the line's ascent to 20 where the font's is 14, the lift is 6: the layout
    // starts 6 higher and the baseline stays put.
    return {static_cast<qreal>(r.x() + H_MARGIN), top - lift};
}

// Ends the life of the kept layout, so any reference from layout() or QTextLine taken from it must
// not be used afterwards. The next layout() call builds a new one.
void LongLineEdit::invalidate_layout() { layout_.reset(); }

// Builds the layout on first need and keeps it; the members it sets are mutable so that const
// methods can call it. Positions in it count from first_, not from the text's start.
QTextLayout& LongLineEdit::layout() const {
    if (layout_) return *layout_;
    const int n = static_cast<int>(text_.size());
    const int room = contents().width() - 2 * H_MARGIN;
    // Tries 512 units, then 1024 and so on, until the line is wider than the field or the text
    // ends. Narrow characters in a wide field are what need the second try.
    for (int units = WINDOW_UNITS;; units *= 2) {
        int end = std::min(n, first_ + units);
        // If the cut falls between the halves of a surrogate pair, the whole pair is left out.
        if (end < n && end > 0 && text_.at(end).isLowSurrogate()) --end;
        layout_ = std::make_unique<QTextLayout>(text_.mid(first_, end - first_), font());
        layout_->setCacheEnabled(true);
        // The input method's unfinished text is not in text_; it is shown at the caret, and only
        // if the caret is in this stretch.
        if (!preedit_.isEmpty() && cursor_ >= first_ && cursor_ <= end) {
            layout_->setPreeditArea(cursor_ - first_, preedit_);
        }
        layout_->beginLayout();
        // The line is given no width, so it takes the whole stretch without wrapping; lineAt(0) is
        // therefore all there is.
        QTextLine line = layout_->createLine();
        layout_->endLayout();
        // Counts each try, including those that proved too short.
        laid_out_ += end - first_;
        if (end >= n || line.naturalTextWidth() > room) break;
    }
    return *layout_;
}

int LongLineEdit::on_screen_step(int position, bool to_right) const {
    QTextLayout& shown = layout();
    const int local = position - first_;
    if (local >= 0 && local <= shown.text().size()) {
        // The layout knows the order on screen of mixed left-to-right and right-to-left text. It
        // returns the same position when there is nowhere further to go.
        const int moved = to_right ? shown.rightCursorPosition(local) : shown.leftCursorPosition(local);
        if (moved != local) return first_ + moved;
    }
    // At an end of the stretch laid out the text goes on beyond it, in the
    // stretch's own direction.
    const bool forward = to_right != shown.text().isRightToLeft();
    // In left-to-right text the right arrow goes forward; in right-to-left text it goes back
    // towards the start.
    return forward ? next_grapheme(position) : previous_grapheme(position);
}

// Chooses first_ so that the caret is in view: it first makes first_ valid for the present text,
// then brings the caret in from either side, then fills any room left at the end. Whoever changes
// the text, font or width must call invalidate_layout() before it, or the old layout is measured.
void LongLineEdit::ensure_visible() {
    const int n = static_cast<int>(text_.size());
    // After an undo the old first position may fall inside a grapheme.
    const int first = safe_first(std::clamp(first_, 0, n));
    if (first != first_) invalidate_layout();
    first_ = first;
    const int room = std::max(1, contents().width() - 2 * H_MARGIN);
    // A caret left of the view becomes the first position shown.
    if (cursor_ < first_) {
        first_ = cursor_;
        invalidate_layout();
    } else if (cursor_ - first_ > WINDOW_UNITS / 2) {
        // A jump far to the right (End): start near the caret, then fit.
        first_ = safe_first(cursor_ - WINDOW_UNITS / 4);
        invalidate_layout();
    }
    // A caret up to 256 units past first_ falls within the 512 units that layout() starts with, so
    // its place can be measured.
    const QTextLine line = layout().lineAt(0);
    const qreal caret = line.cursorToX(cursor_ - first_);
    if (caret > room - 1) {
        // With a room of 200 and the caret at 350, what lies left of x = 151 must go. xToCursor()
        // gives the nearest place, which may be a little before that; then the next one is taken,
        // or the caret would still stick out.
        int shift = line.xToCursor(caret - room + 1, QTextLine::CursorBetweenCharacters);
        if (line.cursorToX(shift) < caret - room + 1) shift = layout().nextCursorPosition(shift);
        first_ += shift;
        invalidate_layout();
        // The layout that line belongs to is gone, so nothing below may run.
        return;
    }
    // The end shown with room to its right: scroll back to fill the room,
    // as a line edit does when text at the end goes.
    if (first_ == 0 || first_ + layout().text().size() < n) return;
    // The text's end is in the stretch here, so this is how far the text reaches across the field.
    const qreal used = line.cursorToX(n - first_);
    if (used >= room - 1) return;
    // The last 512 units are laid out apart from the kept layout, which starts at first_ and
    // cannot measure what lies before it.
    const int lo = safe_first(std::max(0, n - WINDOW_UNITS));
    QTextLayout tail(text_.mid(lo), font());
    tail.beginLayout();
    const QTextLine whole = tail.createLine();
    tail.endLayout();
    laid_out_ += n - lo;
    const qreal width = whole.naturalTextWidth();
    int from = 0;
    if (width > room - 1) {
        // The same rounding as above: for a tail 900 wide and a room of 200, the first place at or
        // after x = 701 is wanted.
        from = whole.xToCursor(width - room + 1, QTextLine::CursorBetweenCharacters);
        if (whole.cursorToX(from) < width - room + 1) from = tail.nextCursorPosition(from);
    }
    // Never past the caret, which would otherwise leave the view on the left.
    first_ = std::min(lo + from, cursor_);
    invalidate_layout();
}

// Steps one grapheme back and one forward again; coming out at position proves it a boundary. With
// a letter and its accent in units 0 and 1, position 1 goes back to 0 and forward to 2, so 0 is
// returned.
int LongLineEdit::safe_first(int position) const {
    if (position <= 0) return 0;
    const int before = previous_grapheme(position);
    return next_grapheme(before) == position ? position : before;
}

// Only x counts, so a drag above or below the field still selects by where it is along the line.
int LongLineEdit::position_at(const QPoint& point) const {
    const QTextLine line = layout().lineAt(0);
    const int local = line.xToCursor(point.x() - origin().x(), QTextLine::CursorBetweenCharacters);
    return std::clamp(first_ + local, 0, static_cast<int>(text_.size()));
}

QRect LongLineEdit::cursorRect() const {
    const QTextLine line = layout().lineAt(0);
    const QPointF at = origin();
    const QRect r = contents();
    const QFontMetrics fm(font());
    const int x = qRound(at.x() + line.cursorToX(std::max(0, cursor_ - first_)));
    // One pixel on either side of the caret's place, so that repainting this rectangle takes in
    // the caret as it blinks.
    return {x - 1, r.y() + (r.height() - fm.height() + 1) / 2, 3, fm.height()};
}

void LongLineEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame option;
    init_option(this, option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect r = contents();
    // Set after the frame is drawn, so that the text and caret cannot run over it.
    painter.setClipRect(r);
    painter.setPen(palette().color(QPalette::Text));
    QList<QTextLayout::FormatRange> selections;
    const int shown = static_cast<int>(layout().text().size());
    // The selection is cut to the stretch laid out: with first_ at 1000, a selection from 900 to
    // 1100 is drawn from 0 to 100. One wholly outside leaves from at or past to, and nothing is
    // marked.
    const int from = std::max(selectionStart() - first_, 0);
    const int to = std::min(selectionEnd() - first_, shown);
    if (hasSelectedText() && from < to) {
        QTextLayout::FormatRange selected;
        selected.start = from;
        selected.length = to - from;
        selected.format.setBackground(palette().brush(QPalette::Highlight));
        selected.format.setForeground(palette().brush(QPalette::HighlightedText));
        selections.append(selected);
    }
    const QPointF at = origin();
    layout().draw(&painter, at, selections, r);
    if (hasFocus() && caret_on_ && cursor_ >= first_) {
        const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
        // The caret stands after the input method's unfinished text, which the layout holds but
        // cursor_ does not count.
        layout().drawCursor(&painter, at, cursor_ - first_ + static_cast<int>(preedit_.size()), width);
    }
}

// Shows the caret at once, so that it does not vanish while it is being moved. The flash time
// covers on and off together, so 1000 ms means a change every 500. Without a flash time the caret
// stays on.
void LongLineEdit::restart_blink() {
    caret_on_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash >= 2) blink_.start(flash / 2, this);
    else blink_.stop();
}

void LongLineEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() != blink_.timerId()) return QWidget::timerEvent(event);
    caret_on_ = !caret_on_;
    // Only the caret's rectangle is repainted, from the layout already kept.
    update(cursorRect());
}

void LongLineEdit::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    // Arriving by key selects everything, ready to be typed over; a mouse click sets its own caret
    // instead.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
        selectAll();
    }
    restart_blink();
    update();
    QWidget::focusInEvent(event);
}

void LongLineEdit::focusOutEvent(QFocusEvent* event) {
    blink_.stop();
    caret_on_ = false;
    update();
    QWidget::focusOutEvent(event);
}

void LongLineEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // With Shift the anchor stays and the selection reaches to the click; otherwise both go there,
    // and a drag then extends from that point.
    move_to(position_at(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void LongLineEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    move_to(position_at(event->position().toPoint()), true);
}

void LongLineEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    // Found once, before the caret moves: moving it can scroll the view, and the same point would
    // then mean another position.
    const int at = position_at(event->position().toPoint());
    anchor_ = word_start(at);
    move_to(word_end(at), true);
}

void LongLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // The slot is a template parameter because copy() is const and its pointer has another type
    // than the rest.
    const auto add = [&menu, this](const QString& label, QKeySequence::StandardKey keys, bool enabled, auto slot) {
        QAction* action = menu.addAction(label);
        action->setShortcut(keys);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    add(tr("&Undo"), QKeySequence::Undo, isUndoAvailable(), &LongLineEdit::undo);
    add(tr("&Redo"), QKeySequence::Redo, isRedoAvailable(), &LongLineEdit::redo);
    menu.addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, hasSelectedText(), &LongLineEdit::cut);
    add(tr("&Copy"), QKeySequence::Copy, hasSelectedText(), &LongLineEdit::copy);
    add(tr("&Paste"), QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(), &LongLineEdit::paste);
    add(tr("Delete"), QKeySequence::Delete, hasSelectedText(), &LongLineEdit::del);
    menu.addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, !text_.isEmpty(), &LongLineEdit::selectAll);
    // exec() returns only when the menu has closed, so a menu on the stack lives long enough for
    // its actions.
    menu.exec(event->globalPos());
}

void LongLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    // The range to replace is given relative to the caret: with the caret at 10, start -3 and
    // length 3 select 7 to 10, and the insert below puts the committed text in their place.
    if (event->replacementLength() > 0 && !hasSelectedText()) {
        const int from = std::clamp(cursor_ + event->replacementStart(), 0, static_cast<int>(text_.size()));
        const int to = std::clamp(from + event->replacementLength(), from, static_cast<int>(text_.size()));
        anchor_ = from;
        cursor_ = to;
    }
    // An empty commit with a range still goes through, as it deletes that range.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) insert(event->commitString());
    // Unfinished text is only shown; it enters text_ and the undo steps when it is committed. The
    // layout contains it and so must be built again.
    preedit_ = event->preeditString();
    invalidate_layout();
    ensure_visible();
    update();
    event->accept();
}

// The input method is told only of the stretch laid out, so the caret, anchor and surrounding text
// must all count from first_: with first_ at 1000, a caret at 1040 is reported as 40, and an
// anchor at 200 as 0.
QVariant LongLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    const int shown = static_cast<int>(layout().text().size());
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle: return cursorRect();
    case Qt::ImFont: return font();
    case Qt::ImCursorPosition: return cursor_ - first_;
    case Qt::ImAnchorPosition: return std::clamp(anchor_ - first_, 0, shown);
    case Qt::ImSurroundingText: return text_.mid(first_, shown);
    case Qt::ImCurrentSelection: return selectedText();
    case Qt::ImMaximumTextLength: return max_length_;
    default: return QWidget::inputMethodQuery(query);
    }
}

bool LongLineEdit::event(QEvent* event) {
    // The field's editing keys are its own, before any shortcut of the
    // window (Ctrl+Z undoes the typing, not the project's last step).
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool control = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        const bool ours =
            key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy) ||
            key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste) ||
            key->matches(QKeySequence::Delete) || key->matches(QKeySequence::DeleteEndOfWord) ||
            key->matches(QKeySequence::DeleteStartOfWord) || key->matches(QKeySequence::MoveToNextWord) ||
            key->matches(QKeySequence::MoveToPreviousWord) || key->matches(QKeySequence::SelectNextWord) ||
            key->matches(QKeySequence::SelectPreviousWord) || key->key() == Qt::Key_Home ||
            key->key() == Qt::Key_End || key->key() == Qt::Key_Backspace ||
            (!control && !key->text().isEmpty() && key->text().at(0).isPrint());
        if (ours) {
            // Accepting the override makes Qt send the key as an ordinary key press, which
            // handle_key() then carries out, instead of triggering a shortcut.
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void LongLineEdit::changeEvent(QEvent* event) {
    // Both change the text's measures: the layout and scroll position are found anew, and
    // updateGeometry() has the parent's layout ask for the size hints again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        invalidate_layout();
        ensure_visible();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void LongLineEdit::resizeEvent(QResizeEvent* event) {
    // The width decides how much is laid out and which position comes first, so both are worked
    // out again.
    invalidate_layout();
    ensure_visible();
    QWidget::resizeEvent(event);
}

QSize LongLineEdit::sizeHint() const {
    // Polishing applies the style's font first, so that the measures below are of the font really
    // used.
    ensurePolished();
    const QFontMetrics fm(font());
    const int h = std::max(fm.height(), 14) + 2 * V_MARGIN;
    // Room for 17 letters "x", whatever the text, so a long text does not ask for a wide field.
    const int w = fm.horizontalAdvance(u'x') * 17 + 2 * H_MARGIN;
    QStyleOptionFrame option;
    init_option(this, option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h), this);
}

QSize LongLineEdit::minimumSizeHint() const {
    ensurePolished();
    const QFontMetrics fm(font());
    const int h = fm.height() + std::max(2 * V_MARGIN, fm.leading());
    // The smallest useful width: the font's widest character and the margins.
    const int w = fm.maxWidth() + 2 * H_MARGIN;
    QStyleOptionFrame option;
    init_option(this, option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h), this);
}

}  // namespace kelvara::ui::common
