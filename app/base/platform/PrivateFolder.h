#pragma once

#include <string>
#include <vector>

namespace quorlin::platform
{

/** True when the path is a folder (not a link to one) of this user that no one else may
    enter, read or write: the only kind of folder the program keeps sockets, locks and the
    probe's files in, so another user can neither plant nor read them. */
bool isPrivateFolder (const std::string& path);

/** Makes the folder with mode 0700 when it is missing (its parent must exist) and answers
    whether it is private now. A folder already there is taken only as it is: one that others
    may enter is refused, never changed in passing. */
bool makePrivateFolder (const std::string& path);

/** Where a private folder of the program may be made, first choice first: the runtime folder
    ($XDG_RUNTIME_DIR) when it is this user's private folder, then the user's cache folder
    ($XDG_CACHE_HOME, else ~/.cache), which may not be there yet. A machine reached without a
    login session has no runtime folder; a shared temporary folder is never offered. */
std::vector<std::string> privateFolderParents();

} // namespace quorlin::platform
