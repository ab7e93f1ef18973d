// The configuration program's start: the common controls, the menu border hook,
// then the one main window, run modally; the program ends when it ends.
#pragma once

class CPalvexApp {
public:
    int InitInstance();
};
