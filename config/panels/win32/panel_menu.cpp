/*
 * Pops up a skinned menu of commands under a panel button and hands the choice back to the panel
 * as WM_COMMAND. The tooltip is dismissed first and the menu font lives for the whole call. Focus
 * returns to the panel afterwards.
 */
#include "config/panels/win32/panel_menu.h"

#include "base/win32/handles.h"
#include "config/skin/win32/ex_menu.h"
#include "config/skin/win32/skin_font.h"

#include <commctrl.h>

namespace {

constexpr int kMenuWidth = 135;

} // namespace

void ShowPanelMenu(HWND panel, HWND button, const std::vector<PanelMenuItem>& items) {
    RECT r;
    // GetWindowRect gives screen coordinates, so the menu opens at the button's bottom-left
    // corner.
    GetWindowRect(button, &r);
    // The button's tooltip would stay over the open menu.
    if (const CWindow::RootState* root = CWindow::RootStateOf(panel); root && root->tooltip)
        SendMessageW(root->tooltip, TTM_POP, 0, 0);
    UniqueFont font = CreateMenuFont();
    {
        CExMenu menu(font.get());
        menu.Attach(CreatePopupMenu());
        for (const PanelMenuItem& item : items)
            menu.AppendItem(item.command, item.text.c_str(), nullptr, -1);
        menu.width = kMenuWidth;
        menu.Show(TPM_RIGHTBUTTON, r.left, r.bottom, panel);
        PostMessageW(panel, WM_NULL, 0, 0);
        // The menu is destroyed inside this block, before the font it draws with goes out of
        // scope.
        menu.Destroy();
    }
    SetFocus(panel);
}
