// Accessible names for the input controls of hand-laid-out windows: each
// unnamed control is named after the label on its left in the same row,
// else the label above it, else its titled group box or dock widget, else
// the dialog's title; a control in a table cell after the cell's column
// title and row. Only the accessible name is set: no buddies, so
// mnemonics and focus order stay as they were.
#pragma once

#include <vector>

#include <QRect>
#include <QString>

class QAbstractItemView;
class QWidget;

namespace kelvara::ui::accessibility {

// One widget that may lend its text as a name: a label, check box or radio
// button, its box in the window's coordinates, and its cleaned text.
struct LabelCandidate {
    QWidget* widget;
    QRect box;
    QString text;
    bool is_label;
};

// Names every control of window that needs a name; returns how many it
// named in this call (0 for a null window).
int name_controls(QWidget* window);

bool needs_name(QWidget* w);
// The name of a control that lies in an item view: "<column title>, row N"
// or "Column M, row N"; empty when no cell lies under it.
QString cell_name(QWidget* w);
QString find_name(QWidget* w, const std::vector<LabelCandidate>& labels);
// The cleaned text of the visible label whose buddy w is, or empty.
QString buddy_text(QWidget* w);

namespace detail {
// A label's text without markup, mnemonic markers, line breaks and colons
// at the end.
QString clean_text(const QString& text);
QAbstractItemView* enclosing_item_view(QWidget* w);
bool inside_composite(QWidget* w);
QRect box_in(QWidget* w, QWidget* win);
QString container_title(QWidget* w);
std::vector<LabelCandidate> collect_candidates(QWidget* window);
}  // namespace detail

}  // namespace kelvara::ui::accessibility
