// Parts side by side where the width holds them all at their least, one
// under the other where it does not: on a narrow screen the row wraps
// rather than push its last part past the window's edge or make the window
// scroll sideways. Its least width is its widest part's, and its height
// follows its width, so that a window too low for the parts one under the
// other scrolls down instead.
#pragma once

#include <QWidget>

class QBoxLayout;
class QResizeEvent;

namespace kelvara::ui::common {

class ReflowRow final : public QWidget {
public:
    explicit ReflowRow(QWidget* parent = nullptr);

    // The parts go in here, left to right (top to bottom once wrapped).
    QBoxLayout* row() const { return row_; }
    bool stacked() const;

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* ev) override;

private:
    // The width the parts need beside each other, each at its least.
    int side_by_side_least() const;
    int side_by_side_height(int width) const;
    int stacked_height(int width) const;

    QBoxLayout* row_;
};

}  // namespace kelvara::ui::common
