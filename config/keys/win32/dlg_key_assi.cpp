/*
 * Runs the modal dialog in which one key position gets a new key by pressing that key. Run builds
 * a template with one read-only edit, BuildControls places the skin's buttons, and OnInitDialog
 * installs the key capture hook and fills the edit. Each key the hook reports arrives as
 * kKeyCaptureMessage, is turned into a usage and a name, and replaces the edit's text; Restore
 * Default does the same with the position's default key. captured_ keeps the last usage taken, 0
 * until one is, and is read after Run returns.
 */
#include "config/keys/win32/dlg_key_assi.h"

#include "base/window_messages.h"
#include "config/keys/key_assignment.h"
#include "config/keys/win32/key_capture_hook.h"
#include "settings/diag.h"
#include "settings/factory_defaults.h"
#include "settings/key_tables.h"

namespace {

// Id of the read-only edit that shows the key name; the template, the placement and ShowCaptured
// all find the edit by it.
constexpr int kKeyEditId = 1000;
// Used both for the brush made in OnInitDialog and for SetBkColor in the colour messages, so text
// cells and the rest of the field share one background.
constexpr COLORREF kFieldColour = 0x120F0E;
constexpr ButtonColours kActionColours{0x3B8CE8, 0xFFFFFF, 0x3B8CE8, 0x9FF0E8};

// Seven texts from number 400 on are read into the given vector; Text(i) gives an empty string
// past their end.
SkinnedWindowSetup KeyAssignSetup(std::vector<std::wstring>* texts) {
    SkinnedWindowSetup setup;
    setup.skinFile = L"skin_swap_key.ini";
    setup.texts = texts;
    setup.firstText = 400;
    setup.textCount = 7;
    setup.filterKeys = true;
    return setup;
}

} // namespace

CDlgKeyAssi::CDlgKeyAssi() : CSkinnedDialog(KeyAssignSetup(&texts_)) {}

CDlgKeyAssi::~CDlgKeyAssi() = default;

// All three fields are reset, so a run that ends without a capture or restore reports 0 even when
// the object ran before. The edit's template place is replaced by a scaled one in OnInitDialog.
INT_PTR CDlgKeyAssi::Run(HWND parent, int keyPosition, uint8_t currentUsage) {
    m_iKey = keyPosition;
    current_ = currentUsage;
    captured_ = 0;
    DialogTemplate tpl(WS_POPUP, 160, 120);
    tpl.AddEdit(kKeyEditId, WS_CHILD | WS_VISIBLE | ES_READONLY | ES_CENTER | ES_AUTOHSCROLL, 10, 60, 60, 8);
    return RunModal(tpl, parent);
}

void CDlgKeyAssi::BuildControls(const SkinPictures& pictures) {
    // Skin keys 2, 3, 5 and 4 place OK, Cancel, Restore and Close; OK removes the hook itself
    // before ending, so the WM_DESTROY removal is then the second one.
    PlaceButton(ok_, 2, pictures, [this] {
        UnHhook();
        EndDialog(kOk);
    });
    PlaceButton(cancel_, 3, pictures, [this] { EndDialog(kCancel); });
    PlaceButton(restore_, 5, pictures, [this] {
        const CapturedKey key = RestoreDefaultKey(m_iKey);
        // When nothing is restored, the edit and captured_ keep what they held.
        if (!key.captured)
            return;
        captured_ = key.usage;
        ShowCaptured(key.name);
    });
    PlaceButton(close_, 4, pictures, [this] { EndDialog(kClosed); });
    // Close gets no caption and keeps only its skin picture.
    ok_.SetCaption(Text(4));
    cancel_.SetCaption(Text(5));
    restore_.SetCaption(Text(3));
    ok_.colours = cancel_.colours = restore_.colours = kActionColours;
}

bool CDlgKeyAssi::OnInitDialog() {
    SetWindowTextW(hwnd_, kKeyAssignWindowTitle);
    CentreOnOwner();
    fieldBrush_.reset(CreateSolidBrush(kFieldColour));
    fieldFont_ = CreateSkinFont(14, 0, FW_BOLD);
    SendMessageW(GetDlgItem(hwnd_, kKeyEditId), WM_SETFONT, reinterpret_cast<WPARAM>(fieldFont_.get()),
                 FALSE);
    // Before scaling the edit is 115 wide and 15 high (26..141, 136..151).
    const RECT edit = Scaled(RECT{26, 136, 141, 151});
    MoveWindow(GetDlgItem(hwnd_, kKeyEditId), edit.left, edit.top, edit.right - edit.left,
               edit.bottom - edit.top, TRUE);
    InstallKeyCaptureHook(hwnd_);
    // An out-of-range position reads usage 0 instead of indexing StandardLayout; the factory usage
    // and its virtual key serve only the diagnostic line.
    const uint8_t factory = m_iKey >= 0 && m_iKey < kKeyPositionCount ? StandardLayout[m_iKey] : 0;
    uint32_t factoryVk = 0;
    TanslateUID2VK(factory, &factoryVk);
    DiagPrintf(L"CDlgKeyAssi::OnInitDialog m_iKey:%x,iUID:%x\uFF0CiVKey\uFF1A%x\n", m_iKey, factory,
               factoryVk);
    // currentName_ is drawn as a label by DrawLabels; the edit starts with the text
    // StartKeyAssignment chose.
    const KeyAssignmentStart start = StartKeyAssignment(current_);
    currentName_ = start.currentName;
    SetDlgItemTextW(hwnd_, kKeyEditId, start.editText.c_str());
    // The edit only shows the key: the focus (and the selection it brings) goes to OK.
    SetFocus(ok_.Handle());
    // False because the focus was already set to OK.
    return false;
}

void CDlgKeyAssi::ProcessHookOneKey(WPARAM wp, LPARAM lp) {
    const CapturedKey key = ::ProcessHookOneKey(wp, lp);
    // Keys the helper does not capture leave captured_ and the edit unchanged.
    if (!key.captured)
        return;
    captured_ = key.usage;
    ShowCaptured(key.name);
}

void CDlgKeyAssi::ShowCaptured(const std::wstring& name) {
    HWND edit = GetDlgItem(hwnd_, kKeyEditId);
    // Selecting everything first makes the replace swap the whole text, not insert at the caret.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(name.c_str()));
}

LRESULT CDlgKeyAssi::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case kKeyCaptureMessage:
        ProcessHookOneKey(wp, lp);
        return 0;
    case WM_ACTIVATE:
        // The dialog manager gives an activated dialog's focus back to its edit.
        if (LOWORD(wp) != WA_INACTIVE)
            PostMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ok_.Handle()), TRUE);
        return CSkinnedDialog::OnMessage(msg, wp, lp);
    // A read-only edit asks with WM_CTLCOLORSTATIC, so both messages get the same white text on
    // the field colour.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, 0xFFFFFF);
        SetBkColor(dc, kFieldColour);
        return reinterpret_cast<LRESULT>(fieldBrush_.get());
    }
    case WM_DESTROY:
        // Every way out ends the capture; after OK this second removal reports a failure.
        UnHhook();
        return CSkinnedDialog::OnMessage(msg, wp, lp);
    default:
        return CSkinnedDialog::OnMessage(msg, wp, lp);
    }
}

void CDlgKeyAssi::DrawLabels(HDC dc) {
    DrawLabel(dc, Text(0), RECT{7, 33, 302, 57}, 15, 0, 800, 0xFFFFFF, DT_CENTER | DT_SINGLELINE);
    DrawLabel(dc, Text(1), RECT{25, 90, 210, 112}, 15, 0, 800, 0x4D79D4, DT_SINGLELINE);
    DrawLabel(dc, currentName_, RECT{210, 90, 300, 112}, 15, 0, 800, 0x1F03E6, DT_SINGLELINE);
    DrawLabel(dc, Text(2), RECT{25, 112, 285, 134}, 10, 0, 400, 0xFFFFFF, DT_SINGLELINE);
}

void CDlgKeyAssi::OnFinalMessage() {
    // The brush and font are kept until the window is gone, since the edit draws with them up to
    // then.
    CSkinnedDialog::OnFinalMessage();
    fieldBrush_.reset();
    fieldFont_.reset();
}
