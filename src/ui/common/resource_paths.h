// Where the window finds its icons and images: the folder resources beside
// the executable's folder (<install>/bin/../resources), fixed once with
// links resolved.
#pragma once

#include <QString>

namespace kelvara::ui::common {

// The resource root, absolute and canonical as far as it exists.
const QString& resource_root();
// The SVG icons, one file per icon name: <root>/icons/ui.
const QString& icon_dir();
// The raster images: <root>/images.
const QString& image_dir();
// The same two folders with forward slashes, for the stylesheet's url references.
const QString& icon_dir_url();
const QString& image_dir_url();

}  // namespace kelvara::ui::common
