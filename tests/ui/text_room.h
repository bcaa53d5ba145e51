// What the choice tests measure a shown text against: the width a combo box
// gives its text field, as the box paints its text under the program's style
// sheet, which the tests put on while they run.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "drawing/common/palette.h"
#include "ui/common/stylesheet.h"

namespace kelvara::ui::test {

inline int text_room(const QComboBox& box) {
    QStyleOptionComboBox opt;
    opt.initFrom(&box);
    opt.editable = box.isEditable();
    opt.currentText = box.currentText();
    return box.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &box).width();
}

// The application's style sheet for the life of the object, then the one
// before it again.
class ProgramStyleSheet {
public:
    ProgramStyleSheet() : before_(qApp->styleSheet()) {
        qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    }
    ~ProgramStyleSheet() { qApp->setStyleSheet(before_); }
    ProgramStyleSheet(const ProgramStyleSheet&) = delete;
    ProgramStyleSheet& operator=(const ProgramStyleSheet&) = delete;

private:
    QString before_;
};

}  // namespace kelvara::ui::test
