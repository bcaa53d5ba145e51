// Whether a push button shows its text, and the icon beside it, whole: the
// text's width (its mnemonic marks removed, "&&" kept as "&") and the icon's
// against the room the button's style leaves for its contents.
#pragma once

#include <QAbstractButton>
#include <QLatin1Char>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>

namespace kelvara::testing {

inline int button_text_need(const QAbstractButton& b) {
    QString text = b.text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    int need = b.fontMetrics().horizontalAdvance(text.trimmed());
    if (!b.icon().isNull()) need += b.iconSize().width() + 4;
    return need;
}

inline int button_text_room(const QAbstractButton& b) {
    QStyleOptionButton opt;
    opt.initFrom(&b);
    return b.style()->subElementRect(QStyle::SE_PushButtonContents, &opt, &b).width();
}

inline bool shows_its_text(const QAbstractButton& b) {
    return b.text().isEmpty() || button_text_need(b) <= button_text_room(b);
}

}  // namespace kelvara::testing
