// Which way a window that comes up under the typing takes to stay clear of
// the keys typed before it was read (arriving_windows.h), by what the
// window system lets a program ask of the keyboard:
//  - X, or a Wayland compositor that honours xdg-activation (KWin,
//    mutter): the window is put on the screen at once, asking not to be
//    given the keyboard; where it is given it anyway, the keyboard is asked
//    back for the field (on Wayland through an activation, which such a
//    compositor grants to the window that has the keyboard), and the window
//    asks for it itself once the typing pauses. Assistive tools and the
//    compositor see the window the person sees.
//  - A Wayland compositor without it (Weston) gives the keyboard to each
//    window it maps and to no other on request: there the window is kept
//    off the screen until the typing pauses.
#pragma once

#include <string>
#include <vector>

namespace kelvara::ui::runs {

enum class ArrivingWay {
    on_screen,
    off_screen_until_read,
};

// The way for a window system: wayland whether it is a Wayland compositor,
// globals the names of the interfaces its registry offers.
ArrivingWay arriving_way(bool wayland, const std::vector<std::string>& globals);

// The interface names the Wayland compositor the program is shown on
// (WAYLAND_DISPLAY, as Qt's wayland platform connects) offers, asked over
// a short connection of its own; none where no compositor answers or the
// Wayland client library is not loaded.
std::vector<std::string> wayland_globals();

}  // namespace kelvara::ui::runs
