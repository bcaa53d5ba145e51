// A table's rows that are a list of the window's project, reached afresh
// through the document at every access: the project object is replaced by
// New, Open, undo and redo, and a row list holding the old list's address
// would write into a project that is gone. Rows are read through the
// document's read-only project and written through the one for a change.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/dialogs/input_data/table_rows.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/table_columns.h"

namespace kelvara::ui::panels {

template <class Record>
class ProjectRows final : public form_kit::RowList {
public:
    using List = std::vector<Record> core::Project::*;
    ProjectRows(document::ProjectDocument& doc, List list, std::function<Record()> factory)
        : doc_(&doc), list_(list), factory_(std::move(factory)) {}

    std::size_t size() const override { return shown().size(); }
    std::optional<core::Value> field(std::size_t i, std::string_view attr) const override {
        return dialogs::input_data::record_field(shown().at(i), attr);
    }
    void set_field(std::size_t i, std::string_view attr, const core::Value& v) override {
        dialogs::input_data::set_record_field(rows().at(i), attr, v);
    }
    void insert_new(std::size_t i) override {
        std::vector<Record>& r = rows();
        r.insert(r.begin() + static_cast<std::ptrdiff_t>(std::min(i, r.size())), factory_());
    }
    void erase(std::size_t i) override {
        std::vector<Record>& r = rows();
        if (i < r.size()) r.erase(r.begin() + static_cast<std::ptrdiff_t>(i));
    }

private:
    const std::vector<Record>& shown() const { return doc_->project().*list_; }
    std::vector<Record>& rows() const { return doc_->project_for_change().*list_; }

    document::ProjectDocument* doc_;
    List list_;
    std::function<Record()> factory_;
};

template <class Record>
std::unique_ptr<form_kit::RowList> project_rows(document::ProjectDocument& doc, std::vector<Record> core::Project::*list,
                                                std::function<Record()> factory) {
    return std::make_unique<ProjectRows<Record>>(doc, list, std::move(factory));
}

}  // namespace kelvara::ui::panels
