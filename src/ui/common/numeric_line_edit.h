// The numeric input field of forms, panels, dialogs and numeric table
// cells: a QLineEdit with optional inclusive bounds and a rule on blanks.
// It validates and marks itself when editing finishes and drops its mark
// while typing as soon as its text is valid; it never marks while typing.
// Its value is its text; converting units is the callers' business.
#pragma once

#include <optional>

#include <QLineEdit>

namespace kelvara::ui::common {

class NumericLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit NumericLineEdit(const QString& value = {}, QWidget* parent = nullptr,
                             std::optional<double> lo = std::nullopt, std::optional<double> hi = std::nullopt,
                             bool allow_blank = false);

    // Replaces all three settings (left-out arguments reset theirs); neither
    // validates nor re-marks. Returns the field for chaining.
    NumericLineEdit& configure_range(std::optional<double> lo = std::nullopt,
                                     std::optional<double> hi = std::nullopt, bool allow_blank = false);

    // The typed number; nullopt for a blank field that may be blank;
    // fallback for text that holds no number. A number written in the
    // locale's thousands grouping is no number here either: it gives
    // fallback, never a misread value.
    std::optional<double> numeric_value(std::optional<double> fallback = std::nullopt) const;

    // Whether the text is valid; with mark, also marks the field and sets
    // its tooltip to what to enter.
    bool validate_value(bool mark = true);
    // What the field's tooltip says while its text is refused ("Enter
    // between 0 and 60. Current value: 75"), without marking it; empty for
    // a valid text.
    QString refusal_text() const;

    // Names what the field holds in its range message, with a note on how
    // to read it: "Enter an elevation between -10 and 0 (negative below the
    // soil top)." rather than a bare "Enter between -10 and 0.".
    void describe_value(const QString& noun, const QString& note = {});

    // The lower bound itself refused ("greater than 0"); configure_range
    // takes it back.
    NumericLineEdit& exclude_lower_bound() {
        lo_excluded_ = true;
        return *this;
    }

    std::optional<double> lower_bound() const { return lo_; }
    bool lower_bound_excluded() const { return lo_excluded_; }
    std::optional<double> upper_bound() const { return hi_; }
    bool allows_blank() const { return allow_blank_; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void clear_error_when_valid();
    bool validate_text() const;

    std::optional<double> lo_;
    std::optional<double> hi_;
    bool lo_excluded_ = false;
    bool allow_blank_;
    QString noun_;
    QString note_;
};

// The dynamic property of an invalid line edit, which the stylesheet draws
// with a red border.
inline constexpr const char* INVALID_PROPERTY = "invalid";

// Marks le valid or invalid; re-polishes only when the mark changes.
void mark_field(QLineEdit* le, bool ok);

// Gives field, once, the faint placeholder value that its empty text
// stands for ("0"), and describes it to a screen reader by that meaning
// ("Empty means 0"), or by its message while its tooltip carries one. Qt
// would tell the placeholder alone as the description whatever the field
// holds, so that a field showing 3 was described as "0".
void show_blank_value(QLineEdit* field, const QString& value);

// The first line edit under root (in the widget tree's depth-first order)
// that is enabled, on show relative to root and marked invalid: an entry
// still to be corrected. Null when none is.
QLineEdit* first_invalid_field(QWidget* root);

// A bound as messages show it: in the number format of the fields that
// hold it (six significant digits, no exponent for ordinary magnitudes,
// the display decimal separator), so that a bound reads as the user types.
QString bound_text(double x);

}  // namespace kelvara::ui::common
