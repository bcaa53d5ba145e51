// The model check in the report: the findings before the run, then the
// warnings only the results can raise, each finding listed once.
#include "reports/content/section_validation.h"

#include <cctype>
#include <exception>
#include <set>
#include <string>
#include <tuple>
#include <variant>

#include "core/base/errors.h"
#include "core/model_check/check_model.h"
#include "core/model_check/result_findings.h"
#include "core/model_check/special_findings.h"
#include "core/special/lrfd_run.h"

namespace kelvara::reports {

namespace {

using core::model_check::CheckFinding;

// An exception_ptr cannot be inspected directly, so it is thrown again to find its type. Errors of
// the core give their own kind name; anything else, even a thrown object that is no standard
// exception, gives "Exception". The pointer must not be null, which holds for callers that take it
// from current_exception inside a handler.
std::string error_kind(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::Error& e) {
        return e.kind_name();
    } catch (...) {
        return "Exception";
    }
}

// Turns a failed check into an ordinary warning row. Only the kind of error is named, as in
// "Result-based validation could not be completed (Exception).", and the error's own message is
// not carried over.
CheckFinding validator_error(const std::string& what, const std::exception_ptr& error) {
    return CheckFinding::warning("VALIDATOR-ERROR",
                                 what + " could not be completed (" + error_kind(error) + ").",
                                 "The analysis results themselves are unaffected.");
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold outside ASCII.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

Table findings_table(std::string title, std::string last_header, const Findings& findings) {
    Table table{std::move(title), {"Level", "Code", "Message", std::move(last_header)}, {}};
    for (const CheckFinding& f : findings)
        table.rows.push_back(Row{upper(f.level()), f.code(), f.message(), f.advice()});
    return table;
}

}  // namespace

ValidationChecks engine_checks() {
    ValidationChecks checks;
    checks.check_model = [](const core::Project& proj) { return core::model_check::check_model(proj); };
    checks.check_results = [](const core::Project& proj, const std::vector<core::runs::LoadCaseResult>& results,
                              const core::model::PileModel* model) {
        return core::model_check::check_results(proj, results, model);
    };
    checks.check_special_results = [](const SpecialResults& special) {
        return core::model_check::check_special_results(core::model_check::results_by_kind(special));
    };
    // Uses the records of the first "lrfd" entry. If there is no such entry, or it holds another
    // type, the check still runs, on an empty list.
    checks.check_lrfd = [](const SpecialResults& special) {
        for (const auto& [kind, outcome] : special) {
            if (kind != "lrfd") continue;
            if (const auto* list = std::get_if<std::vector<core::special::CombinationRecord>>(&outcome))
                return core::model_check::check_lrfd_records(*list);
            // An entry of the right kind but another type ends the search and leads to the
            // empty-list check below.
            break;
        }
        return core::model_check::check_lrfd(std::vector<core::Map>{});
    };
    return checks;
}

std::vector<Block> validation_blocks(const BuildContext& ctx, const ValidationChecks& checks) {
    // A check that fails here fails the report: an empty list would read as
    // a clean model.
    const Findings before =
        ctx.validation_findings != nullptr ? *ctx.validation_findings : checks.check_model(ctx.project);

    Findings after;
    if (ctx.has_results()) {
        try {
            // The assignment takes place only if the check returns, so after a failure the list
            // holds the warning alone.
            after = checks.check_results(ctx.project, *ctx.results, ctx.model);
        } catch (...) {
            after.push_back(validator_error("Result-based validation", std::current_exception()));
        }
    }
    if (ctx.special_results != nullptr && !ctx.special_results->empty()) {
        try {
            // Both checks share one try block. If the first fails, the LRFD check is not run; if
            // the second fails, the findings already added stay and the warning follows them.
            for (CheckFinding& f : checks.check_special_results(*ctx.special_results)) after.push_back(std::move(f));
            for (CheckFinding& f : checks.check_lrfd(*ctx.special_results)) after.push_back(std::move(f));
        } catch (...) {
            after.push_back(validator_error("Special-analysis validation", std::current_exception()));
        }
    }

    using Key = std::tuple<std::string, std::string, std::string, std::string>;
    // Two findings count as the same only when all four texts agree, so one code raised with two
    // different messages gives two rows.
    auto key_of = [](const CheckFinding& f) { return Key{f.level(), f.code(), f.message(), f.advice()}; };
    std::set<Key> seen;
    // Seeding the set with the earlier findings drops their repeats from the second table. Repeats
    // within the later findings collapse too, since insert reports success just once per key; the
    // first table is printed as it came.
    for (const CheckFinding& f : before) seen.insert(key_of(f));
    Findings fresh;
    for (const CheckFinding& f : after)
        if (seen.insert(key_of(f)).second) fresh.push_back(f);

    std::vector<Block> blocks;
    if (!before.empty())
        blocks.emplace_back(findings_table("Model Validation Findings", "Recommended Action", before));
    if (!fresh.empty())
        blocks.emplace_back(findings_table("Analysis Warnings (after solution)", "Detail", fresh));
    if (blocks.empty())
        blocks.emplace_back(Paragraph{"No model-validation errors or warnings were found at export time."});
    return blocks;
}

std::optional<std::vector<Block>> validation_section(const BuildContext& ctx) {
    return validation_blocks(ctx, engine_checks());
}

}  // namespace kelvara::reports
