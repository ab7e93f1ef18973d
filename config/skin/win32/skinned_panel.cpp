/*
 * Creates a page as a hidden child dialog of owner, then moves it to place without repainting.
 */
#include "config/skin/win32/skinned_panel.h"

bool CSkinnedPanel::Create(HWND owner, const RECT& place) {
    DialogTemplate tpl(WS_CHILD | WS_CLIPSIBLINGS, 100, 60);
    if (!CreateChild(tpl, owner))
        return false;
    MoveWindow(hwnd_, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
    return true;
}
