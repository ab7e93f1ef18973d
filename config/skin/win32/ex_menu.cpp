/*
 * Builds an owner-drawn popup menu whose items carry a pointer to their own node, and adds a
 * per-thread hook that subclasses menu windows to paint a border. AppendItem keeps each node in
 * items_ and gives its CMenuItemDrawer address to the system as item data. The node's Measure and
 * Draw forward to MeasureItem and DrawItem on the menu object, which holds colours, font and
 * width. The hook watches messages sent on the calling thread and swaps BorderProc into menu-class
 * windows. BorderProc puts the old procedure back when such a window hides or is destroyed.
 */
#include "config/skin/win32/ex_menu.h"

#include "config/skin/win32/screen_scale.h"
#include "config/skin/win32/window.h"
#include "skins/skin_art_ids.h"

#include <algorithm>
#include <unordered_map>

void CMenuItemNode::Measure(MEASUREITEMSTRUCT& mis) { menu->MeasureItem(mis); }

void CMenuItemNode::Draw(const DRAWITEMSTRUCT& dis) { menu->DrawItem(dis); }

CExMenu::CExMenu(HFONT font) : font_(font) {}

CExMenu::~CExMenu() { Destroy(); }

// The handle goes first, then the nodes: the menu's item data points into items_, so nodes must
// not be freed while the menu still exists. After Detach, menu_ is empty and only the nodes go.
void CExMenu::Destroy() {
    menu_.reset();
    items_.clear();
}

// A null text is stored as empty. The node is cast to CMenuItemDrawer before it becomes item data,
// so FromItemData gets back the base pointer and the dynamic_cast in DrawItem sees a valid object.
void CExMenu::AppendItem(UINT_PTR id, const wchar_t* text, HMENU submenu, int mark) {
    auto node = std::make_unique<CMenuItemNode>();
    node->text = text ? text : L"";
    node->id = static_cast<UINT>(id);
    node->mark = mark;
    node->menu = this;
    // An owner-drawn item's "text" argument is its item data.
    const auto data = reinterpret_cast<const wchar_t*>(static_cast<CMenuItemDrawer*>(node.get()));
    // For a submenu, MF_POPUP takes the submenu handle in the id slot, while the node keeps the
    // caller's id.
    if (id == kMenuSeparatorId)
        AppendMenuW(menu_.get(), MF_SEPARATOR | MF_OWNERDRAW, id, data);
    else if (submenu)
        AppendMenuW(menu_.get(), MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(submenu), data);
    else
        AppendMenuW(menu_.get(), MF_OWNERDRAW, id, data);
    // width is recomputed after each append from the current width, the margins and this item's
    // text length; MeasureItem gives every item that one width.
    width = MenuWidthAfterAppend(width, margin1, margin2, node->text.size());
    items_.push_back(std::move(node));
}

// Blocks until the menu closes; with TPM_RETURNCMD in flags the result is the chosen id rather
// than success.
BOOL CExMenu::Show(UINT flags, int x, int y, HWND owner) {
    return TrackPopupMenu(menu_.get(), flags, x, y, 0, owner, nullptr);
}

// totalHeight_ adds up the height of every measure request this object answers.
void CExMenu::MeasureItem(MEASUREITEMSTRUCT& mis) {
    // Sized in the art's pixels, like everything placed on it.
    mis.itemHeight = static_cast<UINT>(Scaled(MenuItemHeight(mis.itemID, itemHeight)));
    mis.itemWidth = static_cast<UINT>(Scaled(width));
    totalHeight_ += static_cast<int>(mis.itemHeight);
}

void CExMenu::DrawItem(const DRAWITEMSTRUCT& dis) {
    HDC dc = dis.hDC;
    const RECT& r = dis.rcItem;
    const SkinRect item{r.left, r.top, r.right, r.bottom};
    const auto* node = dynamic_cast<const CMenuItemNode*>(CMenuItemDrawer::FromItemData(dis.itemData));
    // Item id 0 is drawn as a separator as well as the separator id; the line goes at the height
    // MenuSeparatorY gives.
    if (dis.itemID == 0 || dis.itemID == kMenuSeparatorId) {
        UniqueBrush fill(CreateSolidBrush(background));
        FillRect(dc, &r, fill.get());
        UniquePen pen(CreatePen(PS_SOLID, 1, separatorLine));
        SelectGuard selectPen(dc, pen.get());
        const int middle = MenuSeparatorY(item);
        MoveToEx(dc, r.left, middle, nullptr);
        LineTo(dc, r.right, middle);
    } else {
        const bool selected = (dis.itemState & ODS_SELECTED) != 0;
        UniqueBrush fill(CreateSolidBrush(selected ? selectedBackground : background));
        FillRect(dc, &r, fill.get());
        COLORREF colour = selected ? selectedText : textColour;
        // mark 1 overrides the selected text colour too, so a marked item keeps its colour while
        // highlighted.
        if (node && node->mark == 1)
            colour = kMarkColour;
        const std::wstring text = node ? node->text : L"";
        // Text colour and background mode are restored afterwards, so the DC is handed back as it
        // came.
        const COLORREF oldColour = SetTextColor(dc, colour);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        {
            SelectGuard selectFont(dc, font_);
            SIZE extent{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
            const SkinPoint at = MenuTextOrigin(item, extent.cy);
            TextOutW(dc, at.x, at.y, text.c_str(), static_cast<int>(text.size()));
        }
        SetBkMode(dc, oldMode);
        SetTextColor(dc, oldColour);
        // For menu items hwndItem holds the menu handle. GetMenuState returns -1 when the id is
        // not found, and then no arrow is drawn.
        const UINT state = GetMenuState(reinterpret_cast<HMENU>(dis.hwndItem), dis.itemID, MF_BYCOMMAND);
        if (state != static_cast<UINT>(-1) && (state & MF_POPUP)) {
            // A private copy, not the shared one LoadIconW hands out, so it can be destroyed.
            UniqueIcon arrow(
                static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_SUBMENU_ARROW),
                                              IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
            const SkinPoint at = MenuArrowOrigin(item);
            if (arrow)
                DrawIcon(dc, at.x, at.y, arrow.get());
        }
    }
    // Excluding the item's rectangle keeps later drawing in this DC, such as the system's own
    // submenu arrow, from painting over it.
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
}

// ----------------------------------------------------------------- border hook

namespace {

// The window property holding the replaced procedure; its presence also marks a window as already
// subclassed.
const wchar_t kOldProcProperty[] = L"CoolMenu_oldProc";

struct MenuWindowRecord {
    WNDPROC previous = nullptr;
};

std::unordered_map<HWND, MenuWindowRecord>& MenuWindows() {
    // The 1000 is only an initial bucket count; the map holds the windows currently subclassed.
    static std::unordered_map<HWND, MenuWindowRecord> map(1000);
    return map;
}

UniqueHook& BorderHook() {
    static UniqueHook hook;
    return hook;
}

// The previous procedure is read from the property, not from the map record, so messages can still
// be passed on for a window that has no record.
LRESULT CALLBACK BorderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kOldProcProperty));
    auto& map = MenuWindows();
    const bool known = map.count(hwnd) != 0;
    auto pass = [&] {
        return previous ? CallWindowProcW(previous, hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
    };
    switch (msg) {
    // Hiding (wp 0) is handled like destruction: the window is unhooked when it is hidden, and the
    // hook may subclass it again later.
    case WM_SHOWWINDOW:
        if (wp != 0)
            return pass();
        [[fallthrough]];
    case WM_NCDESTROY:
        // The previous procedure is restored before the message is passed on, so later messages
        // bypass BorderProc.
        if (known && previous) {
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
            RemovePropW(hwnd, kOldProcProperty);
            map.erase(hwnd);
        }
        return pass();
    // For hooked windows the border replaces the whole non-client paint; DrawMenuBorder moves the
    // screen rectangle to window coordinates.
    case WM_NCPAINT:
        if (known) {
            WholeWindowDc dc(hwnd);
            RECT r;
            GetWindowRect(hwnd, &r);
            DrawMenuBorder(dc.get(), r);
            return 0;
        }
        return pass();
    case WM_PAINT: {
        // Some systems draw a popup menu's edge while painting its client area,
        // so the border goes on again afterwards.
        const LRESULT result = pass();
        if (known) {
            WholeWindowDc dc(hwnd);
            RECT r;
            GetWindowRect(hwnd, &r);
            DrawMenuBorder(dc.get(), r);
        }
        return result;
    }
    // Drawing into the DC passed in wParam puts the border into printed images of the window as
    // well.
    case WM_PRINT: {
        const LRESULT result = pass();
        if (known) {
            RECT r;
            GetWindowRect(hwnd, &r);
            DrawMenuBorder(reinterpret_cast<HDC>(wp), r);
        }
        return result;
    }
    default:
        return pass();
    }
}

// Runs before each message sent on this thread. A menu-class window with no stored procedure is
// recorded, its procedure is saved as a property, and then it is replaced.
LRESULT CALLBACK CallWndHook(int code, WPARAM wp, LPARAM lp) noexcept {
    if (code == HC_ACTION) {
        const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (cwp->message == WM_CREATE || cwp->message == 0x1E2) {
            // Ten characters are enough for the compared name; a longer class name is cut short
            // and cannot match.
            wchar_t name[10] = {};
            GetClassNameW(cwp->hwnd, name, 10);
            if (std::wstring(name) == L"#32768" && !GetPropW(cwp->hwnd, kOldProcProperty)) {
                MenuWindows()[cwp->hwnd] = MenuWindowRecord{};
                auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(cwp->hwnd, GWLP_WNDPROC));
                SetPropW(cwp->hwnd, kOldProcProperty, reinterpret_cast<HANDLE>(old));
                // If the swap fails, the property and the record are removed so the window is left
                // as it was.
                if (!SetWindowLongPtrW(cwp->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BorderProc))) {
                    RemovePropW(cwp->hwnd, kOldProcProperty);
                    MenuWindows().erase(cwp->hwnd);
                } else {
                    MenuWindows()[cwp->hwnd].previous = old;
                }
            }
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

} // namespace

// r arrives in screen coordinates, and moving it to the origin gives coordinates for the
// whole-window DC. Three one-pixel frames follow, each inset by one: the outer in the first brush,
// the two inner in the second.
void DrawMenuBorder(HDC dc, RECT r) {
    OffsetRect(&r, -r.left, -r.top);
    UniqueBrush orange(CreateSolidBrush(0x0160E6));
    UniqueBrush dark(CreateSolidBrush(0x121212));
    FrameRect(dc, &r, orange.get());
    InflateRect(&r, -1, -1);
    FrameRect(dc, &r, dark.get());
    InflateRect(&r, -1, -1);
    FrameRect(dc, &r, dark.get());
}

// A second call returns true without installing another hook. MenuWindows is touched first so the
// static map exists before any callback runs. Only menus on the calling thread get the border.
bool InstallMenuBorderHook() {
    if (BorderHook())
        return true;
    MenuWindows();
    BorderHook().reset(SetWindowsHookExW(WH_CALLWNDPROC, CallWndHook, nullptr, GetCurrentThreadId()));
    return static_cast<bool>(BorderHook());
}
