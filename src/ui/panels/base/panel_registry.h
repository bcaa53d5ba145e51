// The registry of step panels: for every step the factory that makes its
// panel. The main window's step table gives the standard set; tests hand
// in their own panels for some steps.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "ui/common/steps.h"

namespace kelvara::ui::panels {

class PanelHost;
class StepPanel;

using PanelFactory = std::function<std::unique_ptr<StepPanel>(PanelHost&)>;

// Indexed by step; an empty factory makes the window's construction fail.
class PanelRegistry {
public:
    PanelFactory& operator[](common::Step step) { return factories_[common::step_slot(step)]; }
    const PanelFactory& operator[](common::Step step) const { return factories_[common::step_slot(step)]; }

private:
    std::array<PanelFactory, drawing::common::STEP_COUNT> factories_;
};

}  // namespace kelvara::ui::panels
