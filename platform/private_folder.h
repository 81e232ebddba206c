// Folders of the user running that nobody else can write into, for what a
// shared place (the temporary folder, a shared output folder) must not
// hold: the journals of work files and the notes of appends. A shared place
// holds nothing this program trusts; these folders hold what it does.
//
// A folder counts as private only while it is a folder (not a link), the
// user running owns it and neither its group nor others may do anything in
// it (mode 700). It is checked before every use; a name another user took
// first is never used, and never removed.
#pragma once

#include <string>
#include <vector>

#include "platform/platform_api.h"

namespace tessa TESSA_PLATFORM_API {

// True when path is a private folder of the user running (see above).
bool IsPrivateFolder(const std::string& path);

// Makes path a private folder when nothing is there yet (its parent must
// exist) and tells whether path is one now.
bool MakePrivateFolder(const std::string& path);

// The user's private folder for the journals of work files:
// $XDG_RUNTIME_DIR/tessaprint where XDG_RUNTIME_DIR is set and private,
// else "tessaprint-UID" in the temporary folder ($TMPDIR, else /tmp); made
// when missing. "" when neither is private (a name another user took).
std::string PrivateRuntimeFolder();

// Every folder PrivateRuntimeFolder may answer, that exists and is private
// now (a run with another environment may have used the other one).
std::vector<std::string> PrivateRuntimeFolders();

// The user's private folder for what must outlive a crash of the machine:
// "tessaprint/private" in the user's state folder ($XDG_STATE_HOME, else
// ~/.local/state); made when missing and make says so. "" without a home
// folder, or when it is not (yet) a private folder.
std::string PrivateStateFolder(bool make = true);

}  // namespace tessa
