// The orthographic camera of the 3D model view. World X runs along the
// load, Y across the load plane and Z down from the pile head, all in scene
// units; the camera turns a world point into a scene point and a depth, a
// larger depth lying farther away. No perspective: two layers of equal
// thickness are drawn equally tall wherever they lie in the picture.
#pragma once

#include <QPointF>

namespace kelvara::drawing::canvas::three_d {

struct WorldPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct Projected {
    QPointF point;
    double depth = 0.0;
};

// Degrees to radians as the drawing's angles are converted everywhere.
double radians(double degrees);

class Camera {
public:
    // Sines and cosines are taken here once; projecting costs products only,
    // which matters as every vertex of every face is projected on each step
    // of a rotation drag.
    Camera(double yaw_deg, double pitch_deg);

    Projected operator()(double x, double y, double z) const {
        const double u = x * cy_ + y * sy_;
        const double w = -x * sy_ + y * cy_;
        return {QPointF(u, z * cp_ - w * sp_), w * cp_ + z * sp_};
    }
    Projected operator()(const WorldPoint& p) const { return (*this)(p.x, p.y, p.z); }

private:
    double cy_;
    double sy_;
    double cp_;
    double sp_;
};

}  // namespace kelvara::drawing::canvas::three_d
