/*
 * Gives each window one C++ object, found through a process-wide table keyed by handle, and routes
 * every message of the framework's own class, of subclassed system controls and of dialogs through
 * static procedures into that object's virtual handlers. Attach enters the object at WM_NCCREATE,
 * at WM_INITDIALOG or right after a control is created; Detach removes it at WM_NCDESTROY and puts
 * a subclassed control's old procedure back. Owner-draw and colour messages sent to a parent are
 * first reflected to the child control or menu drawer they concern. The file also builds in-memory
 * dialog templates, runs modal dialogs with their own loop and provides the application's message
 * loop.
 */
#include "config/skin/win32/window.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

const wchar_t kWindowClass[] = L"SkinFrameworkWindow";

// Window handle -> object. Not a window property: the object is looked up for every
// message, and under Wine each GetPropW is two calls to the server, which made up most
// of the server calls of painting a page of buttons.
struct ObjectTable {
    // Guards objects: FromHandle, Attach and Detach each hold it only for their one lookup or
    // change.
    std::mutex mutex;
    std::unordered_map<HWND, CWindow*> objects;
};

// Never destroyed: objects of static lifetime may still detach at the process's end.
ObjectTable& Objects() {
    // The language runs this initialization once, even when threads reach it together.
    static ObjectTable* table = new ObjectTable;
    return *table;
}

ATOM RegisterFrameworkClass(WNDPROC proc) {
    // Registered on the first CreateEx only; later calls return the cached atom, and a failed
    // registration leaves it 0 so the next call tries again.
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        // CS_DBLCLKS makes the framework's windows receive WM_LBUTTONDBLCLK for a second quick
        // click.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kWindowClass;
        atom = RegisterClassExW(&wc);
    }
    return atom;
}

// The menu item drawers alive on this thread, the one that shows and draws its menus.
std::unordered_set<CMenuItemDrawer*>& LiveDrawers() {
    // Per thread: a drawer made on another thread is not in this set, so FromItemData returns null
    // for its items here.
    thread_local std::unordered_set<CMenuItemDrawer*> drawers;
    return drawers;
}

} // namespace

CMenuItemDrawer::CMenuItemDrawer() { LiveDrawers().insert(this); }

CMenuItemDrawer::~CMenuItemDrawer() { LiveDrawers().erase(this); }

CMenuItemDrawer* CMenuItemDrawer::FromItemData(ULONG_PTR itemData) {
    // Compared as addresses only: nothing is read through data that is not ours.
    const auto& drawers = LiveDrawers();
    const auto it = drawers.find(reinterpret_cast<CMenuItemDrawer*>(itemData));
    // An itemData of 0, or the address of a drawer already destroyed, is not in the set and yields
    // null.
    return it == drawers.end() ? nullptr : *it;
}

bool CWindow::OnReflectedMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

bool CWindow::ReflectToChild(HWND parent, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    // The child is found per message: WM_DRAWITEM names its control, WM_MEASUREITEM only its ID,
    // and the WM_CTLCOLOR* messages pass the control's handle in lp.
    HWND child = nullptr;
    switch (msg) {
    case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        if (dis->CtlType == ODT_MENU) {
            CMenuItemDrawer* item = CMenuItemDrawer::FromItemData(dis->itemData);
            // Not a live drawer: false lets the parent's own handler or default procedure answer.
            if (!item)
                return false;
            item->Draw(*dis);
            result = TRUE;
            return true;
        }
        child = dis->hwndItem;
        break;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        if (mis->CtlType == ODT_MENU) {
            CMenuItemDrawer* item = CMenuItemDrawer::FromItemData(mis->itemData);
            if (!item)
                return false;
            item->Measure(*mis);
            result = TRUE;
            return true;
        }
        // MEASUREITEMSTRUCT carries no window handle, so the control is looked up among parent's
        // children by its ID.
        child = GetDlgItem(parent, static_cast<int>(mis->CtlID));
        break;
    }
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        child = reinterpret_cast<HWND>(lp);
        break;
    default:
        return false;
    }
    CWindow* w = child ? FromHandle(child) : nullptr;
    // False when there is no child, the child has no object, or its OnReflectedMessage declines.
    return w && w->OnReflectedMessage(msg, wp, lp, result);
}

CWindow::~CWindow() {
    if (hwnd_) {
        // The derived parts are gone: nothing may reach them while the window dies.
        OutputDebugStringW(L"CWindow: object destroyed before its window\n");
        // The handle is kept because Detach clears hwnd_; detaching first means DestroyWindow's
        // messages, WM_NCDESTROY included, reach only the previous or default procedure.
        HWND h = hwnd_;
        Detach();
        DestroyWindow(h);
    }
}

void CWindow::Destroy() {
    if (hwnd_)
        DestroyWindow(hwnd_);
}

CWindow* CWindow::FromHandle(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    ObjectTable& table = Objects();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto it = table.objects.find(hwnd);
    return it == table.objects.end() ? nullptr : it->second;
}

CWindow::RootState* CWindow::RootStateOf(HWND hwnd) {
    // GA_ROOT gives the top-level window, or hwnd itself when it is top-level; its state is made
    // on the first request and freed by that window's Detach.
    CWindow* root = FromHandle(GetAncestor(hwnd, GA_ROOT));
    if (!root)
        return nullptr;
    if (!root->rootState_)
        root->rootState_ = std::make_unique<RootState>();
    return root->rootState_.get();
}

void CWindow::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    ObjectTable& table = Objects();
    std::lock_guard<std::mutex> lock(table.mutex);
    // operator[] replaces any earlier entry for the same handle, so the object attached last
    // receives the messages.
    table.objects[hwnd] = this;
}

void CWindow::Detach() {
    if (!hwnd_)
        return;
    {
        ObjectTable& table = Objects();
        std::lock_guard<std::mutex> lock(table.mutex);
        const auto it = table.objects.find(hwnd_);
        // Erased only while the entry is still this object's, so a later object attached to the
        // same handle keeps its entry.
        if (it != table.objects.end() && it->second == this)
            table.objects.erase(it);
    }
    if (previousProc_) {
        // SetWindowLongPtrW hands the control back to its old procedure before hwnd_ is cleared.
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
        previousProc_ = nullptr;
    }
    hwnd_ = nullptr;
    // The root state goes with the window, not with the object.
    rootState_.reset();
}

bool CWindow::CreateEx(DWORD exStyle, const wchar_t* title, DWORD style, int x, int y, int w, int h,
                       HWND parent, UINT_PTR id) {
    // this travels as lpCreateParams; StaticWndProc attaches it at WM_NCCREATE, so WM_CREATE
    // already reaches OnMessage before CreateWindowExW returns.
    RegisterFrameworkClass(StaticWndProc);
    HWND created = CreateWindowExW(exStyle, kWindowClass, title, style, x, y, w, h, parent,
                                   reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), this);
    return created != nullptr;
}

bool CWindow::CreateControl(const wchar_t* className, const wchar_t* text, DWORD style, const RECT& rect,
                            HWND parent, UINT_PTR id, DWORD exStyle) {
    // No creation parameter: the control is attached and subclassed only after CreateWindowExW
    // returns, so its creation messages go to the class's own procedure alone.
    HWND created = CreateWindowExW(exStyle, className, text, style, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, parent,
                                   reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
    if (!created)
        return false;
    Attach(created);
    // SetWindowLongPtrW returns the replaced procedure, kept for DefaultProc and for Detach to
    // restore.
    previousProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(created, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StaticWndProc)));
    PreSubclassWindow();
    return true;
}

bool CWindow::PreTranslateMessage(MSG&) { return false; }

bool CWindow::PreTranslateChain(MSG& msg) {
    // Windows without an object are skipped but the walk goes on; it stops after the first window
    // lacking WS_CHILD, so an owned popup's owner, which GetParent would return, is not visited.
    for (HWND h = msg.hwnd; h; h = GetParent(h)) {
        CWindow* w = FromHandle(h);
        if (w && w->PreTranslateMessage(msg))
            return true;
        if (!(GetWindowLongW(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    return false;
}

LRESULT CWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) { return DefaultProc(msg, wp, lp); }

LRESULT CWindow::DefaultProc(UINT msg, WPARAM wp, LPARAM lp) {
    // A subclassed control falls back to its old procedure, a window of the framework's class to
    // DefWindowProcW.
    if (previousProc_)
        return CallWindowProcW(previousProc_, hwnd_, msg, wp, lp);
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK CWindow::StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    CWindow* self = FromHandle(hwnd);
    // Messages before WM_NCCREATE (a top-level window gets WM_GETMINMAXINFO first) find no object
    // and go to DefWindowProcW.
    if (!self && msg == WM_NCCREATE) {
        self = static_cast<CWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        if (self) {
            self->Attach(hwnd);
            // Runs before WM_NCCREATE itself reaches OnMessage, and so before WM_CREATE.
            self->PreSubclassWindow();
        }
    }
    if (!self)
        return DefWindowProcW(hwnd, msg, wp, lp);
    LRESULT reflected = 0;
    // A reflected message that the child answers never reaches this window's OnMessage.
    if (ReflectToChild(hwnd, msg, wp, lp, reflected))
        return reflected;
    if (msg == WM_NCDESTROY) {
        // Read before Detach clears it; self is not used after OnFinalMessage.
        WNDPROC previous = self->previousProc_;
        self->Detach();
        LRESULT r =
            previous ? CallWindowProcW(previous, hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
        self->OnFinalMessage();
        return r;
    }
    return self->OnMessage(msg, wp, lp);
}

bool IsEditControl(HWND hwnd) {
    wchar_t name[8] = {};
    // The 8-character buffer takes "Edit" and its terminator; GetClassNameW returns the length
    // copied, so a longer name such as "RichEdit20W" comes back truncated to 7 and fails the
    // length test.
    return hwnd && GetClassNameW(hwnd, name, 8) == 4 && lstrcmpiW(name, L"Edit") == 0;
}

bool IsKeyMessage(const MSG& msg) {
    return msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN ||
           msg.message == WM_SYSKEYUP;
}

// ------------------------------------------------------------------ templates

DialogTemplate::DialogTemplate(DWORD style, int cx, int cy, const wchar_t* title) {
    DLGTEMPLATE head{};
    head.style = style;
    head.cx = static_cast<short>(cx);
    head.cy = static_cast<short>(cy);
    const WORD* raw = reinterpret_cast<const WORD*>(&head);
    data_.assign(raw, raw + sizeof head / sizeof(WORD));
    // cdit, the control count, sits at byte 8, that is word 4; AddEdit increments it there.
    countOffset_ = static_cast<WORD>(offsetof(DLGTEMPLATE, cdit) / sizeof(WORD));
    Word(0); // no menu
    Word(0); // the system dialog class
    String(title);
}

void DialogTemplate::String(const wchar_t* s) {
    for (; *s; ++s)
        Word(static_cast<WORD>(*s));
    Word(0);
}

void DialogTemplate::Align() {
    // An odd word count leaves the next item two bytes past a DWORD boundary; one zero word pads
    // it, since each DLGITEMTEMPLATE must start on a DWORD. With a 9-word header, menu and class
    // words and the title "A" (2 words) the count is 13, so one word is added.
    if (data_.size() % 2)
        Word(0);
}

void DialogTemplate::AddEdit(WORD id, DWORD style, int x, int y, int cx, int cy) {
    Align();
    DLGITEMTEMPLATE item{};
    item.style = style;
    item.x = static_cast<short>(x);
    item.y = static_cast<short>(y);
    item.cx = static_cast<short>(cx);
    item.cy = static_cast<short>(cy);
    item.id = id;
    const WORD* raw = reinterpret_cast<const WORD*>(&item);
    data_.insert(data_.end(), raw, raw + sizeof item / sizeof(WORD));
    // 0xFFFF marks the following word as a predefined class ordinal instead of a class name.
    Word(0xFFFF);
    Word(0x0081); // edit
    Word(0);      // no text
    Word(0);      // no creation data
    ++data_[countOffset_];
}

const DLGTEMPLATE* DialogTemplate::Get() {
    Align();
    // Pads the end as well; the pointer is into data_ and holds only until the next AddEdit may
    // reallocate it.
    return reinterpret_cast<const DLGTEMPLATE*>(data_.data());
}

// -------------------------------------------------------------------- dialogs

bool CDialog::CreateChild(DialogTemplate& tpl, HWND parent) {
    // Reset so an earlier failure does not fail this call; an OnCreate failure destroys the window
    // inside CreateDialogIndirectParamW, so the flag, not the handle, reports it.
    createFailed_ = false;
    HWND h = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), tpl.Get(), parent, StaticDlgProc,
                                        reinterpret_cast<LPARAM>(this));
    return h != nullptr && !createFailed_;
}

namespace {

// Enter and Escape typed into an edit go to the edit, not to the dialog manager.
bool DeliverToEdit(MSG& msg) {
    // Only key messages for Enter or Escape aimed at an Edit window; dispatched here, they never
    // reach IsDialogMessageW, which would turn them into IDOK or IDCANCEL.
    if (!IsKeyMessage(msg) || (msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE) ||
        !IsEditControl(msg.hwnd))
        return false;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

} // namespace

INT_PTR CDialog::RunModal(DialogTemplate& tpl, HWND parent) {
    ended_ = false;
    result_ = -1;
    // Owned by the top-level window, which is the one to keep out of the way:
    // a dialog opened from a panel disables the main window.
    HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    // Modal from the start: a dialog that ends itself while it is built
    // (OnCreate, OnInitDialog) keeps its window until the loop below and returns its result.
    modal_ = true;
    if (!CreateChild(tpl, owner)) {
        // The owner was not yet disabled, so nothing needs restoring.
        modal_ = false;
        return -1;
    }
    // Only an owner this call disabled is enabled again; an owner already disabled by an outer
    // modal loop stays disabled.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    // A dialog that ended while it was built is never shown.
    if (!ended_)
        ShowWindow(hwnd_, SW_SHOW);
    MSG msg{};
    bool quit = false;
    // hwnd_ turns null at WM_NCDESTROY: the loop also ends when the owner's death takes the dialog along.
    while (!ended_ && hwnd_) {
        // GetMessageW returns 0 for WM_QUIT and -1 on an error; both end the loop.
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            quit = true;
            break;
        }
        if (DeliverToEdit(msg))
            continue;
        if (PreTranslateChain(msg))
            continue;
        // Checked again: the message handled last may have destroyed the dialog.
        if (hwnd_ && IsDialogMessageW(hwnd_, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    modal_ = false;
    // Enabled again before the dialog goes, so the activation returns to the owner.
    if (ownerWasEnabled && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (hwnd_) {
        if (IsWindow(owner))
            SetActiveWindow(owner);
        DestroyWindow(hwnd_);
    }
    if (quit)
        PostQuitMessage(static_cast<int>(msg.wParam));
    // Still -1 unless EndDialog ran, for example when the owner's destruction took the dialog
    // along.
    return result_;
}

void CDialog::EndDialog(INT_PTR result) {
    result_ = result;
    ended_ = true;
    // A modeless dialog is destroyed at once; a modal one keeps its window, and WM_NULL wakes
    // GetMessageW so the loop sees ended_.
    if (!modal_ && hwnd_)
        DestroyWindow(hwnd_);
    else if (hwnd_)
        PostMessageW(hwnd_, WM_NULL, 0, 0);
}

void CDialog::OnClick(HWND control, std::function<void()> handler) {
    // A null control is ignored; a control registered twice runs only its first handler, since
    // OnCommand stops at the first match.
    if (control)
        clicks_.emplace_back(control, std::move(handler));
}

bool CDialog::OnCommand(WPARAM wp, LPARAM lp) {
    // A click from a control carries its handle in lp; lp 0 means a menu, an accelerator or the
    // dialog manager.
    if (lp != 0 && HIWORD(wp) == BN_CLICKED) {
        const HWND from = reinterpret_cast<HWND>(lp);
        for (auto& [control, handler] : clicks_) {
            if (control == from) {
                // The handler may run a modal loop that changes the table: call a copy.
                std::function<void()> run = handler;
                run();
                return true;
            }
        }
        return false;
    }
    if (lp == 0 && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        // The IDOK or IDCANCEL id becomes RunModal's result.
        EndDialog(LOWORD(wp));
        return true;
    }
    return false;
}

LRESULT CDialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && OnCommand(wp, lp))
        return 0;
    if (msg == WM_CLOSE) {
        EndDialog(IDCANCEL);
        return 0;
    }
    return DefaultProc(msg, wp, lp);
}

LRESULT CDialog::DefaultProc(UINT, WPARAM, LPARAM) {
    // Clearing the flag makes StaticDlgProc return FALSE, so the dialog manager applies its own
    // default handling.
    defaultHandled_ = false;
    return 0;
}

INT_PTR CALLBACK CDialog::StaticDlgProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    // Null before WM_INITDIALOG: those earlier messages get FALSE further down.
    auto* self = static_cast<CDialog*>(FromHandle(hwnd));
    if (msg == WM_INITDIALOG) {
        // lp is the this that CreateChild passed to CreateDialogIndirectParamW.
        self = reinterpret_cast<CDialog*>(lp);
        self->Attach(hwnd);
        // Handlers registered for an earlier window of this object do not carry over.
        self->clicks_.clear();
        if (!self->OnCreate()) {
            self->createFailed_ = true;
            DestroyWindow(hwnd);
            return FALSE;
        }
        return self->OnInitDialog() ? TRUE : FALSE;
    }
    if (!self)
        return FALSE;
    LRESULT reflected = 0;
    if (ReflectToChild(hwnd, msg, wp, lp, reflected)) {
        // Colour messages return the brush as the procedure's result; other answers go into
        // DWLP_MSGRESULT with TRUE.
        if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC)
            return static_cast<INT_PTR>(reflected);
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, reflected);
        return TRUE;
    }
    if (msg == WM_NCDESTROY) {
        self->Detach();
        self->clicks_.clear();
        self->OnFinalMessage();
        // FALSE leaves WM_NCDESTROY to the dialog manager; self is not used after OnFinalMessage.
        return FALSE;
    }
    // Messages nest (a handler may send to its own dialog): keep the outer flag.
    const bool outer = self->defaultHandled_;
    self->defaultHandled_ = true;
    const LRESULT r = self->OnMessage(msg, wp, lp);
    const bool handled = self->defaultHandled_;
    self->defaultHandled_ = outer;
    if (!handled)
        return FALSE;
    // These messages return their value directly from a dialog procedure; every other answer must
    // be stored in DWLP_MSGRESULT.
    switch (msg) {
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
        return static_cast<INT_PTR>(r);
    default:
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, r);
        return TRUE;
    }
}

int RunMessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (CWindow::PreTranslateChain(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // WM_QUIT's wParam is the exit code given to PostQuitMessage.
    return static_cast<int>(msg.wParam);
}
