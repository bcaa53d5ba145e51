/*
 * Works out accessible names for unnamed input controls from the texts and positions of the
 * widgets around them. name_controls first gathers the visible labels, check boxes and radio
 * buttons with their boxes, then walks the window's widgets once. Buttons get only a trimming of
 * blanks. Other controls that pass needs_name go to cell_name when they lie in an item view, else
 * to find_name, which weighs the gathered boxes. A control that already has a name is left as it
 * is, so a repeated run only fills gaps.
 */
#include "ui/accessibility/accessible_names.h"
#include "ui/common/text_fields.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTextEdit>

namespace kelvara::ui::accessibility {
namespace {

// Pixels by which a label's box may reach into the control's box and still count as left of it or
// above it.
constexpr int TOLERANCE = 6;
constexpr int ABOVE_MAX = 44;
// Share of the lower of the two heights that label and control must have in common to count as one
// row.
constexpr double SAME_ROW_FRACTION = 0.4;
// Shorter texts above a field are not used as its name.
constexpr int ABOVE_MIN_LENGTH = 3;

// Matches from a "<" to the next ">", so a lone "<" with none after it stays in the text.
const QRegularExpression& markup_tag() {
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    return tag;
}

bool reachable_by_tab(Qt::FocusPolicy p) {
    return p == Qt::TabFocus || p == Qt::StrongFocus || p == Qt::WheelFocus;
}

// Spin boxes and combo boxes can hold a line edit of their own; the name belongs on the outer
// control, not on that inner part.
bool is_composite(const QWidget* w) {
    return qobject_cast<const QAbstractSpinBox*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr;
}

QString widget_text(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return {};
}

// Mnemonic markers: "&&" shows one ampersand, a single "&" shows none.
QString strip_mnemonics(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            // Both ampersands are consumed here, so the second is not taken for a marker: "Save &&
            // E&xit" becomes "Save & Exit".
            out += u'&';
            ++i;
        }
    }
    return out;
}

// Counts an invalid or null value, false and a numeric zero as no title, so that cell_name falls
// back to the column number. The text "0" is still a title.
QString header_text(const QVariant& data) {
    if (!data.isValid() || data.isNull()) return {};
    const QString text = data.toString();
    if (data.typeId() == QMetaType::Bool && !data.toBool()) return {};
    if ((data.typeId() == QMetaType::Int || data.typeId() == QMetaType::Double ||
         data.typeId() == QMetaType::LongLong) &&
        data.toDouble() == 0.0) {
        return {};
    }
    return text;
}

struct Best {
    int distance;
    QString text;
};

}  // namespace

namespace detail {

// Colons go only after white space is collapsed, since endsWith would miss one followed by a
// blank. "<b>&Name :</b> " becomes "Name :", then "Name " and, by the last trim, "Name".
QString clean_text(const QString& raw) {
    QString text = raw;
    text.remove(markup_tag());
    text = strip_mnemonics(text);
    text.replace(u'\n', u' ');
    text = text.simplified();
    while (text.endsWith(u':')) text.chop(1);
    return text.trimmed();
}

// The search starts at the parent, so a view is not its own enclosing view, and it ends at the
// window, so a view that is itself a window is not found either.
QAbstractItemView* enclosing_item_view(QWidget* w) {
    for (QWidget* p = w != nullptr ? w->parentWidget() : nullptr; p != nullptr; p = p->parentWidget()) {
        if (p->isWindow()) return nullptr;
        if (auto* view = qobject_cast<QAbstractItemView*>(p)) return view;
    }
    return nullptr;
}

bool inside_composite(QWidget* w) {
    for (QWidget* p = w != nullptr ? w->parentWidget() : nullptr; p != nullptr; p = p->parentWidget()) {
        if (p->isWindow()) return false;
        if (is_composite(p) || qobject_cast<QAbstractItemView*>(p) != nullptr) return true;
    }
    return false;
}

// mapTo needs an ancestor of w as its target, hence the separate case for the window itself.
QRect box_in(QWidget* w, QWidget* win) {
    const QPoint origin = w == win ? QPoint(0, 0) : w->mapTo(win, QPoint(0, 0));
    return QRect(origin, w->size());
}

// Takes the nearest titled container and passes over those with a blank title. The dock test comes
// before the window test, so a floating dock widget, which is a window, still gives its title.
QString container_title(QWidget* w) {
    for (QWidget* p = w != nullptr ? w->parentWidget() : nullptr; p != nullptr; p = p->parentWidget()) {
        if (auto* box = qobject_cast<QGroupBox*>(p); box != nullptr && !box->title().trimmed().isEmpty()) {
            return QString(box->title()).remove(u'&').trimmed();
        }
        if (auto* dock = qobject_cast<QDockWidget*>(p); dock != nullptr && !dock->windowTitle().trimmed().isEmpty()) {
            return dock->windowTitle().trimmed();
        }
        if (p->isWindow()) return {};
    }
    return {};
}

// Labels with a buddy are left out: their text belongs to that one control, which finds it through
// buddy_text, and must not name a neighbour. Visibility is asked relative to the window, so this
// also works before the window is shown.
std::vector<LabelCandidate> collect_candidates(QWidget* window) {
    std::vector<LabelCandidate> labels;
    auto add = [&](QWidget* w, bool is_label) {
        if (!w->isVisibleTo(window)) return;
        QString text = clean_text(widget_text(w));
        if (text.isEmpty()) return;
        labels.push_back({w, box_in(w, window), std::move(text), is_label});
    };
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() == nullptr) add(label, true);
    }
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) add(box, false);
    for (QRadioButton* button : window->findChildren<QRadioButton*>()) add(button, false);
    return labels;
}

}  // namespace detail

bool needs_name(QWidget* w) {
    if (w == nullptr || !w->accessibleName().isEmpty()) return false;
    const bool input = common::is_line_field(w) ||
                       is_composite(w) ||
                       qobject_cast<QSlider*>(w) != nullptr || qobject_cast<QTextEdit*>(w) != nullptr ||
                       qobject_cast<QPlainTextEdit*>(w) != nullptr ||
                       qobject_cast<QAbstractItemView*>(w) != nullptr;
    if (!input) return false;
    if (!reachable_by_tab(w->focusPolicy()) || !w->isVisibleTo(w->window())) return false;
    QWidget* parent = w->parentWidget();
    // The line edit inside a spin box or combo box is skipped, as its parent is the one to be
    // named.
    if (qobject_cast<QLineEdit*>(w) != nullptr && parent != nullptr && is_composite(parent)) return false;
    if (!detail::inside_composite(w)) return true;
    // Inside an item view only line edits, spin boxes and combo boxes standing as cell editors are
    // named; a slider in a cell is not.
    const bool cell_editor = is_composite(w) || qobject_cast<QLineEdit*>(w) != nullptr;
    return cell_editor && detail::enclosing_item_view(w) != nullptr && (parent == nullptr || !is_composite(parent));
}

QString cell_name(QWidget* w) {
    QAbstractItemView* view = detail::enclosing_item_view(w);
    if (view == nullptr || view->model() == nullptr) return {};
    // The control's centre decides its cell, and indexAt expects viewport coordinates. An editor
    // over row index 2 under the title "Depth" becomes "Depth, row 3", or "Column 1, row 3" when
    // column 0 has no title.
    const QPoint centre = QRect(0, 0, w->width(), w->height()).center();
    const QModelIndex index = view->indexAt(w->mapTo(view->viewport(), centre));
    if (!index.isValid()) return {};
    QString title = header_text(view->model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole));
    title.remove(markup_tag());
    title = title.simplified();
    const QString row = QString::number(index.row() + 1);
    if (!title.isEmpty()) return title + QStringLiteral(", row ") + row;
    return QStringLiteral("Column ") + QString::number(index.column() + 1) + QStringLiteral(", row ") + row;
}

QString buddy_text(QWidget* w) {
    for (QLabel* label : w->window()->findChildren<QLabel*>()) {
        if (label->buddy() != w || !label->isVisibleTo(w->window())) continue;
        const QString text = detail::clean_text(label->text());
        if (!text.isEmpty()) return text;
    }
    return {};
}

// The first source with a text wins: buddy label, nearest text on the left, nearest label above,
// container title, dialog title. An item view puts its container's title ahead of both neighbours.
QString find_name(QWidget* w, const std::vector<LabelCandidate>& labels) {
    // The label a person reads beside the field, when the form tied them.
    if (QString own = buddy_text(w); !own.isEmpty()) return own;
    QWidget* win = w->window();
    const QRect r = detail::box_in(w, win);
    std::optional<Best> left;
    std::optional<Best> above;
    for (const LabelCandidate& l : labels) {
        const QRect& lr = l.box;
        // Qt's bottom() is top plus height minus 1. A label at y 12, 16 high, beside a field at y
        // 8, 24 high, overlaps by 27 - 12 = 15, well over the required 0.4 * 16 = 6.4.
        const int overlap = std::min(lr.bottom(), r.bottom()) - std::max(lr.top(), r.top());
        if (lr.right() <= r.left() + TOLERANCE &&
            overlap >= SAME_ROW_FRACTION * std::min(lr.height(), r.height())) {
            const int distance = r.left() - lr.right();
            // The distance can be as low as -6 where the boxes overlap within the tolerance; on a
            // tie the earlier candidate stays.
            if (!left || distance < left->distance) left = Best{distance, l.text};
        }
        const int horiz = std::min(lr.right(), r.right()) - std::max(lr.left(), r.left());
        // Check boxes and radio buttons name only what is to their right, never what is below
        // them. The label must share some width with the field and end at most 44 pixels above it.
        if (l.is_label && lr.bottom() <= r.top() + TOLERANCE && horiz > 0 && r.top() - lr.bottom() <= ABOVE_MAX) {
            const int distance = r.top() - lr.bottom();
            if (!above || distance < above->distance) above = Best{distance, l.text};
        }
    }
    const QString container = detail::container_title(w);
    if (qobject_cast<QAbstractItemView*>(w) != nullptr && !container.isEmpty()) return container;
    if (left) return left->text;
    if (above && above->text.size() >= ABOVE_MIN_LENGTH) return above->text;
    if (!container.isEmpty()) return container;
    if (auto* dialog = qobject_cast<QDialog*>(win)) return dialog->windowTitle().trimmed();
    return {};
}

int name_controls(QWidget* window) {
    if (window == nullptr) return 0;
    // These boxes are in window's coordinates while find_name measures in the control's top-level
    // window, so the two agree when window is that top-level window.
    const std::vector<LabelCandidate> labels = detail::collect_candidates(window);
    int named = 0;
    QWidget* own_window = window->window();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // findChildren also descends into child dialogs, whose controls lie in another coordinate
        // system.
        if (w->window() != own_window) continue;
        // A button whose text is set off from its icon by blanks is read
        // out without them.
        if (auto* button = qobject_cast<QAbstractButton*>(w); button != nullptr && w->accessibleName().isEmpty()) {
            const QString shown = strip_mnemonics(button->text());
            if (shown != shown.trimmed() && !shown.trimmed().isEmpty()) {
                w->setAccessibleName(detail::clean_text(button->text()));
                ++named;
            }
            continue;
        }
        if (!needs_name(w)) continue;
        // A control in a view with no cell under it stays unnamed rather than borrowing a label
        // from elsewhere in the window.
        const QString name =
            detail::enclosing_item_view(w) != nullptr ? cell_name(w) : find_name(w, labels);
        if (name.isEmpty()) continue;
        w->setAccessibleName(name);
        ++named;
    }
    return named;
}

}  // namespace kelvara::ui::accessibility
