// The frame the step panels share: a header band over a body whose layout
// the caller fills (the body is the layout's parent widget).
#pragma once

#include <utility>

#include <QString>

class QVBoxLayout;
class QWidget;

namespace kelvara::ui::panels {

// The panel and its body's layout.
std::pair<QWidget*, QVBoxLayout*> panel_frame(const QString& title, const QString& subtitle, int spacing = 8);

}  // namespace kelvara::ui::panels
