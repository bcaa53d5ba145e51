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

}  // namespace kelvara::core::file_safety
