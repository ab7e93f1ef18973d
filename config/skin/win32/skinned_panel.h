// A page of a skinned window: a child dialog placed in its owner's client area,
// created hidden and shown by its owner, and told to show the settings again
// whenever they change under it.
#pragma once

#include "config/skin/win32/skinned_dialog.h"

class CSkinnedPanel : public CSkinnedDialog {
public:
    using CSkinnedDialog::CSkinnedDialog;

    // Creates the page hidden at place (owner client coordinates).
    bool Create(HWND owner, const RECT& place);
    // Shows the settings of the profile being edited.
    virtual void Refresh() {}
};
