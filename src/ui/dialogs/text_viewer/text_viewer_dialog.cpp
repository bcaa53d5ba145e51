#include "ui/dialogs/text_viewer/text_viewer_dialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/file_safety/file_safety.h"
#include "core/file_safety/read_whole.h"
#include "ui/common/dialogs.h"

namespace kelvara::ui::dialogs::text_viewer {

namespace {

namespace fs = core::file_safety;

// A text file the viewer opens: far above any text a person reads, so
// that a wrong choice (a disk image) does not fill the memory.
constexpr fs::ReadLimit TEXT_FILE{64 * fs::MEGABYTE, "a text file"};

QString file_dialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter, bool save) {
    return save ? QFileDialog::getSaveFileName(parent, caption, folder, filter)
                : QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

}  // namespace

TextViewerDialog::TextViewerDialog(const QString& title, const QString& text, CompleteSaveName complete_name,
                                   QWidget* parent)
    : QDialog(parent), text_(text), complete_name_(std::move(complete_name)) {
    ask_save_name_ = [](QWidget* p, const QString& caption, const QString& folder, const QString& filter) {
        return file_dialog(p, caption, folder, filter, true);
    };
    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(title);
    resize(780, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    view_ = new QPlainTextEdit;
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Consolas"), 9);
    font.setStyleHint(QFont::Monospace);
    view_->setFont(font);
    view_->setPlainText(text_);
    layout->addWidget(view_, 1);
    auto* row = new QHBoxLayout;
    auto* copy_button = new QPushButton(QStringLiteral("Copy"));
    auto* save_button = new QPushButton(QStringLiteral("Save As…"));
    connect(copy_button, &QPushButton::clicked, this, &TextViewerDialog::copy);
    connect(save_button, &QPushButton::clicked, this, &TextViewerDialog::save);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(copy_button);
    row->addWidget(save_button);
    row->addStretch();
    row->addWidget(buttons);
    layout->addLayout(row);
}

void TextViewerDialog::copy() { QGuiApplication::clipboard()->setText(text_); }

void TextViewerDialog::save() {
    const QString chosen = ask_save_name_(this, QStringLiteral("Save text"), QString(),
                                          QStringLiteral("Text file (*.txt);;All files (*.*)"));
    const std::optional<QString> path = complete_name_(this, chosen, QStringLiteral(".txt"), QStringLiteral("Save text"));
    if (!path || path->isEmpty()) return;
    const std::string bytes = text_.toStdString();
    try {
        fs::write_atomically(path->toStdString(), [&](fs::FileWriter& out) { out.write(bytes); });
    } catch (const std::exception& e) {
        if (dynamic_cast<const core::OSError*>(&e) == nullptr) throw;
        common::warning(this, QStringLiteral("Save text"),
                        QStringLiteral("Could not save file:\n") + QString::fromStdString(e.what()));
    }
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
    if (path.isEmpty()) return;
    QString text;
    try {
        const std::string bytes = fs::read_user_file(path.toStdString(), TEXT_FILE);
        // Undecodable bytes come out as the replacement character.
        text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    } catch (const std::exception& e) {
        common::warning(parent, QStringLiteral("Text Viewer"),
                        QString::fromStdString(fs::read_error(e, path.toStdString())));
        return;
    }
    auto* viewer = new TextViewerDialog(QFileInfo(path).fileName(), text, std::move(complete_name), parent);
    common::run_modal(viewer);
}

}  // namespace kelvara::ui::dialogs::text_viewer
