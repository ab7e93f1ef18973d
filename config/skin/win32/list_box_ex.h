// The owner-drawn list box with an optional picture before each text and
// in-place editing (one open edit per list, found through the list itself); it tells its owner about finished
// edits, dropped edits (Escape, or no text), the Delete key and right clicks with posted messages.
// The text of a finished edit stays with the list until the owner takes it with
// the notice: by then the list may already show other lines.
#pragma once

#include "base/window_messages.h"
#include "config/skin/list_metrics.h"
#include "base/win32/handles.h"
#include "config/skin/win32/window.h"

#include <deque>
#include <string>

constexpr DWORD kListBoxExStyle = 0x50200061;

class CListBoxEx : public CWindow {
public:
    CListBoxEx();
    ~CListBoxEx() override;

    bool Create(const RECT& rect, HWND parent, UINT id, DWORD style = kListBoxExStyle);
    void BeginAddItem();
    // Returns the low word of the selected item's data, -1 when nothing was opened.
    int BeginEditSelected();
    bool Editing() const { return editedItem_ >= 0; }
    HWND EditBox() const { return edit_; }
    // Scrolls as little as needed for the whole line to show.
    void ScrollIntoView(int index);
    // The text of the edit that ended as line index (message 1524 with wParam
    // index), taken once; false when no such edit is waiting.
    bool TakeCommittedText(int index, std::wstring* text);

    int listId = 0;
    COLORREF selectedTextColour;
    COLORREF textColour;
    COLORREF selectedBackground;
    int iconWidth = kListIconWidth;
    int iconHeight = kListIconHeight;
    HBRUSH backgroundBrush = nullptr; // the owner's
    int noHide = 0;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnReflectedMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void DrawItem(const DRAWITEMSTRUCT& dis);
    void OpenEdit(int index, RECT rect, DWORD style, int limit);
    void Commit();
    void CancelEdit();
    void CloseEdit();
    COLORREF BackgroundColour() const;
    static LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;

    HWND parent_ = nullptr;
    UniqueFont font_;
    int editedItem_ = -1;
    HWND edit_ = nullptr;
    WNDPROC editPrevious_ = nullptr;
    UINT editKeyDown_ = 0; // Enter or Escape went down in the open edit
    struct CommittedEdit {
        int index;
        std::wstring text;
    };
    std::deque<CommittedEdit> committed_; // in the order of their notices
};
