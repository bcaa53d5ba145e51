// Whether a Wayland compositor offers a seat, asked in the Wayland wire
// format itself (wl_display.get_registry, then a wl_display.sync whose
// wl_callback.done follows the last global listed), so that the entry links
// no Wayland library.
#pragma once

#include <string>

namespace kelvara::app {

// Whether the compositor at the socket path lists a wl_seat. Anything
// unexpected, no connection, or silence for two seconds answers yes: Qt then
// speaks for itself.
bool wayland_offers_seat(const std::string& socket_path);

}  // namespace kelvara::app
