/*
 * Turns pad clicks and keyboard input into the engine's key texts and shows what the engine
 * answers. Both routes end in press, which hands the key to the engine, brings the history panel
 * up to date and copies the display over through refresh. The arithmetic and the tape live in the
 * engine and the widgets mirror them, so code that changes the engine directly has to refresh
 * afterwards, as the decimals box does.
 */
#include "ui/dialogs/calculator/simple_calculator.h"

#include <array>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "drawing/common/number_text.h"

namespace kelvara::ui::dialogs::calculator {

namespace {

// A caption is also the key text sent to the engine, so a renamed one stops working unless the
// engine knows the new text. The empty string leaves a gap at the bottom left: 6 rows of 5 cells
// less that one give 29 keys.
constexpr std::array<std::array<const char*, 5>, 6> PAD = {{
    {"MC", "CT", "Back", "CE", "C"},
    {"MR", "7", "8", "9", "/"},
    {"MS", "4", "5", "6", "*"},
    {"M+", "1", "2", "3", "-"},
    {"M-", "0", "+/-", ".", "+"},
    {"", "Sqrt", "%", "1/x", "="},
}};

// Dynamic property that carries a pad button's caption. Close has none, so key_button tells it
// apart from the pad.
const char* KEY_PROPERTY = "calculator_key";

}  // namespace

SimpleCalculator::SimpleCalculator(QWidget* parent) : QDialog(parent), engine_(drawing::common::display_decimal_point()) {
    setWindowTitle(QString::fromUtf8(CALCULATOR_TITLE));
    setObjectName(QStringLiteral("DialogBody"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(6);

    tape_ = new QPlainTextEdit(this);
    tape_->setReadOnly(true);
    tape_->setMaximumHeight(90);
    tape_->setObjectName(QStringLiteral("LogPanel"));
    tape_->setPlaceholderText(QStringLiteral("History"));
    tape_->setAccessibleName(QStringLiteral("History"));
    lay->addWidget(tape_);

    answer_ = new QLineEdit(QStringLiteral("0"), this);
    answer_->setReadOnly(true);
    answer_->setAlignment(Qt::AlignRight);
    answer_->setAccessibleName(QStringLiteral("Result"));
    answer_->setFont(QFont(QStringLiteral("Consolas"), 14));
    lay->addWidget(answer_);

    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    for (int r = 0; r < static_cast<int>(PAD.size()); ++r) {
        for (int c = 0; c < 5; ++c) {
            const QString caption = QString::fromUtf8(PAD[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
            if (caption.isEmpty()) continue;
            auto* b = new QPushButton(caption, this);
            b->setMinimumSize(46, 34);
            b->setProperty(KEY_PROPERTY, caption);
            // The caption is captured by value because the loop's string is gone by the time a
            // click arrives.
            connect(b, &QPushButton::clicked, this, [this, caption](bool) { press(caption); });
            grid->addWidget(b, r, c);
        }
    }
    lay->addLayout(grid);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Decimals:"), this));
    sp_dec_ = new QSpinBox(this);
    sp_dec_->setRange(0, 10);
    // Must equal the engine's initial decimals_: the signal is connected further down, so this
    // first value does not reach the engine.
    sp_dec_->setValue(3);
    sp_dec_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    bottom->addWidget(sp_dec_);
    bottom->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // Without auto-default, Return on a focused Close button is not taken as a click and passes on
    // to keyPressEvent, where it means "=".
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(close);
    lay->addLayout(bottom);
    connect(sp_dec_, &QSpinBox::valueChanged, this, [this](int d) {
        engine_.set_decimals(d);
        refresh();
    });
    refresh();
}

void SimpleCalculator::press(const QString& key) {
    // The tape's length before the key marks where the new lines start: with 2 lines before and 3
    // after, only index 2 is appended. This relies on a key either adding lines or emptying the
    // tape; an empty tape clears the panel.
    const int tape_lines = static_cast<int>(engine_.tape().size());
    engine_.press(key);
    if (engine_.tape().isEmpty()) {
        tape_->clear();
    } else {
        for (int i = tape_lines; i < engine_.tape().size(); ++i) tape_->appendPlainText(engine_.tape()[i]);
    }
    refresh();
}

void SimpleCalculator::refresh() { answer_->setText(engine_.display()); }

QPushButton* SimpleCalculator::key_button(const QString& caption) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->property(KEY_PROPERTY).toString() == caption) return b;
    return nullptr;
}

void SimpleCalculator::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // The empty check matters because contains is true for an empty string: Shift or an arrow key
    // would otherwise be swallowed here.
    if (!text.isEmpty() && QStringLiteral("0123456789+-*/").contains(text)) {
        press(text);
    } else if (text == u"." || text == u"," || (!text.isEmpty() && text == drawing::common::display_decimal_point())) {
        // Whichever separator was typed, the engine gets "." and inserts its own.
        press(QStringLiteral("."));
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        press(QStringLiteral("="));
    } else if (event->key() == Qt::Key_Backspace) {
        press(QStringLiteral("Back"));
    } else if (event->key() == Qt::Key_Delete) {
        press(QStringLiteral("CE"));
    } else {
        // Leaves the remaining keys to the base class, among them Escape, which closes the dialog.
        QDialog::keyPressEvent(event);
    }
}

SimpleCalculator* open_calculator(QWidget* parent) {
    auto* calc = new SimpleCalculator(parent);
    // The returned pointer dangles once the dialog has closed, so a caller that keeps it needs a
    // guard such as QPointer.
    calc->setAttribute(Qt::WA_DeleteOnClose);
    calc->show();
    return calc;
}

}  // namespace kelvara::ui::dialogs::calculator
