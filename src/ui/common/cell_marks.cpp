/*
 * Shows invalid input in two places: table cells, which callers mark and clear, and line edits,
 * which check themselves once validation is attached. A cell's mark lives in the item's own data
 * roles, so clearing it needs no record of the earlier state. For a line edit, one check function
 * serves the signal connections and the caller alike, setting the field's mark and tooltip on each
 * run.
 */
#include "ui/common/cell_marks.h"

#include <QBrush>
#include <QColor>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVariant>

#include "drawing/common/number_text.h"
#include "ui/common/numeric_line_edit.h"

namespace kelvara::ui::common {
using drawing::common::AMBIGUOUS_NUMBER_MESSAGE;
using drawing::common::CELL_ERROR_ROLE;
using drawing::common::Palette;
using drawing::common::TypedNumber;
using drawing::common::TypedNumberKind;
using drawing::common::read_typed_number;
namespace {

QColor palette_colour(const Palette& pal, std::string_view key) {
    return QColor(QString::fromStdString(pal.at(std::string(key))));
}

// Starts with a space because the caller puts the subject in front: bounds 0 and 10 continue
// "Value" with " must be between" and the two numbers.
QString range_phrase(std::optional<double> lo, std::optional<double> hi) {
    if (lo && hi) return QStringLiteral(" must be between ") + bound_text(*lo) + QStringLiteral(" and ") + bound_text(*hi);
    if (lo) return QStringLiteral(" must be \u2265 ") + bound_text(*lo);
    if (hi) return QStringLiteral(" must be \u2264 ") + bound_text(*hi);
    return QStringLiteral(" is not a valid number");
}

}  // namespace

void mark_cell_error(QTableWidgetItem* item, const QString& msg, const Palette& pal) {
    // The item's table stays silent while the item changes, so that the mark
    // is no edit.
    const QSignalBlocker quiet(item->tableWidget());
    item->setData(CELL_ERROR_ROLE, msg);
    item->setBackground(QBrush(palette_colour(pal, "error_bg")));
    item->setForeground(QBrush(palette_colour(pal, "error")));
    item->setToolTip(msg);
}

void clear_cell_error(QTableWidgetItem* item) {
    const QSignalBlocker quiet(item->tableWidget());
    // An invalid QVariant empties the role, so the view falls back to its normal colours; a
    // default brush would not.
    item->setData(CELL_ERROR_ROLE, QVariant());
    item->setData(Qt::BackgroundRole, QVariant());
    item->setData(Qt::ForegroundRole, QVariant());
    item->setToolTip(QString());
}

std::function<bool()> attach_float_validation(QLineEdit* le, std::optional<double> lo, std::optional<double> hi,
                                              bool allow_blank, std::function<void()> on_change) {
    // Holds le as a bare pointer, so the returned copy must not be called once the field is gone.
    auto check = [le, lo, hi, allow_blank]() -> bool {
        const QString txt = le->text().trimmed();
        bool ok = false;
        bool ambiguous = false;
        if (allow_blank && txt.isEmpty()) {
            ok = true;
        } else {
            const TypedNumber typed = read_typed_number(txt);
            ambiguous = typed.kind == TypedNumberKind::Ambiguous;
            // Both bounds are inclusive: with 0 and 10, 10 passes and 10.5 fails.
            ok = typed.is_number() && (!lo || typed.value >= *lo) && (!hi || typed.value <= *hi);
        }
        mark_field(le, ok);
        if (ok) {
            le->setToolTip(QString());
        } else if (ambiguous) {
            le->setToolTip(QString::fromUtf8(AMBIGUOUS_NUMBER_MESSAGE.data(), AMBIGUOUS_NUMBER_MESSAGE.size()));
        } else {
            le->setToolTip(QStringLiteral("Value") + range_phrase(lo, hi) + QStringLiteral(".  Current: ") +
                           (txt.isEmpty() ? QStringLiteral("(empty)") : txt));
        }
        return ok;
    };
    // Both connections are made with le as context, so the check and the
    // handler live exactly as long as the field.
    QObject::connect(le, &QLineEdit::textChanged, le, [le, check, on_change](const QString&) {
        // While typing, only a field already marked invalid is checked again, so a half-typed
        // number is not flagged early. on_change runs on every text change, valid or not.
        if (le->property(INVALID_PROPERTY).toBool()) check();
        if (on_change) on_change();
    });
    QObject::connect(le, &QLineEdit::editingFinished, le, [check] { check(); });
    return check;
}

}  // namespace kelvara::ui::common
