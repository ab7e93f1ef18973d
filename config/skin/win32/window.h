// The window framework: one C++ object per window, reached from one static
// window procedure (our own classes and subclassed system controls) or one
// static dialog procedure. The object is entered in a table by its handle at
// WM_NCCREATE (from lpCreateParams) or WM_INITDIALOG (from lParam) and removed
// at WM_NCDESTROY, so no message after that reaches the object.
//
// Lifetime: a window dies before its object. A modal dialog's window is gone
// when RunModal returns; a child window dies with its parent; anything else is
// ended with Destroy(). A window releases what its children draw with (pictures,
// brushes) at WM_NCDESTROY, after every child is gone. An object destroyed while
// its window still lives is detached first (so no message reaches the half-
// destroyed object) and reports the slip to the debugger output.
//
// Controls report to their parent with WM_COMMAND / WM_NOTIFY codes; a dialog
// dispatches clicks through a table from control to handler. State that belongs
// to a top-level window (the pressed flag of its buttons, its one tooltip) lives
// in that window's RootState, never in a process-wide variable.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CWindow {
public:
    CWindow() = default;
    virtual ~CWindow();
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    HWND Handle() const { return hwnd_; }
    // Ends the window now; the object stays usable (and empty).
    void Destroy();

    // A window of the framework's own class (plain child or popup windows).
    bool CreateEx(DWORD exStyle, const wchar_t* title, DWORD style, int x, int y, int w, int h, HWND parent,
                  UINT_PTR id);
    // A system control (BUTTON, LISTBOX, EDIT...) whose messages this object sees first.
    bool CreateControl(const wchar_t* className, const wchar_t* text, DWORD style, const RECT& rect,
                       HWND parent, UINT_PTR id, DWORD exStyle = 0);

    // Gives the object a look at a message before it is dispatched; true = handled.
    virtual bool PreTranslateMessage(MSG& msg);

    // Runs PreTranslateMessage of the target window and each of its ancestors up
    // to its top-level window.
    static bool PreTranslateChain(MSG& msg);
    static CWindow* FromHandle(HWND hwnd);

    // What one top-level window and everything inside it share.
    struct RootState {
        int pressed = 0;        // the left button went down on one of its buttons
        HWND tooltip = nullptr; // its one tooltip control, owned by the top-level window
    };
    // The state of the top-level window that holds hwnd; null when that window is
    // not one of ours.
    static RootState* RootStateOf(HWND hwnd);

protected:
    virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    // What the window would do without this object: the subclassed procedure or DefWindowProc.
    virtual LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp);
    // Called once the handle is known and before WM_CREATE is handled.
    virtual void PreSubclassWindow() {}
    // The last message the object sees (WM_NCDESTROY): every child is gone.
    virtual void OnFinalMessage() {}
    // WM_DRAWITEM, WM_MEASUREITEM and WM_CTLCOLOR* sent to the parent, handed
    // back to the control they are about; true = answered with result.
    virtual bool OnReflectedMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // Routes those messages of a parent window to their control or menu item; true = answered.
    static bool ReflectToChild(HWND parent, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

    void Attach(HWND hwnd);
    void Detach();

    HWND hwnd_ = nullptr;
    WNDPROC previousProc_ = nullptr;

private:
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    std::unique_ptr<RootState> rootState_;
    friend class CDialog;
};

// An owner-drawn menu item carries a pointer to one of these as its item data,
// so WM_MEASUREITEM and WM_DRAWITEM find the menu that drew it without guessing.
// Each drawer is listed, while it lives, in a set of its thread: item data is
// used only when it is the address of a listed drawer, so the data of menus
// that are not ours (the system's, another library's) is never read.
class CMenuItemDrawer {
public:
    virtual void Measure(MEASUREITEMSTRUCT& mis) = 0;
    virtual void Draw(const DRAWITEMSTRUCT& dis) = 0;
    // The drawer whose address itemData is, or null when it is none of this thread's.
    static CMenuItemDrawer* FromItemData(ULONG_PTR itemData);

protected:
    CMenuItemDrawer();
    ~CMenuItemDrawer();
    CMenuItemDrawer(const CMenuItemDrawer&) = delete;
    CMenuItemDrawer& operator=(const CMenuItemDrawer&) = delete;
};

// An in-memory dialog template (DLGTEMPLATE with no controls, or a few edits).
class DialogTemplate {
public:
    DialogTemplate(DWORD style, int cx, int cy, const wchar_t* title = L"");
    void AddEdit(WORD id, DWORD style, int x, int y, int cx, int cy);
    const DLGTEMPLATE* Get();

private:
    void Align();
    void Word(WORD w) { data_.push_back(w); }
    void String(const wchar_t* s);
    std::vector<WORD> data_;
    WORD countOffset_ = 0;
};

// A dialog from an in-memory template: child (modeless) or modal with our own loop.
class CDialog : public CWindow {
public:
    bool CreateChild(DialogTemplate& tpl, HWND parent);
    // The modal loop. The dialog is owned by parent's top-level window, which is
    // disabled while it runs; every message goes through the PreTranslateMessage
    // chain, keys typed into an edit go to that edit alone, the rest through
    // IsDialogMessage. Ends at EndDialog, at WM_QUIT (posted again for the outer
    // loop) or when the owner dies. The window is gone when it returns.
    INT_PTR RunModal(DialogTemplate& tpl, HWND parent);
    void EndDialog(INT_PTR result);
    bool IsModalRunning() const { return modal_; }

    // A click on control (BN_CLICKED from it) runs handler.
    void OnClick(HWND control, std::function<void()> handler);

protected:
    // The window's own creation (skin, controls); runs at WM_INITDIALOG before
    // OnInitDialog. Returning false fails the creation.
    virtual bool OnCreate() { return true; }
    virtual bool OnInitDialog() { return true; }
    // WM_COMMAND: the click table first, then IDOK / IDCANCEL from the dialog manager.
    virtual bool OnCommand(WPARAM wp, LPARAM lp);
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    static INT_PTR CALLBACK StaticDlgProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    bool modal_ = false;
    bool ended_ = false;
    bool createFailed_ = false;
    INT_PTR result_ = 0;
    bool defaultHandled_ = false;
    std::vector<std::pair<HWND, std::function<void()>>> clicks_;
};

// The application's own message loop with the PreTranslateMessage chain.
int RunMessageLoop();

// Keys typed into an edit control belong to it: Enter and Escape reach the edit
// (an in-place edit commits or cancels) instead of ending the dialog, and the
// key filters of the skinned windows leave them alone.
bool IsEditControl(HWND hwnd);
bool IsKeyMessage(const MSG& msg);

inline int LowX(LPARAM lp) { return static_cast<short>(LOWORD(lp)); }
inline int HighY(LPARAM lp) { return static_cast<short>(HIWORD(lp)); }
