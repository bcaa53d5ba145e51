// Images and tinted icons from the resource folders. Icons are SVG files in
// which "currentColor" takes the tint; each (name, colour, size) is drawn
// once per process and then served from a cache, failed loads included.
#pragma once

#include <map>
#include <tuple>

#include <QIcon>
#include <QString>

namespace kelvara::ui::common {

inline constexpr const char* DEFAULT_ICON_COLOR = "#2C2C2C";
inline constexpr int DEFAULT_ICON_SIZE = 18;

// The absolute path of an image of the image folder; not checked to exist.
QString image_path(const QString& name);

// The application icon: app_icon.ico, else app_icon_256.png, else an empty
// icon. Built afresh on each call.
QIcon app_icon();
QIcon app_icon_from(const QString& image_folder);

// Icon `name` of the icon folder tinted with color, size logical pixels
// square, drawn at device pixel ratio 2. White (in any notation Qt reads)
// makes a white silhouette of everything painted, for accent-filled buttons.
// A missing, unreadable or malformed file gives an empty icon, and is not
// tried again. The same arguments give the same icon object.
QIcon load_icon(const QString& name, const QString& color = DEFAULT_ICON_COLOR, int size = DEFAULT_ICON_SIZE);

// Icon `name` tinted with color, and with off_color wherever it is shown
// disabled: the style's own disabled look only pales an icon, which keeps
// its colour.
QIcon load_icon_with_off_tint(const QString& name, const QString& color, const QString& off_color,
                              int size = DEFAULT_ICON_SIZE);

// The cache behind load_icon, for one icon folder. Colour texts are keys as
// written: "#fff" and "#FFFFFF" are drawn apart.
class IconLoader {
public:
    explicit IconLoader(QString folder);

    QIcon load(const QString& name, const QString& color = DEFAULT_ICON_COLOR, int size = DEFAULT_ICON_SIZE);
    // How many times an icon was drawn (or tried) instead of served from the cache.
    int draws() const { return draws_; }

private:
    QIcon draw(const QString& name, const QString& color, int size) const;

    QString folder_;
    std::map<std::tuple<QString, QString, int>, QIcon> cache_;
    int draws_ = 0;
};

}  // namespace kelvara::ui::common
