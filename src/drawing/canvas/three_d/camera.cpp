/*
 * Converts yaw and pitch to radians and keeps their cosines and sines for projecting.
 */
#include "drawing/canvas/three_d/camera.h"

#include <cmath>
#include <numbers>

namespace kelvara::drawing::canvas::three_d {

double radians(double degrees) { return degrees * (std::numbers::pi / 180.0); }

Camera::Camera(double yaw_deg, double pitch_deg) {
    const double yaw = radians(yaw_deg);
    const double pitch = radians(pitch_deg);
    // Yaw 0 and pitch 0 give 1, 0, 1, 0: x and z reach the screen unchanged, y becomes depth.
    cy_ = std::cos(yaw);
    sy_ = std::sin(yaw);
    cp_ = std::cos(pitch);
    sp_ = std::sin(pitch);
}

}  // namespace kelvara::drawing::canvas::three_d
