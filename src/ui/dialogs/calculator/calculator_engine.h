// The desk calculator's logic: chained four-function arithmetic without
// precedence, unary keys, a memory register, a tape of running results and
// a display shown with a chosen number of decimals. A division by zero,
// 1/x of zero and the root of a negative number put an error text in the
// display (never a number) and start the chain afresh. Window-free; the
// dialog feeds it key texts.
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace kelvara::ui::dialogs::calculator {

inline constexpr const char* DIVIDE_BY_ZERO_TEXT = "Cannot divide by zero";
inline constexpr const char* INVALID_INPUT_TEXT = "Invalid input";

class CalculatorEngine {
public:
    // decimal_point: the separator the point key inserts (the locale's).
    explicit CalculatorEngine(QString decimal_point = QStringLiteral("."));

    // One key: a digit, ".", "+", "-", "*", "/", "=", "C", "CE", "CT",
    // "Back", "+/-", "Sqrt", "%", "1/x", "MS", "MR", "MC", "M+", "M-";
    // any other text does nothing.
    void press(const QString& key);
    // The number of decimals shown; re-shows the display's value.
    void set_decimals(int decimals);

    const QString& display() const { return display_; }
    const QStringList& tape() const { return tape_; }
    double memory() const { return mem_; }
    double accumulator() const { return acc_; }
    bool fresh() const { return fresh_; }
    int decimals() const { return decimals_; }
    // True while the display shows an error text.
    bool shows_error() const { return error_; }

private:
    double current() const;
    void show(double v);
    void show_error(const char* text);
    // Applies the pending operator to the accumulator; false after an error.
    bool apply_pending();

    QString dp_;
    QString display_ = QStringLiteral("0");
    QStringList tape_;
    double acc_ = 0.0;
    std::optional<QChar> pending_;
    double mem_ = 0.0;
    bool fresh_ = true;
    bool error_ = false;
    int decimals_ = 3;
};

}  // namespace kelvara::ui::dialogs::calculator
