// The file name a save dialog returned, made into the name to write: the
// file type's suffix is added when the name lacks it, and a completed name
// that would replace an existing file asks first. The save dialog only
// asks about the name as typed, so without this a completed name could
// silently replace a file, and a name ending in ".6" would keep no suffix.
// Every save dialog of the window passes its name through here.
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

class QWidget;

namespace kelvara::ui::common {

// The name to write, or none: the dialog was cancelled (empty path) or the
// user refused to replace the file. `suffix` is added as given (".LTData");
// `accepted` lists further suffixes kept as they stand; `excepted` is a
// file that may be replaced without a question (the open project being
// saved again). Writes and creates nothing.
std::optional<QString> complete_save_name(QWidget* parent, const QString& path, const QString& suffix,
                                          const QString& title, const QStringList& accepted = {},
                                          const std::optional<QString>& excepted = std::nullopt);

namespace detail {
// The suffix of a path's last component from its last dot, "" when it has
// none; dots leading the file name begin no suffix.
QString path_suffix(const QString& path);
// True when both name the same file once made absolute and normalised.
bool same_file(const QString& a, const QString& b);
}  // namespace detail

}  // namespace kelvara::ui::common
