// The section editor's choices show whole on every page of every type in
// either unit system: a strand size's area ("A=98.7 mm²") is not cut by its
// box. Each shown box's text is measured against the room its
// text field has.
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "drawing/common/palette.h"
#include "section_editor_test_support.h"
#include "ui/common/stylesheet.h"

namespace kelvara::ui::dialogs::section_editor {
namespace {

int text_room(const QComboBox& box) {
    QStyleOptionComboBox opt;
    opt.initFrom(&box);
    opt.editable = box.isEditable();
    opt.currentText = box.currentText();
    return box.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &box).width();
}

TEST(SectionEditorChoices, EveryShownChoiceOfEveryTypeIsWhole) {
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    int strand_boxes = 0;
    for (const std::string units : {"SI", "US"}) {
        for (const auto& [type, label] : core::sections::labels()) {
            auto d = test_support::dialog_for(type, {}, units);
            d->show();
            QApplication::processEvents();
            auto* tabs = d->findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            for (int page = 0; page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                QApplication::processEvents();
                for (QComboBox* box : d->findChildren<QComboBox*>()) {
                    if (!box->isVisible() || box->currentText().isEmpty()) continue;
                    if (box->currentText().contains(QStringLiteral("A="))) ++strand_boxes;
                    const int need = box->fontMetrics().horizontalAdvance(box->currentText());
                    EXPECT_GE(text_room(*box), need)
                        << units << " " << type << ", page " << tabs->tabText(page).toStdString() << ": \""
                        << box->currentText().toStdString() << "\" in a box " << box->width() << " px wide";
                }
            }
        }
    }
    EXPECT_GT(strand_boxes, 0) << "no strand size was shown";
    qApp->setStyleSheet(before);
}

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
