#include "config/shell/win32/palvex_app.h"

#include "config/shell/win32/palvex_dlg.h"
#include "config/skin/win32/ex_menu.h"

#include <commctrl.h>

int CPalvexApp::InitInstance() {
    INITCOMMONCONTROLSEX icc{sizeof icc, 0xFF};
    InitCommonControlsEx(&icc);
    InstallMenuBorderHook();
    // No single-instance check: a second copy may run beside the first.
    CPalvexDlg dialog;
    dialog.Run();
    return 0;
}
