// Picking an entry of a list widget as a person does: scrolled into view,
// clicked, then double-clicked.
#pragma once

#include <QListWidget>
#include <QString>
#include <QTest>

namespace kelvara::ui::test {

// Double-clicks the entry of a list with this text; false when there is none.
inline bool double_click(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    if (items.isEmpty()) return false;
    list->scrollToItem(items.front());
    const QPoint at = list->visualItemRect(items.front()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    return true;
}

}  // namespace kelvara::ui::test
