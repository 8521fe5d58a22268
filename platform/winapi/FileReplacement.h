// Inside the file services, not for other callers: the replacement of a file as a whole (see
// "Replacing a file" in FileApi.h), and its fallback, writing the file in place.
#pragma once

#include "winapi/FileObject.h"

namespace vardel::files::detail {

// Opens an existing regular file to be written anew: the target is checked for writing and
// locked; the content goes to a new temporary file, or to the target itself (its old content
// backed up) when a new file could not take the target's place as the same file. Returns the
// object or null with the error set.
FileObject* OpenForReplacement(const char* fileName, DWORD access, DWORD shareMode);
// Drops the new content: the temporary file goes, or the target gets its old content back.
void Discard(FileObject* object);
// Makes the new content the target's. The target keeps its old content unless that succeeded.
// Returns 0 or the system error code.
DWORD Commit(FileObject* object);
// Reserves room for a new content of length bytes. A replacement that finds no room for its
// second copy goes on in place. Returns 0, or ERROR_DISK_FULL when even the target itself has
// no room (the handle then never commits).
DWORD Reserve(FileObject* object, off_t length);
// A replacement whose temporary file ran out of room goes on in place, with what it holds so
// far; false (errno set) when that cannot be done.
bool MoveInPlace(FileObject* object);
// Notes the position after a write of an in-place handle: the new content's end.
void NoteWritten(FileObject* object);

} // namespace vardel::files::detail
