// The user's own folders as the desktop names them: the home folder and the pictures
// folder, from the environment and the user's user-dirs.dirs.
#pragma once

#include <string>

namespace bacsim::platform {

// HOME when it is a full path, else the account's home; empty when neither is.
std::string HomeFolder();

// XDG_PICTURES_DIR, else that of the user's user-dirs.dirs, else ~/Pictures, else the
// working folder ("."): the first that is an existing folder.
std::string PicturesFolder();

// The pictures folder that the user-dirs.dirs under config_base names, empty when it names
// none. Only a regular file is read, and only its first 64 KiB: a FIFO, a device or an
// endless file under that name neither blocks nor fills the memory.
std::string PicturesFolderFromUserDirs(const std::string& config_base, const std::string& home);

}  // namespace bacsim::platform
