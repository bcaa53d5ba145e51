// Whether someone else may rename a folder the program keeps the user's
// files in, or one on the way to it: he could then swap it for one of his
// own between any check and use of it, or move what it holds aside unseen.
#pragma once

#include <string>
#include <vector>

namespace kelvara::core::file_safety {

// Why someone but this user and the superuser may rename `base` joined with
// `own` (the levels the program makes, which need not exist yet) or a
// folder on the way to it: a folder there is another user's (its owner may
// always rename what it holds), or open to others for writing without the
// sticky bit. The way is judged as the system resolves it, links followed.
// A sentence naming the folder and the entry, or empty when nobody else
// may; a base that is not an absolute path is not judged (empty). The way
// as written is judged too, level by level: a link on it lies in a folder
// of its own, whose owner (or anyone, when others may write there without
// the sticky bit) may point it elsewhere.
std::string renamed_by_others(const std::string& base, const std::vector<std::string>& own);

// Why the folder held open by folder_fd, opened by the path `folder` (the
// current folder when empty), may not be where that path leads for anyone
// else to see: a level on the way lies where someone else may rename it
// and is a link (which he may point elsewhere at any moment), or the path
// no longer names the folder held (he swapped a level while it was
// opened). A sentence, or empty; a path through ".." is not judged.
std::string swapped_on_the_way(const std::string& folder, int folder_fd);

// Opens the folder at path (O_PATH) one level at a time, each through the
// descriptor of the level above (a relative path from the working folder),
// so that what is judged of a level is what is opened: a level lying in a
// folder where someone else may rename it is opened without following a
// link at its name, and such a link is refused, *refusal set to the
// sentence "the folder <level> is a link in <folder>, where another user
// may change it, and such a link is not followed" (levels as written); a
// link elsewhere is followed, its target opened the same way. -1 with
// errno for a failure of the system (ELOOP past 40 links), *refusal empty.
int open_folder_by_levels(const std::string& path, std::string* refusal);

}  // namespace kelvara::core::file_safety
