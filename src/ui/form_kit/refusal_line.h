// The line of a dialog that says why what was typed is not taken: in the
// palette's error colour, hidden while there is nothing to say, and read
// out by a screen reader whenever it says something new, since a marked
// cell or field, or a press of OK that did nothing, says nothing to one.
#pragma once

#include <QLabel>
#include <QString>

namespace kelvara::ui::form_kit {

class RefusalLine : public QLabel {
    Q_OBJECT
public:
    explicit RefusalLine(QWidget* parent = nullptr);

    // Shows `text`, or hides the line when it is empty.
    void say(const QString& text);
};

}  // namespace kelvara::ui::form_kit
