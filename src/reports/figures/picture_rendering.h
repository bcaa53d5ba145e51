// The two converters from a drawing surface to PNG bytes. A scene picture
// follows the drawing's aspect ratio within 3:1, so that tall drawings (the
// pile, charts against depth) reach the document without white bands
// beside them; a chart picture is laid out at half its pixel size and drawn
// at twice that resolution, so that text and axes keep their on-screen
// proportions. Neither shows a widget or processes events.
#pragma once

#include <QImage>

#include <string>
#include <vector>

#include "drawing/common/boxed_text.h"
#include "reports/content/report_figures.h"

class QGraphicsScene;

namespace kelvara::drawing::plots {
class PlotWidget;
}

namespace kelvara::reports::figures {

// The largest ratio of the longer to the shorter side of a scene picture.
inline constexpr double EXTREME_ASPECT = 3.0;
// Picture pixels per logical pixel of a chart.
inline constexpr double RENDER_RATIO = 2.0;
// The least size at which a figure's labels print, and the most that labels
// drawn at screen size are enlarged to reach it.
inline constexpr double LEAST_LABEL_POINTS = 6.0;
inline constexpr double LARGEST_SCREEN_SIZE_RATIO = 4.0;
// The dots per metre a scene picture carries (150 dpi).
inline constexpr int SCENE_DOTS_PER_METRE = 5906;

// All items of the scene on white, tight around them with a margin of 4 %
// of each side (at least 10 scene units), grown to a ratio of at most 3:1,
// long side `long_side` pixels, at 150 dpi; a null image for a scene
// without items. Screen-size items are drawn screen_size_ratio times their
// size, the rectangle grown to hold them. The scene is left as it was.
QImage scene_image(QGraphicsScene& scene, int long_side = 1500);

// The chart laid out at (width / 2) × (height / 2) and drawn into exactly
// width × height pixels on white.
QImage chart_image(drawing::plots::PlotWidget& chart, int width = 1500, int height = 1020);

// While one stands on a thread, each scene and chart picture drawn there
// adds the characters it draws as empty boxes, as no font of the machine
// has them (see drawing/common/boxed_text.h), each once in the order
// first drawn; a picture drawn without one is not looked at.
class BoxedCharacters {
public:
    BoxedCharacters();
    ~BoxedCharacters();
    BoxedCharacters(const BoxedCharacters&) = delete;
    BoxedCharacters& operator=(const BoxedCharacters&) = delete;
    const std::u32string& characters() const { return found_; }
    // Adds those of a drawing, but for the characters no document may hold
    // (U+FFFE, U+FFFF), which the words below name instead.
    void add(const std::u32string& characters);
    // The words of the drawings' texts that hold characters no document
    // may hold (see words_with_removed_characters), each once.
    const std::vector<std::string>& removed_words() const { return removed_; }
    // Adds those of a drawing's texts.
    void add_texts(const std::vector<drawing::common::DrawnText>& texts);

private:
    BoxedCharacters* outer_;
    std::u32string found_;
    std::vector<std::string> removed_;
};

// An image as the bytes of a PNG file (the encoder's default settings);
// empty for a null image or a failed encoding. Any thread may encode.
Picture png_of(const QImage& image);

// The PNG of scene_image and chart_image.
Picture scene_png(QGraphicsScene& scene, int long_side = 1500);
Picture chart_png(drawing::plots::PlotWidget& chart, int width = 1500, int height = 1020);

namespace detail {
// The image size scene_png gives a drawing whose items span w × h scene
// units.
std::pair<int, int> scene_picture_size(double w, double h, int long_side);
// How many times their size the scene's screen-size items are drawn on a
// picture of w × h pixels, so that their smallest text prints at least
// LEAST_LABEL_POINTS high in the report's figure box (1 when it does anyway
// or the scene has no such text; at most LARGEST_SCREEN_SIZE_RATIO).
double screen_size_ratio(const QGraphicsScene& scene, int w, int h);
}  // namespace detail

}  // namespace kelvara::reports::figures
