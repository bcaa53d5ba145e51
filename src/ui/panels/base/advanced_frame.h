// The frame the advanced steps (slope and batter, p-y modifiers, tip and
// side resistance, output depths) share: a header band over a body whose
// layout the caller fills and ends with a stretch.
#pragma once

#include <utility>

#include <QString>

class QVBoxLayout;
class QWidget;

namespace kelvara::ui::panels {

// The panel and its body's layout.
std::pair<QWidget*, QVBoxLayout*> advanced_frame(const QString& title, const QString& subtitle);

}  // namespace kelvara::ui::panels
