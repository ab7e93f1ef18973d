/*
 * Runs the profile manager modally over the working copy. Run fixes the profile index and mode.
 * BuildControls places the buttons and makes the two edit boxes from skin rectangles. OnInitDialog
 * fills the boxes from StartProfileManager. BrowseProgram may replace the path and the name. OnOk
 * alone writes both boxes back to the profile, so Cancel and Close leave it as it was. The dialog
 * owns the field brush and the box font and releases them in OnFinalMessage.
 */
#include "config/shell/win32/dlg_profile_man.h"

#include "base/window_messages.h"
#include "config/shell/palvex_state.h"
#include "config/shell/profile_manager.h"
#include "config/shell/win32/file_dialogs.h"
#include "config/skin/win32/skin_font.h"

#include <shlobj.h>

namespace {

constexpr COLORREF kFieldColour = 0x120F0E;
constexpr COLORREF kFieldText = 0xFFFFFF;
constexpr COLORREF kHeading = 0x0A51B2;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr ButtonColours kActionColours{0x3B8CE8, 0xFFFFFF, 0x3B8CE8, 0x9FF0E8};

// Eleven texts starting at 800 go into texts_, so Text(0) to Text(10) reach them. DrawLabels uses
// indices up to 10.
SkinnedWindowSetup ProfileSetup(std::vector<std::wstring>* texts) {
    SkinnedWindowSetup setup;
    setup.skinFile = L"skin_Profile.ini";
    setup.texts = texts;
    setup.firstText = 800;
    setup.textCount = 11;
    setup.filterKeys = true;
    return setup;
}

// Room is made for the terminator, then the string is cut to what was copied. For a length of 5
// the buffer holds 6 and the result holds 5; a call that copies nothing gives an empty string.
std::wstring WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    return text;
}

// On failure the folder is empty, which RunFileDialog passes on as no initial folder.
std::wstring DesktopFolder() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOP, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return path;
}

// Shows the end of a long path (the program's name) rather than its drive.
void ShowEnd(HWND box) {
    // Start and end are both the text's length, so the caret sits at the end with nothing
    // selected.
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(box));
    SendMessageW(box, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(box, EM_SCROLLCARET, 0, 0);
}

} // namespace

CDlgProfileMan::CDlgProfileMan() : CSkinnedDialog(ProfileSetup(&texts_)) {}

INT_PTR CDlgProfileMan::Run(HWND parent, int profile, int mode) {
    // The profile is fixed here; BrowseProgram and OnOk use it even if the edited profile changes
    // meanwhile.
    profile_ = ActiveProfileIndex(profile);
    mode_ = mode;
    DialogTemplate tpl(WS_POPUP, 100, 60);
    return RunModal(tpl, parent);
}

HWND CDlgProfileMan::CreateBox(int key, DWORD style) {
    // Key 1 gives the name box's rectangle and key 2 the path box's.
    const RECT r = ToRect(ReadButtonPos(Skin(), key).rect);
    HWND box = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, hwnd_, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
    // The boxes only borrow the font, and boxFont_ keeps it alive until OnFinalMessage.
    SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(boxFont_.get()), FALSE);
    SendMessageW(box, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(4, 4));
    return box;
}

void CDlgProfileMan::BuildControls(const SkinPictures& pictures) {
    // Cancel and Close both end with IDCANCEL and store nothing.
    PlaceButton(ok_, 4, pictures, [this] { OnOk(); });
    PlaceButton(cancel_, 5, pictures, [this] { EndDialog(IDCANCEL); });
    PlaceButton(close_, 6, pictures, [this] { EndDialog(IDCANCEL); });
    PlaceButton(browse_, 3, pictures, [this] { BrowseProgram(); });
    ok_.SetCaption(Text(6));
    cancel_.SetCaption(Text(7));
    ok_.colours = cancel_.colours = kActionColours;

    boxFont_ = CreateSkinFont(15, 0, FW_NORMAL);
    // Names are typed in capitals and scroll inside their box; the path box shows
    // what the browser chose and is not typed into.
    nameBox_ = CreateBox(1, WS_TABSTOP | ES_UPPERCASE);
    // Typing stops at kProfileNameMaxChars characters.
    SendMessageW(nameBox_, EM_LIMITTEXT, kProfileNameMaxChars, 0);
    pathBox_ = CreateBox(2, 0);
    // A disabled edit asks for its colours with WM_CTLCOLORSTATIC, which OnMessage answers like
    // the name box's.
    EnableWindow(pathBox_, FALSE);
}

bool CDlgProfileMan::OnInitDialog() {
    SetWindowTextW(hwnd_, kProfileWindowTitle);
    CentreOnOwner();
    fieldBrush_.reset(CreateSolidBrush(kFieldColour));
    // The mode decides whether the fields start with the profile's name and program or empty.
    const ProfileManagerFields fields = StartProfileManager(WorkingCopy().profiles[profile_], mode_);
    SetWindowTextW(nameBox_, fields.name.c_str());
    SetWindowTextW(pathBox_, fields.path.c_str());
    ShowEnd(pathBox_);
    SetFocus(nameBox_);
    // The whole name is selected, so typing replaces it.
    SendMessageW(nameBox_, EM_SETSEL, 0, -1);
    return false; // the focus is set
}

void CDlgProfileMan::BrowseProgram() {
    FileDialogRequest request;
    request.owner = hwnd_;
    request.filter = kProgramFileFilter;
    request.defaultExtension = kProgramFileExtension;
    // The open dialog starts on the desktop, or where the system chooses if that folder cannot be
    // found.
    request.initialFolder = DesktopFolder();
    // With several files chosen, RunFileDialog returns only the first.
    request.multipleSelection = true;
    const std::wstring chosen = RunFileDialog(request);
    // A cancelled dialog gives an empty path; DecideBrowse's outcome alone decides whether
    // anything changes.
    const BrowseDecision d = DecideBrowse(WorkingCopy(), profile_, chosen, WindowText(nameBox_));
    // A program linked to another profile, or a path too long to be matched, is refused silently.
    if (d.outcome != BrowseOutcome::Accepted)
        return;
    SetWindowTextW(pathBox_, d.path.c_str());
    ShowEnd(pathBox_);
    // The name box keeps what the user typed unless the decision asks for a name.
    if (d.setName)
        SetWindowTextW(nameBox_, d.name.c_str());
}

void CDlgProfileMan::OnOk() {
    // Both boxes' current text goes into the profile fixed at Run, whatever it holds.
    StoreProfileManagerFields(WorkingCopy().profiles[profile_], WindowText(nameBox_), WindowText(pathBox_));
    EndDialog(IDOK);
}

LRESULT CDlgProfileMan::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    // The returned brush paints each box's background behind the text colours set here.
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, kFieldText);
        SetBkColor(dc, kFieldColour);
        return reinterpret_cast<LRESULT>(fieldBrush_.get());
    }
    default:
        return CSkinnedDialog::OnMessage(msg, wp, lp);
    }
}

void CDlgProfileMan::DrawLabels(HDC dc) {
    // Each row gives a text index, its rectangle, the font's height, width and weight, its colour
    // and its DrawText format.
    const struct {
        size_t text;
        RECT rect;
        int height, width, weight;
        COLORREF colour;
        UINT format;
    } labels[] = {
        {0, {5, 18, 345, 43}, 18, 0, 800, kWhite, DT_CENTER | DT_WORDBREAK},
        {1, {24, 100, 307, 130}, 14, 7, 600, kHeading, DT_WORDBREAK},
        {3, {24, 170, 155, 200}, 14, 7, 600, kHeading, DT_WORDBREAK},
        {4, {24, 285, 117, 315}, 14, 7, 600, kHeading, DT_WORDBREAK},
        {5, {24, 311, 154, 341}, 14, 7, 600, kHeading, DT_WORDBREAK},
        {2, {24, 125, 307, 155}, 14, 7, 600, kWhite, DT_WORDBREAK},
        {8, {155, 170, 438, 200}, 14, 7, 600, kWhite, DT_WORDBREAK},
        {9, {117, 285, 397, 315}, 11, 0, 400, kWhite, DT_WORDBREAK},
        {10, {162, 311, 361, 399}, 11, 0, 400, kWhite, DT_WORDBREAK},
    };
    for (const auto& l : labels)
        DrawLabel(dc, Text(l.text), l.rect, l.height, l.width, l.weight, l.colour, l.format);
}

void CDlgProfileMan::OnFinalMessage() {
    // The base's final handling runs first, then the brush and the font are released.
    CSkinnedDialog::OnFinalMessage();
    fieldBrush_.reset();
    boxFont_.reset();
}
