// The choice menus of the lighting and advanced panels: an owner-drawn popup under
// the button that opens it; the chosen item reaches the panel as WM_COMMAND.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

struct PanelMenuItem {
    UINT command;
    std::wstring text;
};

// Opens the menu at the button's bottom-left corner, 135 pixels wide, and gives the
// panel the focus back once it has closed.
void ShowPanelMenu(HWND panel, HWND button, const std::vector<PanelMenuItem>& items);
