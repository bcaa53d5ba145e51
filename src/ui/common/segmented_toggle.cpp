/*
 * Builds a row of checkable buttons in an exclusive group and reports the user's choice through
 * changed. values_ and buttons_ are filled together, so one index ties a segment to its value.
 * Reports pass through on_click, which emit_ mutes while set_value changes the selection from
 * code.
 */
#include "ui/common/segmented_toggle.h"

#include <memory>

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

namespace kelvara::ui::common {

SegmentedToggle::SegmentedToggle(const std::vector<Option>& options, const std::optional<QString>& value,
                                 QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("SegToggle"));
    outer->addWidget(frame);
    outer->addStretch(0);
    auto* inner = new QHBoxLayout(frame);
    inner->setContentsMargins(3, 3, 3, 3);
    inner->setSpacing(2);
    group_->setExclusive(true);

    int id = 0;
    for (const auto& [val, label] : options) {
        auto* button = new QPushButton(label, frame);
        button->setObjectName(QStringLiteral("SegButton"));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        group_->addButton(button, id++);
        inner->addWidget(button);
        values_.push_back(val);
        buttons_.push_back(button);
        // The state change as well as the click: a screen reader's toggle
        // action checks a segment without clicking it, and a click on the
        // segment already chosen changes no state but still reports.
        auto was_checked = std::make_shared<bool>(false);
        // pressed comes before any state change, so one click gives one report. With A chosen, a
        // click on B stores false and toggled reports B; a click on A stores true, nothing
        // toggles, and clicked reports A.
        connect(button, &QPushButton::pressed, this, [button, was_checked] { *was_checked = button->isChecked(); });
        connect(button, &QPushButton::toggled, this, [this, v = val](bool on) {
            if (on) on_click(v);
        });
        connect(button, &QPushButton::clicked, this, [this, v = val, was_checked](bool) {
            if (*was_checked) on_click(v);
            *was_checked = false;
        });
    }

    // A given value that matches no option leaves every segment unchecked, and value() then
    // returns nullopt.
    if (value) {
        set_value(*value);
    } else if (!options.empty()) {
        set_value(options.front().first);
    }
}

std::optional<QString> SegmentedToggle::value() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->isChecked()) return values_[i];
    }
    return std::nullopt;
}

void SegmentedToggle::set_value(const QString& val) {
    // toggled fires inside setChecked, so emit_ stays down for the whole loop. An exclusive group
    // ignores unchecking its checked button; checking another one releases it.
    emit_ = false;
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(values_[i] == val);
    emit_ = true;
}

void SegmentedToggle::set_segments_enabled(bool enabled) {
    // A button disabled here keeps its own flag, which enabling the parent alone would not clear.
    for (auto* button : buttons_) button->setEnabled(enabled);
    setEnabled(enabled);
}

void SegmentedToggle::on_click(const QString& val) {
    if (emit_) emit changed(val);
}

}  // namespace kelvara::ui::common
