#include "ui/window_keeper/content_scroll.h"

#include <QEvent>

namespace kelvara::ui::window_keeper {

ContentScroll::ContentScroll(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // The controls inside take the focus, each scrolled into sight as it
    // does; the area round them is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    setWidget(content);
    content->installEventFilter(this);
}

void ContentScroll::let_shrink() {
    if (shrinks_) return;
    shrinks_ = true;
    setWidgetResizable(true);
    updateGeometry();
}

void ContentScroll::resizeEvent(QResizeEvent* ev) {
    QScrollArea::resizeEvent(ev);
    if (!shrinks_ && widget() != nullptr) widget()->setGeometry(viewport()->rect());
}

QSize ContentScroll::sizeHint() const {
    // Once it scrolls, the area asks for no more than a scroll area does: a
    // later opening then starts from the remembered size, not from one the
    // screen must cut down again.
    const QWidget* content = widget();
    return content != nullptr && !shrinks_ ? content->sizeHint() : QScrollArea::sizeHint();
}

QSize ContentScroll::minimumSizeHint() const {
    const QWidget* content = widget();
    if (shrinks_ || content == nullptr) return QScrollArea::minimumSizeHint();
    return content->minimumSizeHint();
}

bool ContentScroll::hasHeightForWidth() const {
    const QWidget* content = widget();
    return !shrinks_ && content != nullptr && content->hasHeightForWidth();
}

int ContentScroll::heightForWidth(int width) const {
    const QWidget* content = widget();
    return content != nullptr ? content->heightForWidth(width) : QScrollArea::heightForWidth(width);
}

bool ContentScroll::eventFilter(QObject* watched, QEvent* ev) {
    // The content's layout has just been redone (Qt lays it out before any
    // filter sees the request): the area's hints follow it, and the window
    // round the area lays itself out again.
    if (watched == widget() && ev->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, ev);
}

}  // namespace kelvara::ui::window_keeper
