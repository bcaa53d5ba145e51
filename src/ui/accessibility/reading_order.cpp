#include "ui/accessibility/reading_order.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>

namespace kelvara::ui::accessibility {

namespace {

bool takes_tab(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

class Walk {
public:
    explicit Walk(QWidget& root) : root_(root) {}

    void widget(QWidget* w) {
        if (w == nullptr || seen_.contains(w)) return;
        if (w != &root_ && w->isWindow()) return;
        seen_.insert(w);
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (Qt::Corner c : {Qt::TopLeftCorner, Qt::TopRightCorner}) widget(tabs->cornerWidget(c));
            // The tab widget hands its focus to its bar: the two go together,
            // or Tab would come back to the bar from wherever the tab widget
            // was left in the chain.
            if (takes_tab(tabs)) out_.push_back(tabs);
            widget(tabs->tabBar());
            for (int i = 0; i < tabs->count(); ++i) widget(tabs->widget(i));
            rest(w);
            return;
        }
        if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
            for (int i = 0; i < stack->count(); ++i) widget(stack->widget(i));
            rest(w);
            return;
        }
        if (auto* split = qobject_cast<QSplitter*>(w)) {
            for (int i = 0; i < split->count(); ++i) widget(split->widget(i));
            rest(w);
            return;
        }
        if (auto* main = qobject_cast<QMainWindow*>(w)) {
            widget(main->menuWidget());
            for (QToolBar* bar : main->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) widget(bar);
            widget(main->centralWidget());
            widget(main->statusBar());
            rest(w);
            return;
        }
        if (qobject_cast<QAbstractItemView*>(w) != nullptr) {
            // The widgets in a view's cells follow the view.
            if (w != &root_ && takes_tab(w)) out_.push_back(w);
            for (QWidget* inner : w->findChildren<QWidget*>()) {
                if (seen_.contains(inner) || inner->window() != &root_) continue;
                seen_.insert(inner);
                if (takes_tab(inner)) out_.push_back(inner);
            }
            return;
        }
        if (w != &root_ && takes_tab(w)) {
            out_.push_back(w);
            // A control is one stop, its inner parts (a combo box's or spin
            // box's line) with it; a scroll area and a checkable group box
            // hold controls of their own.
            if (qobject_cast<QScrollArea*>(w) == nullptr && qobject_cast<QGroupBox*>(w) == nullptr) {
                for (QWidget* inner : w->findChildren<QWidget*>()) {
                    if (seen_.contains(inner) || inner->window() != &root_) continue;
                    seen_.insert(inner);
                    if (takes_tab(inner)) out_.push_back(inner);
                }
                return;
            }
        }
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) widget(scroll->widget());
        if (QLayout* lay = w->layout()) layout(lay);
        rest(w);
    }

private:
    void layout(QLayout* lay) {
        std::vector<std::pair<std::pair<int, int>, QLayoutItem*>> items;
        if (auto* grid = qobject_cast<QGridLayout*>(lay)) {
            for (int i = 0; i < grid->count(); ++i) {
                int row = 0, col = 0, rs = 0, cs = 0;
                grid->getItemPosition(i, &row, &col, &rs, &cs);
                items.push_back({{row, col}, grid->itemAt(i)});
            }
        } else if (auto* form = qobject_cast<QFormLayout*>(lay)) {
            for (int i = 0; i < form->count(); ++i) {
                int row = 0;
                QFormLayout::ItemRole role{};
                form->getItemPosition(i, &row, &role);
                items.push_back({{row, static_cast<int>(role)}, form->itemAt(i)});
            }
        } else {
            const auto* box = qobject_cast<QBoxLayout*>(lay);
            const bool reversed =
                box != nullptr && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop);
            for (int i = 0; i < lay->count(); ++i) items.push_back({{reversed ? -i : i, 0}, lay->itemAt(i)});
        }
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [at, item] : items) {
            if (item == nullptr) continue;
            if (QWidget* w = item->widget()) {
                widget(w);
            } else if (QLayout* inner = item->layout()) {
                layout(inner);
            }
        }
    }

    // Children no layout places (a box floating over its parent), by where
    // they are.
    void rest(QWidget* w) {
        QList<QWidget*> left = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        std::stable_sort(left.begin(), left.end(), [](const QWidget* a, const QWidget* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        for (QWidget* c : left) widget(c);
    }

    QWidget& root_;
    QSet<QWidget*> seen_;

public:
    std::vector<QWidget*> out_;
};

}  // namespace

std::vector<QWidget*> reading_order(QWidget& window) {
    Walk walk(window);
    walk.widget(&window);
    return std::move(walk.out_);
}

void chain_in_reading_order(QWidget& window) {
    // A button box hands its focus to its first button, which makes it a
    // Tab stop of its own to Qt wherever it lies in the chain: left after
    // its last button it sends Tab from there back to the first one. Its
    // buttons are stops in their own places; the box is none.
    for (QDialogButtonBox* box : window.findChildren<QDialogButtonBox*>()) {
        if (box->focusProxy() != nullptr && box->focusPolicy() == Qt::NoFocus) box->setFocusProxy(nullptr);
    }
    const std::vector<QWidget*> order = reading_order(window);
    // Qt moves a widget whose focus goes to a proxy inside it together with
    // the controls after the proxy, which need not follow it in the chain:
    // each widget moves alone, its proxy set again after.
    std::vector<std::pair<QWidget*, QWidget*>> proxies;
    for (QWidget* w : order) {
        if (QWidget* proxy = w->focusProxy()) {
            proxies.emplace_back(w, proxy);
            w->setFocusProxy(nullptr);
        }
    }
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    for (const auto& [w, proxy] : proxies) w->setFocusProxy(proxy);
}

}  // namespace kelvara::ui::accessibility
