// What the X server and the window manager say of a window, asked with the
// desktop's own tools (xwininfo, xprop) rather than read from Qt, which
// learns of a move or a frame only when their events reach it: the frame
// the manager drew round a top-level window, where it is on the screen, and
// which window the manager holds active.
#pragma once

#include <optional>

#include <QGuiApplication>
#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace kelvara::ui::main_window::desktop {

inline QString run_tool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

inline QString hex_id(const QWidget& w) { return QStringLiteral("0x") + QString::number(w.winId(), 16); }

// A mapped top-level window as the server holds it: its client area on the
// screen and the margins the window manager announced (_NET_FRAME_EXTENTS)
// round it; nothing while it is unmapped or not framed.
struct XFramed {
    QRect client;
    QMargins extents;
};

inline std::optional<XFramed> x_framed(const QWidget& w) {
    const QString id = hex_id(w);
    const QString info = run_tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const auto number = [&info](const char* label) -> std::optional<int> {
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        const QRegularExpressionMatch m = re.match(info);
        if (!m.hasMatch()) return std::nullopt;
        return m.captured(1).toInt();
    };
    if (!info.contains(QStringLiteral("IsViewable"))) return std::nullopt;
    const auto x = number("Absolute upper-left X");
    const auto y = number("Absolute upper-left Y");
    const auto width = number("Width");
    const auto height = number("Height");
    if (!x || !y || !width || !height) return std::nullopt;
    const QString extents =
        run_tool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)")).match(extents);
    if (!m.hasMatch()) return std::nullopt;
    const QMargins margins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
    if (margins.isNull()) return std::nullopt;
    return XFramed{QRect(*x, *y, *width, *height), margins};
}

// The frame of a mapped top-level window on the screen: its client area
// with the manager's margins round it.
inline std::optional<QRect> x_frame(const QWidget& w) {
    const std::optional<XFramed> framed = x_framed(w);
    if (!framed) return std::nullopt;
    return framed->client.marginsAdded(framed->extents);
}

// Whether the window manager has taken down the frame of a top-level
// window the program hid, so that the window shown again is framed afresh:
// the window is the root's child again, or the frame it stays in is off
// the screen. True where no X server answers (Wayland).
inline bool x_frame_down(const QWidget& w) {
    const QString tree = run_tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hex_id(w), QStringLiteral("-tree")});
    const QRegularExpressionMatch parent =
        QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-f]+)( \\(the root window\\))?")).match(tree);
    if (!parent.hasMatch() || !parent.captured(2).isEmpty()) return true;
    const QString info = run_tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), parent.captured(1)});
    return !info.contains(QStringLiteral("IsViewable"));
}

// The title bar above a framed window's client area, where the server has
// it: the frame's top margin across the frame.
inline std::optional<QRect> x_title_bar(const QWidget& w) {
    const std::optional<XFramed> framed = x_framed(w);
    if (!framed) return std::nullopt;
    const QRect frame = framed->client.marginsAdded(framed->extents);
    return QRect(frame.left(), frame.top(), frame.width(), framed->extents.top());
}

// The free area of the screen where the server has it, in the server's
// pixels, as x_frame gives a frame: the work area the window manager
// announced (_NET_WORKAREA), else the whole screen. On a scaled screen Qt's
// own pixels are larger, and Qt's free area is not the server's.
inline QRect x_free_area() {
    const QString work =
        run_tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("=\\s*(-?\\d+),\\s*(-?\\d+),\\s*(\\d+),\\s*(\\d+)")).match(work);
    if (m.hasMatch()) {
        return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    }
    const QString root = run_tool(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    const QRegularExpressionMatch w = QRegularExpression(QStringLiteral("Width:\\s*(\\d+)")).match(root);
    const QRegularExpressionMatch h = QRegularExpression(QStringLiteral("Height:\\s*(\\d+)")).match(root);
    return QRect(0, 0, w.captured(1).toInt(), h.captured(1).toInt());
}

// A place in Qt's pixels as the server has it, on the screen (at 0, 0)
// that Qt scales by its device pixel ratio.
inline QPoint to_server(const QPoint& p) {
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    return QPoint(qRound(p.x() * ratio), qRound(p.y() * ratio));
}

// The window the window manager holds active (_NET_ACTIVE_WINDOW), as the
// hexadecimal id xprop gives; empty when none.
inline QString x_active_window() {
    const QString out =
        run_tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(0x[0-9a-fA-F]+)")).match(out);
    return m.hasMatch() ? QStringLiteral("0x") + QString::number(m.captured(1).toULongLong(nullptr, 16), 16) : QString();
}

}  // namespace kelvara::ui::main_window::desktop
