// Work files a conversion makes beside its input or output (page files,
// hidden copies and half-written PDFs) are noted in a journal of the process
// in the user's private folder (PrivateRuntimeFolder: never the shared
// temporary folder itself, where any user could write one), which the
// process holds locked while it lives. A journal whose lock nobody holds
// belongs to a process that was killed: the next process of the same user
// removes the files it lists that are still the very files noted, then the
// journal. Only journals the user running owns, in folders only that user
// may write, are read.
#pragma once

#include <string>

#include "platform/platform_api.h"

namespace tessa TESSA_PLATFORM_API {

// Notes the work file at path (as it is now: its device and inode, or only
// its name when it does not exist yet).
void NoteWorkFile(const std::string& path);

// Forgets every noted file: call when the work files noted so far are gone.
void ClearWorkFileJournal();

// Removes the files of journals whose process is gone, and those journals.
// A file noted with its inode goes only while it is still that file; one
// noted by name only (before it was made) only when it is one of the work
// files this process makes: a name SiblingTempPattern gives, a regular file
// of the user running with no second name, whose inode the same journal
// noted under the name it was made with (the replacement file renamed
// there). Done once per process; later calls do nothing.
void RemoveAbandonedWorkFiles();

// The folder this process keeps its journal in (PrivateRuntimeFolder); ""
// when the user has no private one, and then nothing is noted.
std::string WorkFileJournalFolder();

}  // namespace tessa
