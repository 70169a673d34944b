// The user's own folders as the desktop names them: the home folder, the pictures and the
// documents folder, from the environment and the user's user-dirs.dirs.
#pragma once

#include <string>

namespace bacsim::platform {

// HOME when it is a full path, else the account's home; empty when neither is.
std::string HomeFolder();

// XDG_PICTURES_DIR, else that of the user's user-dirs.dirs, else ~/Pictures, else the
// working folder ("."): the first that is an existing folder.
std::string PicturesFolder();

// XDG_DOCUMENTS_DIR, else that of the user's user-dirs.dirs, else ~/Documents, else ".",
// found the same way: where a kept evening or week goes.
std::string DocumentsFolder();

// The folder that `variable` (XDG_PICTURES_DIR, XDG_DOCUMENTS_DIR, ...) names in the
// user-dirs.dirs under config_base, empty when it names none; read as below.
std::string UserDirFromUserDirs(const std::string& config_base, const std::string& home,
                                const std::string& variable);

}  // namespace bacsim::platform
