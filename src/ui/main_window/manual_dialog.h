// The user manual's window: non-modal, searchable, with a table of contents
// built from the manual's headings. Closing it only hides it, so the same
// window comes back with its place in the manual kept.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QTextBrowser;
class QTreeWidget;

namespace kelvara::ui::main_window {

inline constexpr const char* MANUAL_TITLE = "Kelvara Manual";
inline constexpr const char* MANUAL_MISSING_TEXT = "The user manual is not installed.";

class ManualDialog : public QDialog {
    Q_OBJECT

public:
    // Reads the manual from manual_file (Markdown); a missing or unreadable
    // file shows a short placeholder. Builds the window without showing it.
    explicit ManualDialog(QWidget* parent, const QString& manual_file = default_manual_file());

    // <resources>/manual/manual.md
    static QString default_manual_file();

    QTextBrowser* text_view() const { return text_; }
    QTreeWidget* contents() const { return contents_; }
    QLineEdit* search_line() const { return search_; }

private:
    void find_next();

    QLineEdit* search_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QTextBrowser* text_ = nullptr;
};

}  // namespace kelvara::ui::main_window
