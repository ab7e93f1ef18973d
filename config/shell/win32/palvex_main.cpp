// Palvex.exe: the configuration program.
#include "config/shell/win32/palvex_app.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    CPalvexApp app;
    return app.InitInstance();
}
