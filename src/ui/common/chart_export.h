// The window's answer to "Export…" on a chart of the plot kit: a save
// dialog for the PNG picture and a message box when saving it failed, both
// through the dialog host, so that an automated caller answers them too.
#pragma once

namespace kelvara::ui::common {

// Installs the window's export prompt for every chart; done once at start-up.
void install_chart_export_prompt();

}  // namespace kelvara::ui::common
