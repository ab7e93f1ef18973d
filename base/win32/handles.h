// Move-only owners for the platform's handles, for both programs; each deleter
// matches how its handle was acquired (DeleteDC for CreateCompatibleDC,
// ReleaseDC for GetDC, EndPaint for BeginPaint), so a wrong pairing does not
// compile. Traits name the release call and the value that means "none".
#pragma once

#include <windows.h>

#include <utility>

template <typename T, typename Traits> class unique_any {
public:
    unique_any() = default;
    explicit unique_any(T value) : value_(value) {}
    ~unique_any() { reset(); }
    unique_any(unique_any&& other) noexcept : value_(std::exchange(other.value_, Traits::Invalid())) {}
    unique_any& operator=(unique_any&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.value_, Traits::Invalid()));
        return *this;
    }
    unique_any(const unique_any&) = delete;
    unique_any& operator=(const unique_any&) = delete;

    T get() const { return value_; }
    explicit operator bool() const { return value_ != Traits::Invalid(); }
    T release() { return std::exchange(value_, Traits::Invalid()); }
    void reset(T value = Traits::Invalid()) {
        T old = std::exchange(value_, value);
        if (old != Traits::Invalid())
            Traits::Release(old);
    }

private:
    T value_ = Traits::Invalid();
};

// Most handles mean "none" by null.
template <typename T, auto ReleaseFunction> struct NullTraits {
    static T Invalid() { return T{}; }
    static void Release(T h) { ReleaseFunction(h); }
};

inline void DeleteGdiObject(HGDIOBJ h) { DeleteObject(h); }
inline void DeleteMemoryDc(HDC h) { DeleteDC(h); }

template <typename T> using GdiTraits = NullTraits<T, DeleteGdiObject>;

// CreateFileW reports failure as INVALID_HANDLE_VALUE, not null.
struct FileTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Release(HANDLE h) { CloseHandle(h); }
};

using UniqueBitmap = unique_any<HBITMAP, GdiTraits<HBITMAP>>;
using UniqueFont = unique_any<HFONT, GdiTraits<HFONT>>;
using UniqueBrush = unique_any<HBRUSH, GdiTraits<HBRUSH>>;
using UniquePen = unique_any<HPEN, GdiTraits<HPEN>>;
using UniqueRegion = unique_any<HRGN, GdiTraits<HRGN>>;
using UniqueMemoryDc = unique_any<HDC, NullTraits<HDC, DeleteMemoryDc>>;
using UniqueHook = unique_any<HHOOK, NullTraits<HHOOK, UnhookWindowsHookEx>>;
using UniqueWinEventHook = unique_any<HWINEVENTHOOK, NullTraits<HWINEVENTHOOK, UnhookWinEvent>>;
using UniqueIcon = unique_any<HICON, NullTraits<HICON, DestroyIcon>>;
using UniqueMenu = unique_any<HMENU, NullTraits<HMENU, DestroyMenu>>;
// CreateEvent, CreateMutex, CreateThread, OpenProcess, OpenFileMapping: null when absent.
using UniqueHandle = unique_any<HANDLE, NullTraits<HANDLE, CloseHandle>>;
using UniqueFile = unique_any<HANDLE, FileTraits>;
using UniqueDeviceNotify = unique_any<HDEVNOTIFY, NullTraits<HDEVNOTIFY, UnregisterDeviceNotification>>;
// Libraries we borrow a function from; lang.dll is kept for the life of the process.
using UniqueModule = unique_any<HMODULE, NullTraits<HMODULE, FreeLibrary>>;
using UniqueMappedView = unique_any<void*, NullTraits<void*, UnmapViewOfFile>>;

// GetDC / ReleaseDC.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~WindowDc() {
        if (dc_)
            ReleaseDC(hwnd_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// GetWindowDC / ReleaseDC: the whole window, frame included.
class WholeWindowDc {
public:
    explicit WholeWindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetWindowDC(hwnd)) {}
    ~WholeWindowDc() {
        if (dc_)
            ReleaseDC(hwnd_, dc_);
    }
    WholeWindowDc(const WholeWindowDc&) = delete;
    WholeWindowDc& operator=(const WholeWindowDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// BeginPaint / EndPaint.
class PaintDc {
public:
    explicit PaintDc(HWND hwnd) : hwnd_(hwnd) { dc_ = BeginPaint(hwnd, &ps_); }
    ~PaintDc() { EndPaint(hwnd_, &ps_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_ = nullptr;
};

// Selects an object into a DC and puts the previous one back.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
    ~SelectGuard() {
        if (old_)
            SelectObject(dc_, old_);
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// SaveDC / RestoreDC around drawing that changes colours, modes or clipping.
class DcStateGuard {
public:
    explicit DcStateGuard(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~DcStateGuard() {
        if (saved_)
            RestoreDC(dc_, saved_);
    }
    DcStateGuard(const DcStateGuard&) = delete;
    DcStateGuard& operator=(const DcStateGuard&) = delete;

private:
    HDC dc_;
    int saved_;
};
