#pragma once

#include <string>

// Gives the file at path the new contents in one step: they are written in full to a
// temporary file beside it, flushed to the disk, and only then renamed over the old
// file, and the folder is flushed so that the rename is on the disk too. A crash, a power cut or a
// full disk during the write leaves the old file whole. A path that is a symbolic link (or a chain
// of them) stays one: the file it finally points to is replaced, and created if it does not exist
// yet. Returns 0, or the error number of the step that failed (ELOOP for a loop of links or too
// long a chain); the temporary file is then removed.
int replaceFileContents(const std::string& path, const std::string& contents);

// The file that path finally names, every link on the way followed: the one that
// replaceFileContents replaces. Returns 0, or the error number (ELOOP for a loop of links).
int finalTargetOf(const std::string& path, std::string& target);

// The temporary file that replaceFileContents writes before renaming it over the file
// at path, once path is no link.
std::string replacementPathFor(const std::string& path);
