// One concept drawing of the loading guide: an SVG picture chosen by name
// from the program's loading illustrations, drawn as large as fits with its
// proportions kept and centred. The file is read and parsed once per change
// of name, never per paint; a name without a usable file leaves the canvas
// blank and reports nothing.
#pragma once

#include <optional>

#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

class QSvgRenderer;

namespace kelvara::ui::previews {

// The folder of the loading illustrations: images/loading under the
// program's resources. Artwork `name` is the file <folder>/<name>.svg.
const QString& loading_artwork_dir();

// Where a drawing of size `drawing` goes in a canvas of size `canvas`: the
// largest size in whole pixels with the drawing's proportions, centred
// (its edges may fall on half pixels).
QRectF artwork_rect(QSize drawing, QSize canvas);

class IllustrationCanvas : public QWidget {
public:
    explicit IllustrationCanvas(const QString& name, QWidget* parent = nullptr);

    // Shows artwork `name`; the current name reads nothing.
    void set_artwork(const QString& name);
    // The name of the artwork shown, also when its file could not be used.
    const std::optional<QString>& artwork() const { return name_; }
    const QSvgRenderer& renderer() const { return *renderer_; }

    QSize sizeHint() const override { return {180, 156}; }
    QSize minimumSizeHint() const override { return {96, 88}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer* renderer_;
    std::optional<QString> name_;
};

}  // namespace kelvara::ui::previews
