// The sweep over the vocabulary: every case of every editable field tried
// at the doors of one front end, each attempt judged by the checks of
// field_vocabulary_checks.h, every fault found reported as a test failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/session/session.h"
#include "support/field_vocabulary.h"
#include "support/field_vocabulary_checks.h"

namespace kelvara::testing::vocabulary {

// ---------------------------------------------------------------- the sweep

// One attempt that broke the rule.
struct Failure {
    std::string door;
    const Case* c = nullptr;
    std::string command;
    std::string fault;
    std::string reply;
};

// Tries every case of every editable field at the doors of one front end
// and reports every fault as a test failure. `prepare` puts a case's project in the
// front end and returns its session; `attempt` tries the case at a door.
// The doors are named `front` and the door ("mcp edit", ...).
struct Sweep {
    std::string front;
    std::function<api::Session&(const core::Project&)> prepare;
    std::function<Outcome(const Case&, Door, api::Session&)> attempt;
    std::function<std::string(const Case&, Door)> describe;
    // Which cases this front end tries (all by default).
    std::function<bool(const Case&, Door)> wanted = [](const Case&, Door) { return true; };
    // The one door tried, or all.
    std::optional<Door> only;

    std::vector<Failure> failures;
    std::size_t attempts = 0;

    void run() {
        api::Session catalogue{core::Project(base_project(""))};
        fields_ = editable_fields(catalogue);
        std::map<std::string, std::string> saved_of;
        for (const Field& f : fields_) {
            const core::Project& base = base_project(f.record);
            core::Value current;
            if (!f.is_shorthand()) current = api::Session(core::Project(base)).get(f.path);
            for (Case& c : cases_for(f, base, current)) cases_.push_back(std::move(c));
            for (Case& c : type_change_cases(f, base)) cases_.push_back(std::move(c));
        }
        std::map<const core::Project*, std::string> saved_before;
        for (const Case& c : cases_) {
            for (Door d : doors_of(c)) {
                if ((only && d != *only) || !wanted(c, d)) continue;
                covered_.insert(c.field->record + " " + door_name(d));
                const core::Project& p = project_for(c);
                api::Session& s = prepare(p);
                // The project is the base one as it stands: its saved text once.
                auto known = saved_before.find(&p);
                if (known == saved_before.end()) known = saved_before.emplace(&p, saved_text(s.project())).first;
                Before before{known->second, s.undo_count()};
                Outcome out;
                try {
                    out = attempt(c, d, s);
                } catch (const std::exception& e) {
                    out.ok = false;
                    out.text = std::string("(escaped the door) ") + e.what();
                }
                ++attempts;
                const std::size_t item = out.ok && !c.field->collection.empty() ? item_of(d, s, *c.field) : 1;
                std::vector<std::string> faults;
                const RefusalRule* rule = nullptr;
                try {
                    faults = judge(c, out, s, before, item, &rule);
                } catch (const std::exception& e) {
                    faults.push_back(std::string("judging failed: ") + e.what());
                }
                if (rule) ++excused_[rule->why];
                for (std::string& fault : faults)
                    failures.push_back({front + " " + door_name(d), &c, describe(c, d), std::move(fault), out.text});
            }
        }
    }

    // Every record type and door that the cases reached.
    const std::set<std::string>& covered() const { return covered_; }
    const std::vector<Field>& fields() const { return fields_; }

    void report() const {
        for (std::size_t i = 0; i < failures.size() && i < 200; ++i) {
            const Failure& f = failures[i];
            ADD_FAILURE() << f.door << " `" << f.command << "` (" << kind_name(f.c->kind) << "): " << f.fault
                          << "\n  reply: " << f.reply;
        }
        if (failures.size() > 200) ADD_FAILURE() << failures.size() - 200 << " more faults not shown";
        if (std::getenv("KELVARA_VOCABULARY_REPORT"))
        {
            std::printf("fields: %zu, cases: %zu, attempts: %zu, failures: %zu\n", fields_.size(), cases_.size(),
                        attempts, failures.size());
            for (const auto& [why, n] : excused_) std::printf("  %zu valid values refused: %s\n", n, why.c_str());
        }
    }

private:
    std::vector<Field> fields_;
    std::vector<Case> cases_;
    std::set<std::string> covered_;
    // How many refusals of a valid value each rule excused.
    std::map<std::string, std::size_t> excused_;
};

}  // namespace kelvara::testing::vocabulary
