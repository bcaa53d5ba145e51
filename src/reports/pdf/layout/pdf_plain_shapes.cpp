#include "reports/pdf/layout/pdf_plain_shapes.h"

#include <QList>
#include <QPaintDevice>
#include <QPointF>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kelvara::reports::pdf::layout::detail {

namespace {

std::atomic<bool> plain_shapes_on{true};

// A font as a device of its resolution takes it.
std::string font_on_device(const QFont& font, const QPaintDevice* device) {
    std::string key = font.key().toStdString();
    if (device)
        for (const int dpi : {device->logicalDpiX(), device->logicalDpiY(), device->physicalDpiX(),
                              device->physicalDpiY()})
            key += ' ' + std::to_string(dpi);
    return key;
}

// The glyphs of the text's characters put side by side from 0 on the
// baseline, at the ends of `glyphs` and `places`; the text's width.
template <class Singles, class Glyphs, class Places>
double put_side_by_side(const Singles& singles, char16_t first, double baseline, const QString& text, Glyphs& glyphs,
                        Places& places) {
    double x = 0.0;
    for (const QChar c : text) {
        const auto& single = singles[c.unicode() - first];
        glyphs.push_back(single.glyph);
        places.emplace_back(x, baseline);
        x += single.advance;
    }
    return x;
}

}  // namespace

void use_plain_shapes(bool on) { plain_shapes_on.store(on); }

struct PlainShapes::Findings {
    // Each a Known; any thread may find one first, and each finds the same.
    Findings() : pairs(COUNT * COUNT), triples(COUNT * COUNT * COUNT) {}
    std::vector<std::atomic<std::uint8_t>> pairs;
    std::vector<std::atomic<std::uint8_t>> triples;
};

std::shared_ptr<PlainShapes> PlainShapes::of(const QFont& font, const QPaintDevice* device) {
    if (!plain_shapes_on.load()) return nullptr;
    // Held weakly: once an export's tables are gone, the next export checks
    // its fonts afresh, as the fonts a machine offers may have changed.
    struct Entry {
        QFont font;
        const QPaintDevice* device;
        std::weak_ptr<PlainShapes> shapes;
    };
    // Each thread keeps its own: the shapes hold a font of the thread that
    // made them, and a device's address may be another's once it is gone.
    thread_local std::vector<Entry> known;
    std::erase_if(known, [](const Entry& e) { return e.shapes.expired(); });
    for (const Entry& e : known)
        if (e.device == device && e.font == font) return e.shapes.lock();
    auto shapes = std::make_shared<PlainShapes>();
    known.push_back({font, device, shapes});
    // The findings, held weakly too, by the font and resolution alone.
    static std::mutex mutex;
    static std::vector<std::pair<std::string, std::weak_ptr<Findings>>> findings;
    const std::string key = font_on_device(font, device);
    const std::lock_guard<std::mutex> lock(mutex);
    std::erase_if(findings, [](const auto& f) { return f.second.expired(); });
    for (const auto& [k, found] : findings)
        if (k == key) shapes->findings_ = found.lock();
    if (!shapes->findings_) {
        shapes->findings_ = std::make_shared<Findings>();
        findings.emplace_back(key, shapes->findings_);
    }
    return shapes;
}

bool PlainShapes::matches(const ShapedText& shaped, QStringView text) const {
    if (shaped.runs.size() != 1 || shaped.boxed != boxed_) return false;
    const QGlyphRun& run = shaped.runs.front();
    if (run.flags() != QGlyphRun::GlyphRunFlags() || !(run.rawFont() == font_)) return false;
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    if (glyphs.size() != text.size() || places.size() != text.size()) return false;
    double x = 0.0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Single& single = singles_[text[i].unicode() - FIRST];
        if (glyphs[i] != single.glyph || places[i].x() != x || places[i].y() != baseline_) return false;
        x += single.advance;
    }
    return shaped.width == x;
}

bool PlainShapes::singles_plain(const QString& text, const LaidOut& laid_out) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < FIRST || u > LAST) return false;
        Single& single = singles_[u - FIRST];
        if (single.known == Known::unknown) {
            const ShapedText shaped = laid_out(QString(c));
            single.known = Known::not_plain;
            if (shaped.runs.size() == 1 && shaped.runs.front().glyphIndexes().size() == 1) {
                const QGlyphRun& run = shaped.runs.front();
                if (!have_font_) {
                    have_font_ = true;
                    font_ = run.rawFont();
                    baseline_ = run.positions().front().y();
                    boxed_ = shaped.boxed;
                }
                single.glyph = run.glyphIndexes().front();
                single.advance = shaped.width;
                // Known as plain for the check, which then says whether it is.
                single.known = Known::plain;
                if (!matches(shaped, QString(c))) single.known = Known::not_plain;
            }
        }
        if (single.known != Known::plain) return false;
    }
    return true;
}

bool PlainShapes::side_by_side(QStringView text, const LaidOut& laid_out) {
    // Shapes not made by of() find alone.
    if (!findings_) findings_ = std::make_shared<Findings>();
    std::vector<std::atomic<std::uint8_t>>& known = text.size() == 2 ? findings_->pairs : findings_->triples;
    std::size_t at = 0;
    for (const QChar c : text) at = at * COUNT + (c.unicode() - FIRST);
    auto found = static_cast<Known>(known[at].load(std::memory_order_relaxed));
    if (found == Known::unknown) {
        found = matches(laid_out(text.toString()), text) ? Known::plain : Known::not_plain;
        known[at].store(static_cast<std::uint8_t>(found), std::memory_order_relaxed);
    }
    return found == Known::plain;
}

ShapedText PlainShapes::joined(const QString& text) const {
    QList<quint32> glyphs;
    QList<QPointF> places;
    glyphs.reserve(text.size());
    places.reserve(text.size());
    ShapedText shaped;
    shaped.width = put_side_by_side(singles_, FIRST, baseline_, text, glyphs, places);
    shaped.boxed = boxed_;
    QGlyphRun run;
    run.setRawFont(font_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(places);
    shaped.runs.push_back(std::move(run));
    return shaped;
}

bool PlainShapes::plain(const QString& text, const LaidOut& laid_out) {
    if (text.isEmpty() || !singles_plain(text, laid_out)) return false;
    if (text.size() == 2 && !side_by_side(text, laid_out)) return false;
    for (qsizetype i = 0; i + 3 <= text.size(); ++i)
        if (!side_by_side(QStringView(text).mid(i, 3), laid_out)) return false;
    return true;
}

std::optional<ShapedText> PlainShapes::shape(const QString& text, const LaidOut& laid_out) {
    if (!plain(text, laid_out)) return std::nullopt;
    return joined(text);
}

std::optional<double> PlainShapes::append(const QString& text, const LaidOut& laid_out, std::vector<quint32>& glyphs,
                                          std::vector<QPointF>& places) {
    if (!plain(text, laid_out)) return std::nullopt;
    return put_side_by_side(singles_, FIRST, baseline_, text, glyphs, places);
}

}  // namespace kelvara::reports::pdf::layout::detail
