/*
 * Fills the style sheet template for a palette in two passes: a left-to-right scan resolves each
 * %name% through marker_value, then the folder placeholders are replaced in the finished text.
 */
#include "ui/common/stylesheet.h"

#include <string>
#include <string_view>

#include "core/base/errors.h"
#include "ui/common/resource_paths.h"
#include "ui/common/stylesheet_template.h"

namespace kelvara::ui::common {
using drawing::common::BTN_CONTENT_H;
using drawing::common::FIELD_CONTENT_H;
using drawing::common::FONT_MONO;
using drawing::common::FONT_UI;
using drawing::common::Palette;

namespace {

// The value of one %name% marker: a palette key, or one of the shared
// fonts and content heights.
std::string marker_value(std::string_view name, const Palette& p) {
    // These fixed names are tested first, so a palette key of the same name cannot override them.
    if (name == "FONT_UI") return std::string(FONT_UI);
    if (name == "FONT_MONO") return std::string(FONT_MONO);
    if (name == "BTN_CONTENT_H") return std::to_string(BTN_CONTENT_H);
    if (name == "FIELD_CONTENT_H") return std::to_string(FIELD_CONTENT_H);
    const auto it = p.find(name);
    if (it == p.end()) throw core::KeyError("'" + std::string(name) + "'");
    return it->second;
}

}  // namespace

QString build_qss(const Palette& p) {
    const std::string_view sheet = detail::STYLESHEET_TEMPLATE;
    std::string out;
    out.reserve(sheet.size() + sheet.size() / 4);
    std::size_t pos = 0;
    while (pos < sheet.size()) {
        const std::size_t open = sheet.find('%', pos);
        if (open == std::string_view::npos) {
            out.append(sheet.substr(pos));
            break;
        }
        // Percent signs pair up as marker ends, so the template cannot hold a literal one. In
        // "%BTN_CONTENT_H%px" the number replaces the marker and the scan goes on at "px".
        // Inserted values are not scanned again.
        const std::size_t close = sheet.find('%', open + 1);
        out.append(sheet.substr(pos, open - pos));
        out += marker_value(sheet.substr(open + 1, close - open - 1), p);
        pos = close + 1;
    }
    QString text = QString::fromStdString(out);
    // The folder urls go in after the scan, so a percent sign in them is not read as a marker.
    text.replace(QStringLiteral("__ICON_DIR_URL__"), icon_dir_url());
    text.replace(QStringLiteral("__IMG_DIR_URL__"), image_dir_url());
    return text;
}

}  // namespace kelvara::ui::common
