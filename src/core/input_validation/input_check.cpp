// The walk of the whole-project input check.
#include "core/input_validation/input_check.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/input_validation/finite_tree.h"
#include "core/input_validation/rules.h"
#include "core/input_validation/tables.h"
#include "core/input_validation/value_tests.h"
#include "core/project/project_file.h"
#include "core/sections/registry.h"

namespace kelvara::core::input_validation {

using detail::py_equal;
using detail::read_double;
using project::FieldInfo;
using project::FieldType;
using project::LRFD_LOAD_TYPES;
using project::format_version;
using project::length_from_bounds;

namespace {

// One value met by the walk: plain data, a record instance, a record-list
// field of a record instance, or a map or value-list field of a record
// instance looked at where the record holds it.
struct Node {
    // Points at data owned elsewhere, so that data must outlive the node. It stays null for the
    // record, list and view forms below, which is why the walk tests it before each use and treats
    // null as not being the plain value asked for.
    const Value* value = nullptr;
    // A record instance; with `list`, the record that owns the list field.
    std::optional<ConstRecordRef> rec;
    // When this is set, rec must be set too: visit_list calls count and at on the owner.
    // visit_record tests for it, so that the owner is not mistaken for the record to be judged.
    const FieldInfo* list = nullptr;
    const Map* map = nullptr;
    const List* items = nullptr;
};

// Keeps the address of v, not a copy; a caller with a computed value has to hold it in a variable
// until the visit is over.
Node data(const Value& v) { return Node{&v}; }

// Leading dots are dropped, so a field of the root has no dot in front: join("", "sections") makes
// ".sections" and then "sections", while join("sections[0]", "params") gives "sections[0].params".
// A result of dots alone becomes "".
std::string join(const std::string& path, const std::string& name) {
    std::string s = path + "." + name;
    s.erase(0, s.find_first_not_of('.'));
    return s;
}

std::string at(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// A place in the data as the messages spell it ("sections[0].params"),
// spelled out only when a message names it: a large project holds
// hundreds of thousands of places, nearly all of them without a fault.
class Place {
public:
    // The project itself: "".
    Place() = default;
    // A field of the place: join(parent, name).
    Place(const Place& parent, std::string_view name) : parent_(&parent), name_(name) {}
    // An item of the list at the place: at(parent, index).
    Place(const Place& parent, std::size_t index) : parent_(&parent), index_(index), indexed_(true) {}
    // Children point at their parent's address and view the name's text, so a place must stay
    // where it is, and outlive its children, while they are in use. The walk meets this by keeping
    // places on the stack of the visit that made them.
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;

    // Spells the parents first, by recursion, and keeps the text at each level, so that several
    // messages under one item spell the shared front part once. The root has no parent and returns
    // its empty text_.
    const std::string& str() const {
        if (!made_ && parent_) {
            text_ = indexed_ ? at(parent_->str(), index_) : join(parent_->str(), std::string(name_));
            made_ = true;
        }
        return text_;
    }
    // Whether str() is "", without spelling it out.
    bool empty() const {
        // Must agree with str(), since visit_record recognises the root by it. An indexed place
        // has at least "[0]"; a named one is empty only if join would strip everything, that is,
        // with an empty parent and a name of nothing but dots.
        if (!parent_) return true;
        if (indexed_) return false;
        return parent_->empty() && name_.find_first_not_of('.') == std::string_view::npos;
    }

private:
    const Place* parent_ = nullptr;
    std::string_view name_;
    std::size_t index_ = 0;
    bool indexed_ = false;
    mutable std::string text_;
    mutable bool made_ = false;
};

// The is_small_int test comes first so that as_int is asked only of an integer of that kind; a
// real 1.0 is decided by that test, not by its value.
bool is_zero_or_one(const Value& v) { return v.is_small_int() && (v.as_int() == 0 || v.as_int() == 1); }

// Judges a value against its declared type and gathers the messages. visit chooses by the kind of
// type; visit_record and visit_list call it again for fields and items, so this recursion follows
// the declared types, while nested data without a declared type goes to finite_tree_errors, which
// needs no recursion. One Walk serves one check: the texts, the counts and the class facts build
// up over its life.
class Walk {
public:
    // raw: the file form's value rules. maps_as_records: judge maps and
    // positional lists as the records the tolerant building makes of them.
    // root_values: values that stand in for the root map's entries of the
    // same name.
    // kept: how many texts are kept; the others are only counted, so that
    // a large file of millions of faults is told in the time and memory of
    // a few.
    explicit Walk(bool raw, bool maps_as_records = false, const Map* root_values = nullptr,
                  std::size_t kept = SIZE_MAX)
        : raw_(raw), maps_(raw || maps_as_records), taken_over_(!raw && maps_as_records), root_values_(root_values),
          keep_(kept) {}

    // Keeps each distinct text once, in the order met. With room for two texts, the faults A, B,
    // A, C, C leave A and B in texts_ and a count of 1 in others_.
    void error(const std::string& path, const std::string& message) {
        std::string text = (path.empty() ? std::string("project") : path) + ": " + message;
        // Looked up before the room is tested, so that a repeat of a kept text is not counted
        // among the others once the room is used up.
        if (seen_.contains(text)) return;
        if (texts_.size() < keep_) {
            seen_.insert(text);
            texts_.push_back(std::move(text));
            return;
        }
        // Each text once, counted by its hash alone.
        others_.insert(std::hash<std::string>{}(text));
    }
    void error(const Place& path, const std::string& message) { error(path.str(), message); }

    const std::vector<std::string>& result() const { return texts_; }
    std::size_t more() const { return others_.size(); }

    // key and owner name the field that holds the value and the class it belongs to; the rules for
    // codes apply only when owner is given. List items are visited without them, so for an item
    // only its own type counts.
    void visit(const Node& n, const DeclType& t, const Place& path, const std::string& key = "",
               const RecordInfo* owner = nullptr) {
        // Only a none that is present passes here. A null value pointer goes on, as it may stand
        // for a record, a list or a view.
        if (t.optional && n.value && n.value->is_none()) return;
        switch (t.kind) {
            case DeclType::Kind::Record: visit_record(n, *t.record, path); return;
            case DeclType::Kind::List: visit_list(n, path, key, owner); return;
            case DeclType::Kind::Map: {
                // A live record hands over a view of its map, plain data a Value that must be a
                // map; both end in the same finite-number check.
                const Map* m = n.map ? n.map : (n.value && n.value->is_map() ? &n.value->as_map() : nullptr);
                if (!m) error(path, "a parameter map is required");
                else finite_tree(m, nullptr, path.str());
                return;
            }
            case DeclType::Kind::Real:
            case DeclType::Kind::Int: visit_number(n.value, t.kind == DeclType::Kind::Int, path, key, owner); return;
            case DeclType::Kind::Bool:
                // Besides true and false, the integers 0 and 1 are accepted as flags.
                if (!n.value || !(n.value->is_bool() || is_zero_or_one(*n.value)))
                    error(path, "true or false is required");
                return;
            case DeclType::Kind::Text:
                if (!n.value || !n.value->is_text()) error(path, "text is required");
                else if (owner)
                    if (auto msg = code_error(*owner, key, *n.value))
                        error(path, "'" + n.value->as_text() + "' is not valid; " + *msg);
                return;
            // A field of this kind has no type rule of its own; a value is judged only if its
            // class and name are listed in TRI_STATE_FIELDS.
            case DeclType::Kind::Object:
                if (owner && n.value && TRI_STATE_FIELDS().count({owner->name, key}))
                    if (auto msg = code_error(*owner, key, *n.value)) error(path, *msg);
                return;
        }
    }

private:
    // What the walk asks of a record class at each of its records, looked
    // up once a walk: a large project holds millions of records of a few
    // classes.
    struct ClassFacts {
        const std::vector<SchemaField>* schema = nullptr;
        const ParamRegistry* registry = nullptr;
        bool code_fields = false;
        // The places in `schema` of the fields the walk looks at: not the
        // private ones, nor the extra values.
        std::vector<std::size_t> walked;
    };

    // Classes are told apart by the address of their RecordInfo. The result is a reference into an
    // unordered_map, whose elements stay put when it grows; visit_record relies on this, as it
    // holds the reference while nested records add classes of their own.
    const ClassFacts& facts(const RecordInfo& cls) {
        if (last_class_ == &cls) return *last_facts_;
        auto [it, fresh] = facts_.try_emplace(&cls);
        if (fresh) {
            ClassFacts& f = it->second;
            f = ClassFacts{&detail::schema_fields(cls), param_registry_for(cls), has_code_fields(cls), {}};
            for (std::size_t i = 0; i < f.schema->size(); ++i) {
                const std::string& name = (*f.schema)[i].name;
                // The position is stored rather than the name because the same index serves the
                // schema, a positional list and cls.fields. Leaving out "extra" here is why check
                // looks at the project's extra entry itself.
                if (!name.empty() && name[0] != '_' && name != "extra") f.walked.push_back(i);
            }
        }
        last_class_ = &cls;
        last_facts_ = &it->second;
        return it->second;
    }

    // The generic finite-number check of nested data.
    void finite_tree(const Value& v, const std::string& path) { finite_tree_errors(v, path, sink()); }
    // One of map and list must be set; with a null map, list is dereferenced untested.
    void finite_tree(const Map* map, const List* list, const std::string& path) {
        if (map) finite_tree_errors(*map, path, sink());
        else finite_tree_errors(*list, path, sink());
    }
    // The function returned holds this Walk's address and is meant for use during a call, not for
    // keeping. It leads nested findings through error, so they are deduplicated and counted like
    // the rest.
    ErrorSink sink() {
        return [this](const std::string& p, const std::string& m) { error(p, m); };
    }

    // number_accepted refuses a null pointer and is tested first, so the later uses of *v are
    // reached only with a value. A real such as 1e300 counts as whole there, which is why the fit
    // into the field needs its own test. Codes are looked at only once the number itself is good.
    void visit_number(const Value* v, bool whole, const Place& path, const std::string& key,
                      const RecordInfo* owner) {
        // Taken over, a whole number must also fit the 64-bit field that
        // receives it; the building would otherwise keep the default.
        if (!number_accepted(v, whole) || (whole && taken_over_ && !project::field_value::as_int(*v))) {
            error(path, whole ? "a finite whole number is required" : "a finite number is required");
            return;
        }
        if (owner && facts(*owner).code_fields)
            if (auto msg = code_error(*owner, key, *v)) error(path, *msg);
    }

    // Text counts as a number in the file form only, and a bool in neither. For a whole number,
    // 3.0 passes and 2.5 fails at the truncation test.
    bool number_accepted(const Value* v, bool whole) const {
        if (!v || v->is_bool()) return false;
        if (!v->is_number() && !(raw_ && v->is_text())) return false;
        const auto d = read_double(*v);
        if (!d || !std::isfinite(*d)) return false;
        if (!whole) return true;
        if (*d != std::trunc(*d)) return false;
        // A real is its own double, so nothing can have been lost in reading it. Integers and
        // texts still have to be compared with the double they were read as.
        if (v->is_real()) return true;
        // The whole number itself must be the one the double holds.
        if (v->is_text()) {
            // Catches integers that a double rounds: "9007199254740993" has 9007199254740992 as
            // its nearest double, and the two are not equal. Text that parse_int cannot read is
            // refused as well.
            const auto i = parse_int(v->as_text());
            return i && py_equal(*i, Value(*d));
        }
        return py_equal(*v, Value(*d));
    }

    // Settles first where the field values come from (a live record, a map or a positional list),
    // then visits the fields, and last judges the type key and params together against the class's
    // registry. A source of the wrong shape gives one message and nothing below it is looked at.
    void visit_record(const Node& n, const RecordInfo& cls, const Place& path) {
        const ClassFacts& known = facts(cls);
        const std::vector<SchemaField>& schema = *known.schema;
        // Plain data: a map of fields, or the field values by position.
        const Map* map = nullptr;
        const List* positional = nullptr;
        // Past the choice below, exactly one of map, positional and rec is set; lookup depends on
        // that.
        const ConstRecordRef* rec = nullptr;
        if (n.rec && !n.list) {
            // Compares addresses, so cls must be the very RecordInfo object that the record
            // reports, not an equal description.
            if (&n.rec->info() != &cls) {
                error(path, "a structured record is required");
                return;
            }
            rec = &*n.rec;
        } else if (maps_ && n.value && n.value->is_list()) {
            positional = &n.value->as_list();
            if (positional->size() > schema.size()) {
                // The building makes such a list a record with all defaults.
                if (raw_) error(path, "too many positional values");
                return;
            }
        } else if (maps_ && n.value && n.value->is_map()) {
            map = &n.value->as_map();
        } else {
            // Without maps_, plain maps and lists end here too: then only a live record will do.
            error(path, "a structured record is required");
            return;
        }
        const Map* stand_ins = path.empty() ? root_values_ : nullptr;
        auto lookup = [&](std::size_t i) -> const Value* {
            if (stand_ins)
                if (const Value* v = stand_ins->get(schema[i].name)) return v;
            if (map) return map->get(schema[i].name);
            return i < positional->size() ? &(*positional)[i] : nullptr;
        };
        // Searches the schema, not the data, so a name the class does not declare gives null even
        // if the map has such an entry.
        auto lookup_name = [&](std::string_view name) -> const Value* {
            for (std::size_t i = 0; i < schema.size(); ++i)
                if (schema[i].name == name) return lookup(i);
            return nullptr;
        };

        for (const std::size_t i : known.walked) {
            const SchemaField& f = schema[i];
            const Place fpath(path, f.name);
            if (!rec) {
                // An absent field is no fault, so a map may leave fields out and a positional list
                // may be short: two values for a class of five fields fill the first two and the
                // rest are skipped.
                if (const Value* fv = lookup(i)) visit(data(*fv), f.type, fpath, f.name, &cls);
                continue;
            }
            // Map and list fields are looked at where the record holds them.
            const FieldInfo& fi = cls.fields[i];
            if (fi.type == FieldType::Record) {
                visit(Node{nullptr, fi.sub(*rec)}, f.type, fpath, f.name, &cls);
            } else if (fi.type == FieldType::RecordList) {
                // Passes the owning record along with the field; visit_list then fetches the items
                // from it one at a time.
                visit(Node{nullptr, *rec, &fi}, f.type, fpath, f.name, &cls);
            } else if (fi.type == FieldType::Map) {
                visit(Node{nullptr, std::nullopt, nullptr, fi.map_view(*rec)}, f.type, fpath, f.name, &cls);
            } else if (fi.type == FieldType::ValueList) {
                visit(Node{nullptr, std::nullopt, nullptr, nullptr, fi.list_view(*rec)}, f.type, fpath, f.name, &cls);
            } else if (fi.type == FieldType::Any) {
                visit(data(*fi.value_view(*rec)), f.type, fpath, f.name, &cls);
            } else {
                // get returns a value of its own, and the node keeps only its address, so it needs
                // a name that lives until the visit returns.
                const Value fv = fi.get(*rec);
                visit(data(fv), f.type, fpath, f.name, &cls);
            }
        }

        const ParamRegistry* reg = known.registry;
        if (!reg) return;
        if (rec) {
            auto get = [&](const char* name) {
                const FieldInfo* fi = cls.field(name);
                // A class may lack "top" or "bottom"; a none value then takes the field's place.
                return fi ? fi->get(*rec) : Value();
            };
            // A class with a registry must also have a "params" field: the result of the lookup is
            // used without a test.
            registry_check(*reg, get(reg->type_key_field.c_str()), cls.field("params")->map_view(*rec), get("top"),
                           get("bottom"), path.str());
            return;
        }
        // A map without a type key or params builds a record with the
        // default key and empty params: judge what the record will hold, so
        // that what is accepted here is accepted again once saved.
        static const Map no_params;
        const Value default_key(reg->default_key);
        const Value* type_key = lookup_name(reg->type_key_field);
        const Value* params = lookup_name("params");
        const Value none;
        const Value* top = lookup_name("top");
        const Value* bottom = lookup_name("bottom");
        // Absent params are judged as an empty map, so whatever params_errors demands of one is
        // still demanded. Params that are present but no map become nullptr, and registry_check
        // then stops after the type key.
        registry_check(*reg, type_key ? *type_key : default_key,
                       !params ? &no_params : (params->is_map() ? &params->as_map() : nullptr), top ? *top : none,
                       bottom ? *bottom : none, path.str());
    }

    // `params` is nullptr when the record's params are no map.
    void registry_check(const ParamRegistry& reg, const Value& type_key, const Map* params, const Value& top,
                        const Value& bottom, const std::string& path) {
        // A key that is not text cannot be looked up, so there is no spec to judge the params by.
        if (!type_key.is_text()) return;
        const std::string& key = type_key.as_text();
        const TypeSpec& spec = reg.get(key);
        // get hands back a spec even for a key it does not know, so comparing the spec's own key
        // is what reveals an unknown one. Its params are then left alone, as they would be
        // measured against another type's rules.
        if (spec.key != key) {
            error(join(path, reg.type_key_field), "unknown " + reg.kind + " '" + key + "'");
            return;
        }
        if (!params) return;
        const Map& pm = *params;
        const std::string ppath = join(path, "params");
        detail::params_errors(pm, spec, ppath, [this](const std::string& p, const std::string& m) { error(p, m); }, raw_);

        // The option fields and the length rule concern sections only; records of other registries
        // are finished here.
        if (reg.cls != &Reflect<Section>::info()) return;
        for (const FieldSpec& opt : sections::OPTION_FIELDS())
            if (const Value* v = pm.get(opt.key))
                if (auto msg = spec_value_error(*v, opt, spec.key, raw_)) error(ppath + "." + opt.key, *msg);
        // Only the file form asks for a length or bounds that give one. The two ends are packed
        // into a map because section_length_error reads them by name.
        if (raw_) {
            Map ends;
            ends.set("top", top);
            ends.set("bottom", bottom);
            detail::section_length_error(Value(std::move(ends)), pm, path,
                                   [this](const std::string& p, const std::string& m) { error(p, m); });
        }
    }

    // Takes a list in three forms: a live record's value list, a plain list, or a record-list
    // field reached through its owner. count and item hide the difference from the rest.
    void visit_list(const Node& n, const Place& path, const std::string& key, const RecordInfo* owner) {
        const List* values = n.items ? n.items : (n.value && n.value->is_list() ? &n.value->as_list() : nullptr);
        if (!n.list && !values) {
            error(path, "a list is required");
            return;
        }
        const std::size_t count = n.list ? n.list->count(*n.rec) : values->size();
        auto item = [&](std::size_t i) -> Node {
            if (n.list) return Node{nullptr, n.list->at(*n.rec, i)};
            return data((*values)[i]);
        };

        const auto& pairs = PAIR_LIST_FIELDS();
        if (auto it = pairs.find(key); it != pairs.end()) {
            for (std::size_t i = 0; i < count; ++i) {
                // Null for the items of a record list, so such an item fails the pair test instead
                // of being dereferenced.
                const Value* v = item(i).value;
                const bool ok = v && v->is_list() && v->as_list().size() == 2 && detail::is_finite_number(v->as_list()[0]) &&
                                detail::is_finite_number(v->as_list()[1]);
                if (!ok) error(Place(path, i), it->second);
            }
            // The pairs are fully judged by now; going on would report a non-finite entry a second
            // time under another message.
            return;
        }

        // An empty factors list passes; any other length must match the number of load categories.
        if (owner == &Reflect<LRFDCase>::info() && key == "factors" && count != 0 &&
            count != LRFD_LOAD_TYPES.size())
            error(path, std::to_string(LRFD_LOAD_TYPES.size()) + " load factors are required (one per load category)");

        std::optional<DeclType> element_type;
        // Tested before ITEMS, which is keyed by the field's name alone, so that "points" of this
        // one class gets its own record type whatever ITEMS says for the name.
        if (owner == &Reflect<LoadTest>::info() && key == "points") {
            element_type = DeclType{DeclType::Kind::Record, false, &Reflect<LoadTestLevel>::info()};
        } else if (auto it = ITEMS().find(key); it != ITEMS().end()) {
            element_type = it->second;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const Node node = item(i);
            const Place item_place(path, i);
            // Items without a declared type get the generic check, provided they are plain values.
            // That check takes its path as text, so the place is spelled out here even when
            // nothing is wrong.
            if (element_type) visit(node, *element_type, item_place);
            else if (node.value) finite_tree(*node.value, item_place.str());
        }
    }

    bool raw_;
    bool maps_;
    bool taken_over_;
    const Map* root_values_;
    std::size_t keep_;
    std::vector<std::string> texts_;
    // The same texts as texts_, held as a set for quick lookup; the two must be filled together.
    std::unordered_set<std::string> seen_;
    std::unordered_set<std::size_t> others_;
    std::unordered_map<const RecordInfo*, ClassFacts> facts_;
    // The class asked for last and its facts, always set as a pair. Runs of records of one class
    // then skip the map lookup.
    const RecordInfo* last_class_ = nullptr;
    const ClassFacts* last_facts_ = nullptr;
};

const RecordInfo& project_class() { return Reflect<Project>::info(); }

// Runs one Walk from the root. In the file form of a project it first judges two entries by hand,
// so their messages stand ahead of those of the fields and are the first to be kept when kept is
// small.
FirstErrors check(const Node& root, const RecordInfo& cls, CheckForm form, bool maps_as_records = false,
                  const Map* root_values = nullptr, std::size_t kept = SIZE_MAX) {
    const bool raw = form == CheckForm::File;
    Walk walk(raw, maps_as_records, root_values, kept);
    if (raw && &cls == &project_class() && root.value && root.value->is_map()) {
        const Map& m = root.value->as_map();
        if (m.contains("format_version")) {
            // format_version reports a bad entry by throwing. A ValueError becomes one message
            // among the others and the walk goes on; any other exception leaves check.
            try {
                format_version(*root.value);
            } catch (const ValueError& e) {
                walk.error("format_version", e.what());
            }
        }
        // Absent, none and a map are all accepted; the entries inside the map are not looked at
        // here.
        const Value* extra = m.get("extra");
        if (extra && !extra->is_none() && !extra->is_map()) walk.error("extra", "a map of named values is required");
    }
    walk.visit(root, DeclType{DeclType::Kind::Record, false, &cls}, Place());
    return FirstErrors{walk.result(), walk.more()};
}

void raise_if_any(const FirstErrors& errors) {
    if (errors.empty()) return;
    std::string message = "Invalid project data:";
    for (std::size_t i = 0; i < errors.texts.size() && i < LISTED_ERRORS; ++i) message += "\n" + errors.texts[i];
    // Adds the faults that were only counted to the kept ones that are not listed. The comparison
    // guards an unsigned subtraction: with LISTED_ERRORS + 3 texts and more at 0 the message ends
    // in 3 more problems, with fewer texts than the limit the second part is 0.
    const std::size_t more = errors.more + (errors.texts.size() > LISTED_ERRORS ? errors.texts.size() - LISTED_ERRORS : 0);
    if (more > 0)
        message += "\n\u2026 and " + std::to_string(more) + (more == 1 ? " more problem." : " more problems.");
    throw ValueError(message);
}

}  // namespace

std::vector<std::string> input_errors(const Value& value, const RecordInfo& cls, CheckForm form) {
    // Without a limit every text is kept, so more is 0 and the texts alone are the full answer.
    return check(data(value), cls, form).texts;
}

std::vector<std::string> input_errors(const Value& value, CheckForm form) {
    return input_errors(value, project_class(), form);
}

std::vector<std::string> taken_over_errors(const Value& map, const RecordInfo& cls, const Map& stand_ins) {
    // The record form together with maps_as_records turns on the strict rules for taken-over data:
    // numbers written as text are refused, and whole numbers must fit their field.
    return check(data(map), cls, CheckForm::Record, true, &stand_ins).texts;
}

std::vector<std::string> input_errors(ConstRecordRef record, const RecordInfo& cls, CheckForm form) {
    return check(Node{nullptr, record}, cls, form).texts;
}

// Keeps no more texts than raise_if_any lists and counts the rest, which is all that an error
// message needs.
FirstErrors first_input_errors(const Value& value, const RecordInfo& cls, CheckForm form) {
    return check(data(value), cls, form, false, nullptr, LISTED_ERRORS);
}

FirstErrors first_input_errors(ConstRecordRef record, const RecordInfo& cls, CheckForm form) {
    return check(Node{nullptr, record}, cls, form, false, nullptr, LISTED_ERRORS);
}

FirstErrors first_taken_over_errors(const Value& map, const RecordInfo& cls, const Map& stand_ins) {
    return check(data(map), cls, CheckForm::Record, true, &stand_ins, LISTED_ERRORS);
}

void require_valid_input(const Value& value, const RecordInfo& cls, CheckForm form) {
    raise_if_any(first_input_errors(value, cls, form));
}

// For a list gathered in full: more is 0, and raise_if_any works out the surplus from the number
// of texts.
void require_no_input_errors(const std::vector<std::string>& texts) { raise_if_any(FirstErrors{texts, 0}); }

void require_no_input_errors(const FirstErrors& errors) { raise_if_any(errors); }

void require_valid_input(const Value& value, CheckForm form) {
    raise_if_any(first_input_errors(value, project_class(), form));
}

void require_valid_input(ConstRecordRef record, const RecordInfo& cls, CheckForm form) {
    raise_if_any(first_input_errors(record, cls, form));
}

void detail::section_length_error(const Value& obj, const Map& params, const std::string& path, const ErrorSink& error) {
    const Value* length = params.get("length");
    // Any length that is not none ends the check here, whatever its value; the value itself is not
    // judged in this function.
    if (length && !length->is_none()) return;
    const Value* top = obj.get("top");
    const Value* bottom = obj.get("bottom");
    // A missing end is passed as none. The message names params.length although the entry may not
    // exist, since that is where a length would be given.
    if (!length_from_bounds(top ? *top : Value(), bottom ? *bottom : Value()))
        error(join(path, "params.length"), "the section length is required");
}

// Brings a live section into the same form as file data, so that both go through the one rule
// above.
void detail::section_length_error(const Section& obj, const Map& params, const std::string& path, const ErrorSink& error) {
    Map ends;
    ends.set("top", obj.top.to_value());
    ends.set("bottom", obj.bottom.to_value());
    detail::section_length_error(Value(std::move(ends)), params, path, error);
}

}  // namespace kelvara::core::input_validation
