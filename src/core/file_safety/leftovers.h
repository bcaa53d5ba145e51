// Temporary files of writes that no longer run. A write ended outright
// (SIGKILL, a crash, a power cut) cannot remove its temporary file; the
// next write into that folder does.
//
// Whether a temporary still has a writer is the kernel's answer, not a
// guess from names or times: every temporary is locked (flock) by its
// writer from before its name can be found until it is removed or put in
// place (Temporary, target_file.h), and such a lock goes with the last
// descriptor of the writer's open file: with a killed process, and with a
// child that was writing through that file once the child ends too. A
// file that can be locked has no writer any more.
#pragma once

#include <functional>
#include <string_view>

namespace kelvara::core::file_safety {

// The names of the program's own temporary files beside a target:
// ".kelvara-<12 hex digits>.tmp" (the atomic writer) and
// ".<name>.kelvara-<6 letters or digits>.tmp" (the report writers).
bool is_temporary_name(std::string_view name);

// Removes from the folder every ordinary file of this user whose name
// `matches` and that no process holds locked. Whatever cannot be opened,
// locked or removed stays; never fails.
void remove_unlocked(int folder_fd, const std::function<bool(std::string_view name)>& matches) noexcept;

// remove_unlocked for the program's own temporary names.
void remove_leftover_temporaries(int folder_fd) noexcept;

// Removes from the folder the scratch folders of processes that ended
// outright: every folder whose name `matches` that the program provably
// made and that no process holds locked, with the files in it. The proof
// is what making one leaves and nobody else can give: a folder of this
// user's with the bits 0700 alone, as mkdtemp makes it, holding nothing
// but ordinary files of this user's whose names `own_names` takes. Nothing
// at all is removed from a folder where someone else may rename entries
// (another user's folder, or one open to others for writing without the
// sticky bit): he may have renamed a folder of the user's there to a name
// of the program's. A link at the name is never followed; whatever cannot
// be opened, locked, judged or removed stays; never fails.
void remove_scratch_folders(int parent_fd, const std::function<bool(std::string_view name)>& matches,
                            const std::function<bool(std::string_view name)>& own_names) noexcept;

// Whether someone but this user and the superuser may rename or remove
// entries of this user's in the folder held open by fd: its owner, or
// anyone its write bits let in without the sticky bit. True when the
// folder cannot be judged.
bool others_may_rename_in(int folder_fd) noexcept;

// Locks a new temporary file or folder for its writer (waiting out a
// remover that holds it a moment) and checks that `name` in the folder is
// still that file. False when a remover took the name meanwhile: the file is not the
// writer's any more. A file system that takes no locks counts as locked,
// as no remover can lock it either.
bool lock_new_temporary(int folder_fd, const std::string& name, int fd);

}  // namespace kelvara::core::file_safety
