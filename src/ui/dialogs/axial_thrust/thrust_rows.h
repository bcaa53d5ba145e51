// The thrust list as the data table edits it: the record's own vector of
// curve points, reached by the fields "x" and "y"; a new row is (0, 0).
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/project/records.h"
#include "ui/form_kit/table_columns.h"

namespace kelvara::ui::dialogs::axial_thrust {

class ThrustRows : public form_kit::RowList {
public:
    explicit ThrustRows(std::vector<core::CurvePoint>& points) : points_(&points) {}

    std::size_t size() const override { return points_->size(); }
    std::optional<core::Value> field(std::size_t i, std::string_view attr) const override {
        const core::CurvePoint& p = points_->at(i);
        if (attr == "x") return core::Value(static_cast<double>(p.x));
        if (attr == "y") return core::Value(static_cast<double>(p.y));
        return std::nullopt;
    }
    void set_field(std::size_t i, std::string_view attr, const core::Value& v) override {
        core::CurvePoint& p = points_->at(i);
        if (attr == "x")
            p.x = v.to_double();
        else if (attr == "y")
            p.y = v.to_double();
        else
            throw core::KeyError("a thrust row has no field '" + std::string(attr) + "'");
    }
    void insert_new(std::size_t i) override {
        points_->insert(points_->begin() + static_cast<std::ptrdiff_t>(std::min(i, points_->size())), core::CurvePoint{});
    }
    void erase(std::size_t i) override { points_->erase(points_->begin() + static_cast<std::ptrdiff_t>(i)); }

private:
    std::vector<core::CurvePoint>* points_;
};

}  // namespace kelvara::ui::dialogs::axial_thrust
