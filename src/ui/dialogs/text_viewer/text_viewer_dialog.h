// The program's own read-only text viewer: one text in a monospaced font,
// with Copy (the whole text), Save As… (a .txt file, when the window hands
// in its save-name completion) and Close. It shows the input echo, the run
// notes or a text file as they were when it opened; it is no editor and
// follows no later change. A user's file goes to the desktop's program
// for its type; it is shown here when the desktop has none, or when it is
// a program, which is never started: only an existing ordinary file that
// holds text is shown, anything else is named in a message.
#pragma once

#include <functional>
#include <optional>

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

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

// The name a save dialog returned, completed with the suffix and asking
// before a completed name replaces an existing file (the window's
// complete_save_name): the parent, the name, the suffix and the title of
// the question; none when cancelled or declined.
using CompleteSaveName =
    std::function<std::optional<QString>(QWidget* parent, const QString& path, const QString& suffix, const QString& title)>;
// A file dialog's question: the parent, the caption, the start folder and
// the filter; the chosen path, empty when cancelled.
using AskFileName =
    std::function<QString(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)>;

class TextViewerDialog : public QDialog {
    Q_OBJECT

public:
    // Without a save-name completion the viewer offers no Save As….
    TextViewerDialog(const QString& title, const QString& text, CompleteSaveName complete_name = {},
                     QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    QPlainTextEdit* text_view() const { return view_; }
    QPushButton* save_button() const { return save_button_; }
    // The line above the text that says why the file is shown here; null without one.
    QLabel* note_label() const { return note_; }
    void set_note(const QString& note);

    // Puts the whole text on the clipboard, whatever is selected.
    void copy();
    // Asks for a .txt file and writes the text there, in one replacing
    // write; a failure is shown and the viewer stays open.
    void save();

    // The save-file question, replaceable so that tests need no file dialog.
    void set_save_name_question(AskFileName ask) { ask_save_name_ = std::move(ask); }

private:
    QString text_;
    QPlainTextEdit* view_ = nullptr;
    QPushButton* save_button_ = nullptr;
    QLabel* note_ = nullptr;
    CompleteSaveName complete_name_;
    AskFileName ask_save_name_;
};

// Shows path (trimmed) in a new viewer over parent without blocking, titled
// by the file's name, or the problem in an information box titled title.
// Returns the viewer, or null.
TextViewerDialog* show_text_file(QWidget* parent, const QString& title, const QString& path);

// "View/Edit File": path (trimmed) goes to the desktop's program for its
// type, a folder to the file manager, and nothing waits for it. When the
// desktop has no program for it, or it is a program itself, it is shown in
// the viewer with the reason above the text. What cannot be opened or shown
// is named in an information box titled title: the path, a blank line and
// why. Returns the viewer when one opened.
TextViewerDialog* open_or_view(QWidget* parent, const QString& title, const QString& path);

// The Results menu's "Text Viewer": asks for a text file (starting in the
// folder of the open project file when there is one) and shows it titled by
// its name; a file that cannot be shown is reported in a "Text Viewer"
// warning and no viewer opens. ask_open replaces the open-file dialog
// (tests); the viewer runs modally and is deleted afterwards.
void open_text_file(QWidget* parent, const std::optional<QString>& project_file, CompleteSaveName complete_name,
                    AskFileName ask_open = {});

}  // namespace kelvara::ui::dialogs::text_viewer
