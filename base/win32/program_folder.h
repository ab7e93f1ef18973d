// The folder of the running program, where its companions sit (the other
// program, lang.dll, the Skins folder).
#pragma once

#include <string>

// Drive and folder of this executable with a trailing backslash, computed once;
// paths of any length. Empty only if the system cannot name the executable.
const std::wstring& ProgramFolder();
