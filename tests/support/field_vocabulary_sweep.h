// The sweep over the vocabulary: every case of every editable field tried
// at the doors of one front end, each attempt judged by the checks of
// field_vocabulary_checks.h, and the faults found held against a table of
// those known to be on their way to mending, where a change needs one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/session.h"
#include "support/field_vocabulary.h"
#include "support/field_vocabulary_checks.h"

namespace kelvara::testing::vocabulary {

// ---------------------------------------------------------------- known faults

// A group of cases that a change being made elsewhere mends: every case of
// `door`, `record` and `field` (empty: any) of that kind fails today for the
// reason `fault` names.
struct KnownFault {
    std::string_view door;
    std::string_view record;
    std::string_view field;
    std::optional<Kind> kind;
    std::string_view fault;
    // Part of the fault's text, when only faults of that text are meant.
    std::string_view symptom = {};
};

// Whether the entry is about this attempt at all, whatever its fault.
inline bool applies(const KnownFault& k, std::string_view door, const Case& c) {
    auto fits = [](std::string_view pattern, std::string_view value) {
        if (pattern.empty()) return true;
        if (pattern.back() == '*') return value.starts_with(pattern.substr(0, pattern.size() - 1));
        if (pattern.front() == '*') return value.ends_with(pattern.substr(1));
        return pattern == value;
    };
    auto fits_door = [&](std::string_view pattern) {
        for (std::size_t bar; (bar = pattern.find('|')) != std::string_view::npos; pattern.remove_prefix(bar + 1))
            if (fits(pattern.substr(0, bar), door)) return true;
        return fits(pattern, door);
    };
    return fits_door(k.door) && fits(k.record, c.field->record) && fits(k.field, c.field->key) &&
           (!k.kind || *k.kind == c.kind);
}

inline bool matches(const KnownFault& k, std::string_view door, const Case& c, const std::string& fault) {
    return applies(k, door, c) && (k.symptom.empty() || fault.find(k.symptom) != std::string::npos);
}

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
// and reports, as test failures, every fault not in `known` and every entry
// of `known` that no longer fails. `prepare` puts a case's project in the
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
    // Every attempt made, by door: what the table's entries are held to.
    std::vector<std::pair<std::string, const Case*>> tried;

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
                tried.emplace_back(front + " " + door_name(d), &c);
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
                try {
                    faults = judge(c, out, s, before, item);
                } catch (const std::exception& e) {
                    faults.push_back(std::string("judging failed: ") + e.what());
                }
                for (std::string& fault : faults)
                    failures.push_back({front + " " + door_name(d), &c, describe(c, d), std::move(fault), out.text});
            }
        }
    }

    // Every record type and door that the cases reached.
    const std::set<std::string>& covered() const { return covered_; }
    const std::vector<Field>& fields() const { return fields_; }

    void report(std::span<const KnownFault> known) const {
        std::vector<std::size_t> hits(known.size(), 0);
        std::size_t unexplained = 0;
        for (const Failure& f : failures) {
            bool explained = false;
            for (std::size_t i = 0; i < known.size(); ++i)
                if (matches(known[i], f.door, *f.c, f.fault)) {
                    ++hits[i];
                    explained = true;
                }
            if (!explained && ++unexplained <= 200)
                ADD_FAILURE() << f.door << " `" << f.command << "` (" << kind_name(f.c->kind) << "): " << f.fault
                              << "\n  reply: " << f.reply;
        }
        if (unexplained > 200) ADD_FAILURE() << unexplained - 200 << " more faults not shown";
        // An entry whose cases were tried here and all held is done.
        for (std::size_t i = 0; i < known.size(); ++i)
            if (hits[i] == 0 && std::any_of(tried.begin(), tried.end(), [&](const auto& t) {
                    return applies(known[i], t.first, *t.second);
                }))
                ADD_FAILURE() << "No case fails any more for: " << known[i].fault
                              << " (door '" << known[i].door << "', record '" << known[i].record << "', field '"
                              << known[i].field << "'): take the entry out of the table of faults being mended.";
        if (std::getenv("KELVARA_VOCABULARY_REPORT")) print_groups(known);
    }

private:
    // The failures by the entry that explains them, a few examples each.
    void print_groups(std::span<const KnownFault> known) const {
        std::map<std::string, std::vector<const Failure*>> groups;
        for (const Failure& f : failures) {
            std::string group = "(unexplained)";
            for (const KnownFault& k : known)
                if (matches(k, f.door, *f.c, f.fault)) {
                    group = std::string(k.fault);
                    break;
                }
            groups[group].push_back(&f);
        }
        for (const auto& [group, list] : groups) {
            std::printf("== %s: %zu\n", group.c_str(), list.size());
            const bool all = std::string_view(std::getenv("KELVARA_VOCABULARY_REPORT")) == "all";
            for (std::size_t i = 0; i < list.size() && (all || i < 6); ++i)
                std::printf("   %s `%s` (%s): %s | reply: %s\n", list[i]->door.c_str(), list[i]->command.c_str(),
                            kind_name(list[i]->c->kind), list[i]->fault.c_str(), list[i]->reply.c_str());
        }
        std::printf("fields: %zu, cases: %zu, attempts: %zu, failures: %zu\n", fields_.size(), cases_.size(), attempts,
                    failures.size());
    }

    std::vector<Field> fields_;
    std::vector<Case> cases_;
    std::set<std::string> covered_;
};

}  // namespace kelvara::testing::vocabulary
