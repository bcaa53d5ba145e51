// The user manual's window: non-modal, with a table of contents built from
// the manual's headings on the left, the rendered manual on the right and a
// find field above both. Closing it only hides it, so the same window comes
// back with its place in the manual kept.
#pragma once

#include <utility>
#include <vector>

#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextBrowser;

namespace kelvara::ui::dialogs::manual {

inline constexpr const char* MANUAL_TITLE = "Kelvara Manual";
inline constexpr const char* MANUAL_MISSING_TEXT =
    "# Kelvara Manual\n\nThe manual file is missing from this installation.";

// <resources>/manual/kelvara_manual.md; the disk is not asked.
QString manual_path();

// The manual's Markdown, or a short Markdown note when it cannot be shown:
// MANUAL_MISSING_TEXT when the file cannot be opened or read, and a note
// naming the file when it is not valid UTF-8 text.
QString manual_text(const QString& path = manual_path());

// The table of contents of a Markdown text: (level, title) of every line
// that opens with one to three "#" outside code fences, in text order.
std::vector<std::pair<int, QString>> manual_headings(const QString& text);

class ManualDialog : public QDialog {
    Q_OBJECT

public:
    // Reads the manual once; builds the window without showing it.
    explicit ManualDialog(QWidget* parent = nullptr, const QString& path = manual_path());

    // Moves the view to the heading of a table-of-contents item.
    void go_to_heading(QListWidgetItem* item);
    // The find field's next match, from the top again after the last one;
    // false (and the field marked) when the text is found nowhere.
    bool find_next();

    QLineEdit* search_line() const { return search_; }
    QListWidget* contents() const { return contents_; }
    QTextBrowser* text_view() const { return text_; }

private:
    QLineEdit* search_ = nullptr;
    QListWidget* contents_ = nullptr;
    QTextBrowser* text_ = nullptr;
};

}  // namespace kelvara::ui::dialogs::manual
