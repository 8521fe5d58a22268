// Inside the file services, not for other callers: the replacement of a file as a whole (see
// "Replacing a file" in FileApi.h).
#pragma once

#include "winapi/FileObject.h"

namespace vardel::files::detail {

// Opens an existing regular file for replacement: the target is checked for writing and locked,
// the content goes to a new temporary file. Returns the object or null with the error set.
FileObject* OpenForReplacement(const char* fileName, DWORD access, DWORD shareMode);
// Drops a replacement: the temporary file goes, the target is left as it was.
void Discard(FileObject* object);
// Puts the new content in the target's place. The target keeps its old content unless the
// rename succeeded. Returns 0 or the system error code.
DWORD Commit(FileObject* object);

} // namespace vardel::files::detail
