#include "ui/dialogs/text_viewer/text_viewer_dialog.h"

#include <filesystem>

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/file_safety/file_safety.h"
#include "core/file_safety/read_whole.h"
#include "ui/common/dialogs.h"

namespace kelvara::ui::dialogs::text_viewer {

namespace {

constexpr core::file_safety::ReadLimit TEXT_FILE{4 * core::file_safety::MEGABYTE, "a viewed text file"};

bool holds_control_characters(const std::string& bytes) {
    for (unsigned char c : bytes) {
        if (c >= 32 || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') continue;
        return true;
    }
    return false;
}

}  // namespace

TextFile read_text_file(const QString& given) {
    const QString path = given.trimmed();
    if (path.isEmpty()) return {std::nullopt, QString::fromUtf8(FILE_NOT_FOUND_TEXT)};
    const std::string p = path.toStdString();
    const QString name = QFileInfo(path).fileName();
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(p, ec);
    if (!std::filesystem::exists(st)) return {std::nullopt, QString::fromUtf8(FILE_NOT_FOUND_TEXT)};
    if (!std::filesystem::is_regular_file(st)) return {std::nullopt, name + QStringLiteral(" is not a file.")};
    std::string bytes;
    try {
        bytes = core::file_safety::read_user_file(p, TEXT_FILE);
    } catch (const std::exception& e) {
        return {std::nullopt, QString::fromStdString(core::file_safety::read_error(e, p))};
    }
    if (holds_control_characters(bytes)) return {std::nullopt, name + QStringLiteral(" is not a text file.")};
    return {QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())), QString()};
}

TextViewerDialog::TextViewerDialog(const QString& path, const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(QFileInfo(path).fileName());
    resize(640, 480);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(8);
    view_ = new QPlainTextEdit(this);
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view_->setPlainText(text);
    lay->addWidget(view_, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(box);
}

TextViewerDialog* show_text_file(QWidget* parent, const QString& title, const QString& path) {
    const TextFile file = read_text_file(path);
    if (!file.text) {
        common::information(parent, title, file.problem);
        return nullptr;
    }
    auto* viewer = new TextViewerDialog(path.trimmed(), *file.text, parent);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->show();
    return viewer;
}

}  // namespace kelvara::ui::dialogs::text_viewer
