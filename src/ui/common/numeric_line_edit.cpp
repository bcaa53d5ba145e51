/*
 * Checks typed numbers against optional bounds and shows the outcome on the field itself, through
 * a dynamic property for the mark and the tooltip for the message. Finishing an edit runs the
 * check and may set the mark; a change of text can only take an existing mark away. Both paths
 * rest on the same test of the text, which the refusal message also asks first, so mark and
 * message agree. The free functions work on plain line edits through that same property.
 */
#include "ui/common/numeric_line_edit.h"

#include <utility>

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVariant>

#include "drawing/common/number_text.h"

namespace kelvara::ui::common {
using drawing::common::AMBIGUOUS_NUMBER_MESSAGE;
using drawing::common::TypedNumber;
using drawing::common::TypedNumberKind;
using drawing::common::fmt_num;
using drawing::common::read_typed_number;
namespace {

// The excluded lower bound comes first because the wordings after it count the bound in: 0
// excluded with an upper bound of 60 gives "greater than 0 and at most 60".
QString requirement(std::optional<double> lo, std::optional<double> hi, bool lo_excluded) {
    if (lo && lo_excluded) {
        const QString above = QStringLiteral("greater than ") + bound_text(*lo);
        return hi ? above + QStringLiteral(" and at most ") + bound_text(*hi) : above;
    }
    if (lo && hi) return QStringLiteral("between ") + bound_text(*lo) + QStringLiteral(" and ") + bound_text(*hi);
    if (lo) return QStringLiteral("at least ") + bound_text(*lo);
    if (hi) return QStringLiteral("at most ") + bound_text(*hi);
    return QStringLiteral("a valid number");
}

// Keeps a field's description in step with its tooltip: the message while
// it carries one, else what its empty text stands for.
class BlankValueDescription final : public QObject {
public:
    // The field is the parent, so it owns this object and deletes it with itself.
    BlankValueDescription(QLineEdit* field, QString meaning) : QObject(field), meaning_(std::move(meaning)) {
        field->installEventFilter(this);
        describe(*field);
    }
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::ToolTipChange) describe(*static_cast<QLineEdit*>(obj));
        return false;
    }

private:
    void describe(QLineEdit& field) const {
        // With an empty description Qt falls back to the tooltip, so the message is what gets read
        // out while there is one.
        field.setAccessibleDescription(field.toolTip().isEmpty() ? meaning_ : QString());
    }
    QString meaning_;
};

}  // namespace

// A negative zero bound reads as the zero it is.
QString bound_text(double x) { return fmt_num(x == 0.0 ? 0.0 : x); }

NumericLineEdit::NumericLineEdit(const QString& value, QWidget* parent, std::optional<double> lo,
                                 std::optional<double> hi, bool allow_blank)
    : QLineEdit(parent), lo_(lo), hi_(hi), allow_blank_(allow_blank) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Set before the signals are connected, so the initial text is neither checked nor marked.
    if (!value.isEmpty()) setText(value);
    connect(this, &QLineEdit::editingFinished, this, [this] { validate_value(true); });
    connect(this, &QLineEdit::textChanged, this, [this](const QString&) { clear_error_when_valid(); });
}

NumericLineEdit& NumericLineEdit::configure_range(std::optional<double> lo, std::optional<double> hi,
                                                  bool allow_blank) {
    lo_ = lo;
    hi_ = hi;
    // The exclusion goes with the old bound, so exclude_lower_bound has to be called after this,
    // not before.
    lo_excluded_ = false;
    allow_blank_ = allow_blank;
    return *this;
}

void NumericLineEdit::describe_value(const QString& noun, const QString& note) {
    noun_ = noun;
    note_ = note;
}

// The bounds play no part here: 75 in a field limited to 60 still comes back as 75. A caller that
// needs the range kept must ask validate_value as well.
std::optional<double> NumericLineEdit::numeric_value(std::optional<double> fallback) const {
    const TypedNumber typed = read_typed_number(text());
    if (typed.kind == TypedNumberKind::Blank && allow_blank_) return std::nullopt;
    return typed.is_number() ? std::optional<double>(typed.value) : fallback;
}

bool NumericLineEdit::validate_value(bool mark) {
    const bool ok = validate_text();
    if (!mark) return ok;
    mark_field(this, ok);
    setToolTip(ok ? QString() : refusal_text());
    return ok;
}

QString NumericLineEdit::refusal_text() const {
    if (validate_text()) return {};
    const QString t = text().trimmed();
    // Comes before the range wording, since naming the bounds would not tell the user that the
    // number can be read in two ways.
    if (read_typed_number(t).kind == TypedNumberKind::Ambiguous) {
        return QString::fromUtf8(AMBIGUOUS_NUMBER_MESSAGE.data(), AMBIGUOUS_NUMBER_MESSAGE.size());
    }
    QString what = requirement(lo_, hi_, lo_excluded_);
    // With bounds the noun goes before them; without bounds it replaces "a valid number"
    // altogether.
    if (!noun_.isEmpty()) what = noun_ + (lo_ || hi_ ? u' ' + what : QString());
    if (!note_.isEmpty()) what += QStringLiteral(" (") + note_ + u')';
    return QStringLiteral("Enter ") + what + QStringLiteral(". Current value: ") +
           (t.isEmpty() ? QStringLiteral("(empty)") : t);
}

// A permitted blank passes before any bound is looked at. With 0 as excluded lower bound and 60 as
// upper, 0 fails while 0.5 and 60 pass.
bool NumericLineEdit::validate_text() const {
    const QString t = text().trimmed();
    const TypedNumber typed = read_typed_number(t);
    return (allow_blank_ && t.isEmpty()) ||
           (typed.is_number() && (!lo_ || (lo_excluded_ ? typed.value > *lo_ : typed.value >= *lo_)) &&
            (!hi_ || typed.value <= *hi_));
}

void NumericLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
        // The selection waits until control is back in the event loop. If the text has changed by
        // then it is left alone, as selecting it would let the next key overwrite what was just
        // entered.
        QTimer::singleShot(0, this, [guard = QPointer<NumericLineEdit>(this), typed = text()] {
            if (guard && guard->text() == typed) guard->selectAll();
        });
    }
}

void NumericLineEdit::clear_error_when_valid() {
    // Acts on marked fields only, so a tooltip on an unmarked field survives typing.
    if (property(INVALID_PROPERTY).toBool() && validate_value(false)) {
        mark_field(this, true);
        setToolTip(QString());
    }
}

void mark_field(QLineEdit* le, bool ok) {
    const QVariant current = le->property(INVALID_PROPERTY);
    // A field that was never marked lacks the property, so its first call goes on even when ok is
    // true.
    if (current.isValid() && current.toBool() == !ok) return;
    le->setProperty(INVALID_PROPERTY, !ok);
    // Qt does not re-evaluate style sheet selectors when a dynamic property changes; without this
    // the old look would stay.
    le->style()->unpolish(le);
    le->style()->polish(le);
}

void show_blank_value(QLineEdit* field, const QString& value) {
    field->setPlaceholderText(value);
    new BlankValueDescription(field, QStringLiteral("Empty means ") + value);
}

QLineEdit* first_invalid_field(QWidget* root) {
    for (QLineEdit* le : root->findChildren<QLineEdit*>()) {
        // Reads the marks without validating, so fields have to be validated beforehand.
        // isVisibleTo also works while root itself is not yet shown.
        if (le->isEnabled() && le->isVisibleTo(root) && le->property(INVALID_PROPERTY).toBool()) return le;
    }
    return nullptr;
}

}  // namespace kelvara::ui::common
