// The Tools menu's desk calculator: a tape of running results, a one-line
// display, a pad of 29 keys, the number of decimals shown and keyboard
// entry. Modeless, one state per window, and apart from the project: it
// reads and changes nothing of it and records nothing.
#pragma once

#include <QDialog>

#include "ui/dialogs/calculator/calculator_engine.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kelvara::ui::dialogs::calculator {

inline constexpr const char* CALCULATOR_TITLE = "Simple Calculator";

class SimpleCalculator : public QDialog {
    Q_OBJECT

public:
    explicit SimpleCalculator(QWidget* parent = nullptr);

    // A key as its pad button's caption ("7", "+", "Sqrt", ...).
    void press(const QString& key);

    QPlainTextEdit* tape() const { return tape_; }
    QLineEdit* answer() const { return answer_; }
    QSpinBox* decimals_box() const { return sp_dec_; }
    // The pad button with that caption, or null.
    QPushButton* key_button(const QString& caption) const;
    const CalculatorEngine& engine() const { return engine_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    CalculatorEngine engine_;
    QPlainTextEdit* tape_ = nullptr;
    QLineEdit* answer_ = nullptr;
    QSpinBox* sp_dec_ = nullptr;
};

// Builds a new calculator over parent and shows it without blocking; it
// deletes itself when closed.
SimpleCalculator* open_calculator(QWidget* parent);

}  // namespace kelvara::ui::dialogs::calculator
