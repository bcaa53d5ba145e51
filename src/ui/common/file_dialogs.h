// The window's file dialogs: where they open, and their list of files laid
// out whole. Qt's own file dialog opens where the program was started (or
// where the last one was left); a dialog that writes or reads a file of
// the open project opens in the project's folder instead, with the name it
// proposes. On a narrow screen its detailed list gave the name the width
// and elided the size, type and date ("5....iB", "pl...nt").
#pragma once

#include <functional>
#include <optional>

#include <QString>

class QFileDialog;
class QObject;

namespace kelvara::ui::common {

// The folder of a project's file; empty for a project without one.
QString folder_of(const std::optional<QString>& project_file);

// Opens dialog in folder, where one is given.
void open_in(QFileDialog& dialog, const QString& folder);

// The folder of the open project, for a file dialog that does not know the
// project (a chart's picture export): from the source that owner, a main
// window, gives while it lives; the last window made gives it.
void set_project_folder_source(const QObject* owner, std::function<QString()> source);
QString project_folder();

// From now on, every file dialog the application shows that Qt draws
// itself gives its list's size, type and date their texts' width, the
// name the rest.
void keep_file_details_whole(QObject* app);

}  // namespace kelvara::ui::common
