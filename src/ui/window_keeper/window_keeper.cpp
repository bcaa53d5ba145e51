#include "ui/window_keeper/window_keeper.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHash>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "ui/window_keeper/activation_keeper.h"
#include "ui/window_keeper/content_scroll.h"
#include "ui/window_keeper/frame_geometry.h"
#include "ui/window_keeper/frame_placer.h"
#include "ui/window_keeper/server_frame.h"

namespace kelvara::ui::window_keeper {

namespace {

// A title bar's worth, for a desktop whose manager has framed no window yet.
constexpr QMargins UNKNOWN_FRAME{4, 30, 4, 4};
// Marks a window whose content has been put in a scroll area.
constexpr const char* SCROLLED_PROPERTY = "_kelvara_scrolled";
// Where place_on_screen put a window's frame for its opening.
constexpr const char* OPENING_PLACE_PROPERTY = "_kelvara_opening_place";
// The height a window placed to open below its place keeps below
// (place_below_on_screen) while it opens.
constexpr const char* OPENING_TOP_PROPERTY = "_kelvara_opening_top";
// How far apart two places can be and still count as one: Qt rounds places
// to a scaled screen's own pixels and back.
constexpr int SAME_PLACE = 2;
// The least share of the free area (one part in this many) that the room
// below a window's opening place must hold to be its room.
constexpr int MIN_ROOM_SHARE = 3;

bool has_manager_frames() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The part of its screen's free area area that window is kept no larger
// than: the room below the height it opens below, while it opens there.
QRect area_for(const QWidget& window, const QRect& area) {
    const QVariant top = window.property(OPENING_TOP_PROPERTY);
    return top.isValid() ? room_below(area, top.toInt()) : area;
}

// The frame the window manager last put round a dialog.
QMargins last_dialog_frame;

// The foot of a window's layout when it holds the window's button box, the
// box itself, a footer it sits in or a row with it (a note beside OK),
// taken out of the layout: it stays in reach below the scroll area, and its
// widgets keep their parent.
QLayoutItem* foot_with_buttons(QLayout* top) {
    auto* box = qobject_cast<QBoxLayout*>(top);
    if (box == nullptr || box->count() == 0) return nullptr;
    QLayoutItem* last = box->itemAt(box->count() - 1);
    QWidget* alone = last->widget();
    bool holds = alone != nullptr && (qobject_cast<QDialogButtonBox*>(alone) != nullptr ||
                                      alone->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly));
    if (QLayout* row = last->layout(); row != nullptr)
        for (int i = 0; i < row->count() && !holds; ++i)
            holds = qobject_cast<QDialogButtonBox*>(row->itemAt(i)->widget()) != nullptr;
    return holds ? box->takeAt(box->count() - 1) : nullptr;
}

// Puts the content of window, all but a button box at its foot (which stays
// in reach), in a scroll area, so that the window can be smaller than its
// content's least size. True where the area is made here: a window that
// made its own sizes itself round it.
bool scroll_content(QWidget& window) {
    // A window that made its scroll area with its content only lets it
    // shrink: nothing moves.
    if (auto* ready = window.findChild<ContentScroll*>(QString(), Qt::FindDirectChildrenOnly)) {
        ready->let_shrink();
        return false;
    }
    QLayout* top = window.layout();
    if (top == nullptr || window.property(SCROLLED_PROPERTY).toBool()) return false;
    window.setProperty(SCROLLED_PROPERTY, true);
    // Moving the controls into the area takes the focus off them.
    const QPointer<QWidget> focus = window.focusWidget();
    const QMargins margins = top->contentsMargins();
    QLayoutItem* buttons = foot_with_buttons(top);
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
        if (QWidget* alone = buttons->widget()) {
            row->addWidget(alone);
            delete buttons;
        } else {
            row->addLayout(buttons->layout());
        }
        outer->addLayout(row);
    }
    // The area and what it holds show on a later turn of the event loop,
    // and the focus goes back once they do.
    if (focus != nullptr && focus != &window) {
        QTimer::singleShot(0, focus, [focus] {
            if (focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
        });
    }
    return true;
}

}  // namespace

namespace {

// Moves window so that its client area lands at client_top_left. The frame
// Qt knows of is what move reckons with, not the one expected: a window
// shown again has none until the manager frames it anew, and placing it by
// the guess would put its client area where its frame was meant to go, the
// title bar above the screen.
void move_client_to(QWidget& window, QPoint client_top_left, const QMargins& expected) {
    const QRect now = window.geometry();
    const QMargins known(now.left() - window.frameGeometry().left(), now.top() - window.frameGeometry().top(), 0, 0);
    window.move(move_target(client_top_left, known, expected, window.testAttribute(Qt::WA_WState_Created)));
}

QRect free_area_at(QPoint point, const QWidget& window) {
    if (const QScreen* screen = QGuiApplication::screenAt(point))
        return area_safe_from_rounding(screen_free_area(*screen), screen->devicePixelRatio());
    return free_area(window);
}

// Qt learns where the manager put a window from the events it sends, and a
// resize of a shown window carries the place Qt knew then. Qt can take the
// place down in the moment the manager has put the client into its new
// frame but not yet moved it inside: the frame's own corner. A resize made
// with that place is granted as asked, the client at the frame's old corner
// and the title bar above the screen, and no event tells Qt that the place
// changed. So where Qt sees the window fit, the server's own answer is
// checked as well, and the manager asked to put it right. That answer is in
// the screen's own pixels, judged against the free area itself: Qt's
// rounding to them plays no part there.
// Cuts window to the client size fitted (the server's pixels) where the
// server's frame round it is larger than the free area: Qt's idea of the
// frame's margins can fall short of the manager's (Fluxbox at 1.25 framed a
// pop-up Qt had fitted to a work area 700 px tall at 717), and no move can
// then bring the frame onto the area. Qt's size is taken down to a whole
// pixel of its own, which the server's pixels hold. Where Qt holds that
// size already, the server holds another that Qt did not take in: Fluxbox
// at 1.25, framing a pop-up Qt had cut to the work area, gave it back its
// first size over the program's later request, and Qt, asked for the size
// it believed the window had, would ask the server nothing; the server is
// asked itself then.
void cut_to_server_fit(QWidget& window, const ServerPlace& held, QSize fitted) {
    if (fitted.width() >= held.client.width() && fitted.height() >= held.client.height()) return;
    const auto qt_length = [&held](int server, int now) {
        return std::min(now, static_cast<int>(std::floor(server / held.factor)));
    };
    const QSize cut(qt_length(fitted.width(), window.width()), qt_length(fitted.height(), window.height()));
    window.setMinimumSize(window.minimumSize().boundedTo(cut));
    if (cut != window.size()) {
        window.resize(cut);
        return;
    }
    const auto server_length = [&held](int qt, int most) {
        return std::min(most, static_cast<int>(std::lround(qt * held.factor)));
    };
    ask_server_to_resize(window, QSize(server_length(cut.width(), fitted.width()),
                                       server_length(cut.height(), fitted.height())));
}

// Brings the frame the server holds for window onto available (Qt's
// pixels, the screen's free area); false where it lay there already.
bool fit_server_place(QWidget& window, const ServerPlace& held, const QRect& available) {
    // In the server's pixels throughout: on a scaled screen Qt's are larger.
    const QRect area = held.in_server_pixels(available);
    const QRect fitted =
        on_whole_qt_pixels(fitted_geometry(held.client, area, held.frame), area, held.frame, held.factor, held.origin);
    if (fitted == held.client) return false;
    cut_to_server_fit(window, held, fitted.size());
    if (fitted.topLeft() != held.client.topLeft()) ask_manager_to_move(window, fitted);
    return true;
}

void keep_on_screen_by_server(QWidget& window, const QRect& available) {
    if (const std::optional<ServerPlace> held = server_place(window)) fit_server_place(window, *held, available);
}

// keep_on_screen_by_server for a window placed for its opening with its
// frame at meant (Qt's pixels); false, having done nothing, while the
// server holds no framed place for it. The manager can take a resize made while it
// framed the window for one to the frame's corner (as above): the client
// area then stands where the frame was meant to go, the title bar a title
// bar higher than the window was placed, and it goes back. A place the
// manager chose otherwise is left to it while the frame is on the screen.
bool keep_at_opening_place(QWidget& window, QPoint meant, const QRect& available) {
    const std::optional<ServerPlace> held = server_place(window);
    if (!held) return false;
    const QRect area = held->in_server_pixels(available);
    const QPoint frame_meant = held->server_point(meant);
    const bool client_at_frame = held->frame.top() > SAME_PLACE &&
                                 (held->client.topLeft() - frame_meant).manhattanLength() <= SAME_PLACE;
    const QRect fitted = client_at_frame ? fit_on_screen(held->client.size(), frame_meant, area, held->frame)
                                         : fitted_geometry(held->client, area, held->frame);
    // No larger than the room it opens in (place_below_on_screen); placed as
    // on the whole free area: while the manager frames it, it stands above
    // that room for a moment, at the screen's corner, and a request then
    // has Fluxbox size its frame 65535 pixels wide.
    const QRect room = held->in_server_pixels(area_for(window, available));
    const QRect sized = on_whole_qt_pixels(
        QRect(fitted.topLeft(), fitted.size().boundedTo(QSize(room.width() - held->frame.left() - held->frame.right(),
                                                              room.height() - held->frame.top() - held->frame.bottom()))),
        area, held->frame, held->factor, held->origin);
    cut_to_server_fit(window, *held, sized.size());
    if (sized.topLeft() != held->client.topLeft()) ask_manager_to_move(window, sized);
    return true;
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

int scroll_bar_width(const QWidget& widget) {
    return widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &widget);
}

namespace {

const QScreen* screen_of(const QWidget& window) {
    const QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
    if (screen == nullptr) screen = window.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen;
}

}  // namespace

QRect screen_free_area(const QScreen& screen) {
    QRect area = screen.availableGeometry();
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return area;
    // Wayland tells a client nothing of the panels on its screen (Qt 6.4
    // takes no bounds from the compositor's configure): the screen's
    // available geometry is the whole screen. The compositor does size a
    // maximised window to the area it leaves free, so that window's frame,
    // once shown, is the area's size. Where a window goes is the
    // compositor's to say there; it puts one that fits on the area.
    static QHash<QString, QSize> maximised_frames;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const QWindow* handle = w->windowHandle();
        if (w->isMaximized() && !w->isFullScreen() && w->isVisible() && handle != nullptr && handle->isExposed() &&
            w->screen() == &screen) {
            maximised_frames.insert(screen.name(), w->frameGeometry().size());
        }
    }
    if (const auto known = maximised_frames.constFind(screen.name()); known != maximised_frames.constEnd())
        area.setSize(area.size().boundedTo(*known));
    return area;
}

namespace {

// Where the server cannot be asked (a build without libxcb), Qt's own
// geometry tells the same: a reparenting manager frames a window before it
// maps it, so another of the program's windows exposed with no frame round
// it says that no manager frames them. Only on X: on Wayland the compositor
// can draw a frame Qt knows nothing of.
// A window a manager puts a frame round: not a splash screen, menu or tip.
bool framed_by_a_manager(const QWidget& w) {
    const Qt::WindowType type = w.windowType();
    if (type != Qt::Window && type != Qt::Dialog) return false;
    return !(w.windowFlags() & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint));
}

bool shown_unframed_on_x(const QWidget& window) {
    if (on_x_server(window) || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == &window || !w->isVisible() || !framed_by_a_manager(*w)) continue;
        const QWindow* handle = w->windowHandle();
        if (handle != nullptr && handle->isExposed() && own_frame_margins(*w).isNull()) return true;
    }
    return false;
}

}  // namespace

QRect free_area(const QWidget& window) {
    const QScreen* screen = screen_of(window);
    return screen != nullptr ? area_safe_from_rounding(screen_free_area(*screen), screen->devicePixelRatio())
                             : QRect();
}

QSize kept_size(const QWidget& window, QSize wanted) {
    const QScreen* screen = screen_of(window);
    return screen != nullptr ? kept_size_at(wanted, screen->devicePixelRatio()) : wanted;
}

QRect exact_free_area(const QWidget& window) {
    const QScreen* screen = screen_of(window);
    return screen != nullptr ? screen_free_area(*screen) : QRect();
}

QRect room_below(const QRect& area, int top) {
    // Where a window stands so low that little room is left below it, the
    // whole area is its room: squeezed smaller, it would show nothing.
    if (top <= area.top() || area.bottom() + 1 - top < area.height() / MIN_ROOM_SHARE) return area;
    QRect room = area;
    room.setTop(top);
    return room;
}

QMargins expected_frame_margins(const QWidget& window) {
    if (const QMargins own = own_frame_margins(window); !own.isNull()) return own;
    if (!has_manager_frames()) return {};
    if (!last_dialog_frame.isNull()) return last_dialog_frame;
    // Where no manager runs, the window is its own frame: placed for a
    // title bar that never comes, a pop-up that only just fits below the
    // toolbar would be lifted over it by the title bar's height.
    if (unmanaged_x_server(window)) return {};
    if (shown_unframed_on_x(window)) return {};
    QMargins seen = UNKNOWN_FRAME;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == &window || !w->isVisible()) continue;
        const QMargins m = own_frame_margins(*w);
        seen = QMargins(std::max(seen.left(), m.left()), std::max(seen.top(), m.top()),
                        std::max(seen.right(), m.right()), std::max(seen.bottom(), m.bottom()));
    }
    return seen;
}

void keep_on_screen(QWidget& window) { keep_on_screen(window, false); }

void keep_on_screen(QWidget& window, bool before_map) {
    const QRect available = free_area(window);
    if (available.isEmpty()) return;
    const QMargins frame = expected_frame_margins(window);
    const QRect now = window.geometry();
    // No larger than the room it opens in, placed as on the whole free area
    // (see keep_at_opening_place).
    const QRect room = area_for(window, available);
    const QSize most(room.width() - frame.left() - frame.right(), room.height() - frame.top() - frame.bottom());
    const QRect fitted = fitted_geometry(QRect(now.topLeft(), now.size().boundedTo(most)), available, frame);
    // While a window placed for its opening opens on X, Qt's idea of its
    // place is not to be trusted: until the manager has framed it, and a
    // moment after, Qt can take down the corner of a frame not moved yet,
    // or the screen's, for its place. Its size is fitted here; its place is
    // the server's to say. Where no window manager runs, no frame comes and
    // Qt's place is the server's own: the window is moved by it there.
    const QVariant meant = window.property(OPENING_PLACE_PROPERTY);
    // Before the window is mapped, Qt's place is the one the manager is yet
    // to be asked for, and the window is moved by it.
    const bool by_server = meant.isValid() && on_x_server(window) && !before_map;
    const auto at_opening_place = [&] {
        return keep_at_opening_place(window, meant.toPoint(), exact_free_area(window)) || manager_runs(window);
    };
    if (fitted == now || (by_server && fitted.size() == now.size())) {
        if (!by_server) {
            keep_on_screen_by_server(window, exact_free_area(window));
        } else if (!at_opening_place() && fitted != now) {
            move_client_to(window, fitted.topLeft(), frame);
        }
        return;
    }
    const QSize least = window.minimumSize();
    // A least size set by hand hides what the layout needs: a window whose
    // content has outgrown it would be squeezed, its rows drawn over each
    // other, where it should scroll.
    const QLayout* layout = window.layout();
    const QSize content = layout != nullptr ? layout->totalMinimumSize() : QSize();
    const auto exceeds = [&](const QSize& s) { return s.width() > fitted.width() || s.height() > fitted.height(); };
    QRect target = fitted;
    if (exceeds(least) || exceeds(content)) {
        // A message box sizes itself to its layout's least size whenever it
        // lays itself out: round a scroll area it would shrink to the area's
        // least size, an icon and a scroll bar, so it is only cut.
        if (layout != nullptr && qobject_cast<const QMessageBox*>(&window) == nullptr) {
            if (exceeds(content) && scroll_content(window) && content.height() > fitted.height()) {
                // Scrolled down, the content shares the window's width with
                // the scroll bar: the window takes the bar's width more where
                // the screen has it, so that its widest row is not cut.
                const QSize wider(now.width() + scroll_bar_width(window), fitted.height());
                target = fit_on_screen(wider, fitted.topLeft() - QPoint(frame.left(), frame.top()), available, frame);
            }
        }
        window.setMinimumSize(least.boundedTo(target.size()));
    }
    window.resize(target.size());
    if (by_server && at_opening_place()) return;
    move_client_to(window, target.topLeft(), frame);
}

ServerGrowth growth_on_server(QWidget& window, QSize grown) {
    const std::optional<ServerPlace> held = server_place(window);
    if (!held) return ServerGrowth::pending;
    // Qt asks for a size rounded to the server's pixels, and the manager
    // may keep a pixel less (kept_size_at).
    const auto reached = [&held](int server, int qt) {
        return server >= static_cast<int>(std::floor(qt * held->factor)) - 1;
    };
    if (!reached(held->client.width(), grown.width()) || !reached(held->client.height(), grown.height()))
        return ServerGrowth::pending;
    return fit_server_place(window, *held, exact_free_area(window)) ? ServerGrowth::asked : ServerGrowth::on_area;
}

namespace {

void place_at(QWidget& window, QPoint frame_top_left) {
    const QRect available = free_area_at(frame_top_left, window);
    if (available.isEmpty()) return;
    const QMargins frame = expected_frame_margins(window);
    // Placed for the size the keeper will leave it: no larger than its room,
    // and no smaller than its layout's least size, which it grows to once
    // shown (placed for a width it then outgrew, a window as wide as the
    // screen was mapped past its right edge).
    const QRect room = area_for(window, available);
    const QSize size = window.size().expandedTo(window.minimumSizeHint()).boundedTo(
        QSize(room.width() - frame.left() - frame.right(), room.height() - frame.top() - frame.bottom()));
    const QPoint client = fit_on_screen(size, frame_top_left, available, frame).topLeft();
    window.setProperty(OPENING_PLACE_PROPERTY, client - QPoint(frame.left(), frame.top()));
    move_client_to(window, client, frame);
}

}  // namespace

void place_on_screen(QWidget& window, QPoint frame_top_left) {
    window.setProperty(OPENING_TOP_PROPERTY, QVariant());
    place_at(window, frame_top_left);
}

void place_below_on_screen(QWidget& window, QPoint frame_top_left) {
    window.setProperty(OPENING_TOP_PROPERTY, frame_top_left.y());
    place_at(window, frame_top_left);
}

QPoint centred_place(const QWidget& window) {
    const QWidget* over = window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
    const QRect under = over != nullptr && over->isVisible() ? over->frameGeometry() : free_area(window);
    const QMargins frame = expected_frame_margins(window);
    const QSize whole = window.size().grownBy(frame);
    return under.center() - QPoint(whole.width() / 2, whole.height() / 2) + QPoint(1, 1);
}

void end_opening_place(QWidget& window) {
    window.setProperty(OPENING_PLACE_PROPERTY, QVariant());
    window.setProperty(OPENING_TOP_PROPERTY, QVariant());
}

void open_within_screen(QWidget& window) {
    const QRect available = free_area(window);
    if (available.isEmpty()) return;
    const QMargins frame = expected_frame_margins(window);
    const QRect fitted = fit_on_screen(window.size(), window.frameGeometry().topLeft(), available, frame);
    window.resize(fitted.size().expandedTo(window.minimumSizeHint()).expandedTo(window.minimumSize()));
    move_client_to(window, fitted.topLeft(), frame);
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

bool dialog_opening(const QObject& keeper, const QDialog& dialog) {
    // The filters have no meta-object of their own to find them by.
    for (const QObject* child : keeper.children()) {
        if (const auto* placer = dynamic_cast<const FramePlacer*>(child)) return placer->opening(dialog);
    }
    return false;
}

}  // namespace kelvara::ui::window_keeper
