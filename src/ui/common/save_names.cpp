/*
 * Turns the path chosen in a save dialog into the path to write, adding the suffix where the name
 * does not already end in an accepted one and asking before a completed name replaces an existing
 * file.
 */
#include "ui/common/save_names.h"

#include <QDir>
#include <QFileInfo>

#include "ui/common/dialogs.h"

namespace kelvara::ui::common {

namespace detail {

QString path_suffix(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    qsizetype start = 0;
    while (start < name.size() && name[start] == QLatin1Char('.')) ++start;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers a name without a dot as well as one with only leading dots: ".profile" has its last
    // dot at 0 and start at 1, so it has no suffix.
    if (dot < start) return {};
    return name.mid(dot);
}

bool same_file(const QString& a, const QString& b) {
    // Compares path text only, so two links to one file count as different.
    return QDir::cleanPath(QDir::current().absoluteFilePath(a)) == QDir::cleanPath(QDir::current().absoluteFilePath(b));
}

}  // namespace detail

std::optional<QString> complete_save_name(QWidget* parent, const QString& path, const QString& suffix,
                                          const QString& title, const QStringList& accepted,
                                          const std::optional<QString>& excepted) {
    if (path.isEmpty()) return std::nullopt;
    const QString own = detail::path_suffix(path).toLower();
    if (!own.isEmpty()) {
        // Returned as typed, letter case included, and without a question.
        if (own == suffix.toLower()) return path;
        for (const QString& other : accepted) {
            if (own == other.toLower()) return path;
        }
    }
    // An unlisted ending stays part of the name: "beam v1.6" becomes "beam v1.6.LTData".
    const QString completed = path + suffix;
    const bool is_excepted = excepted.has_value() && detail::same_file(completed, *excepted);
    if (QFileInfo::exists(completed) && !is_excepted) {
        const QString text = QFileInfo(completed).fileName() + QStringLiteral(" already exists. Replace it?");
        const auto answer =
            question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return std::nullopt;
    }
    return completed;
}

}  // namespace kelvara::ui::common
