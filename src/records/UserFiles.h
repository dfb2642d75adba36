// The files the player saves itself, folder by folder: what tells an interrupted save of
// an earlier version from another program's file of a like name when start-up sweeps
// the user's folders, which may be links to folders other programs share.
#pragma once
#include <string_view>

// Whether the player saves a file (isFolder false) or copies a folder (isFolder true) of
// this name (native) in the folder (program form: "." for the game folder, or one of
// the user's folders as g_DataFolders names it). Names compare without ASCII case, as a
// save takes an existing name that differs only in case.
bool IsOwnSavedName(std::string_view folder, std::string_view name, bool isFolder);
