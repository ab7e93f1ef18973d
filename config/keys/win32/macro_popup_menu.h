// The popup menus of the macro windows: a MacroMenuItem tree (config/keys/macro_menu.h)
// shown as the program's owner-drawn menus, with the items' texts taken from the
// window's lang.dll texts. Built, shown and destroyed by one handler.
#pragma once

#include "base/win32/handles.h"
#include "config/keys/macro_menu.h"
#include "config/skin/win32/ex_menu.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMacroPopupMenu {
public:
    using TextFn = std::function<std::wstring(int textId)>;

    // minWidth: items are at least this wide, so a short menu still fits its arrows.
    CMacroPopupMenu(const std::vector<MacroMenuItem>& items, const TextFn& text, int minWidth);
    ~CMacroPopupMenu();
    CMacroPopupMenu(const CMacroPopupMenu&) = delete;
    CMacroPopupMenu& operator=(const CMacroPopupMenu&) = delete;

    // Opens at (x, y) (screen), tracked with the right button too, owned by owner;
    // returns once it has closed. The choice reaches owner as WM_COMMAND.
    void Show(int x, int y, HWND owner);
    HMENU Handle() const { return menus_.empty() ? nullptr : menus_.front()->Handle(); }

private:
    CExMenu& Build(const std::vector<MacroMenuItem>& items, const TextFn& text, int minWidth);

    UniqueFont font_;
    std::vector<std::unique_ptr<CExMenu>> menus_; // the top menu first
};
