#pragma once
// Moving a file or folder to the user's trash, as desktop file managers keep it: the item goes to
// $XDG_DATA_HOME/Trash/files/ under a name free there, with a "<name>.trashinfo" entry in Trash/info/ giving its
// original path and the deletion date, so the file manager can put it back.

#include <filesystem>

#include "platform/foundation/Error.h"

namespace pf {

// The trash folder (not created here).
std::filesystem::path trashDirectory();
// Moves the item into the trash; answers the path it now has there, or the empty path and an error. An item on
// another file system than the trash is refused (it is never copied), and then stays where it was.
std::filesystem::path moveItemToTrash(const std::filesystem::path& path, Ref<Error>* error = nullptr);

}  // namespace pf
