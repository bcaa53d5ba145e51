/*
 * Turns a map of named colours into a Qt palette and imposes it on the application together with a
 * light colour scheme and a fixed style. The palette goes last, since changing the style can reset
 * it.
 */
#include "ui/main_window/light_theme.h"

#include <string>

#include <QApplication>
#include <QColor>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>
#include <QtGlobal>

#include "core/base/errors.h"

namespace kelvara::ui::main_window {

const drawing::common::Palette& theme_palette() { return drawing::common::light_palette(); }

QString icon_tint() { return QString::fromStdString(theme_palette().at("text")); }

QPalette light_qpalette(const drawing::common::Palette& p) {
    QPalette pal;
    for (const PaletteRoleKey& rk : LIGHT_PALETTE_ROLES) {
        const auto it = p.find(rk.key);
        // Called from force_light_palette, this throws after the scheme and style have already
        // changed.
        if (it == p.end()) throw core::KeyError("'" + std::string(rk.key) + "'");
        pal.setColor(QPalette::All, rk.role, QColor(QString::fromStdString(it->second)));
    }
    return pal;
}

void force_light_palette(QApplication& app, const drawing::common::Palette& p) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    try {
        QGuiApplication::styleHints()->setColorScheme(Qt::ColorScheme::Light);
    } catch (...) {
        // The hint is only a hint; the style and the palette below decide the look.
    }
#endif
    // A style the platform lacks gives null: outside Windows "windowsvista" is passed over and
    // "Fusion" is taken.
    for (const char* name : LIGHT_STYLE_NAMES) {
        if (QStyle* style = QStyleFactory::create(QString::fromLatin1(name))) {
            app.setStyle(style);
            break;
        }
    }
    app.setPalette(light_qpalette(p));
}

}  // namespace kelvara::ui::main_window
