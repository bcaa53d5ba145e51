/*
 * Builds the form for a project's identifying texts and works out the file name and folder shown
 * below them. The dialog keeps two copies of the record: one stays as given, the other takes the
 * edits, and comparing them tells whether anything changed. Finishing an edit leads through
 * set_field, which looks up the member by name, stores the text and then announces it.
 */
#include "ui/dialogs/input_data/project_info_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "config/constants.h"
#include "drawing/common/qt_text.h"

namespace kelvara::ui::dialogs::input_data {

namespace {

// Maps a field name to the member of the given record; the pointer lives as long as that record.
// The constructor dereferences the result unchecked, so each attr in INFO_FIELDS needs a branch
// here.
std::string* text_field(core::ProjectInfo& info, std::string_view attr) {
    if (attr == "title") return &info.title;
    if (attr == "job_number") return &info.job_number;
    if (attr == "client") return &info.client;
    if (attr == "engineer") return &info.engineer;
    if (attr == "notes") return &info.notes;
    return nullptr;
}

using drawing::common::qtext;

}  // namespace

OutputFileTexts output_file_texts(const QString& current_file) {
    if (current_file.isEmpty())
        return {QStringLiteral("\u2014"), QStringLiteral("Untitled") + qtext(config::EXT)};
    const QFileInfo path(current_file);
    // The folder part as written, empty for a bare file name.
    const qsizetype slash = current_file.lastIndexOf(QLatin1Char('/'));
    QString folder = slash < 0 ? QString() : current_file.left(slash);
    // For "/a.x" the slash is at 0 and the part before it is empty, which would look like a bare
    // file name; the root is shown instead.
    if (slash == 0) folder = QStringLiteral("/");
    return {folder, path.fileName()};
}

ProjectInfoDialog::ProjectInfoDialog(const core::ProjectInfo& info, const QString& current_file, QWidget* parent)
    : QDialog(parent), original_(info), info_(info) {
    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(QStringLiteral("Project Information"));
    resize(560, 380);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("Enter information to identify this project (optional)."), this));

    auto* identification = new QGroupBox(QStringLiteral("Project Identification"), this);
    auto* fields = new QVBoxLayout(identification);
    for (std::size_t i = 0; i < INFO_FIELDS.size(); ++i) {
        const InfoField& f = INFO_FIELDS[i];
        auto* edit = new QLineEdit(QString::fromStdString(*text_field(info_, f.attr)), identification);
        edit->setPlaceholderText(qtext(f.placeholder));
        // The placeholder is the only label a field shows; it stays the
        // field's name once text hides it.
        edit->setAccessibleName(qtext(f.placeholder).remove(u':').trimmed());
        // The view is captured by value. It points at a string literal in INFO_FIELDS, so it stays
        // valid for as long as the connection does.
        const std::string_view attr = f.attr;
        connect(edit, &QLineEdit::editingFinished, this, [this, attr, edit] { set_field(attr, edit->text()); });
        fields->addWidget(edit);
        // Kept at the same index as in INFO_FIELDS, which is how field() finds the edit for a
        // name.
        edits_[i] = edit;
    }
    layout->addWidget(identification);

    auto* files = new QGroupBox(QStringLiteral("Output Files (auto)"), this);
    auto* grid = new QGridLayout(files);
    const OutputFileTexts texts = output_file_texts(current_file);
    // Returns the value label, not the caption, so that the folder and file labels can be kept for
    // the accessors.
    auto add_row = [&](int row, const QString& label, const QString& value) {
        auto* name = new QLabel(label, files);
        name->setObjectName(QStringLiteral("FieldLabel"));
        grid->addWidget(name, row, 0, Qt::AlignRight);
        auto* shown = new QLabel(value, files);
        shown->setObjectName(QStringLiteral("Caption"));
        grid->addWidget(shown, row, 1);
        return shown;
    };
    folder_ = add_row(0, QStringLiteral("Path to Files:"), texts.folder);
    file_ = add_row(1, QStringLiteral("Project File:"), texts.file_name);
    add_row(2, QStringLiteral("Current Time and Date:"), QStringLiteral("(set at run time)"));
    layout->addWidget(files);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(box);
}

QLineEdit* ProjectInfoDialog::field(std::string_view attr) const {
    for (std::size_t i = 0; i < INFO_FIELDS.size(); ++i)
        if (INFO_FIELDS[i].attr == attr) return edits_[i];
    return nullptr;
}

void ProjectInfoDialog::set_field(std::string_view attr, const QString& text) {
    std::string* stored = text_field(info_, attr);
    if (stored == nullptr) return;
    const std::string value = text.toStdString();
    // An edit can finish without a new text, for instance when the focus merely passes through the
    // field. Stopping here keeps listeners from committing a change that is none.
    if (*stored == value) return;
    *stored = value;
    // Comes after the assignment, so a listener that calls info() already sees the new text.
    emit info_edited(qtext(attr));
}

}  // namespace kelvara::ui::dialogs::input_data
