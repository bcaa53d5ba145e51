/*
 * Turns key names into the state of a pocket calculator that works from left to right, without
 * operator precedence. acc_ holds the left operand and pending_ the operator waiting for its right
 * one, which apply_pending reads back from the display text. Digits edit that text directly, while
 * computed values go through show, which marks it fresh so that the next digit starts a new
 * number.
 */
#include "ui/dialogs/calculator/calculator_engine.h"

#include <cmath>

#include "drawing/common/number_text.h"

namespace kelvara::ui::dialogs::calculator {

namespace {

bool is_digits(const QString& k) {
    if (k.isEmpty()) return false;
    for (QChar c : k)
        if (c < u'0' || c > u'9') return false;
    return true;
}

}  // namespace

CalculatorEngine::CalculatorEngine(QString decimal_point)
    : dp_(decimal_point.isEmpty() ? QStringLiteral(".") : std::move(decimal_point)) {
    show(current());
}

double CalculatorEngine::current() const { return drawing::common::to_float(display_, 0.0).value_or(0.0); }

void CalculatorEngine::show(double v) {
    display_ = drawing::common::fmt_num(v, (QStringLiteral(".") + QString::number(decimals_) + QStringLiteral("f")).toStdString());
    fresh_ = true;
    error_ = false;
}

void CalculatorEngine::show_error(const char* text) {
    display_ = QString::fromUtf8(text);
    tape_ << QStringLiteral("Error: ") + display_;
    // Dropping the operand and operator makes the next key start a new calculation.
    acc_ = 0.0;
    pending_.reset();
    fresh_ = true;
    error_ = true;
}

bool CalculatorEngine::apply_pending() {
    const double v = current();
    if (!pending_) {
        // With no operator waiting, the left operand is the rounded display text. At two decimals,
        // 1 / 3 = * 3 = gives 0.99, while 1 / 3 * 3 = gives 1.00 because acc_ keeps the full
        // quotient.
        acc_ = v;
        return true;
    }
    switch (pending_->unicode()) {
        case u'+': acc_ = acc_ + v; break;
        case u'-': acc_ = acc_ - v; break;
        case u'*': acc_ = acc_ * v; break;
        case u'/':
            if (v == 0.0) {
                show_error(DIVIDE_BY_ZERO_TEXT);
                return false;
            }
            acc_ = acc_ / v;
            break;
        default: acc_ = v;
    }
    return true;
}

void CalculatorEngine::press(const QString& k) {
    if (is_digits(k)) {
        // A lone 0 is replaced, so 0 then 5 reads 5, not 05.
        if (fresh_ || display_ == QStringLiteral("0") || display_.isEmpty())
            display_ = k;
        else
            display_ += k;
        fresh_ = false;
        error_ = false;
    } else if (k == QStringLiteral(".")) {
        if (fresh_) {
            display_ = QStringLiteral("0") + dp_;
            fresh_ = false;
            error_ = false;
        } else if (!display_.contains(dp_)) {
            display_ += dp_;
        }
    } else if (k == u"+" || k == u"-" || k == u"*" || k == u"/") {
        // After a division by zero, going on would set a new operator and overwrite the error text
        // with 0.
        if (!apply_pending()) return;
        pending_ = k.front();
        tape_ << drawing::common::fmt_num(acc_) + QStringLiteral(" ") + k;
        show(acc_);
    } else if (k == u"=") {
        if (!apply_pending()) return;
        pending_.reset();
        tape_ << QStringLiteral("= ") + drawing::common::fmt_num(acc_);
        show(acc_);
    } else if (k == u"C") {
        acc_ = 0.0;
        pending_.reset();
        display_ = QStringLiteral("0");
        fresh_ = true;
        error_ = false;
    } else if (k == u"CE" || (k == u"Back" && error_)) {
        // CE keeps acc_ and pending_: 8 + 5 CE 2 = gives 10. Back joins it after an error, as
        // chopping would only cut a letter off the message; this branch must therefore stand
        // before the plain Back.
        display_ = QStringLiteral("0");
        fresh_ = true;
        error_ = false;
    } else if (k == u"CT") {
        tape_.clear();
    } else if (k == u"Back") {
        display_.chop(1);
        if (display_.isEmpty()) display_ = QStringLiteral("0");
    } else if (k == u"+/-") {
        show(-current());
    } else if (k == u"Sqrt") {
        const double v = current();
        if (v < 0.0)
            show_error(INVALID_INPUT_TEXT);
        else
            show(std::sqrt(v));
    } else if (k == u"%") {
        show(current() / 100.0);
    } else if (k == u"1/x") {
        const double v = current();
        if (v == 0.0)
            show_error(DIVIDE_BY_ZERO_TEXT);
        else
            show(1.0 / v);
    } else if (k == u"MS") {
        mem_ = current();
    } else if (k == u"MR") {
        show(mem_);
    } else if (k == u"MC") {
        mem_ = 0.0;
    } else if (k == u"M+") {
        mem_ = mem_ + current();
    } else if (k == u"M-") {
        mem_ = mem_ - current();
    }
}

void CalculatorEngine::set_decimals(int decimals) {
    decimals_ = decimals;
    // Formats the displayed text again, so digits already rounded away do not return: 3.14159 set
    // to 2 and then 4 decimals shows 3.1400.
    show(current());
}

}  // namespace kelvara::ui::dialogs::calculator
