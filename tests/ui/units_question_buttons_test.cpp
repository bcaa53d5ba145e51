// The question that a switch of a project's unit system asks: its answers'
// buttons show their labels whole, the default one too.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

#include "options_dialog_support.h"

namespace kelvara::ui::main_window {
namespace {

using dialogs::options::OptionsDialog;
using testing_support::OptionsTest;

// Whether the room a button's style leaves for its label holds the label.
::testing::AssertionResult label_fits(QPushButton& b) {
    QStyleOptionButton option;
    // initFrom copies the widget's state, rectangle and font metrics but knows nothing of button
    // text or features, so the next two lines add them.
    option.initFrom(&b);
    option.text = b.text();
    // A style may give a default button other margins than a plain one, so the option has to carry
    // the flag for the measured room to be the real one.
    option.features = b.isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
    const QRect room = b.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &b);
    const int need = b.fontMetrics().horizontalAdvance(b.text());
    if (room.width() >= need) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << '"' << b.text().toStdString() << "\" needs " << need << " px, its button "
                                         << b.width() << " px leaves " << room.width();
}

TEST_F(OptionsTest, TheUnitQuestionsButtonsShowTheirLabelsWhole) {
    edited_project();
    QStringList seen;
    bool had_default = false;
    // One handler serves both dialogs. The options dialog comes first and has its US button
    // pressed; the question arrives as a QMessageBox, falls past the first cast and is measured
    // below.
    host.on_dialog = [&](QDialog& dialog) -> int {
        if (auto* d = qobject_cast<OptionsDialog*>(&dialog)) {
            test::show_now(*d);
            press(*d, d->us_button());
            click_cancel(*d);
            d->hide();
            return d->result();
        }
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (box == nullptr) return QDialog::Rejected;
        // Button widths are settled by the layout when the box is shown, so measuring before this
        // would compare labels with provisional sizes.
        test::show_now(*box);
        for (QAbstractButton* a : box->buttons()) {
            auto* b = qobject_cast<QPushButton*>(a);
            if (b == nullptr) continue;
            seen << b->text();
            had_default = had_default || (b->isDefault() && b->text() == QStringLiteral("Convert values"));
            EXPECT_TRUE(label_fits(*b));
        }
        EXPECT_TRUE(test::save_screen(*box, QStringLiteral("units_question")));
        box->hide();
        return QDialog::Rejected;
    };
    {
        const common::ScopedDialogHost scope(host);
        open_options_dialog(*win);
    }
    // The handler holds references to seen and had_default, so it is dropped before these locals
    // go.
    host.on_dialog = nullptr;
    // Sorting keeps the button order out of the comparison, which still catches a missing, renamed
    // or extra button.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Convert values"), QStringLiteral("Relabel only")}));
    EXPECT_TRUE(had_default);
}

}  // namespace
}  // namespace kelvara::ui::main_window
