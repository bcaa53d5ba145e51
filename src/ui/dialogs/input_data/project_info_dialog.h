// The pop-up of the texts that identify a project (title, job number,
// client, engineer, description), and, read-only, where the project is
// stored. A field is taken over into the record the moment its editing
// finishes; there is no Cancel, so however the dialog is closed the record
// it hands back holds every field taken over. Its opener commits that
// record when changed() is true, or each change as it is announced.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <QDialog>
#include <QString>

#include "core/project/records.h"

class QLabel;
class QLineEdit;

namespace kelvara::ui::dialogs::input_data {

// The shown fields in order: the record's field and the placeholder text
// that is the field's only caption.
struct InfoField {
    std::string_view attr;
    std::string_view placeholder;
};
inline constexpr std::array<InfoField, 5> INFO_FIELDS = {{
    {"title", "Project title / description"},
    {"job_number", "Job Number:"},
    {"client", "Client:"},
    {"engineer", "Engineer:"},
    {"notes", "Description:"},
}};

// The "Output Files (auto)" values for the open file's path (empty for a
// project never saved): its folder and its file name, or an em dash and
// "Untitled" with the project extension.
struct OutputFileTexts {
    QString folder;
    QString file_name;
};
OutputFileTexts output_file_texts(const QString& current_file);

class ProjectInfoDialog : public QDialog {
    Q_OBJECT

public:
    ProjectInfoDialog(const core::ProjectInfo& info, const QString& current_file, QWidget* parent = nullptr);

    // The record with every field taken over so far.
    const core::ProjectInfo& info() const { return info_; }
    // Whether it differs from the record the dialog was given.
    bool changed() const { return !(info_ == original_); }

    // The line edit of a shown field; null for another name.
    QLineEdit* field(std::string_view attr) const;
    QLabel* folder_label() const { return folder_; }
    QLabel* file_label() const { return file_; }

    // Takes a field's text over, as typed; the same text as held already
    // changes nothing and announces nothing.
    void set_field(std::string_view attr, const QString& text);

signals:
    // A field took a new text: the record now holds it.
    void info_edited(const QString& attr);

private:
    core::ProjectInfo original_;
    core::ProjectInfo info_;
    std::array<QLineEdit*, INFO_FIELDS.size()> edits_{};
    QLabel* folder_ = nullptr;
    QLabel* file_ = nullptr;
};

}  // namespace kelvara::ui::dialogs::input_data
