/*
 * Reads a file into text under a size limit and a control-character check, and shows text in a
 * dialog. The three free functions at the end all go through read_text_file, which gives either
 * the text or a message ready to show, so a viewer is built only once there is something to put in
 * it. Two of them show it without blocking, in a viewer that deletes itself when closed and has no
 * save button; open_text_file runs its viewer modally and can offer saving. Copying and saving
 * both take the text from text_, not from the widget.
 */
#include "ui/dialogs/text_viewer/text_viewer_dialog.h"

#include <filesystem>

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/file_safety/file_safety.h"
#include "core/file_safety/read_whole.h"
#include "ui/common/desktop_opener.h"
#include "ui/common/dialogs.h"

namespace kelvara::ui::dialogs::text_viewer {

namespace {

namespace fs = core::file_safety;

// The file is held whole, first as bytes and then as UTF-16 in a QString, so plain ASCII takes
// twice its file size once decoded.
constexpr fs::ReadLimit TEXT_FILE{4 * fs::MEGABYTE, "a viewed text file"};

// Works on raw bytes, before decoding. The loop variable has to be unsigned: the two bytes of "é"
// are 195 and 169 and pass as 32 or more, while as signed chars they would be negative and count
// as control characters. A zero byte is enough to refuse a file, so ASCII text stored as UTF-16 is
// refused; an empty file passes.
bool holds_control_characters(const std::string& bytes) {
    for (unsigned char c : bytes) {
        if (c >= 32 || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') continue;
        return true;
    }
    return false;
}

QString file_dialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter, bool save) {
    return save ? QFileDialog::getSaveFileName(parent, caption, folder, filter)
                : QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

}  // namespace

// Callers tell success by text being set, not by its being non-empty: an empty file gives an empty
// string, which is shown, while each refusal gives nullopt and a message.
TextFile read_text_file(const QString& given) {
    const QString path = given.trimmed();
    if (path.isEmpty()) return {std::nullopt, QString::fromUtf8(FILE_NOT_FOUND_TEXT)};
    const std::string p = path.toStdString();
    const QString name = QFileInfo(path).fileName();
    // This overload reports a failed lookup through the status instead of throwing, and both tests
    // below use the one result. Symbolic links are followed, so a link to an ordinary file is
    // accepted.
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(p, ec);
    if (!std::filesystem::exists(st)) return {std::nullopt, QString::fromUtf8(FILE_NOT_FOUND_TEXT)};
    if (!std::filesystem::is_regular_file(st)) return {std::nullopt, name + QStringLiteral(" is not a file.")};
    std::string bytes;
    // A file that disappears or becomes unreadable after the status check ends up here, as does
    // one over the limit.
    try {
        bytes = fs::read_user_file(p, TEXT_FILE);
    } catch (const std::exception& e) {
        return {std::nullopt, QString::fromStdString(fs::read_error(e, p))};
    }
    if (holds_control_characters(bytes)) return {std::nullopt, name + QStringLiteral(" is not a text file.")};
    // Undecodable bytes come out as the replacement character.
    return {QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())), QString()};
}

TextViewerDialog::TextViewerDialog(const QString& title, const QString& text, CompleteSaveName complete_name,
                                   QWidget* parent)
    : QDialog(parent), text_(text), complete_name_(std::move(complete_name)) {
    // Set before anything can call save(), which invokes this without testing it.
    ask_save_name_ = [](QWidget* p, const QString& caption, const QString& folder, const QString& filter) {
        return file_dialog(p, caption, folder, filter, true);
    };
    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(title);
    resize(780, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    view_ = new QPlainTextEdit(this);
    view_->setReadOnly(true);
    // Long lines scroll, so that table columns stay aligned.
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Consolas"), 9);
    // Where Consolas is not installed, the hint makes Qt pick another fixed-width font, which the
    // column alignment depends on.
    font.setStyleHint(QFont::Monospace);
    view_->setFont(font);
    view_->setPlainText(text_);
    // The text is announced by what it is, not by the note above it.
    view_->setAccessibleName(title);
    layout->addWidget(view_, 1);
    auto* row = new QHBoxLayout;
    auto* copy_button = new QPushButton(QStringLiteral("Copy"));
    connect(copy_button, &QPushButton::clicked, this, &TextViewerDialog::copy);
    row->addWidget(copy_button);
    // Tests the member, because the parameter of nearly the same name has been moved from by now.
    // Without a completion save_button_ stays null.
    if (complete_name_) {
        save_button_ = new QPushButton(QStringLiteral("Save As…"));
        connect(save_button_, &QPushButton::clicked, this, &TextViewerDialog::save);
        row->addWidget(save_button_);
    }
    row->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(buttons);
    layout->addLayout(row);
}

// The label is created on first use and later calls only replace its text. Index 0 puts it above
// the text view; the cast relies on the constructor having installed a QVBoxLayout.
void TextViewerDialog::set_note(const QString& note) {
    if (note_ == nullptr) {
        note_ = new QLabel(this);
        note_->setObjectName(QStringLiteral("Caption"));
        note_->setWordWrap(true);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, note_);
    }
    note_->setText(note);
}

void TextViewerDialog::copy() { QGuiApplication::clipboard()->setText(text_); }

void TextViewerDialog::save() {
    if (!complete_name_) return;
    const QString chosen = ask_save_name_(this, QStringLiteral("Save text"), QString(),
                                          QStringLiteral("Text file (*.txt);;All files (*.*)"));
    // Also called when the file dialog was cancelled and chosen is empty, so a completion has to
    // cope with an empty name.
    const std::optional<QString> path = complete_name_(this, chosen, QStringLiteral(".txt"), QStringLiteral("Save text"));
    if (!path || path->isEmpty()) return;
    // Encoded as UTF-8 from the decoded text: a byte that was shown as the replacement character
    // is written as that character, not as the original byte.
    const std::string bytes = text_.toStdString();
    try {
        fs::write_atomically(path->toStdString(), [&](fs::FileWriter& out) { out.write(bytes); });
    } catch (const std::exception& e) {
        // Only file system failures are reported to the user; anything else is passed on unchanged
        // to the caller.
        if (dynamic_cast<const core::OSError*>(&e) == nullptr) throw;
        common::warning(this, QStringLiteral("Save text"),
                        QStringLiteral("Could not save file:\n") + QString::fromStdString(e.what()));
    }
}

namespace {

// The returned pointer is valid only until the user closes the window. The empty completion is
// what leaves out Save As….
TextViewerDialog* show_without_blocking(QWidget* parent, const QString& path, const QString& text) {
    auto* viewer = new TextViewerDialog(QFileInfo(path.trimmed()).fileName(), text, {}, parent);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->show();
    return viewer;
}

}  // namespace

TextViewerDialog* show_text_file(QWidget* parent, const QString& title, const QString& path) {
    const TextFile file = read_text_file(path);
    if (!file.text) {
        common::information(parent, title, file.problem);
        return nullptr;
    }
    return show_without_blocking(parent, path, *file.text);
}

TextViewerDialog* open_or_view(QWidget* parent, const QString& title, const QString& given) {
    const QString path = given.trimmed();
    const common::DesktopOpenResult opened = common::open_with_desktop(path);
    // A program and a file without an opener are both tried in the viewer; a missing path or one
    // that is not a file breaks out to the message at the end, with no attempt to read it.
    switch (opened.outcome) {
        case common::DesktopOpen::Opened: return nullptr;
        case common::DesktopOpen::Program:
        case common::DesktopOpen::NoOpener: {
            const TextFile file = read_text_file(path);
            if (!file.text) {
                // Gives both reasons, why the desktop did not open the file and why the viewer
                // cannot show it. For a binary tool.exe the text is the path, a blank line, the
                // desktop's reason and then "tool.exe is not a text file."
                common::information(parent, title, path + QStringLiteral("\n\n") + opened.reason + u' ' + file.problem);
                return nullptr;
            }
            TextViewerDialog* viewer = show_without_blocking(parent, path, *file.text);
            viewer->set_note(opened.reason + QStringLiteral(" It is shown here, read-only."));
            return viewer;
        }
        case common::DesktopOpen::Missing:
        case common::DesktopOpen::NotAFile: break;
    }
    common::information(parent, title, path + QStringLiteral("\n\n") + opened.reason);
    return nullptr;
}

void open_text_file(QWidget* parent, const std::optional<QString>& project_file, CompleteSaveName complete_name,
                    AskFileName ask_open) {
    if (!ask_open)
        ask_open = [](QWidget* p, const QString& caption, const QString& folder, const QString& filter) {
            return file_dialog(p, caption, folder, filter, false);
        };
    const QString folder = project_file ? QFileInfo(*project_file).absolutePath() : QString();
    const QString path = ask_open(parent, QStringLiteral("Open text file"), folder,
                                  QStringLiteral("Text & data files (*.txt *.kelv *.dat *.out);;All files (*.*)"));
    // Cancelling the dialog is not an error and ends without a message.
    if (path.isEmpty()) return;
    const TextFile file = read_text_file(path);
    if (!file.text) {
        common::warning(parent, QStringLiteral("Text Viewer"), file.problem);
        return;
    }
    auto* viewer = new TextViewerDialog(QFileInfo(path).fileName(), *file.text, std::move(complete_name), parent);
    common::run_modal(viewer);
}

}  // namespace kelvara::ui::dialogs::text_viewer
