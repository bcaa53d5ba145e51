#include "ui/common/window_keeper.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "ui/common/activation_keeper.h"
#include "ui/common/content_scroll.h"
#include "ui/common/frame_geometry.h"
#include "ui/common/frame_placer.h"
#include "ui/common/server_frame.h"

namespace kelvara::ui::common {

namespace {

// A title bar's worth, for a desktop whose manager has framed no window yet.
constexpr QMargins UNKNOWN_FRAME{4, 30, 4, 4};
// Marks a window whose content has been put in a scroll area.
constexpr const char* SCROLLED_PROPERTY = "_kelvara_scrolled";

bool has_manager_frames() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The frame the window manager last put round a dialog.
QMargins last_dialog_frame;

// Puts the content of window, all but a button box at its foot (which stays
// in reach), in a scroll area, so that the window can be smaller than its
// content's least size.
void scroll_content(QWidget& window) {
    // A window that made its scroll area with its content only lets it
    // shrink: nothing moves.
    if (auto* ready = window.findChild<ContentScroll*>(QString(), Qt::FindDirectChildrenOnly)) {
        ready->let_shrink();
        return;
    }
    QLayout* top = window.layout();
    if (top == nullptr || window.property(SCROLLED_PROPERTY).toBool()) return;
    window.setProperty(SCROLLED_PROPERTY, true);
    // Moving the controls into the area takes the focus off them.
    const QPointer<QWidget> focus = window.focusWidget();
    const QMargins margins = top->contentsMargins();
    QWidget* buttons = nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(top); box != nullptr && box->count() > 0) {
        QWidget* last = box->itemAt(box->count() - 1)->widget();
        if (qobject_cast<QDialogButtonBox*>(last) != nullptr) {
            buttons = last;
            box->removeWidget(buttons);
        }
    }
    auto* inner = new QWidget;
    // Takes the layout, and the widgets in it, off the window.
    inner->setLayout(top);
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(inner);
    // The controls inside take the focus, each scrolled into sight as it
    // does; the area round them is no stop of its own.
    area->setFocusPolicy(Qt::NoFocus);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, buttons != nullptr ? margins.bottom() : 0);
    outer->setSpacing(0);
    outer->addWidget(area, 1);
    if (buttons != nullptr) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(margins.left(), margins.bottom(), margins.right(), 0);
        row->addWidget(buttons);
        outer->addLayout(row);
    }
    // The area and what it holds show on a later turn of the event loop,
    // and the focus goes back once they do.
    if (focus != nullptr && focus != &window) {
        QTimer::singleShot(0, focus, [focus] {
            if (focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
        });
    }
}

}  // namespace

namespace {

// Qt learns where the manager put a window from the events it sends, and a
// resize of a shown window carries the place Qt knew then. Qt can take the
// place down in the moment the manager has put the client into its new
// frame but not yet moved it inside: the frame's own corner. A resize made
// with that place is granted as asked, the client at the frame's old corner
// and the title bar above the screen, and no event tells Qt that the place
// changed. So where Qt sees the window fit, the server's own answer is
// checked as well, and the manager asked to put it right.
void keep_on_screen_by_server(const QWidget& window, const QRect& available) {
    const std::optional<ServerPlace> held = server_place(window);
    if (!held) return;
    const QRect fitted = fitted_geometry(QRect(held->client_top_left, window.size()), available, held->frame);
    if (fitted.topLeft() != held->client_top_left) ask_manager_to_move(window, fitted.topLeft());
}

}  // namespace

QMargins own_frame_margins(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    const QMargins m = handle != nullptr ? handle->frameMargins() : QMargins();
    // Asked while the manager is still putting the client into a frame not
    // sized yet, Qt reckons margins below nothing from it: no frame yet.
    if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0) return {};
    return m;
}

void remember_dialog_frame(const QMargins& frame) { last_dialog_frame = frame; }

QRect free_area(const QWidget& window) {
    const QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
    if (screen == nullptr) screen = window.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QMargins expected_frame_margins(const QWidget& window) {
    if (const QMargins own = own_frame_margins(window); !own.isNull()) return own;
    if (!has_manager_frames()) return {};
    if (!last_dialog_frame.isNull()) return last_dialog_frame;
    QMargins seen = UNKNOWN_FRAME;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == &window || !w->isVisible()) continue;
        const QMargins m = own_frame_margins(*w);
        seen = QMargins(std::max(seen.left(), m.left()), std::max(seen.top(), m.top()),
                        std::max(seen.right(), m.right()), std::max(seen.bottom(), m.bottom()));
    }
    return seen;
}

void keep_on_screen(QWidget& window) {
    const QRect available = free_area(window);
    if (available.isEmpty()) return;
    const QMargins frame = expected_frame_margins(window);
    const QRect now = window.geometry();
    const QRect fitted = fitted_geometry(now, available, frame);
    if (fitted == now) {
        keep_on_screen_by_server(window, available);
        return;
    }
    const QSize least = window.minimumSize();
    if (least.width() > fitted.width() || least.height() > fitted.height()) {
        const QLayout* layout = window.layout();
        if (layout != nullptr) {
            const QSize content = layout->totalMinimumSize();
            if (content.width() > fitted.width() || content.height() > fitted.height()) scroll_content(window);
        }
        window.setMinimumSize(least.boundedTo(fitted.size()));
    }
    window.resize(fitted.size());
    // The frame Qt knows of, which is what move reckons with, not the one
    // guessed here: a window shown again has none until the manager frames
    // it anew, and placing it by the guess would put its client area where
    // its frame was meant to go, the title bar above the screen.
    const QMargins known(now.left() - window.frameGeometry().left(), now.top() - window.frameGeometry().top(), 0, 0);
    window.move(move_target(fitted.topLeft(), known, frame, window.testAttribute(Qt::WA_WState_Created)));
}

QObject* install_window_keeper(QObject* app) {
    static QPointer<QObject> keeper;
    if (keeper != nullptr && keeper->parent() == app) return keeper;
    keeper = new QObject(app);
    // The filter installed last sees an event first: the activation keeper
    // notes which control opened a dialog before the placer fits it, which
    // can take the focus off that control.
    app->installEventFilter(new FramePlacer(keeper));
    app->installEventFilter(new ActivationKeeper(keeper));
    return keeper;
}

}  // namespace kelvara::ui::common
