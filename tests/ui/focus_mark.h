// The measure of a focus mark that the focus tests share: a control
// rendered with the keyboard focus and without it, and the pixels the focus
// changes counted where they stand out from the control around them.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QTabBar>
#include <QWidget>
#include <gtest/gtest.h>

#include "tools_test_support.h"

namespace kelvara::ui::test {

inline bool reachable(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) != 0 && w->isVisible() && w->isEnabled();
}

// The first control of that kind that its window shows (the other pages
// of a tab widget hold more of them, hidden).
template <typename W>
W* first_shown(QWidget& top) {
    for (W* w : top.findChildren<W*>())
        if (w->isVisible()) return w;
    return nullptr;
}

// The first control of that kind whose text, blanks aside, is text.
template <typename W>
W* with_text(QWidget& top, const QString& text) {
    for (W* w : top.findChildren<W*>())
        if (w->text().trimmed() == text) return w;
    return nullptr;
}

// The relative luminance of a colour, as the contrast of texts and marks
// on screens is reckoned.
inline double luminance(QRgb c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The least contrast between a control's pixels with the focus and the
// same pixels without it for those pixels to be seen as a focus mark.
inline constexpr double MARK_CONTRAST = 3.0;

inline double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How many of the pixels the focus changes stand out by that contrast
// from a pixel beside them that it leaves as it was: the mark against the
// control it is drawn on and against what lies round it. The pictures hold
// the control with a margin of `margin` pixels on each side; only its own
// pixels can be the mark, the margin is what they are seen against.
inline int contrasting_pixels(const QImage& with, const QImage& without, int margin = 0) {
    if (with.size() != without.size()) return 0;
    const auto changed = [&](int x, int y) { return with.pixel(x, y) != without.pixel(x, y); };
    int n = 0;
    for (int y = margin; y < with.height() - margin; ++y) {
        for (int x = margin; x < with.width() - margin; ++x) {
            if (!changed(x, y)) continue;
            bool stands_out = false;
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int u = x + dx;
                const int v = y + dy;
                if (u < 0 || v < 0 || u >= with.width() || v >= with.height() || changed(u, v)) continue;
                stands_out = stands_out || contrast(with.pixel(x, y), with.pixel(u, v)) >= MARK_CONTRAST;
            }
            if (stands_out) ++n;
        }
    }
    return n;
}

// The width of the room round a control that its pictures take in.
inline constexpr int MARK_MARGIN = 2;

// The control as its window shows it, over the window's own fill rather
// than the transparent black of a picture of the control alone, with
// MARK_MARGIN pixels round it.
inline QImage as_seen(QWidget& w) {
    QWidget* window = w.window();
    const QPoint at = w.mapTo(window, QPoint(0, 0));
    const QRect area(at - QPoint(MARK_MARGIN, MARK_MARGIN), w.size() + QSize(2 * MARK_MARGIN, 2 * MARK_MARGIN));
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0), window->grab().toImage().convertToFormat(QImage::Format_RGB32), area);
    return image;
}

// The part of w that a person takes for the control, whose longer side a
// mark must match: a tab bar's focused tab (the others are choices the
// focus is not on), a check box's or radio button's box and text (a layout
// may stretch the button over empty room to the right of them), and all of
// any other control.
inline QRect shown_part(const QWidget& w) {
    if (const auto* bar = qobject_cast<const QTabBar*>(&w)) return bar->tabRect(bar->currentIndex());
    if (qobject_cast<const QCheckBox*>(&w) != nullptr || qobject_cast<const QRadioButton*>(&w) != nullptr)
        return QRect(0, 0, std::min(w.width(), w.sizeHint().width()), w.height());
    return w.rect();
}

// Whether w looks different with the keyboard focus than without it: the
// focus sits first on another control of its window, then on w. Where
// strong, the mark must also stand out from the control it is drawn on as
// a push button's does, by a line as long as the longer side of the
// control's shown part.
inline ::testing::AssertionResult focus_shows(QWidget& w, bool strong = false) {
    QWidget* window = w.window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    settle();
    QWidget* away = nullptr;
    for (QWidget* o = w.nextInFocusChain(); o != &w && away == nullptr; o = o->nextInFocusChain()) {
        if (reachable(o) && !o->isAncestorOf(&w) && !w.isAncestorOf(o) && o->window() == window) away = o;
    }
    if (!w.isVisible()) return ::testing::AssertionFailure() << "is not shown";
    if (away == nullptr) return ::testing::AssertionFailure() << "no other control to hold the focus";
    away->setFocus(Qt::TabFocusReason);
    settle();
    const QImage without = as_seen(w);
    w.setFocus(Qt::TabFocusReason);
    settle();
    if (!w.hasFocus()) return ::testing::AssertionFailure() << "takes no focus";
    const QImage with = as_seen(w);
    const QRect own(MARK_MARGIN, MARK_MARGIN, w.width(), w.height());
    if (with.copy(own) == without.copy(own))
        return ::testing::AssertionFailure() << "looks the same with the focus as without";
    if (!strong) return ::testing::AssertionSuccess();
    const int marked = contrasting_pixels(with, without, MARK_MARGIN);
    const QRect part = shown_part(w);
    const int needed = std::max(part.width(), part.height());
    if (marked >= needed) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "its focus mark stands out at " << marked << " pixels, of the " << needed
                                         << " a mark needs, at a contrast of " << MARK_CONTRAST << ":1";
}

}  // namespace kelvara::ui::test
