#include "config/shell/win32/dlg_waitting.h"

#include "base/window_messages.h"

namespace {

SkinnedWindowSetup WaitingSetup(std::vector<std::wstring>* texts) {
    SkinnedWindowSetup setup;
    setup.skinFile = L"skin_wait.ini";
    setup.texts = texts;
    setup.firstText = 1400;
    setup.textCount = 2;
    setup.filterKeys = true;
    setup.filterF1 = true;
    setup.draggable = false;
    return setup;
}

} // namespace

CDlgWaitting::CDlgWaitting() : CSkinnedDialog(WaitingSetup(&texts_)) {}

void CDlgWaitting::Run(Mode mode, HWND mainWindow) {
    mode_ = mode;
    DialogTemplate tpl(WS_POPUP, 100, 60);
    RunModal(tpl, mainWindow);
}

bool CDlgWaitting::OnInitDialog() {
    SetWindowTextW(hwnd_, kWaitingWindowTitle);
    CentreOnOwner();
    // Posted, so the apply runs once this dialog is on screen, inside its loop.
    PostMessageW(GetParent(hwnd_), kConfigMessage, static_cast<WPARAM>(mode_), kConfigWaitingStarted);
    return true;
}

LRESULT CDlgWaitting::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // Alt+F4 and the system menu do not end the wait; only the WM_CLOSE the main
    // window posts does.
    if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_CLOSE)
        return 0;
    return CSkinnedDialog::OnMessage(msg, wp, lp);
}

void CDlgWaitting::DrawLabels(HDC dc) {
    DrawLabel(dc, texts_.empty() ? L"" : texts_[0], RECT{5, 67, 300, 117}, 40, 9, 600, 0xFFFFFF,
              DT_CENTER | DT_WORDBREAK);
}
