/*
 * Provides an owner-drawn list box whose items can be added or renamed in an edit box laid over
 * the item. BeginAddItem and BeginEditSelected open the edit through OpenEdit, which subclasses it
 * with EditProc. Enter, Escape or focus loss end it through Commit or CancelEdit: each deletes the
 * item, re-inserts any new text, closes the edit and posts the outcome to the parent. Committed
 * text waits in committed_ until the parent claims it with TakeCommittedText. Item data carries a
 * picture id and layout bits that the list layout helpers read when drawing.
 */
#include "config/skin/win32/list_box_ex.h"

#include "config/skin/win32/screen_scale.h"
#include "config/skin/win32/skin_loader.h"

#include <algorithm>
#include <string>
#include <vector>

// Colours start from the system's list colours, and until backgroundBrush is set the list keeps
// the system background.
CListBoxEx::CListBoxEx()
    : selectedTextColour(GetSysColor(COLOR_HIGHLIGHTTEXT)), textColour(GetSysColor(COLOR_WINDOWTEXT)),
      selectedBackground(GetSysColor(COLOR_HIGHLIGHT)) {
    // One screen-scaled font serves both the drawn items and the in-place edit.
    font_.reset(CreateFontW(Scaled(12), 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L""));
}

CListBoxEx::~CListBoxEx() = default;

// parent_ receives every notice this list posts.
bool CListBoxEx::Create(const RECT& rect, HWND parent, UINT id, DWORD style) {
    parent_ = parent;
    return CreateControl(L"LISTBOX", L"", style, rect, parent, id);
}

// The edit starts with the item's text, all of it selected, and is limited to limit characters. If
// it cannot be created, editedItem_ goes back to -1 and Commit and CancelEdit do nothing. Clearing
// editKeyDown_ stops a key pressed before the edit existed from ending it.
void CListBoxEx::OpenEdit(int index, RECT rect, DWORD style, int limit) {
    editedItem_ = index;
    editKeyDown_ = 0;
    // For a bad index LB_GETTEXTLEN returns LB_ERR, which is negative; the buffer then holds only
    // the terminator.
    const LRESULT len = SendMessageW(hwnd_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    std::vector<wchar_t> text(static_cast<size_t>(len > 0 ? len : 0) + 1, L'\0');
    if (len > 0)
        SendMessageW(hwnd_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    edit_ = CreateWindowExW(0, L"edit", text.data(), style, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!edit_) {
        editedItem_ = -1;
        return;
    }
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    SendMessageW(edit_, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
    // The old procedure is kept for EditProc to chain to and for CloseEdit to put back.
    editPrevious_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
    SetFocus(edit_);
}

// Appends an empty item with item data 0 and edits it in place; nothing happens while an edit is
// open.
void CListBoxEx::BeginAddItem() {
    if (edit_)
        return;
    const LRESULT n = SendMessageW(hwnd_, LB_GETCOUNT, 0, 0);
    // Inserting at the count appends even in a sorted list, which LB_ADDSTRING would not.
    const LRESULT at =
        SendMessageW(hwnd_, LB_INSERTSTRING, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(L""));
    if (at < 0)
        return;
    SendMessageW(hwnd_, LB_SETITEMDATA, static_cast<WPARAM>(at), 0);
    // The edit box opens over the item: a new item below the last visible line
    // is scrolled into view first, or the name would be typed out of sight.
    ScrollIntoView(static_cast<int>(at));
    RECT r;
    SendMessageW(hwnd_, LB_GETITEMRECT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&r));
    // Erasing the item's rectangle clears the old drawing under the edit box.
    InvalidateRect(hwnd_, &r, TRUE);
    const SkinRect e = ListAddEditRect({r.left, r.top, r.right, r.bottom});
    OpenEdit(static_cast<int>(at), ToRect(e), 0x50801080, kListAddLimit);
}

// Returns the picture id from the item's data, or -1 when an edit is already open or nothing is
// selected.
int CListBoxEx::BeginEditSelected() {
    if (edit_)
        return -1;
    const LRESULT sel = SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
    if (sel < 0)
        return -1;
    ScrollIntoView(static_cast<int>(sel));
    const auto data =
        static_cast<uintptr_t>(SendMessageW(hwnd_, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    RECT r;
    SendMessageW(hwnd_, LB_GETITEMRECT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(&r));
    InvalidateRect(hwnd_, &r, TRUE);
    // Unlike the add box, the rename box is placed from the item data and iconWidth.
    const SkinRect e = ListRenameEditRect({r.left, r.top, r.right, r.bottom}, data, iconWidth);
    OpenEdit(static_cast<int>(sel), ToRect(e), 0x50803080, kListRenameLimit);
    return ListPictureId(data);
}

// edit_ is cleared before the edit is destroyed, so the focus returning to the list from it does
// not start another Commit.
void CListBoxEx::CloseEdit() {
    editedItem_ = -1;
    HWND e = edit_;
    edit_ = nullptr;
    if (e) {
        // Its own procedure back first: the edit frees what it holds while it dies.
        SetWindowLongPtrW(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editPrevious_));
        DestroyWindow(e);
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// The item is replaced rather than changed in place: its data is read, the string deleted, and the
// new text inserted at the same index with that data. Empty text leaves the item deleted. At most
// 4096 characters of the edit are read.
void CListBoxEx::Commit() {
    if (!edit_ || editedItem_ < 0)
        return;
    std::vector<wchar_t> buffer(4097, L'\0');
    GetWindowTextW(edit_, buffer.data(), 4096);
    const std::wstring text(buffer.data());
    const int index = editedItem_;
    const LRESULT data = SendMessageW(hwnd_, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    LRESULT inserted = -1;
    if (!text.empty()) {
        inserted = SendMessageW(hwnd_, LB_INSERTSTRING, static_cast<WPARAM>(index),
                                reinterpret_cast<LPARAM>(text.c_str()));
        if (inserted >= 0)
            SendMessageW(hwnd_, LB_SETITEMDATA, static_cast<WPARAM>(inserted), data);
    }
    // Example: editing item 3 to "abc" re-inserts it at 3 and selects 3; with empty text, index 3
    // selects the item that followed the deleted one.
    SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    CloseEdit();
    // The text is queued before the notice is posted, so the parent can claim it when the message
    // arrives; listId tells apart lists that share a parent.
    if (!text.empty() && inserted >= 0) {
        committed_.push_back({static_cast<int>(inserted), text});
        PostMessageW(parent_, kListEditDoneMessage, static_cast<WPARAM>(inserted), listId);
    } else
        PostMessageW(parent_, kListEditDroppedMessage, static_cast<WPARAM>(index), listId);
}

bool CListBoxEx::TakeCommittedText(int index, std::wstring* text) {
    // Notices arrive in the order they were posted: older entries were for notices
    // that never came (the owner was busy dying), not for this one.
    while (!committed_.empty()) {
        CommittedEdit edit = std::move(committed_.front());
        committed_.pop_front();
        // Each call consumes entries up to and including the match; with no match the queue ends
        // empty and the result is false.
        if (edit.index == index) {
            *text = std::move(edit.text);
            return true;
        }
    }
    return false;
}

// The edited item is deleted whether it was being added or renamed, and the parent learns its
// index through the dropped notice.
void CListBoxEx::CancelEdit() {
    const int index = editedItem_;
    if (index >= 0)
        SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    CloseEdit();
    if (index >= 0)
        PostMessageW(parent_, kListEditDroppedMessage, static_cast<WPARAM>(index), listId);
}

// Takes the colour of the background brush; if GetObjectW fails, the system window colour is used.
COLORREF CListBoxEx::BackgroundColour() const {
    LOGBRUSH brush{};
    return backgroundBrush && GetObjectW(backgroundBrush, sizeof brush, &brush) ? brush.lbColor
                                                                                : GetSysColor(COLOR_WINDOW);
}

// Nothing happens if the item is fully visible. An item above the view becomes the top line, and
// one below becomes the last line. Example: a 100-pixel client with 20-pixel items holds 5 lines,
// so item 12 below the view sets top index 8.
void CListBoxEx::ScrollIntoView(int index) {
    RECT client{}, item{};
    GetClientRect(hwnd_, &client);
    if (SendMessageW(hwnd_, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) ==
        LB_ERR)
        return;
    if (item.top >= client.top && item.bottom <= client.bottom)
        return;
    const int lines = std::max(1, static_cast<int>((client.bottom - client.top) / Scaled(kListItemHeight)));
    const int top = item.top < client.top ? index : std::max(0, index - lines + 1);
    SendMessageW(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
}

LRESULT CALLBACK CListBoxEx::EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    // The edit is a child of its list: the list object knows it and its previous procedure.
    auto* list = dynamic_cast<CListBoxEx*>(FromHandle(GetParent(hwnd)));
    // Messages for an edit that the list no longer tracks get only the default procedure.
    if (!list || list->edit_ != hwnd || !list->editPrevious_)
        return DefWindowProcW(hwnd, msg, wp, lp);
    WNDPROC previous = list->editPrevious_;
    {
        // Only a key pressed in the edit ends it: the release of the Enter that
        // chose "edit" in a menu reaches the edit that the choice opened.
        if (msg == WM_KEYDOWN && (wp == VK_RETURN || wp == VK_ESCAPE))
            list->editKeyDown_ = static_cast<UINT>(wp);
        // Commit and CancelEdit destroy this window, so the key is answered here and not passed
        // on.
        if (msg == WM_KEYUP && wp == VK_RETURN && list->editKeyDown_ == VK_RETURN) {
            list->Commit();
            return 0;
        }
        if (msg == WM_KEYUP && wp == VK_ESCAPE && list->editKeyDown_ == VK_ESCAPE) {
            list->CancelEdit();
            return 0;
        }
        if (msg == WM_KILLFOCUS) {
            // The edit box is destroyed by the commit; let it see the focus loss first.
            const LRESULT r = CallWindowProcW(previous, hwnd, msg, wp, lp);
            list->Commit();
            return r;
        }
    }
    return CallWindowProcW(previous, hwnd, msg, wp, lp);
}

// WM_MEASUREITEM gives every item the scaled list item height.
bool CListBoxEx::OnReflectedMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_DRAWITEM:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        result = TRUE;
        return true;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = static_cast<UINT>(Scaled(kListItemHeight));
        result = TRUE;
        return true;
    case WM_CTLCOLORLISTBOX:
        // Without a brush the message is left unhandled and the system colours apply.
        if (!backgroundBrush)
            return false;
        // What the system paints opaque itself (the line of an empty list that
        // has the focus) is in the list's colour too.
        SetBkColor(reinterpret_cast<HDC>(wp), BackgroundColour());
        result = reinterpret_cast<LRESULT>(backgroundBrush);
        return true;
    default:
        return false;
    }
}

// An itemID of -1 comes for an empty list; nothing is drawn for it.
void CListBoxEx::DrawItem(const DRAWITEMSTRUCT& dis) {
    if (dis.itemID == static_cast<UINT>(-1))
        return;
    HDC dc = dis.hDC;
    SelectGuard selectFont(dc, font_.get());
    const LRESULT len = SendMessageW(hwnd_, LB_GETTEXTLEN, dis.itemID, 0);
    std::vector<wchar_t> buffer(static_cast<size_t>(len > 0 ? len : 0) + 1, L'\0');
    if (len > 0)
        SendMessageW(hwnd_, LB_GETTEXT, dis.itemID, reinterpret_cast<LPARAM>(buffer.data()));
    const std::wstring text(buffer.data());
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    const SkinRect item{dis.rcItem.left, dis.rcItem.top, dis.rcItem.right, dis.rcItem.bottom};
    RECT textRect = ToRect(ListTextRect(item, dis.itemData, iconWidth, extent.cx));
    const bool selected = (dis.itemState & ODS_SELECTED) != 0;

    // Unselected items are filled only when a background brush is set; the selection fill covers
    // the text rectangle, not the whole line.
    UniqueBrush selectedBrush(CreateSolidBrush(selectedBackground));
    if (!selected && (dis.itemAction & ODA_SELECT) && backgroundBrush)
        FillRect(dc, &dis.rcItem, backgroundBrush);
    else if (!selected && (dis.itemAction & ODA_DRAWENTIRE) && backgroundBrush)
        FillRect(dc, &dis.rcItem, backgroundBrush);
    if (selected)
        FillRect(dc, &textRect, selectedBrush.get());

    COLORREF colour = textColour;
    // A focus-only redraw of a selected item keeps the selected text colour, and when the focus
    // has gone the fill is repainted under the text as well.
    if ((dis.itemAction & ODA_FOCUS) && selected && (dis.itemState & ODS_FOCUS))
        colour = selectedTextColour;
    if ((dis.itemAction & ODA_FOCUS) && selected && !(dis.itemState & ODS_FOCUS)) {
        FillRect(dc, &textRect, selectedBrush.get());
        colour = selectedTextColour;
    }
    // Disabled overrides every other text colour.
    if (dis.itemState & ODS_DISABLED)
        colour = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF oldColour = SetTextColor(dc, colour);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const uint16_t picture = ListPictureId(dis.itemData);
    // Picture ids up to kListIndentOnly only shift the layout; larger ones are loaded as bitmap
    // resources on each draw, with black drawn transparent.
    if (picture > kListIndentOnly) {
        UniqueBitmap bitmap(LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(picture)));
        if (bitmap) {
            BITMAP info{};
            GetObjectW(bitmap.get(), sizeof info, &info);
            UniqueMemoryDc memory(CreateCompatibleDC(dc));
            SelectGuard select(memory.get(), bitmap.get());
            const SkinPoint at = ListPictureOrigin(item);
            TransparentBlt(dc, at.x, at.y, info.bmWidth, info.bmHeight, memory.get(), 0, 0, info.bmWidth,
                           info.bmHeight, RGB(0, 0, 0));
        }
    }
    const SkinPoint at = ListTextOrigin(item, dis.itemData, iconWidth);
    TextOutW(dc, at.x, at.y, text.c_str(), static_cast<int>(text.size()));
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
}

LRESULT CListBoxEx::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    // Commit returns at once when no edit is open, so this path and the edit's own focus-loss
    // handling cannot both replace the item.
    case WM_SETFOCUS:
        if (edit_ && reinterpret_cast<HWND>(wp) == edit_)
            Commit();
        return DefaultProc(msg, wp, lp);
    // Unless noHide is set, losing focus hides and destroys the parent window. Focus moving into
    // the in-place edit is also a focus loss here, so a list that edits needs noHide.
    case WM_KILLFOCUS:
        if (!noHide) {
            ShowWindow(parent_, SW_HIDE);
            DestroyWindow(parent_);
            return 0;
        }
        return DefaultProc(msg, wp, lp);
    // The edit is a child and dies with the list; its procedure is put back first so EditProc is
    // not called against a list that is being destroyed.
    case WM_DESTROY:
        if (edit_) {
            SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editPrevious_));
            edit_ = nullptr;
            editedItem_ = -1;
        }
        return DefaultProc(msg, wp, lp);
    case WM_CTLCOLOREDIT:
        // The in-place edit is drawn in the list's colours.
        if (backgroundBrush && reinterpret_cast<HWND>(lp) == edit_) {
            SetTextColor(reinterpret_cast<HDC>(wp), textColour);
            SetBkColor(reinterpret_cast<HDC>(wp), BackgroundColour());
            return reinterpret_cast<LRESULT>(backgroundBrush);
        }
        return DefaultProc(msg, wp, lp);
    case WM_KEYDOWN:
        // Here rather than before dispatch, so the key counts under every loop
        // (a message box's, the system's dialogs'), not only under ours.
        if (wp == VK_DELETE && !edit_)
            PostMessageW(parent_, kListDeleteKeyMessage, 0, 0);
        return DefaultProc(msg, wp, lp);
    case WM_RBUTTONDOWN:
        // The notice carries listId so the parent knows which list was clicked; default handling
        // follows.
        PostMessageW(parent_, kListRightClickMessage, 0, listId);
        return DefaultProc(msg, wp, lp);
    case WM_MOUSEWHEEL:
        // Each wheel message scrolls one line whatever the delta, and the wheel message itself is
        // not passed on.
        SendMessageW(hwnd_, WM_VSCROLL, GET_WHEEL_DELTA_WPARAM(wp) > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        return 0;
    default:
        return DefaultProc(msg, wp, lp);
    }
}
