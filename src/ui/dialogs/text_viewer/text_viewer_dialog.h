// The program's own viewer of a user's text file: a plain read-only window
// in place of "open with the program for its type", so that choosing a file
// can never start a program. Only an existing ordinary file that holds text
// is shown; anything else is named in a message.
#pragma once

#include <optional>

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace kelvara::ui::dialogs::text_viewer {

inline constexpr const char* FILE_NOT_FOUND_TEXT = "File not found.";

// A file's text, or why it is not shown: missing, not an ordinary file,
// not text (control characters other than tab and line ends), too large or
// unreadable. Invalid UTF-8 is shown with replacement characters.
struct TextFile {
    std::optional<QString> text;
    QString problem;
};
TextFile read_text_file(const QString& path);

class TextViewerDialog : public QDialog {
    Q_OBJECT

public:
    TextViewerDialog(const QString& path, const QString& text, QWidget* parent = nullptr);
    QPlainTextEdit* text_view() const { return view_; }

private:
    QPlainTextEdit* view_ = nullptr;
};

// Shows path (trimmed) in a new viewer over parent without blocking, or the
// problem in an information box titled title. Returns the viewer, or null.
TextViewerDialog* show_text_file(QWidget* parent, const QString& title, const QString& path);

}  // namespace kelvara::ui::dialogs::text_viewer
