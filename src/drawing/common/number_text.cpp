/*
 * Turns typed text into a number or a reason for refusing it, and stored values into text for the
 * screen. Reading trims the text, tests it against the locale's grouping pattern and only then
 * converts it through core::to_float. In the other direction the fmt_num overloads end in
 * core::display_number, which field_value_text reaches for values that read as numbers. Separators
 * for reading are fetched on each call unless passed in, while the one for display is fetched once
 * and kept.
 */
#include "drawing/common/number_text.h"

#include <cmath>
#include <exception>
#include <optional>

#include <QLocale>
#include <QRegularExpression>

#include "core/base/display_number.h"
#include "core/base/numtext.h"

namespace kelvara::drawing::common {

namespace {

core::Value text_value(const QString& text) {
    return core::Value(text.toStdString());
}

// \d is any decimal digit here, as the patterns mean it.
const QRegularExpression& dotted_groups() {
    // The anchored pattern must cover the whole text: "1.234.567" matches, while "1.5" has too few
    // digits after the point and "1234.567" too many before it.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([+-]?\d{1,3}(?:\.\d{3})+)")),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& comma_groups() {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([+-]?\d{1,3}(?:,\d{3})+)")),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

QString stripped(const QString& text) {
    const std::string utf8 = text.toStdString();
    // t is a view into utf8, which therefore has to live until fromUtf8 has copied the bytes.
    const std::string_view t = core::strip(utf8);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

}  // namespace

std::optional<double> to_float(const QString& text, std::optional<double> fallback) {
    return core::to_float(text_value(text), fallback);
}

std::optional<NumberSeparators> system_separators() {
    const QLocale system = QLocale::system();
    NumberSeparators separators{system.decimalPoint(), system.groupSeparator()};
    if (separators.decimal_point.isEmpty()) return std::nullopt;
    return separators;
}

bool is_ambiguous_number(const QString& text, const NumberSeparators& separators) {
    const QString t = stripped(text);
    const QString& decimal = separators.decimal_point;
    const QString& group = separators.group_separator;
    if (decimal == QLatin1StringView(",") && group == QLatin1StringView("."))
        return dotted_groups().match(t).hasMatch();
    if (decimal == QLatin1StringView(".") && group == QLatin1StringView(","))
        return comma_groups().match(t).hasMatch();
    return false;
}

bool is_ambiguous_number(const QString& text) {
    const std::optional<NumberSeparators> separators = system_separators();
    return separators && is_ambiguous_number(text, *separators);
}

TypedNumber read_typed_number(const QString& text, const std::optional<NumberSeparators>& separators) {
    const QString t = stripped(text);
    if (t.isEmpty()) return {TypedNumberKind::Blank};
    // Has to come before to_float, which reads a comma as a point: under a point decimal "1,234"
    // would otherwise pass as 1.234.
    if (separators && is_ambiguous_number(t, *separators)) return {TypedNumberKind::Ambiguous};
    // No fallback is given, so an empty result means that the text held no finite number.
    const std::optional<double> x = to_float(t);
    if (!x) return {TypedNumberKind::Unreadable};
    return {TypedNumberKind::Number, *x};
}

TypedNumber read_typed_number(const QString& text) {
    return read_typed_number(text, system_separators());
}

const QString& display_decimal_point() {
    // The string is static, so the returned reference stays valid; a locale changed during the run
    // is not picked up here.
    static const QString point = [] {
        const QString p = QLocale::system().decimalPoint();
        return p.isEmpty() ? QStringLiteral(".") : p;
    }();
    return point;
}

QString fmt_num(const core::Value& v, std::string_view spec, const QString& decimal_point) {
    const std::string point = decimal_point.toStdString();
    return QString::fromStdString(core::display_number(v, spec, point));
}

QString fmt_num(const core::Value& v, std::string_view spec) {
    return fmt_num(v, spec, display_decimal_point());
}

QString fmt_num(double v, std::string_view spec) {
    return fmt_num(core::Value(v), spec, display_decimal_point());
}

QString fmt_num(const QString& text, std::string_view spec) {
    return fmt_num(text_value(text), spec, display_decimal_point());
}

QString display_text(const QString& s) {
    QString out = s;
    // To be applied once per text: "A & B" becomes "A && B", and a second pass would double the
    // marks again.
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

QString field_value_text(const core::Value& v, bool blank_project) {
    return field_value_text(v, blank_project, display_decimal_point());
}

QString field_value_text(const core::Value& v, bool blank_project, const QString& decimal_point) {
    if (blank_project) {
        return {};
    }
    // Stays empty for whatever has no numeric reading, which sends the value to its own text form
    // below.
    std::optional<double> number;
    if (v.is_text()) {
        number = core::parse_float(v.as_text());
    } else if (v.is_number() || v.is_bool()) {
        try {
            number = v.to_double();
        } catch (const std::exception&) {
            // An integer beyond the range of a double is shown as it is.
        }
    }
    if (!number) {
        return v.is_none() ? QString() : QString::fromStdString(core::str(v));
    }
    if (std::isnan(*number)) {
        return {};
    }
    // Formats the double just read, so numeric text and stored numbers come out alike.
    return fmt_num(core::Value(*number), "g", decimal_point);
}

}  // namespace kelvara::drawing::common
