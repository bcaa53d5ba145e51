// What a picture draws as empty boxes: a character that no font of the
// machine has is drawn as the box of whatever font stands in, and a
// picture exported so would say nothing of it. The texts of a drawing are
// its scene's text items, or those that a chart paints, found by painting
// it once more onto a device that keeps only its texts and their fonts.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QGraphicsScene;
class QPaintDevice;

namespace kelvara::drawing::common {

// A text of a drawing, in the font it is drawn in.
struct DrawnText {
    QString text;
    QFont font;
};

// The texts that `paint` draws as text (not as outlines) when it paints
// onto a device of `size` with a painter of its own, as a chart draws its
// labels.
std::vector<DrawnText> texts_drawn(const std::function<void(QPaintDevice&)>& paint, QSize size);

// The texts of a scene's text items, whatever they are drawn with (a text
// with a halo is drawn as outlines).
std::vector<DrawnText> scene_texts(const QGraphicsScene& scene);

// The characters of `texts` drawn as empty boxes, each once in the order
// they first appear. White space and the invisible format and control
// characters are never counted; with no font at all, every character is.
std::u32string boxed_characters(const std::vector<DrawnText>& texts);

// Whether the machine has a font at all: with none, Qt draws every
// character, a plain Latin letter too, as a box of its own face.
bool fonts_installed();

// The refusal of a picture on a machine without fonts: what to install.
inline constexpr const char* NO_FONT_FOR_PICTURES =
    "No font is installed, so the picture cannot be drawn: install fonts-dejavu-core (and fonts-wqy-microhei for "
    "Chinese, Japanese and Korean text), then export again. The Word, Excel and JSON exports need no font.";

}  // namespace kelvara::drawing::common
