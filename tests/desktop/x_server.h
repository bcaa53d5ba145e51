// What the X server and the window manager say of a window, asked with the
// desktop's own tools (xwininfo, xprop) rather than read from Qt, which
// learns of a move or a frame only when their events reach it: the frame
// the manager drew round a top-level window, where it is on the screen, and
// which window the manager holds active.
#pragma once

#include <optional>

#include <QProcess>
#include <QRect>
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

// The frame of a mapped top-level window on the screen: its client area
// where the server has it, with the margins the window manager announced
// (_NET_FRAME_EXTENTS) round it; nothing while it is unmapped or not framed.
inline std::optional<QRect> x_frame(const QWidget& w) {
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
    const int left = m.captured(1).toInt();
    const int right = m.captured(2).toInt();
    const int top = m.captured(3).toInt();
    const int bottom = m.captured(4).toInt();
    if (left + right + top + bottom == 0) return std::nullopt;
    return QRect(*x - left, *y - top, *width + left + right, *height + top + bottom);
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
