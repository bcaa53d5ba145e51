// The pile preview beside the table of pile sections: a white, bordered
// box that draws the pile to scale from head to tip, with a taper where a
// section's ends differ, a joint where sections meet and a depth axis.
// It reads the project afresh on every paint from the source it was given,
// keeps no copy and no picture, and never changes the project; its owner
// asks it to repaint (update) whenever the sections change.
#pragma once

#include <functional>

#include <QWidget>

#include "core/project/records.h"

namespace kelvara::ui::previews {

class PilePreview : public QWidget {
public:
    // The project shown, read at every paint; null draws the hint.
    using ProjectSource = std::function<const core::Project*()>;

    explicit PilePreview(ProjectSource source, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProjectSource source_;
};

}  // namespace kelvara::ui::previews
