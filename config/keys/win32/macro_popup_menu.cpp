/*
 * Turns a MacroMenuItem tree into owner-drawn popup menus. Build recurses depth first, giving each
 * level its own CExMenu in menus_ with the top menu first and appending each submenu's handle to
 * its parent as an item. All levels share the one menu font. Show tracks only the top menu. The
 * destructor destroys the top menu, which takes the submenus with it, and only detaches the rest.
 */
#include "config/keys/win32/macro_popup_menu.h"

#include "config/skin/win32/skin_font.h"

#include <algorithm>

CMacroPopupMenu::CMacroPopupMenu(const std::vector<MacroMenuItem>& items, const TextFn& text, int minWidth)
    : font_(CreateMenuFont()) {
    Build(items, text, minWidth);
}

CMacroPopupMenu::~CMacroPopupMenu() {
    // Destroying the top menu destroys its submenus; their objects only let go.
    if (!menus_.empty())
        menus_.front()->Destroy();
    for (size_t i = 1; i < menus_.size(); ++i)
        menus_[i]->Detach();
    menus_.clear();
}

CExMenu& CMacroPopupMenu::Build(const std::vector<MacroMenuItem>& items, const TextFn& text, int minWidth) {
    menus_.push_back(std::make_unique<CExMenu>(font_.get()));
    CExMenu& menu = *menus_.back();
    menu.Attach(CreatePopupMenu());
    for (const MacroMenuItem& item : items) {
        // A nonzero textId takes precedence over the item's literal text.
        const std::wstring caption = item.textId ? text(item.textId) : item.text;
        switch (item.kind) {
        case MacroMenuItem::Kind::Separator:
            menu.AppendItem(kMenuSeparatorId, L"", nullptr, -1);
            break;
        case MacroMenuItem::Kind::Submenu: {
            // The child is built before its parent item is appended, so its handle already exists.
            // The push_back inside may reallocate the vector, but that moves only the unique_ptrs,
            // so the menu reference above stays valid.
            HMENU sub = Build(item.children, text, minWidth).Handle();
            menu.AppendItem(reinterpret_cast<UINT_PTR>(sub), caption.c_str(), sub, -1);
            break;
        }
        case MacroMenuItem::Kind::Command:
            menu.AppendItem(item.id, caption.c_str(), nullptr, item.marked ? 1 : -1);
            break;
        }
    }
    menu.width = std::max(menu.width, minWidth);
    return menu;
}

void CMacroPopupMenu::Show(int x, int y, HWND owner) {
    if (!menus_.empty())
        menus_.front()->Show(TPM_RIGHTBUTTON, x, y, owner);
}
