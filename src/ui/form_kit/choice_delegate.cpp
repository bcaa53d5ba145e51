/*
 * Gets each cell's editor from the function passed in at construction, moves no data between
 * editor and model, and paints the cell beneath without its text.
 */
#include "ui/form_kit/choice_delegate.h"

#include <utility>

#include <QApplication>
#include <QStyle>

namespace kelvara::ui::form_kit {

ChoiceDelegate::ChoiceDelegate(Maker make, QObject* parent) : QStyledItemDelegate(parent), make_(std::move(make)) {}

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                      const QModelIndex& index) const {
    // With an empty make_ the cell gets no editor.
    return make_ ? make_(parent, index) : nullptr;
}

void ChoiceDelegate::setEditorData(QWidget* /*editor*/, const QModelIndex& /*index*/) const {}

void ChoiceDelegate::setModelData(QWidget* /*editor*/, QAbstractItemModel* /*model*/,
                                  const QModelIndex& /*index*/) const {}

void ChoiceDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // This must follow initStyleOption, which fills the text from the index; cleared earlier, it
    // would come back and be drawn.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    // An option without a widget is drawn in the application's style.
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

}  // namespace kelvara::ui::form_kit
