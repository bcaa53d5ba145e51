// The glyphs of the fonts the PDF embeds, read back from the file's bytes:
// Qt writes no character for a glyph that only a character above U+FFFF
// reaches, so such a glyph is known by its outline instead. The engine
// writes each glyph of a subset from the outline of the original one, its
// contours starting where the original's do (in units of 1/2048 em), so
// the places where a glyph's contours begin tell it from the others.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvara::reports::pdf::fonts {

// Where each contour of a glyph begins, in units of 1/2048 em, y upwards,
// and last the glyph's advance (as {advance, 0}); empty for a glyph of no
// contours.
using OutlineKey = std::vector<std::pair<int, int>>;

// The character drawn with the glyph of `key`, or 0: the engine's subset
// and the font it came from may round a point or the advance apart by a
// unit, so a key that matches none exactly matches the one key of as many
// points whose every point lies within two units of its own.

// The characters above U+FFFF that the machine's fonts draw in a report,
// each under the key of its glyph; 0 under a key that two characters share.
using DrawnOutlines = std::map<OutlineKey, char32_t>;

char32_t drawn_character(const DrawnOutlines& drawn, const OutlineKey& key);

// The key of every glyph of a TrueType font file (a glyph of no contours
// has an empty one), by glyph number; nullopt for a file not understood.
std::optional<std::vector<OutlineKey>> outline_keys(std::string_view ttf);

// Watches the bytes of a PDF go by for the embedded font files (streams
// with a /Length1, compressed or not) and keeps the last one whole. The
// engine writes each font's file just before its character map.
class FontFileWatch {
public:
    FontFileWatch();
    ~FontFileWatch();
    FontFileWatch(const FontFileWatch&) = delete;
    FontFileWatch& operator=(const FontFileWatch&) = delete;

    void feed(std::string_view bytes);
    // The last font file read whole since the last take, if any.
    std::optional<std::string> take();

private:
    struct Inflater;
    void start_reading(std::string_view header);
    std::size_t read(std::string_view bytes);  // bytes used

    std::string scan_;
    bool reading_ = false;
    bool compressed_ = false;
    std::size_t left_ = 0;  // of an uncompressed file
    std::string out_;
    std::optional<std::string> last_;
    std::unique_ptr<Inflater> inflater_;
};

}  // namespace kelvara::reports::pdf::fonts
