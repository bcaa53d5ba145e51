// Deeply nested data kept as read (inside `extra` and `params`) must open on
// a thread with a small stack: the reading and the check walk it without a
// deep recursion of their own.
#include <gtest/gtest.h>

#include <pthread.h>

#include <exception>
#include <string>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/input_validation/validated_read.h"
#include "support/sanitizer.h"

namespace kelvara::core::input_validation {
namespace {

// The file's own nesting, the root map being level 1.
constexpr int kDepth = 999;

// Runs `work` on a thread whose stack is 1 MiB; four under a sanitizer,
// whose instrumentation (coverage hooks included) makes every frame larger.
template <class F>
void on_small_stack(F work) {
    struct Job {
        F* work;
        std::exception_ptr failure;
    } job{&work, nullptr};
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, kelvara::testing::UNDER_SANITIZER ? 4 << 20 : 1 << 20), 0);
    pthread_t thread;
    auto run = [](void* p) -> void* {
        Job* j = static_cast<Job*>(p);
        try {
            (*j->work)();
        } catch (...) {
            j->failure = std::current_exception();
        }
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    if (job.failure) std::rethrow_exception(job.failure);
}

// {"a": {"a": ... leaf ...}} and [[ ... leaf ... ]], n levels.
std::string nested_maps(int n, const std::string& leaf) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "{\"a\": ";
    s += leaf;
    s += std::string(n, '}');
    return s;
}
std::string nested_lists(int n, const std::string& leaf) { return std::string(n, '[') + leaf + std::string(n, ']'); }

// Levels above the nested data: the root and "extra"; the root, "sections",
// the section and its "params".
constexpr int kInExtra = kDepth - 2;
constexpr int kInParams = kDepth - 4;

TEST(DeepFiles, ValidatedReadingFitsASmallStack) {
    const Value file = from_json(R"({"extra": {"deep": )" + nested_maps(kInExtra, "1") +
                                 R"(}, "sections": [{"top": 0, "bottom": 3, "params": {"maps": )" + nested_maps(kInParams - 1, "[1]") +
                                 R"(, "lists": )" + nested_lists(kInParams, "2.5") + "}}]}");
    on_small_stack([&] {
        const Project p = from_dict(file, true);
        EXPECT_EQ(p.extra, file.as_map().at("extra").as_map());
        EXPECT_TRUE(p.sections.at(0).params.contains("lists"));
    });
}

TEST(DeepFiles, DeepProblemsAreStillFound) {
    const Value file = from_json(R"({"sections": [{"top": 0, "bottom": 3, "params": {"lists": )" +
                                 nested_lists(kInParams, "NaN") + "}}]}");
    std::string path = "sections[0].params.lists";
    for (int i = 0; i < kInParams; ++i) path += "[0]";
    on_small_stack([&] {
        try {
            from_dict(file, true);
            ADD_FAILURE() << "no error";
        } catch (const ValueError& e) {
            // Compared whole but not printed: the path is a thousand brackets long.
            EXPECT_TRUE(std::string(e.what()) == "Invalid project data:\n" + path + ": a finite number is required");
        }
    });
}

// Deep values where a scalar belongs are refused or replaced by the
// default with a short literal in the message; none of it needs a deep stack.
TEST(DeepFiles, DeepValuesInScalarPlaces) {
    const Value version = from_json(R"({"format_version": )" + nested_lists(kDepth - 1, "1") + "}");
    const Value length = from_json(R"({"pile_total_length": )" + nested_maps(kDepth - 1, "1") + "}");
    on_small_stack([&] {
        try {
            from_dict(version, true);
            ADD_FAILURE() << "no error";
        } catch (const ValueError& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid project data:\nformat_version: the format version "
                                             "[[[[[[[[[[[[[[[[[[[[[… cannot be read; a whole number of 1 or more "
                                             "is required");
        }
        EXPECT_THROW(from_dict(length, true), ValueError);
        EXPECT_EQ(from_dict(length, false).pile_total_length, 10.0);
    });
}

}  // namespace
}  // namespace kelvara::core::input_validation
