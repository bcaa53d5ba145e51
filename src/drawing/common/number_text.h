// Typed numbers and numbers on screen. Numbers are shown with the system
// locale's decimal separator and never grouped; typed numbers are read with
// a comma or a point as decimal separator, and a number typed in the
// locale's own thousands grouping is refused instead of guessed.
#pragma once

#include <optional>
#include <string_view>

#include <QString>

#include "core/base/value.h"

namespace kelvara::drawing::common {

// Tooltip of a field or cell holding a number written with thousands separators.
inline constexpr std::string_view AMBIGUOUS_NUMBER_MESSAGE =
    "Ambiguous number: it is written with a thousands separator. Type the value "
    "without thousands separators (200000) and use this system's decimal separator for decimals.";

// A typed number, every "," read as a point; unreadable text and non-finite
// results give fallback. The locale is not consulted, so the program's own
// texts read back too, and "200.000" reads as 200.0: input fields read
// through read_typed_number instead.
std::optional<double> to_float(const QString& text, std::optional<double> fallback = std::nullopt);

// The decimal and group separators of a locale.
struct NumberSeparators {
    QString decimal_point;
    QString group_separator;
};

// The system locale's separators, looked up afresh on every call.
std::optional<NumberSeparators> system_separators();

// Whether text (trimmed) is a number written in the thousands grouping of a
// locale with these separators: dotted groups ("200.000", "-1.500") under
// a comma decimal with point groups, comma groups ("1,234") under a point
// decimal with comma groups. Any other pair of separators flags nothing.
bool is_ambiguous_number(const QString& text, const NumberSeparators& separators);
// The same under the system locale; false when its separators are unknown.
bool is_ambiguous_number(const QString& text);

// What an input field holds.
enum class TypedNumberKind {
    Number,      // a finite number, in value
    Blank,       // nothing but white space
    Ambiguous,   // a number in the locale's thousands grouping: refused
    Unreadable,  // no number, or not a finite one
};

struct TypedNumber {
    TypedNumberKind kind = TypedNumberKind::Unreadable;
    double value = 0.0;  // meaningful for Number only

    bool is_number() const { return kind == TypedNumberKind::Number; }
};

// The one reading of a field's text: the ambiguity check comes with it, so
// that "200.000" under a comma-decimal locale can never pass as 200.0.
TypedNumber read_typed_number(const QString& text, const std::optional<NumberSeparators>& separators);
TypedNumber read_typed_number(const QString& text);

// The decimal separator every number on screen uses: the system locale's,
// looked up once ("." when it cannot be read).
const QString& display_decimal_point();

// v formatted for display by spec (default "g"), large numbers below 1e15
// shown in full instead of in exponent form, the point replaced by the
// display decimal separator. A text holding a number literal is shown as
// that number; other texts, and specs that do not apply to a real, give the
// value's own text form.
QString fmt_num(const core::Value& v, std::string_view spec = "g");
QString fmt_num(double v, std::string_view spec = "g");
QString fmt_num(const QString& text, std::string_view spec = "g");
// The same with an explicit decimal separator.
QString fmt_num(const core::Value& v, std::string_view spec, const QString& decimal_point);

// The text of a stored project value in a numeric input field: empty for a
// blank project, NaN and null; the display form of a number or numeric text;
// the value's own text for anything else.
QString field_value_text(const core::Value& v, bool blank_project);
QString field_value_text(const core::Value& v, bool blank_project, const QString& decimal_point);

// A text for widgets that take "&" as a mnemonic mark (buttons, menus,
// group and check boxes): every "&" doubled.
QString display_text(const QString& s);

}  // namespace kelvara::drawing::common
