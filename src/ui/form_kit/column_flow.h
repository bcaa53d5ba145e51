// The layout of a form's columns: side by side where the width holds them
// all at their least width, else one under the other, so that a form of two
// columns fits a narrow window (a small or scaled screen) by growing in
// height rather than cutting or scrolling sideways.
#pragma once

#include <QLayout>
#include <QList>

namespace kelvara::ui::form_kit {

class ColumnFlow final : public QLayout {
public:
    explicit ColumnFlow(QWidget* parent = nullptr) : QLayout(parent) {}
    ~ColumnFlow() override;

    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    // True when the columns fit side by side in that inner width.
    bool side_by_side(int inner_width) const;
    // The visible items, in order.
    QList<QLayoutItem*> shown() const;
    // Lays the items out in rect, or only measures when apply is false;
    // returns the height taken, margins included.
    int place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
};

}  // namespace kelvara::ui::form_kit
