// The one builder of the special-analysis settings dialogs and their OK:
// a title band, a two-column form made from a spec list (settings_spec.h)
// with its fields filled from the project's settings and enabled by the
// gates of other fields, and a footer with OK and Cancel.
//
// Nothing reaches the project from here. OK checks the enabled number
// fields, reads every field into one map of new values (numbers converted
// from display units), lays the dialog's draft of edited lists over it,
// asks the dialog's OK check, lets it derive dependent values, and keeps
// the settings with those values as edited(); changed() says whether any
// differs from the stored setting, so that the opener commits them as one
// undo step, or records nothing. A field left as first shown keeps its
// stored number exactly, with or without a display unit.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <QDialog>
#include <QString>

#include "core/base/value.h"
#include "core/project/records.h"
#include "ui/dialogs/special_settings/settings_spec.h"

class QLabel;
class QPushButton;

namespace kelvara::ui::dialogs::special_settings {

// The dynamic property of a number field holding its text as first shown.
inline constexpr const char* FIRST_TEXT_PROPERTY = "teks_awal";

struct DialogHooks {
    // Given the value map about to be written: the message that refuses OK
    // (shown in a warning box titled by the dialog), or none.
    std::function<std::optional<QString>(const core::Map& values)> check;
    // Given the same map once the check passed: adds or replaces entries.
    std::function<void(core::Map& values)> derive;
};

class SpecialSettingsDialog : public QDialog {
    Q_OBJECT

public:
    // Builds the dialog from the project's settings; nothing is shown. A
    // choice or number field whose setting the record lacks throws KeyError.
    SpecialSettingsDialog(const core::Project& project, const QString& title, const QString& description,
                          SpecList specs, DialogHooks hooks = {}, QWidget* parent = nullptr);

    // The settings as they were when the dialog was built.
    const core::SpecialAnalyses& stored() const { return stored_; }
    // After an accepted OK the stored settings with the dialog's values;
    // before that (and after Cancel) the stored ones.
    const core::SpecialAnalyses& edited() const { return edited_; }
    // Whether the accepted OK changed any setting.
    bool changed() const { return changed_; }

    const std::string& units() const { return units_; }
    QWidget* control(std::string_view attr) const;
    QLabel* label(std::string_view attr) const;
    QPushButton* ok_button() const { return ok_; }

    // The edited lists, by setting name, until OK writes them.
    core::Map& draft() { return draft_; }
    // A list setting as its editor shows it: the draft's entry when the
    // draft holds one (an empty list included), else the stored one.
    core::Value current_list(std::string_view attr) const;

    // Enables each gated field and its label by its gate.
    void apply_gates();
    // The OK handler: checks, reads, writes edited() and accepts, or leaves
    // the dialog open with the first invalid field marked and focused or
    // the check's warning shown.
    void commit();

private:
    struct Field {
        FieldSpec spec;
        QWidget* widget = nullptr;
        QLabel* label = nullptr;
    };
    void build(const QString& title, const QString& description);
    QWidget* make_field(const FieldSpec& spec);
    bool gate_holds(const FieldSpec& spec) const;
    std::optional<core::Value> read_field(const Field& f) const;

    SpecList specs_;
    DialogHooks hooks_;
    QString title_;
    std::string units_;
    bool blank_project_ = false;
    core::SpecialAnalyses stored_;
    core::SpecialAnalyses edited_;
    bool changed_ = false;
    std::map<std::string, Field, std::less<>> fields_;
    core::Map draft_;
    QPushButton* ok_ = nullptr;
};

// The outcome of one settings dialog, for the opener to commit.
struct SettingsOutcome {
    bool accepted = false;
    // Whether OK changed a setting; the opener then records the new
    // settings as one undo step, otherwise nothing.
    bool changed = false;
    core::SpecialAnalyses settings;
};

// Runs the dialog modally through the dialog host and reads its outcome.
SettingsOutcome run_settings_dialog(SpecialSettingsDialog* dialog);

}  // namespace kelvara::ui::dialogs::special_settings
