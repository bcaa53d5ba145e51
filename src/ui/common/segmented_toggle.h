// A compact stand-in for a short drop-down choice: a row of push buttons of
// which exactly one is pressed, like the segments of a switch. The look
// comes from the application stylesheet (frame "SegToggle", buttons
// "SegButton").
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QWidget>

class QButtonGroup;
class QPushButton;

namespace kelvara::ui::common {

class SegmentedToggle : public QWidget {
    Q_OBJECT

public:
    using Option = std::pair<QString, QString>;  // value, label

    explicit SegmentedToggle(const std::vector<Option>& options,
                             const std::optional<QString>& value = std::nullopt,
                             QWidget* parent = nullptr);

    // The value of the first checked segment, or nullopt when none is.
    std::optional<QString> value() const;
    // Checks the segment holding val without emitting changed; a value that
    // matches no segment leaves the selection as it is.
    void set_value(const QString& val);
    void set_segments_enabled(bool enabled);

    const std::vector<QPushButton*>& buttons() const { return buttons_; }

signals:
    // The value of the segment the user clicked (also when it was already
    // checked).
    void changed(const QString& value);

private:
    void on_click(const QString& val);

    std::vector<QString> values_;
    std::vector<QPushButton*> buttons_;
    bool emit_ = true;
    QButtonGroup* group_;
};

}  // namespace kelvara::ui::common
