// The section editor's choices show whole on every page of every type in
// either unit system: a strand size's area ("A=98.7 mm²") is not cut by its
// box. Each shown box's text is measured against the room its
// text field has.
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "section_editor_test_support.h"
#include "text_room.h"

namespace kelvara::ui::dialogs::section_editor {
namespace {

TEST(SectionEditorChoices, EveryShownChoiceOfEveryTypeIsWhole) {
    const ui::test::ProgramStyleSheet style;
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
                    EXPECT_GE(ui::test::text_room(*box), need)
                        << units << " " << type << ", page " << tabs->tabText(page).toStdString() << ": \""
                        << box->currentText().toStdString() << "\" in a box " << box->width() << " px wide";
                }
            }
        }
    }
    EXPECT_GT(strand_boxes, 0) << "no strand size was shown";
}

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
