// What the leak tests count: the GDI and USER objects and the windows of this
// process. Where the system does not report the object counts (Wine:
// GetGuiResources gives 0) the room left in the handle table is measured instead:
// every object held is one handle fewer that can still be made.
#pragma once

#include <windows.h>

#include <vector>

// Wine keeps the GDI handles of each process in a table of its own (about 65,000).
inline long GdiObjectCount() {
    const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (reported)
        return static_cast<long>(reported);
    std::vector<HRGN> probes;
    probes.reserve(70000);
    for (int i = 0; i < 200000; ++i) {
        HRGN r = CreateRectRgn(0, 0, 1, 1);
        if (!r)
            break;
        probes.push_back(r);
    }
    for (HRGN r : probes)
        DeleteObject(r);
    return 1000000 - static_cast<long>(probes.size());
}

// Wine keeps the USER handles (windows, menus, icons, cursors, hooks) of every
// process of the prefix in one table of about 32,700: a test that measures it must
// run alone (its other processes then hold theirs still), and for the moment of the
// measurement nobody else can make a window.
inline long UserObjectCount() {
    const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (reported)
        return static_cast<long>(reported);
    std::vector<HMENU> probes;
    probes.reserve(40000);
    for (int i = 0; i < 200000; ++i) {
        HMENU m = CreateMenu();
        if (!m)
            break;
        probes.push_back(m);
    }
    for (HMENU m : probes)
        DestroyMenu(m);
    return 1000000 - static_cast<long>(probes.size());
}

// The windows of this process, hidden and child windows included.
inline long WindowCount() {
    struct Counter {
        long n = 0;
        static BOOL CALLBACK Child(HWND, LPARAM lp) {
            ++reinterpret_cast<Counter*>(lp)->n;
            return TRUE;
        }
        static BOOL CALLBACK Top(HWND w, LPARAM lp) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == GetCurrentProcessId()) {
                ++reinterpret_cast<Counter*>(lp)->n;
                EnumChildWindows(w, Child, lp);
            }
            return TRUE;
        }
    } counter;
    EnumWindows(Counter::Top, reinterpret_cast<LPARAM>(&counter));
    return counter.n;
}
