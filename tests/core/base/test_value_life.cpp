// The life of a Value: deep nesting built in memory, moved-from values,
// list indexing errors.
#include <gtest/gtest.h>

#include <string>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/value.h"

namespace kelvara::core {
namespace {

constexpr int kDeep = 100000;

// A value nested `depth` levels, alternating lists and maps, with a leaf at
// the bottom. Built bottom-up and by moves, so building needs no recursion;
// `keys_reversed` puts each map's keys in the other order.
Value nested(int depth, Value leaf = 1, bool keys_reversed = false) {
    Value v = std::move(leaf);
    for (int i = 0; i < depth; ++i) {
        if (i % 2 == 0) {
            List l;
            l.push_back(std::move(v));
            l.emplace_back(i);
            v = Value(std::move(l));
        } else {
            Map m;
            if (keys_reversed) m.set("n", i);
            m.set("in", std::move(v));
            m.set("n", i);
            v = Value(std::move(m));
        }
    }
    return v;
}

// The innermost leaf of a value built by nested().
Value& leaf_of(Value& v) {
    Value* p = &v;
    while (p->is_list() || p->is_map()) p = p->is_list() ? &(*p)[std::size_t{0}] : &(*p)["in"];
    return *p;
}

TEST(ValueDeep, CopyCompareAndFreeWithoutExhaustingTheStack) {
    Value a = nested(kDeep);
    Value b = a;  // copy
    EXPECT_TRUE(a == b);
    leaf_of(b) = 2;
    EXPECT_FALSE(a == b);
    EXPECT_EQ(leaf_of(a), Value(1));
    Value c = nested(kDeep, 1);
    EXPECT_TRUE(a == c);
    c = b;  // copy-assign over a deep value frees the old one
    EXPECT_TRUE(c == b);
    EXPECT_TRUE(truthy(c));
    // Maps compare by key whatever their order, also deep down.
    Value d = nested(kDeep, 1, true);
    EXPECT_EQ(d.as_map().keys().front(), "n");
    EXPECT_TRUE(d == a);
    // Assigning a part of a value to the value itself keeps the part.
    ASSERT_TRUE(a.is_map());
    a = a["in"];
    ASSERT_TRUE(a.is_list());
    a = std::move(a.as_list()[0]);
    EXPECT_TRUE(a.is_map());
    EXPECT_EQ(leaf_of(a), Value(1));
}

TEST(ValueDeep, WritingRefusesWhatReadingRefuses) {
    // Exactly as deep as the reader takes: written, and read back equal.
    for (const Value& v : {nested(kMaxJsonDepth), nested(kMaxJsonDepth - 1, List{})}) {
        const std::string text = to_json(v);
        EXPECT_EQ(from_json(text), v);
        JsonWriteOptions indented;
        indented.indent = 1;
        EXPECT_EQ(from_json(to_json(v, indented)), v);
    }
    // One level more, however built, is refused the way the reader refuses it.
    std::string read_msg;
    try {
        from_json(std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'));
    } catch (const JsonError& e) {
        read_msg = e.msg;
    }
    for (const Value& v : {nested(kMaxJsonDepth + 1), nested(kMaxJsonDepth, Map{}), nested(kDeep)}) {
        try {
            to_json(v);
            ADD_FAILURE() << "written";
        } catch (const Error& e) {
            EXPECT_STREQ(e.kind_name(), "RecursionError");
            EXPECT_EQ(e.message(), read_msg);
            EXPECT_EQ(e.describe(), "RecursionError: Too deeply nested (more than 1000 levels)");
        }
    }
}

TEST(ValueDeep, LiteralFormRefusesRatherThanOverflows) {
    EXPECT_EQ(repr(nested(3)), "[{'in': [1, 0], 'n': 1}, 2]");
    EXPECT_NO_THROW(repr(nested(kMaxJsonDepth)));
    EXPECT_THROW(repr(nested(kDeep)), RecursionError);
    EXPECT_THROW(str(nested(kDeep)), RecursionError);
}

// What a moved-from value may still be used for: everything, as an empty
// value of its kind.
TEST(ValueMovedFrom, IsAnEmptyValueOfItsKind) {
    struct Case {
        const char* name;
        Value full;
        Value empty;
    };
    const Case cases[] = {
        {"map", Map{{"a", 1}, {"b", List{2}}}, Map{}},
        {"list", List{1, Map{{"a", 2}}}, List{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Moved by construction and by assignment onto each kind of target.
        Value by_ctor = c.full;
        Value target_ctor(std::move(by_ctor));
        EXPECT_EQ(target_ctor, c.full);
        Value by_assign = c.full;
        Value target_assign = Map{{"old", 1}};
        target_assign = std::move(by_assign);
        EXPECT_EQ(target_assign, c.full);
        Value by_assign_list = c.full;
        Value target_list = List{7};
        target_list = std::move(by_assign_list);
        EXPECT_EQ(target_list, c.full);

        for (Value* moved : {&by_ctor, &by_assign, &by_assign_list}) {
            // read
            EXPECT_EQ(moved->kind(), c.empty.kind());
            EXPECT_FALSE(truthy(*moved));
            EXPECT_EQ(to_json(*moved), to_json(c.empty));
            EXPECT_EQ(repr(*moved), repr(c.empty));
            EXPECT_EQ(moved->get("a"), nullptr);
            // compare
            EXPECT_TRUE(*moved == c.empty);
            EXPECT_FALSE(*moved == c.full);
            // copy
            Value copy = *moved;
            EXPECT_EQ(copy, c.empty);
            Value copy_assigned = 5;
            copy_assigned = *moved;
            EXPECT_EQ(copy_assigned, c.empty);
            // move again
            Value again = std::move(*moved);
            EXPECT_EQ(again, c.empty);
            // assign to it, then use it as new
            *moved = c.full;
            EXPECT_EQ(*moved, c.full);
            *moved = Value();
            EXPECT_TRUE(moved->is_none());
        }
    }
    // A moved-from map takes new keys.
    Value m = Map{{"a", 1}};
    Value taken = std::move(m);
    m["b"] = 2;
    EXPECT_EQ(m, Value(Map{{"b", 2}}));
    EXPECT_EQ(taken, Value(Map{{"a", 1}}));
    EXPECT_THROW(Value(std::move(taken)).as_map().at("zz"), KeyError);
    const Value& moved_map = taken;
    EXPECT_THROW(moved_map["zz"], KeyError);
}

TEST(ValueIndex, OutOfRangeIsAnIndexError) {
    Value l = List{1, 2};
    const Value& cl = l;
    EXPECT_EQ(cl[std::size_t{1}], Value(2));
    l[std::size_t{0}] = 5;
    EXPECT_EQ(l[std::size_t{0}], Value(5));
    struct Case {
        Value list;
        std::size_t index;
        const char* words;
    } cases[] = {
        {l, 2, "IndexError: the list has no item 2 (its items are 0 to 1)"},
        {l, 100, "IndexError: the list has no item 100 (its items are 0 to 1)"},
        {Value(List{}), 0, "IndexError: the list has no item 0 (it is empty)"},
    };
    for (Case& c : cases) {
        try {
            (void)c.list[c.index];
            ADD_FAILURE() << "no error";
        } catch (const IndexError& e) {
            EXPECT_EQ(e.describe(), c.words);
            EXPECT_TRUE(e.is_kind("LookupError"));
        }
        const Value& constant = c.list;
        try {
            (void)constant[c.index];
            ADD_FAILURE() << "no error";
        } catch (const IndexError& e) {
            EXPECT_EQ(e.describe(), c.words);
        }
    }
    EXPECT_THROW((void)Value(Map{})[std::size_t{0}], TypeError);
}

}  // namespace
}  // namespace kelvara::core
