// The scripting session: one project with its results, its model-check
// findings and its undo and redo history, driven by the text command
// language or by calling its operations directly. Every front end (the
// console's run, exec, script and shell, the MCP server, the window's
// command line) drives one Session.
//
// The session reaches its state only through the virtual accessors and the
// three change hooks below, so that the window-bound session can keep the
// project, the results and the undo history in the main window by
// overriding them; the operations that set those fields themselves (new,
// open, save, run, run_special, convert_units, undo, redo) are virtual too.
//
// A session is used by one thread at a time and takes no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/session/handler_entry.h"
#include "api/session/session_types.h"
#include "api/text/reply.h"
#include "core/base/undo_history.h"
#include "core/base/value.h"
#include "core/project/records.h"
#include "core/project/same_saved.h"

namespace kelvara::core::convert {
struct Converted;
}

namespace kelvara::api {

class Session {
public:
    // A new project of the unit system ("SI" by default; "us" is read as
    // "US"); CommandError "Units must be SI or US." for any other word.
    explicit Session(std::string_view units = "SI");
    // Adopts `project` as it is: no copy, no check, no recomputation.
    explicit Session(core::Project project);
    virtual ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A new session (of this class) on a project file; the errors of open().
    static std::unique_ptr<Session> open_file(std::string_view path);

    // --- State: the accessors a window-bound session overrides. ----------

    // Readers take the project through project(); a change goes through
    // project_for_change(), which a window-bound session counts as an edit.
    virtual const core::Project& project() const;
    virtual core::Project& project_for_change();
    // Replaces the project as a whole (new, open, undo, redo, a published set).
    virtual void replace_project(core::Project project);
    virtual const std::optional<std::string>& file() const;
    virtual void set_file(std::optional<std::string> path);
    virtual bool modified() const;
    virtual void set_modified(bool modified);
    virtual const SessionResults& results() const;
    virtual SessionResults& results();
    virtual std::size_t undo_count() const;
    virtual std::size_t redo_count() const;

    // The source word written with each recorded command ("cli", "typed",
    // "mcp"); none records nothing.
    const std::optional<std::string>& history_source() const { return history_source_; }
    void set_history_source(std::optional<std::string> word) { history_source_ = std::move(word); }

    // Handlers that a higher layer passes in for command words of the
    // command table whose handler this library does not have (the report
    // commands); the library's own handlers come first. The table is not
    // copied and must outlive the session.
    std::span<const HandlerEntry> extra_handlers() const { return extra_handlers_; }
    void set_extra_handlers(std::span<const HandlerEntry> handlers) { extra_handlers_ = handlers; }

    // The report layer's writer of report files, which a front end passes
    // in like the handlers above; without one, report targets are refused.
    // It writes the whole report into the export's temporary file, which
    // the export then puts in the target's place.
    using ReportWriter = void (*)(Session& session, const ReportRequest& request);
    ReportWriter report_writer() const { return report_writer_; }
    void set_report_writer(ReportWriter writer) { report_writer_ = writer; }
    // The same layer's drawing of one .png picture of a view word (none:
    // the 2D model), which adds its warnings (the characters it draws as
    // boxes) to `warnings`; without one, pictures are refused.
    using PictureMaker = std::vector<std::uint8_t> (*)(const Session& session, const std::optional<std::string>& view,
                                                       std::vector<std::string>& warnings);
    PictureMaker picture_maker() const { return picture_maker_; }
    void set_picture_maker(PictureMaker maker) { picture_maker_ = maker; }

    // The front end's display of the steps of a long export or run (none:
    // nothing is shown); the export hands it to the report writer, the run
    // to the engine.
    const ProgressSteps& export_progress() const { return export_progress_; }
    void set_export_progress(ProgressSteps steps) { export_progress_ = std::move(steps); }

    // A check that every path a command is about to read or write passes
    // first (made absolute, after every completion of the name); it throws
    // CommandError to refuse the path. The MCP server confines the
    // assistant's paths with it; without one every path is allowed, since
    // there the user types the path. While a command runs, the same check
    // also guards every file the file-safety functions open on its thread,
    // by where the file really lies (core/file_safety/path_guard.h). A path
    // holding a NUL character is refused in any case: the system would take
    // only the part before it.
    using PathCheck = std::function<void(const std::string& absolute_path)>;
    void set_path_check(PathCheck check) { path_check_ = std::move(check); }
    bool confines_paths() const { return static_cast<bool>(path_check_); }
    const PathCheck& path_check() const { return path_check_; }
    void check_path(const std::string& absolute_path) const;

    // --- Change hooks: every edit of the project passes through them. -----

    // Before a change, after validation: an undo snapshot of the project
    // (unless equal to the newest one), at most MAX_UNDO kept; the redo
    // stack emptied.
    virtual void before_change();
    // After a change: section depths and pile length recomputed, results
    // discarded, the project marked modified.
    virtual void after_change();
    // Drops every result of the last run; nothing else changes.
    virtual void discard_results();

    // The blank project of a unit system: one elastic section, one soil,
    // one layer and one load case, with the new-project analysis limits.
    static core::Project blank(std::string_view units = "SI");

    // --- Project documents. ----------------------------------------------

    virtual core::Map new_project(std::string_view units = "SI");
    virtual core::Map open(std::string_view path);
    // Returns the absolute path written.
    virtual std::string save(std::optional<std::string_view> path = std::nullopt);
    void write_project(const std::string& path);

    // --- State reports and the unit system. -------------------------------

    core::Map status() const;
    core::Map info();
    core::Map units() const;
    virtual core::List convert_units(const core::Value& system);
    // The project converted whole to `system` (SI or US), made from the
    // project as it stands and leaving it so; a front end that serves its
    // user meanwhile makes it elsewhere.
    virtual core::convert::Converted converted_project(const std::string& system);

    // --- Values by path. ---------------------------------------------------

    core::Value get(std::string_view path);
    // Sets the positional pair (when `path` is given) and the named pairs,
    // in order, as one undo step; the map from every path given to its new
    // value as get() reads it.
    core::Map set(std::optional<std::string_view> path, const core::Value& value = core::Value(),
                  const std::vector<std::pair<std::string, core::Value>>& more = {});
    SetEntry resolve_set(std::string_view path, const core::Value& value);
    // Validates a detached candidate and publishes it as one undo step.
    void apply_set(const SetPlan& plan);

    // --- Collections. -------------------------------------------------------

    core::List list(std::string_view collection);
    std::int64_t add(std::string_view collection, const FieldPairs& values);
    std::int64_t insert(std::string_view collection, const core::Value& n, const FieldPairs& values);
    // The changed item's row; `reset`, when given, receives the parameters
    // that a type or model change set back to the new defaults.
    core::Map edit(std::string_view collection, const core::Value& n, const FieldPairs& values,
                   std::vector<std::string>* reset = nullptr);
    std::int64_t remove(std::string_view collection, const core::Value& n);

    // --- Catalogues. --------------------------------------------------------

    core::List types(const core::Value& what = core::Value("sections")) const;
    core::List fields(const core::Value& what, const core::Value& key = core::Value()) const;

    // --- Model check and analysis. --------------------------------------------

    std::vector<FindingRecord> check();
    // The load-case summary of the run.
    virtual core::List run(bool force = false);
    // One special analysis now, whatever its switch; its JSON form.
    virtual core::Value run_special(const core::Value& kind);
    // Refuses with "No results: run the analysis first (run)." when there
    // are none.
    void need_results() const;
    // One row per load-case result of the last run.
    core::List summary() const;
    // The unit labels of the result quantities in the project's system.
    core::Map result_units() const;
    // The response along the pile of load case `lc` (1 to the number of
    // results): "lc" and the eleven profile arrays, none for an array the
    // solution lacks.
    core::Map profile(const core::Value& lc = core::Value(1)) const;
    // The p-y curve at `depth` below the pile head as the report prints it:
    // "depth" and "points" ([y, p] pairs); `points` samples are taken where
    // the soil model has no printing grid of its own.
    core::Map py_curve(const core::Value& depth, const core::Value& points = core::Value(80));
    // The project's section number `n`, 1 to the number of sections.
    const core::Section& section(const core::Value& n) const;
    // The [phi, M, EI] rows of a nonlinear section at the axial thrust
    // `axial` (compression positive); no run needed.
    core::List mphi(const core::Value& section = core::Value(1), const core::Value& axial = core::Value(0.0)) const;
    // The [axial, M] rows of a nonlinear section's interaction diagram at
    // the project's thrusts; factored rows hold phi*Mn, none where no
    // resistance factor applies. No run needed.
    core::List interaction(const core::Value& section = core::Value(1), bool factored = false) const;
    // Brings the project's load-family flags in line with its load tables
    // (no undo step, results kept).
    void sync_load_flags();

    // --- Output files. ----------------------------------------------------------

    // Writes one output file of the session, its kind chosen by the
    // extension of `path` (a project copy, results JSON, load-case CSV, or a
    // report or picture); changes nothing the session holds. Returns the
    // normalised absolute path written.
    std::string export_file(std::string_view path,
                            const std::optional<std::vector<std::string>>& sections = std::nullopt,
                            const std::optional<std::vector<std::string>>& figures = std::nullopt,
                            const core::Value& print_increment = core::Value(1),
                            const core::Value& narrow = core::Value(false),
                            const std::optional<std::string>& view = std::nullopt);
    // The warning lines of the last export (a PDF that shows a character
    // as an empty box); empty after every other export.
    const std::vector<std::string>& export_warnings() const { return export_warnings_; }

    // --- Work whose cost grows with the project. ------------------------------

    // Runs `work` (the making and writing of an export, the reading of a
    // project file), which reads nothing of this session but what it was
    // given, and returns when it has ended, throwing what it threw. Here it
    // runs on the calling thread; a session whose front end goes on serving
    // its user meanwhile runs it elsewhere. `title` names the work to the
    // user ("Export PDF").
    virtual void run_behind(std::string_view title, const std::function<void()>& work);
    // The same for work that reads the project and the results: it is given
    // a session holding them as they stand (this one here; elsewhere a
    // copy), whose own changes go nowhere.
    virtual void read_behind(std::string_view title, const std::function<void(Session& reader)>& work);
    // Said by work that takes its copy of the project and the results now,
    // to make all it makes from that one state (an export): what changes
    // the project later comes after it. Here nothing can come between; a
    // front end that serves others meanwhile records the running command
    // where it took its state.
    virtual void state_taken() {}
    // Work that must run on the calling thread (a report's figures, drawn
    // with the front end's own drawing code), done in pieces with a call of
    // `between` after each: a front end that goes on serving its user
    // serves it there. Here it runs at once, between doing nothing.
    virtual void run_here_in_pieces(std::string_view title,
                                    const std::function<void(const std::function<void()>& between)>& work);

    // --- Undo and redo; each returns the steps still available. ------------

    virtual std::int64_t undo();
    virtual std::int64_t redo();

    // --- The command language. ------------------------------------------------
    //
    // Defined by the command layer above the session (api/commands/
    // command_dispatch.cpp), which holds the handlers they run: only the
    // layers above call them (tools/check_module_order.py --objects holds
    // the session and the history to it).

    // Runs one text command; never throws for a user error. Records it in
    // the shared command history when a source word is set.
    Reply command(std::string_view text);
    // The dispatcher: command() without the history record.
    Reply dispatch(std::string_view text);
    // Several commands (one per line, or a list); stops at the first failure.
    // The pairs (stripped command, reply) of every line that is neither blank
    // nor a comment, the failing one last.
    std::vector<std::pair<std::string, Reply>> script(std::string_view lines);
    std::vector<std::pair<std::string, Reply>> script(const std::vector<std::string>& lines);

protected:
    // For a subclass that keeps its state elsewhere: no project is made.
    struct NoState {};
    explicit Session(NoState);

    // The undo history of the base session, for the base implementations.
    // A snapshot is a copy of the project, which shares the bulk of a large
    // one (its load test) with the project until either is written; a step
    // repeats the newest when the two would be saved alike.
    using UndoSteps = core::project::ProjectUndoHistory;
    UndoSteps& undo_history() { return undo_steps_; }

private:
    core::Project project_;
    std::optional<std::string> file_;
    bool modified_ = false;
    SessionResults results_;
    UndoSteps undo_steps_;
    std::optional<std::string> history_source_;
    std::span<const HandlerEntry> extra_handlers_;
    ReportWriter report_writer_ = nullptr;
    PictureMaker picture_maker_ = nullptr;
    PathCheck path_check_;
    ProgressSteps export_progress_;
    std::vector<std::string> export_warnings_;
};

}  // namespace kelvara::api
