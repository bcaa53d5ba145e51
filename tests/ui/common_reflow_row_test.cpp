// The row that wraps: its parts side by side where its width holds them at
// their least, one under the other below that, its least width the widest
// part's and its height that of the arrangement its width takes.
#include <QApplication>
#include <QBoxLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "ui/common/reflow_row.h"

namespace kelvara::ui::common {
namespace {

TEST(ReflowRow, PutsItsPartsUnderEachOtherWhereTheirRowIsWiderThanItself) {
    QWidget window;
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* row = new ReflowRow;
    outer->addWidget(row);
    row->row()->setContentsMargins(0, 0, 0, 0);
    row->row()->setSpacing(10);
    auto* wide = new QWidget;
    wide->setMinimumSize(300, 40);
    auto* narrow = new QWidget;
    narrow->setMinimumSize(150, 60);
    row->row()->addWidget(wide, 1);
    row->row()->addWidget(narrow);
    EXPECT_EQ(row->minimumSizeHint().width(), 300);
    window.show();
    struct Case {
        int width;
        bool stacked;
    };
    // Side by side the parts need 300 + 10 + 150 px; narrowed and widened
    // again, the row follows its width both ways.
    for (const Case c : {Case{600, false}, Case{460, false}, Case{459, true}, Case{300, true}, Case{461, false}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(row->heightForWidth(c.width), c.stacked ? 40 + 10 + 60 : 60);
        window.resize(c.width, row->heightForWidth(c.width));
        QApplication::processEvents();
        ASSERT_EQ(row->width(), c.width);
        EXPECT_EQ(row->stacked(), c.stacked);
        if (c.stacked) {
            EXPECT_GE(narrow->geometry().top(), wide->geometry().bottom());
            EXPECT_LE(narrow->geometry().right(), row->rect().right());
        } else {
            EXPECT_GE(narrow->geometry().left(), wide->geometry().right());
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::common
