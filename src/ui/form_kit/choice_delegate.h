// The delegate of a column whose cells each show a widget: a choice box or
// a button. The widget is the cell's persistent editor, so it looks and
// works as one placed in the cell would, while the cell itself keeps the
// text it shows (the chosen item's, the button's label): a screen reader
// reads the cell, and setting a choice cell's text chooses an item.
#pragma once

#include <functional>

#include <QStyledItemDelegate>

namespace kelvara::ui::form_kit {

class ChoiceDelegate : public QStyledItemDelegate {
public:
    // make builds the box of one cell; the box reports its changes itself.
    using Maker = std::function<QWidget*(QWidget* parent, const QModelIndex& index)>;
    ChoiceDelegate(Maker make, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The box keeps its own state: the cell's text follows the box, never
    // the other way round through the delegate.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The cell's background only: its text lies under the box.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Maker make_;
};

}  // namespace kelvara::ui::form_kit
