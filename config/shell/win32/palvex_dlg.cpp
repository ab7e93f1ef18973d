#include "config/shell/win32/palvex_dlg.h"

#include "base/window_messages.h"
#include "config/keys/macro_store.h"
#include "config/keys/win32/dlg_macro_ctrl_panel.h"
#include "config/panels/win32/dlg_adv_ctrl_panel.h"
#include "config/panels/win32/dlg_light_ctrl_panel.h"
#include "config/shell/palvex_state.h"
#include "config/shell/start_and_apply.h"
#include "config/shell/profile_manager.h"
#include "config/shell/profile_transfer.h"
#include "config/shell/settings_paths.h"
#include "config/shell/win32/dlg_main_ctrl_panel.h"
#include "config/shell/win32/dlg_profile_man.h"
#include "config/shell/win32/dlg_warning.h"
#include "config/shell/win32/file_dialogs.h"
#include "settings/diag.h"
#include "settings/lang_texts.h"
#include "settings/settings_files.h"

#include <shellapi.h>

namespace {

constexpr UINT_PTR kWaitTimer = 1;
constexpr RECT kPanelPlace{0, 100, 785, 367};

constexpr ButtonColours kProfileOneColours{0x3B8CE8, 0xFFFFFF, 0x9FF0E8, 0x9FF0E8};
constexpr ButtonColours kGreyColours{0x525252, 0xFFFFFF, 0x525252, 0xFFFFFF};
constexpr ButtonColours kMacroColours{0xFFFFFF, 0x3B8CE8, 0x3B8CE8, 0x9FF0E8};
constexpr ButtonColours kActionColours{0x3B8CE8, 0xFFFFFF, 0x3B8CE8, 0x9FF0E8};

// Texts of the main window beyond the ones its buttons and label use.
constexpr int kTextSaveFailed = 118;
constexpr int kTextApplyFailed = 119;
constexpr int kTextExportRefused = 120;
constexpr int kTextExportFailed = 121;
constexpr int kTextImportFailed = 122;
// The macro manager's text for a macro store that could not be saved.
constexpr unsigned kTextMacrosNotSaved = 926;

SkinnedWindowSetup MainSetup(std::vector<std::wstring>* texts) {
    SkinnedWindowSetup setup;
    setup.skinFile = L"skin_Config.ini";
    setup.disabledKey = L"Disable";
    setup.texts = texts;
    setup.firstText = 101;
    setup.textCount = 22;
    setup.filterKeys = true;
    setup.filterF1 = true;
    return setup;
}

HWND ServiceWindow() { return FindWindowW(nullptr, kServiceWindowTitle); }

// The macro manager asks before it deletes a macro.
bool ConfirmMacroDeletion(HWND owner) {
    CDlgWarning warning;
    return warning.Ask(CDlgWarning::kDeleteMacro, owner);
}

void SetFont(CBitmapBtn& button, int height, int width) {
    button.fontHeight = height;
    button.fontWidth = width;
    button.lineFlags = kDtWordBreak;
}

} // namespace

CPalvexDlg::CPalvexDlg() : CSkinnedDialog(MainSetup(&mainTexts_)) {}

CPalvexDlg::~CPalvexDlg() = default;

INT_PTR CPalvexDlg::Run() {
    DialogTemplate tpl(WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 400, 240);
    return RunModal(tpl, nullptr);
}

std::wstring CPalvexDlg::MainText(int id) const {
    const size_t i = static_cast<size_t>(id - 101);
    return i < mainTexts_.size() ? mainTexts_[i] : std::wstring();
}

void CPalvexDlg::BuildControls(const SkinPictures& pictures) {
    KeyNameTexts().clear();
    LoadWindowTexts(KeyNameTexts(), 500, 26);

    const int tabTexts[4] = {101, 102, 103, 116};
    for (int i = 0; i < 4; ++i) {
        PlaceButton(tabs_[i], 1 + i, pictures, [this, i] { ShowPanel(i); });
        tabs_[i].SetCaption(MainText(tabTexts[i]));
        SetFont(tabs_[i], 18, 7);
    }
    for (int i = 0; i < 4; ++i) {
        PlaceButton(profiles_[i], 10 + i, pictures, [this, i] { OnProfileButton(i); });
        if (i == 0) {
            profiles_[i].SetCaption(MainText(104));
            profiles_[i].colours = kProfileOneColours;
            SetFont(profiles_[i], 20, 8);
        } else {
            profiles_[i].SetCaption(MainText(109) + L" " + std::to_wstring(i));
            profiles_[i].colours = kGreyColours;
        }
    }
    const struct {
        CBitmapBtn& button;
        int key, text;
        std::function<void()> onClick;
    } manage[] = {{newProfile_, 6, 105, [this] { OnProfileManager(kProfileManStartEmpty); }},
                  {editProfile_, 9, 108, [this] { OnProfileManager(kProfileManEditCurrent); }},
                  {import_, 7, 106, [this] { OnImport(); }},
                  {export_, 8, 107, [this] { OnExport(); }}};
    for (const auto& m : manage) {
        PlaceButton(m.button, m.key, pictures, m.onClick);
        m.button.SetCaption(MainText(m.text));
        m.button.colours = kGreyColours;
    }
    PlaceButton(macros_, 15, pictures, [this] { RunMacroManager(hwnd_, ConfirmMacroDeletion); });
    macros_.SetCaption(MainText(110));
    macros_.colours = kMacroColours;
    SetFont(macros_, 20, 8);

    PlaceButton(reset_, 25, pictures, [this] { OnReset(); });
    PlaceButton(apply_, 21, pictures, [this] { OnApply(); });
    PlaceButton(ok_, 20, pictures, [this] { OnOk(); });
    PlaceButton(cancel_, 22, pictures, [this] { EndDialog(IDCANCEL); });
    const struct {
        CBitmapBtn& button;
        int text;
    } actions[] = {{reset_, 115}, {apply_, 112}, {ok_, 111}, {cancel_, 113}};
    for (const auto& a : actions) {
        a.button.SetCaption(MainText(a.text));
        a.button.colours = kActionColours;
    }
    PlaceButton(minimise_, 16, pictures, [this] { SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0); });
    PlaceButton(close_, 17, pictures, [this] {
        if (GetCapture() == hwnd_) {
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            ReleaseCapture();
        }
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    });
}

bool CPalvexDlg::OnInitDialog() {
    bigIcon_.reset(
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0)));
    smallIcon_.reset(
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
    CentreOnOwner();

    StartDeviceService();
    ResolveSettingsFolder();
    SetWindowTextW(hwnd_, kConfigWindowTitle);
    if (LoadStartSettings()) {
        // No keyboard: the program closes as soon as its start is over.
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    }
    ShowPanel(kKeyPanel);
    SelectProfile(EditedProfile());
    return true;
}

void CPalvexDlg::StartDeviceService() {
    if (ServiceWindow())
        return;
    const std::wstring path = ProgramFolder() + L"Tremo.exe";
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, nullptr, path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (started <= 32)
        return;
    // Its window appears under its final title once its start is done; until then a
    // KeyboardPlugIn 0 left by an earlier unplug would close this program, and the
    // first profile request would find nobody listening.
    const DWORD until = GetTickCount() + kServiceStartWaitMs;
    while (!ServiceWindow() && static_cast<LONG>(until - GetTickCount()) > 0)
        Sleep(50);
}

void CPalvexDlg::ResolveSettingsFolder() {
    settingsFolder_ = SettingsFolder();
    DiagWrite(settingsFolder_);
    DiagWrite(L"\n");
}

bool CPalvexDlg::LoadStartSettings() {
    SettingsBlock& saved = SavedCopy();
    MakeEmptySavedCopy(saved);
    StartSource source = StartSource::SettingsFiles;
    switch (sharedView_.OpenExisting()) {
    case SharedSettingsView::Open::kView:
        // A view too small, or a mutex not had, is not read: the files are loaded instead,
        // never an empty block that a later save would write over them. Such a view is
        // not written later either: it holds what its owner put there, not these settings.
        if (sharedView_.Read(saved))
            source = StartSource::SharedView;
        else
            sharedView_.Close();
        break;
    case SharedSettingsView::Open::kNoView:
        MessageBoxW(hwnd_, L"Could not map view of file.", nullptr, MB_OK);
        break;
    case SharedSettingsView::Open::kNone:
        break;
    }
    if (source == StartSource::SettingsFiles)
        LoadSettings(saved);
    LoadMacroStore();
    const bool closeAtOnce = FinishStart(saved, WorkingCopy(), source);
    // The macro library follows the macros the profiles' keys hold; written back only
    // when that changed it (every apply writes it anyway).
    if (SyncMacrosFromSlots(WorkingCopy()))
        SaveMacroStore();
    return closeAtOnce;
}

CSkinnedPanel* CPalvexDlg::EnsurePanel(int index) {
    if (index < 0 || index >= kPanelCount)
        return nullptr;
    if (!panels_[index]) {
        // Made when first shown: the start pays only for the page it shows.
        std::unique_ptr<CSkinnedPanel> panel;
        switch (index) {
        case kKeyPanel:
            panel = std::make_unique<CDlgMainCtrlPanel>();
            break;
        case kMacroPanel:
            panel = std::make_unique<CDlgMacroCtrlPanel>(ConfirmMacroDeletion);
            break;
        case kAdvancedPanel:
            panel = std::make_unique<CDlgAdvCtrlPanel>();
            break;
        default:
            panel = std::make_unique<CDlgLightCtrlPanel>();
            break;
        }
        if (!panel->Create(hwnd_, Scaled(kPanelPlace)))
            return nullptr;
        panel->Refresh();
        panels_[index] = std::move(panel);
    }
    return panels_[index].get();
}

void CPalvexDlg::ShowPanel(int index) {
    if (index < 0 || index >= kPanelCount)
        return;
    for (int i = 0; i < 4; ++i)
        tabs_[i].SetChecked(i == index ? 1 : 0);
    CSkinnedPanel* shown = EnsurePanel(index);
    for (auto& panel : panels_)
        if (panel && panel.get() != shown)
            ShowWindow(panel->Handle(), SW_HIDE);
    if (shown)
        ShowWindow(shown->Handle(), SW_SHOW);
}

void CPalvexDlg::ShowProfileChecked(int index) {
    for (int i = 0; i < 4; ++i)
        profiles_[i].SetChecked(i == index ? 1 : 0);
}

void CPalvexDlg::SelectProfile(int index) {
    if (index < 0 || index >= kProfileCount)
        return;
    ShowProfileChecked(index);
    if (HWND service = ServiceWindow()) {
        HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        PostMessageW(service, kConfigMessage, kConfigRequestSetProfile, index);
        SetCursor(old);
    }
}

void CPalvexDlg::RefreshPanels() {
    for (auto& panel : panels_)
        if (panel)
            panel->Refresh();
}

void CPalvexDlg::OnProfileButton(int index) {
    WorkingCopy().CurrentProfile = index;
    RefreshPanels();
    SelectProfile(index);
}

void CPalvexDlg::EnableApplyButtons(bool enable) {
    for (CBitmapBtn* b : {&ok_, &apply_}) {
        EnableWindow(b->Handle(), enable ? TRUE : FALSE);
        b->Redraw();
    }
}

void CPalvexDlg::TellUser(const std::wstring& text, const wchar_t* fallback) {
    MessageBoxW(hwnd_, text.empty() ? fallback : text.c_str(), kNoticeWindowTitle, MB_OK | MB_ICONWARNING);
}

void CPalvexDlg::ApplySettings(int mode) {
    lastApplySaved_ = false;
    applyOutstanding_ = false;
    const bool serviceAtStart = ServiceWindow() != nullptr;
    if (serviceAtStart) {
        SetCapture(hwnd_);
        EnableApplyButtons(false);
        PrepareApply(WorkingCopy(), SavedCopy(), mode);
    }
    // The shared view takes the block only once the files hold it.
    const auto toView = [this, serviceAtStart](const SettingsBlock& block) {
        if (serviceAtStart)
            sharedView_.Write(block);
    };
    if (!SaveWorkingCopy(WorkingCopy(), SavedCopy(), toView)) {
        // The files do not hold the edits: the service is not asked to apply them, and
        // the working copy stays unsaved with its flags.
        EnableApplyButtons(true);
        CloseWaiting();
        TellUser(MainText(kTextSaveFailed), L"The settings could not be saved.");
        return;
    }
    lastApplySaved_ = true;
    // Told once the waiting dialog has gone; the apply goes on (the profile files hold the macros).
    if (SaveMacroStore() != 1)
        macrosNotSaved_ = true;
    HWND service = serviceAtStart ? ServiceWindow() : nullptr;
    if (service) {
        HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        PostMessageW(service, kConfigMessage, mode == 1 ? kConfigRequestResetApply : kConfigRequestApply, 0);
        SetCursor(old);
        SetTimer(hwnd_, kWaitTimer, kServiceAnswerLimitMs, nullptr);
        applyOutstanding_ = true;
    } else {
        // Nobody will answer (no service, or it went away between the two looks): the
        // waiting dialog shows for a while and then closes by itself.
        SetTimer(hwnd_, kWaitTimer, kNoServiceWaitingMs, nullptr);
    }
    if (serviceAtStart) {
        EnableApplyButtons(true);
        RefreshPanels();
    }
}

void CPalvexDlg::CloseWaiting() {
    KillTimer(hwnd_, kWaitTimer);
    if (waitingState_.running && waiting_.Handle())
        PostMessageW(waiting_.Handle(), WM_CLOSE, 0, 0);
    if (GetCapture() == hwnd_)
        ReleaseCapture();
}

void CPalvexDlg::ResetWorkingToFactory() {
    ResetWorkingCopy(WorkingCopy());
    ShowProfileChecked(0);
    RefreshPanels();
}

void CPalvexDlg::RunWaiting(int mode) {
    waitingState_ = WaitingDialogState{true, mode, false};
    // Nothing is saved until the dialog's request runs: a dialog that ends before it
    // (it could not be made, or something closed it) must not let OK quit.
    lastApplySaved_ = false;
    applyFailed_ = false;
    macrosNotSaved_ = false;
    waiting_.Run(mode == kWaitResetAndApply ? CDlgWaitting::kResetAndApply : CDlgWaitting::kApply, hwnd_);
    waitingState_ = WaitingDialogState{};
    if (macrosNotSaved_) {
        macrosNotSaved_ = false;
        TellUser(LangText(kTextMacrosNotSaved), L"The macros could not be saved.");
    }
    if (applyFailed_) {
        applyFailed_ = false;
        TellUser(MainText(kTextApplyFailed), L"The keyboard did not receive the settings.");
    }
}

void CPalvexDlg::OnApply() { RunWaiting(kWaitApply); }

void CPalvexDlg::OnOk() {
    OnApply();
    // A save that failed keeps the program open with the edits, after the user was told.
    if (lastApplySaved_)
        PostQuitMessage(-1);
}

void CPalvexDlg::OnReset() {
    CDlgWarning warning;
    if (!warning.Ask(CDlgWarning::kFactoryReset, hwnd_))
        return;
    ResetWorkingToFactory();
    RunWaiting(kWaitResetAndApply);
}

void CPalvexDlg::OnProfileManager(int mode) {
    CDlgProfileMan dialog;
    dialog.Run(hwnd_, EditedProfile(), mode);
}

std::wstring CPalvexDlg::ChooseProfileFile(bool save) {
    EnsureSettingsFolders();
    FileDialogRequest request;
    // Owned by this window: no profile switch or apply while the dialog is open.
    request.owner = hwnd_;
    request.filter = kProfileFileFilter;
    request.defaultExtension = kProfileFileExtension;
    // Opens in the "config" folder with an empty name: a name ".gkp" taken as it stands
    // would make a file without a title.
    request.initialFolder = ProfileDialogFolder();
    request.save = save;
    return RunFileDialog(request);
}

void CPalvexDlg::OnExport() {
    // The profile being edited when the button was pressed, whatever the keyboard
    // reports while the dialog is open.
    const int profile = EditedProfile();
    const std::wstring path = ChooseProfileFile(true);
    if (path.empty())
        return;
    switch (ExportProfile(WorkingCopy(), profile, path).status) {
    case ExportStatus::Exported:
        break;
    case ExportStatus::RefusedSettingsFile:
        TellUser(MainText(kTextExportRefused), L"That file holds this program's own settings.");
        break;
    case ExportStatus::WriteFailed:
    case ExportStatus::InvalidProfile:
        TellUser(MainText(kTextExportFailed), L"The profile could not be written to that file.");
        break;
    }
}

void CPalvexDlg::OnImport() {
    const int profile = EditedProfile();
    const std::wstring path = ChooseProfileFile(false);
    if (path.empty())
        return;
    if (ImportProfile(WorkingCopy(), profile, path).status != ImportStatus::Imported) {
        TellUser(MainText(kTextImportFailed), L"That file is not a profile this program can read.");
        return;
    }
    // The macro library takes over the macros of the imported keys.
    SyncMacrosFromSlots(WorkingCopy());
    RefreshPanels();
}

void CPalvexDlg::OnConfigMessage(WPARAM wp, LPARAM lp) {
    WaitingDialogState state = waitingState_;
    state.applyOutstanding = applyOutstanding_;
    const ConfigReaction reaction = ReactToConfigMessage(wp, lp, state);
    switch (reaction.action) {
    case ConfigAction::ApplyFinished:
        applyOutstanding_ = false;
        CloseWaiting();
        break;
    case ConfigAction::Apply:
        waitingState_.requestTaken = true;
        ApplySettings(0);
        break;
    case ConfigAction::ResetAndApply:
        waitingState_.requestTaken = true;
        ResetWorkingToFactory();
        ApplySettings(1);
        break;
    case ConfigAction::FollowProfile:
        FollowProfile(WorkingCopy(), reaction.profile);
        ShowProfileChecked(reaction.profile);
        RefreshPanels();
        break;
    case ConfigAction::FollowEffect:
        FollowEffect(WorkingCopy(), reaction.effectType);
        if (panels_[kLightingPanel])
            panels_[kLightingPanel]->Refresh();
        break;
    case ConfigAction::ShowApplyFailed:
        // Posted right before the service's (0, 1): during an apply the notice waits
        // until the waiting dialog has gone.
        if (waitingState_.running)
            applyFailed_ = true;
        else
            TellUser(MainText(kTextApplyFailed), L"The keyboard did not receive the settings.");
        break;
    case ConfigAction::Ignore:
        break;
    }
}

LRESULT CPalvexDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case kConfigMessage:
        // Handled here, not in a message filter: posted messages reach the window
        // under every loop, the system's message boxes and file dialogs included.
        OnConfigMessage(wp, lp);
        return 0;
    case WM_TIMER:
        if (wp == kWaitTimer) {
            applyOutstanding_ = false;
            CloseWaiting();
            return 0;
        }
        return CSkinnedDialog::OnMessage(msg, wp, lp);
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(bigIcon_.get());
    default:
        return CSkinnedDialog::OnMessage(msg, wp, lp);
    }
}

void CPalvexDlg::DrawLabels(HDC dc) {
    DrawLabel(dc, MainText(114), RECT{17, 445, 253, 470}, 12, 0, 400, 0x525252, DT_WORDBREAK);
}

void CPalvexDlg::OnFinalMessage() {
    CSkinnedDialog::OnFinalMessage();
    bigIcon_.reset();
    smallIcon_.reset();
}
