/*
 * Runs the macro manager: a list of the store's macros, a list of the chosen macro's events,
 * recording and delay and repeat settings. Each user action goes to the model, which returns a
 * ManagerUpdate; Apply turns its flags into window changes. Edits inside the two lists report back
 * by posted messages (done, dropped, Delete key, right click) that OnMessage hands to the model as
 * well. Recording installs the key capture hook and disables the controls that could end the
 * dialog or change the macro list until it stops. RunMacroManager runs the dialog and passes its
 * result to FinishMacroManager.
 */
#include "config/keys/win32/dlg_macro_man.h"

#include "base/window_messages.h"
#include "config/keys/key_names.h"
#include "config/keys/macro_panel_model.h"
#include "config/keys/win32/key_capture_hook.h"
#include "config/keys/win32/macro_popup_menu.h"
#include "config/shell/palvex_state.h"

#include <initializer_list>
#include <vector>

namespace {

// The list ids also travel in lParam of the list messages, which is how OnEditDone, OnEditDropped
// and OnRightClick tell the two lists apart.
constexpr int kMacroListId = 4096;
constexpr int kEventListId = 4097;
constexpr int kRepeatEditId = 1001;
// Unscaled place of the repeat edit; OnInitDialog scales it before moving the edit.
constexpr RECT kRepeatEditPlace{270, 357, 355, 372};

constexpr COLORREF kListBackground = 0x121212;
constexpr COLORREF kListSelection = 0x1855EB;
constexpr COLORREF kListText = 0xFFFFFF;
constexpr COLORREF kFieldColour = 0x120F0E;
constexpr COLORREF kLabelColour = 0xBDEEEC;

constexpr ButtonColours kPaleColours{0xBDEEEC, 0xBDEEEC, 0xBDEEEC, 0xBDEEEC};
constexpr ButtonColours kRecordColours{0xFFFFFF, 0xBDEEEC, 0xBDEEEC, 0x58C316};
constexpr ButtonColours kActionColours{0x3B8CE8, 0xFFFFFF, 0x3B8CE8, 0x9FF0E8};

// Texts 900 + n.
enum Texts {
    kTextTitle = 0,
    kTextMacros = 1,
    kTextNew = 2,
    kTextDelete = 3,
    kTextRecordDelays = 4,
    kTextRepeat = 5,
    kTextRecord = 6,
    kTextStop = 7,
    kTextHelp = 8,
    kTextTimes = 9,
    kTextOk = 10,
    kTextCancel = 11,
    kTextSaveFailed = 26,
};
// Indices 0..26, so kTextSaveFailed is the last text read.
constexpr int kTextCount = 27;

constexpr int kMenuMinWidth = 120;

SkinnedWindowSetup ManagerSetup(std::vector<std::wstring>* texts) {
    SkinnedWindowSetup setup;
    setup.skinFile = L"skin_macro_manager.ini";
    setup.texts = texts;
    setup.firstText = kManagerTextBase;
    setup.textCount = kTextCount;
    // Enter and Escape never end the manager; typed into an edit they are the edit's.
    setup.filterKeys = true;
    return setup;
}

// Gives the model key names without it depending on the key-name texts.
std::wstring UsageDisplayName(uint8_t usage) { return UsageName(usage); }

} // namespace

CDlgMacroMan::CDlgMacroMan(ConfirmMacroDelete confirmDelete)
    : CSkinnedDialog(ManagerSetup(&texts_)), confirmDelete_(std::move(confirmDelete)),
      model_(TheMacroStore(), WorkingCopy(), UsageDisplayName) {}

CDlgMacroMan::~CDlgMacroMan() = default;

// The template holds only the repeat edit; the lists and buttons are made in BuildControls.
INT_PTR CDlgMacroMan::Run(HWND parent) {
    DialogTemplate tpl(WS_POPUP | WS_CLIPCHILDREN, 200, 200);
    tpl.AddEdit(kRepeatEditId, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 40, 8);
    return RunModal(tpl, parent);
}

// Maps a Control to its window; RepeatEdit is looked up by id and is nullptr before the window
// exists.
HWND CDlgMacroMan::ControlHandle(Control which) const {
    switch (which) {
    case Control::New:
        return new_.Handle();
    case Control::Delete:
        return delete_.Handle();
    case Control::Record:
        return record_.Handle();
    case Control::RecordDelays:
        return delays_.Handle();
    case Control::Repeat:
        return repeat_.Handle();
    case Control::Ok:
        return ok_.Handle();
    case Control::Cancel:
        return cancel_.Handle();
    case Control::Close:
        return close_.Handle();
    case Control::MacroList:
        return macroList_.Handle();
    case Control::EventList:
        return eventList_.Handle();
    case Control::RepeatEdit:
        return hwnd_ ? GetDlgItem(hwnd_, kRepeatEditId) : nullptr;
    }
    return nullptr;
}

void CDlgMacroMan::BuildControls(const SkinPictures& pictures) {
    PlaceButton(new_, 4, pictures, [this] { OnNew(); });
    PlaceButton(delete_, 5, pictures, [this] { OnDeleteButton(); });
    PlaceButton(record_, 7, pictures, [this] { Apply(model_.RecordButton()); });
    PlaceButton(delays_, 8, pictures, [this] {
        // The check mark is read back from the model after the toggle, so it always shows the
        // model's state rather than a local flip.
        Apply(model_.ToggleRecordDelays());
        delays_.SetChecked(model_.RecordDelays() ? 1 : 0);
    });
    PlaceButton(repeat_, 9, pictures, [this] { Apply(model_.ToggleRepeatSwitch()); });
    PlaceButton(ok_, 1, pictures, [this] { OnEnd(kOk); });
    PlaceButton(cancel_, 2, pictures, [this] { OnEnd(kCancel); });
    // The close button ends exactly like Cancel.
    PlaceButton(close_, 3, pictures, [this] { OnEnd(kCancel); });
    // The three label buttons get no action; they only show captions.
    PlaceButton(labelDelays_, 12, pictures);
    PlaceButton(labelRepeat_, 13, pictures);
    PlaceButton(labelTimes_, 14, pictures);

    new_.SetCaption(Text(kTextNew));
    delete_.SetCaption(Text(kTextDelete));
    new_.colours = delete_.colours = kPaleColours;
    record_.SetCaption(Text(kTextRecord));
    record_.colours = kRecordColours;
    ok_.SetCaption(Text(kTextOk));
    cancel_.SetCaption(Text(kTextCancel));
    ok_.colours = cancel_.colours = kActionColours;
    labelDelays_.SetCaption(Text(kTextRecordDelays));
    labelRepeat_.SetCaption(Text(kTextRepeat));
    labelTimes_.SetCaption(Text(kTextTimes));
    labelDelays_.fontHeight = labelRepeat_.fontHeight = 11;
    labelTimes_.fontHeight = 10;

    const struct {
        CListBoxEx& list;
        int key, id;
    } lists[] = {{macroList_, 6, kMacroListId}, {eventList_, 11, kEventListId}};
    for (const auto& l : lists) {
        l.list.Create(ToRect(ReadButtonPos(Skin(), l.key).rect), hwnd_, static_cast<UINT>(l.id));
        l.list.listId = l.id;
    }
}

bool CDlgMacroMan::OnInitDialog() {
    SetWindowTextW(hwnd_, kMacroWindowTitle);
    CentreOnOwner();
    listBrush_.reset(CreateSolidBrush(kListBackground));
    fieldBrush_.reset(CreateSolidBrush(kFieldColour));
    for (CListBoxEx* list : {&macroList_, &eventList_}) {
        list->backgroundBrush = listBrush_.get();
        list->selectedBackground = kListSelection;
        list->textColour = list->selectedTextColour = kListText;
        // A list that hides and destroys its parent when the focus leaves it would
        // end this modal dialog at the first click on a button.
        list->noHide = 1;
    }
    HWND edit = ControlHandle(Control::RepeatEdit);
    editFont_ = CreateSkinFont(13, 0, FW_NORMAL);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(editFont_.get()), FALSE);
    const RECT place = Scaled(kRepeatEditPlace);
    MoveWindow(edit, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
    // The model starts at the last opened macro slot and its update fills both lists before the
    // macro list takes the focus; false because the focus is already set.
    Apply(model_.Init(LastOpenedMacroSlot()));
    SetFocus(macroList_.Handle());
    return false;
}

// ------------------------------------------------------------------ showing

void CDlgMacroMan::Apply(const ManagerUpdate& u) {
    // Updates that arrive without a window are dropped. Flags are handled in a fixed order:
    // recording stops before lists refill, recording starts after the fields are current, and the
    // nested manager comes last because it runs its own modal loop and rebuilds everything on
    // return.
    if (!hwnd_)
        return;
    if (u.recordingStopped)
        ShowRecording(false);
    if (u.macroList)
        FillMacroList();
    if (u.eventList)
        FillEventList();
    if (u.repeatField) {
        ShowRepeatText();
        repeat_.SetChecked(model_.RepeatSwitch() ? 1 : 0);
    }
    if (u.repeatText)
        ShowRepeatText();
    if (u.recordingStarted)
        ShowRecording(true);
    if (u.focusEventList)
        SetFocus(eventList_.Handle());
    // A negative line means no delay edit; otherwise that line is selected and an in-place edit
    // opens on it.
    if (u.delayEditorLine >= 0) {
        SendMessageW(eventList_.Handle(), LB_SETCURSEL, static_cast<WPARAM>(u.delayEditorLine), 0);
        eventList_.BeginEditSelected();
    }
    if (u.openNestedManager)
        RunNestedManager();
}

void CDlgMacroMan::FillMacroList() {
    HWND list = macroList_.Handle();
    // Redraw stays off during the refill and one repaint follows; a CurrentIndex of -1 leaves
    // nothing selected.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::wstring& name : model_.MacroNames())
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (model_.CurrentIndex() >= 0)
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(model_.CurrentIndex()), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void CDlgMacroMan::FillEventList() {
    HWND list = eventList_.Handle();
    const EventListView& view = model_.EventList();
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const EventLine& line : view.lines) {
        const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text.c_str()));
        // Item data is set only when the line was added, since a failed LB_ADDSTRING returns a
        // negative code.
        if (at >= 0)
            SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(line.itemData));
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    // The caret line is scrolled into view; nothing is selected after a refill.
    if (view.caretLine >= 0)
        eventList_.ScrollIntoView(view.caretLine);
    InvalidateRect(list, nullptr, TRUE);
}

void CDlgMacroMan::ShowRepeatText() {
    HWND edit = ControlHandle(Control::RepeatEdit);
    const std::wstring text = model_.RepeatText();
    // SetWindowTextW raises EN_CHANGE; while the flag is set OnRepeatEdit ignores it, so the model
    // never gets its own text back as typing.
    settingRepeatText_ = true;
    SetWindowTextW(edit, text.c_str());
    settingRepeatText_ = false;
    // Rewritten while the user types: go on typing at the end.
    if (GetFocus() == edit)
        SendMessageW(edit, EM_SETSEL, text.size(), text.size());
}

void CDlgMacroMan::ShowRecording(bool recording) {
    if (recording) {
        // hookInstalled_ records whether installing worked, so a stop removes only a hook that
        // exists and a second stop does nothing.
        hookInstalled_ = InstallKeyCaptureHook(hwnd_);
    } else if (hookInstalled_) {
        UnHhook();
        hookInstalled_ = false;
    }
    for (CWindow* w : std::initializer_list<CWindow*>{&ok_, &cancel_, &close_, &new_, &delete_, &macroList_})
        EnableWindow(w->Handle(), recording ? FALSE : TRUE);
    // The event list is only ever enabled here, on stop.
    if (!recording)
        EnableWindow(eventList_.Handle(), TRUE);
    record_.SetChecked(recording ? 1 : 0);
    record_.SetCaption(Text(recording ? kTextStop : kTextRecord));
    for (CBitmapBtn* b : {&ok_, &cancel_, &close_, &new_, &delete_, &record_})
        b->Redraw();
    // Recording moves the keyboard focus off every control to the dialog itself.
    if (recording)
        SetFocus(hwnd_);
}

// ------------------------------------------------------------------- actions

void CDlgMacroMan::OnNew() {
    // No new line while the model refuses one or a name edit is still open.
    if (!model_.CanStartNewMacro() || macroList_.Editing())
        return;
    macroList_.BeginAddItem();
}

int CDlgMacroMan::MacroSelection() const {
    // -1 (LB_ERR) when no macro is selected.
    return static_cast<int>(SendMessageW(macroList_.Handle(), LB_GETCURSEL, 0, 0));
}

void CDlgMacroMan::OnDeleteButton() { DeleteSelected(true); }

void CDlgMacroMan::DeleteSelected(bool withButton) {
    const int index = MacroSelection();
    if (index < 0)
        return;
    // A macro that a macro key holds stays: the button refuses it silently, the
    // Delete key asks like for any other.
    if (withButton ? !model_.CanDeleteWithButton(index) : !model_.CanDeleteWithKey(index))
        return;
    // Without a confirm callback, or when it declines, nothing is deleted.
    if (!confirmDelete_ || !confirmDelete_(hwnd_))
        return;
    Apply(model_.DeleteMacro(index));
}

void CDlgMacroMan::OnEditDone(WPARAM index, LPARAM listId) {
    // The text comes with the notice, not from the line: a click on another macro
    // ends the delay edit and refills the event list before this notice arrives.
    const int item = static_cast<int>(index);
    std::wstring text;
    // When the list gives no committed text for the item, nothing reaches the model.
    if (listId == kMacroListId && macroList_.TakeCommittedText(item, &text))
        Apply(model_.AcceptName(item, text));
    else if (listId == kEventListId && eventList_.TakeCommittedText(item, &text))
        Apply(model_.DelayAccepted(text));
}

void CDlgMacroMan::OnEditDropped(LPARAM listId) {
    // The list has lost the edited line; the model's lines come back.
    if (listId == kMacroListId)
        Apply(model_.NameEditCancelled());
    else if (listId == kEventListId)
        Apply(model_.DelayEditCancelled());
}

void CDlgMacroMan::OnRightClick(LPARAM listId) {
    if (listId != kEventListId || !model_.ContextMenuAllowed())
        return;
    POINT at{};
    GetCursorPos(&at);
    // The menu acts on the line that was clicked (below the last line: on none),
    // not on whatever line was selected before.
    POINT client = at;
    ScreenToClient(eventList_.Handle(), &client);
    const LRESULT hit =
        SendMessageW(eventList_.Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
    // The high word is nonzero when the point lies outside every line: a click below the last line
    // clears the selection, and the menu command then reads line -1 at LB_GETCURSEL.
    const bool outside = HIWORD(hit) != 0;
    SendMessageW(eventList_.Handle(), LB_SETCURSEL, outside ? static_cast<WPARAM>(-1) : LOWORD(hit), 0);
    {
        CMacroPopupMenu menu(
            MacroManagerContextMenu(),
            [this](int id) { return Text(static_cast<size_t>(id - kManagerTextBase)); }, kMenuMinWidth);
        menu.Show(at.x, at.y, hwnd_);
    }
    // Posts an empty message to the dialog once the menu has been destroyed.
    PostMessageW(hwnd_, WM_NULL, 0, 0);
}

void CDlgMacroMan::OnRepeatEdit(WORD code) {
    // EN_KILLFOCUS is passed on as the final text of the edit; all other notifications are
    // ignored.
    if (settingRepeatText_ || (code != EN_CHANGE && code != EN_KILLFOCUS))
        return;
    HWND edit = ControlHandle(Control::RepeatEdit);
    // One more than the length for the terminator; an empty edit gives a one-character buffer
    // holding an empty string.
    std::vector<wchar_t> buffer(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    GetWindowTextW(edit, buffer.data(), static_cast<int>(buffer.size()));
    Apply(model_.RepeatTextChanged(buffer.data(), code == EN_KILLFOCUS));
}

void CDlgMacroMan::OnEnd(Result result) {
    // An edit that ended as the button took the focus has posted its text: it
    // belongs in the store before the dialog ends.
    MSG msg;
    // Loops until neither kind of list message is left for this window, dispatching each so it
    // reaches OnMessage before the end.
    while (PeekMessageW(&msg, hwnd_, kListEditDoneMessage, kListEditDoneMessage, PM_REMOVE) ||
           PeekMessageW(&msg, hwnd_, kListEditDroppedMessage, kListEditDroppedMessage, PM_REMOVE))
        DispatchMessageW(&msg);
    // While recording the dialog does not end; the drained edits have still been applied.
    if (model_.Recording())
        return;
    EndDialog(result);
}

// The nested dialog lives in its own scope so it is destroyed, hook and GDI objects included,
// before this dialog's model rebuilds.
void CDlgMacroMan::RunNestedManager() {
    {
        CDlgMacroMan nested(confirmDelete_);
        nested.Run(hwnd_);
    }
    // The store may differ in every way: the lists are rebuilt from it.
    Apply(model_.AfterNestedManager());
}

// ------------------------------------------------------------------ messages

bool CDlgMacroMan::OnCommand(WPARAM wp, LPARAM lp) {
    const WORD id = LOWORD(wp);
    const WORD code = HIWORD(wp);
    // The repeat edit's id is also Record before's: a menu command has no sender and code 0.
    if (lp == 0 && code == 0 && id >= kCmdRecordBefore && id <= kCmdMouseLast) {
        // -1 when no event line is selected; the model gets that as the line.
        const int line = static_cast<int>(SendMessageW(eventList_.Handle(), LB_GETCURSEL, 0, 0));
        Apply(model_.ContextCommand(id, line));
        return true;
    }
    const HWND from = reinterpret_cast<HWND>(lp);
    if (from && from == ControlHandle(Control::RepeatEdit)) {
        OnRepeatEdit(code);
        return true;
    }
    // Only a selection change in the macro list is taken; other list notices go to the base class.
    if (from && from == macroList_.Handle() && code == LBN_SELCHANGE) {
        Apply(model_.SelectMacro(MacroSelection()));
        return true;
    }
    return CSkinnedDialog::OnCommand(wp, lp);
}

LRESULT CDlgMacroMan::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case kKeyCaptureMessage:
        // GetTickCount adds the arrival time in milliseconds to each key notice.
        Apply(model_.KeyNotification(static_cast<uint32_t>(wp), static_cast<uint32_t>(lp), GetTickCount()));
        return 0;
    case kListEditDoneMessage:
        OnEditDone(wp, lp);
        return 0;
    case kListEditDroppedMessage:
        OnEditDropped(lp);
        return 0;
    case kListDeleteKeyMessage:
        DeleteSelected(false);
        return 0;
    case kListRightClickMessage:
        OnRightClick(lp);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, kListText);
        SetBkColor(dc, kFieldColour);
        return reinterpret_cast<LRESULT>(fieldBrush_.get());
    }
    case WM_DESTROY:
        // Ended while recording (the program told to quit, its owner gone): the
        // keys of the desktop are given back.
        if (model_.Recording())
            model_.StopRecording();
        // Removes a hook that ShowRecording(false) never removed.
        if (hookInstalled_) {
            UnHhook();
            hookInstalled_ = false;
        }
        return CSkinnedDialog::OnMessage(msg, wp, lp);
    default:
        return CSkinnedDialog::OnMessage(msg, wp, lp);
    }
}

void CDlgMacroMan::DrawLabels(HDC dc) {
    DrawLabel(dc, Text(kTextTitle), RECT{2, 32, 386, 57}, 15, 0, 800, 0xFFFFFF,
              DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    DrawLabel(dc, Text(kTextMacros), RECT{14, 66, 278, 84}, 15, 0, 800, kLabelColour, DT_SINGLELINE);
    DrawLabel(dc, Text(kTextHelp), RECT{286, 153, 368, 291}, 11, 0, 400, 0xFFFFFF, DT_WORDBREAK);
}

void CDlgMacroMan::OnFinalMessage() {
    // The base class handles its final message first; the brushes and font the controls drew with
    // are freed after it.
    CSkinnedDialog::OnFinalMessage();
    listBrush_.reset();
    fieldBrush_.reset();
    editFont_.reset();
}

// ------------------------------------------------------------------ callers

INT_PTR RunMacroManager(HWND parent, const ConfirmMacroDelete& confirmDelete) {
    // FinishMacroManager gets the raw result; the warning is shown only when it fails and the
    // parent still exists.
    CDlgMacroMan dialog(confirmDelete);
    const INT_PTR result = dialog.Run(parent);
    if (!FinishMacroManager(TheMacroStore(), static_cast<int>(result)) && IsWindow(parent)) {
        // The dialog object is still alive after Run, so its texts can be read; an empty text 26
        // falls back to the fixed English sentence.
        std::wstring text = dialog.Text(kTextSaveFailed);
        if (text.empty())
            text = L"The macros could not be saved.";
        // The box is owned by the parent's top-level window; the dialog's result is returned
        // unchanged either way.
        MessageBoxW(GetAncestor(parent, GA_ROOT), text.c_str(), kNoticeWindowTitle, MB_OK | MB_ICONWARNING);
    }
    return result;
}
