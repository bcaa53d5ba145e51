// A layout that sets its items side by side in rows, left to right, and
// starts a new row where the next item would pass the right edge: one row
// where the width holds them all, as many as a narrow window needs. Its
// height follows its width.
#pragma once

#include <QLayout>
#include <QList>

namespace kelvara::ui::common {

class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;
    // As wide as all items in one row, and as tall as that row.
    QSize sizeHint() const override;
    // As wide as the widest item.
    QSize minimumSize() const override;

private:
    // Lays the items out in rect (or only measures, with place false) and
    // returns the height they take.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
};

}  // namespace kelvara::ui::common
