#include "drawing/common/boxed_text.h"

#include <QGlyphRun>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTextItem>

#include <set>
#include <utility>
#include <vector>

#include "core/base/char_memo.h"
#include "drawing/common/qt_text.h"

namespace kelvara::drawing::common {
namespace {

// A paint engine that draws nothing and keeps each text with its font.
class TextKeeper : public QPaintEngine {
public:
    TextKeeper() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts.push_back({item.text(), item.font()}); }
    Type type() const override { return QPaintEngine::User; }

    std::vector<DrawnText> texts;
};

class TextKeeperDevice : public QPaintDevice {
public:
    explicit TextKeeperDevice(QSize size) : size_(size) {}
    ~TextKeeperDevice() override = default;
    QPaintEngine* paintEngine() const override { return &engine_; }
    std::vector<DrawnText> take() { return std::move(engine_.texts); }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmWidthMM:
                return size_.width() * 254 / 960;
            case PdmHeightMM:
                return size_.height() * 254 / 960;
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return 0x7FFFFFFF;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize size_;
    mutable TextKeeper engine_;
};


// Qt's own face for what no font takes comes from no font file: no table,
// no style (and it names no family, which it cannot be asked for). The PDF
// writer's box fonts of an export (its vendor's mark in their OS/2 table)
// stand among the machine's fonts until the next export begins.
bool is_faceless(const QRawFont& face) {
    return !face.isValid() ||
           (face.styleName().isEmpty() && face.fontTable("head").isEmpty() && face.fontTable("OS/2").isEmpty());
}
bool is_box_face(const QRawFont& face) {
    constexpr qsizetype VENDOR_AT = 58;
    return is_faceless(face) || face.fontTable("OS/2").mid(VENDOR_AT, 4) == QByteArrayLiteral("KLVR");
}

// Laid out on its own in `font`, the character takes glyphs of the font or
// of a fallback; a glyph numbered 0 is a font's empty box.
bool drawn_as_box(char32_t c, const QFont& font) {
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty()) return true;
    for (const QGlyphRun& run : runs) {
        if (is_box_face(run.rawFont())) return true;
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0) return true;
    }
    return false;
}

// Each character is asked once per font: a drawing repeats its labels'
// fonts, and the machine's fonts do not change while the program runs.
bool boxed(char32_t c, const QFont& font) {
    static core::CharMemo<bool> known;
    return known.get(font.key().toStdString(), c, [&] { return drawn_as_box(c, font); });
}

}  // namespace

std::vector<DrawnText> texts_drawn(const std::function<void(QPaintDevice&)>& paint, QSize size) {
    TextKeeperDevice device(size);
    paint(device);
    return device.take();
}

std::vector<DrawnText> scene_texts(const QGraphicsScene& scene) {
    std::vector<DrawnText> out;
    for (const QGraphicsItem* item : scene.items()) {
        if (const auto* simple = dynamic_cast<const QGraphicsSimpleTextItem*>(item))
            out.push_back({simple->text(), simple->font()});
        else if (const auto* rich = dynamic_cast<const QGraphicsTextItem*>(item))
            out.push_back({rich->toPlainText(), rich->font()});
    }
    return out;
}

std::u32string boxed_characters(const std::vector<DrawnText>& texts) {
    const bool any_font = fonts_installed();
    std::u32string out;
    std::set<char32_t> seen;
    for (const auto& [text, font] : texts)
        for (const char32_t c : text.toStdU32String()) {
            if (is_invisible(c) || !seen.insert(c).second) continue;
            // With no font at all, the Latin letters are boxes too.
            if (any_font ? c >= 0x80 && boxed(c, font) : true) out += c;
        }
    return out;
}

bool fonts_installed() {
    QTextLayout layout(QStringLiteral("Pile 0123456789"), QFont());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
        if (!is_faceless(run.rawFont())) return true;
    return false;
}

}  // namespace kelvara::drawing::common
