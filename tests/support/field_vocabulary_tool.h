// The editing tool as a door of the vocabulary sweep: the arguments of
// kelvara_model for a case, as an assistant sends them, and what its reply
// says. Shared by the assistant's tools (tests/api) and the window's pipe,
// which answers the same calls (tests/ui).
#pragma once

#include <string>

#include "core/base/json.h"
#include "core/base/value.h"
#include "support/field_vocabulary.h"
#include "support/field_vocabulary_checks.h"

namespace kelvara::testing::vocabulary {

// The tool's value for a typed text: a plain number or truth value as JSON
// gives it, a list as a JSON list, anything else as the text a user wrote,
// which an assistant passes on.
inline core::Value tool_value(const Case& c) {
    // A list as the JSON list an assistant sends.
    if ((c.field->holds == Holds::RealList || c.field->holds == Holds::PairList) && c.typed.starts_with("["))
        return core::from_json(c.typed);
    const bool plain = c.kind == Kind::Valid || c.kind == Kind::Lowest || c.kind == Kind::Highest;
    if (plain && c.stores && (c.stores->is_number() || c.stores->is_bool()) && c.field->holds != Holds::SoilRef)
        return *c.stores;
    return core::Value(c.typed);
}

inline core::Map tool_arguments(const Case& c, Door d) {
    const Field& f = *c.field;
    const core::Value typed = tool_value(c);
    if (d == Door::Set) return core::Map{{"action", "set"}, {"values", core::Map{{f.path, typed}}}};
    core::Map values;
    if (d != Door::Edit && f.is_param())
        values.set(f.collection == "sections" ? "type" : "model", core::Value(f.owner_type));
    values.set(f.key, typed);
    if (!c.then_type.empty()) {
        const auto eq = c.then_type.find('=');
        values.set(c.then_type.substr(0, eq), core::Value(c.then_type.substr(eq + 1)));
    }
    core::Map args{{"action", door_name(d)}, {"target", f.collection}, {"values", values}};
    if (d != Door::Add) args.set("index", core::Value(1));
    return args;
}

// What a reply of kelvara_model says of the case.
inline Outcome tool_outcome(const Case& c, Door d, const core::Value& reply) {
    Outcome out;
    out.ok = reply["ok"] == core::Value(true);
    if (!out.ok) {
        const core::Value* e = reply.get("error");
        out.text = e && e->is_text() ? e->as_text() : core::to_json(reply);
        return out;
    }
    out.text = core::to_json(reply);
    if (d == Door::Set) {
        if (const core::Value* v = reply["values"].get(c.field->path)) out.replied = *v;
    } else {
        out.replied = row_value(reply["item"], *c.field);
    }
    return out;
}

}  // namespace kelvara::testing::vocabulary
