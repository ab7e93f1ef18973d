/*
 * Implements a skinned slider as two windows: a CClickSlider track that paints its background, and
 * a CPSlider thumb child that drags itself. The thumb loads three state pictures, takes its shape
 * from the first, and while dragged moves along the track and posts drag values to it; on release
 * or lost capture it posts its final value. The track turns thumb drag values into
 * kSliderValueMessage for its parent, reports drags on itself as values from the mouse position,
 * and posts kSliderDoneMessage when a drag or click ends.
 */
#include "config/skin/win32/slider.h"

#include "config/skin/mask_region.h"
#include "config/skin/win32/skin_loader.h"

namespace {

HBITMAP LoadThumbImage(const std::wstring& path) {
    // Loads a bitmap file as a DIB section; null when it cannot be loaded.
    return static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

SkinRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

} // namespace

// ---------------------------------------------------------------------- thumb

bool CPSlider::Create(const std::wstring& image1, const std::wstring& image2, const std::wstring& image3,
                      HWND parent, int id, POINT centre, const RECT& travel) {
    images_[0].reset(LoadThumbImage(image1));
    // Only the first picture is required; the others may be null, and Paint then falls back to the
    // first.
    if (!images_[0])
        return false;
    images_[1].reset(LoadThumbImage(image2));
    images_[2].reset(LoadThumbImage(image3));
    BITMAP info{};
    GetObjectW(images_[0].get(), sizeof info, &info);
    id_ = id;
    geometry_.thumbWidth = info.bmWidth;
    geometry_.thumbHeight = info.bmHeight;
    geometry_.travel = FromRect(travel);
    // Half sizes round down, centring the window on centre; SetPos later gives it the image's full
    // size.
    const int hw = info.bmWidth / 2, hh = info.bmHeight / 2;
    if (!CreateEx(0, L"", 0x50010000, centre.x - hw, centre.y - hh, 2 * hw, 2 * hh, parent,
                  static_cast<UINT_PTR>(id)))
        return false;
    SetWindowLongW(hwnd_, GWL_EXSTYLE, GetWindowLongW(hwnd_, GWL_EXSTYLE) | WS_EX_TOPMOST);
    // Needs the window to exist, since the region is set on it.
    Shape();
    return true;
}

void CPSlider::Shape() {
    Dib32 dib;
    if (!CopyToDib32(images_[0].get(), dib))
        return;
    const PixelView32 view{dib.bits.data(), dib.width, dib.height, static_cast<size_t>(dib.width) * 4, true};
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // Each run of the first picture becomes one rectangle OR-ed into the region.
    for (const SkinRect& r : ThumbRuns(view)) {
        UniqueRegion piece(CreateRectRgn(r.left, r.top, r.right, r.bottom));
        CombineRgn(region, region, piece.get(), RGN_OR);
    }
    // The system owns the region once set; only on failure is it deleted here.
    if (!SetWindowRgn(hwnd_, region, TRUE))
        DeleteObject(region);
}

void CPSlider::SetRange(int minimum, int maximum) {
    geometry_.minimum = minimum;
    geometry_.maximum = maximum;
}

void CPSlider::SetPos(int value) {
    // The value is stored as SliderAcceptedValue returns it, and the thumb moves to the matching
    // position at its full image size.
    value_ = SliderAcceptedValue(geometry_, value);
    const SkinPoint p = SliderThumbPosition(geometry_, value_);
    MoveWindow(hwnd_, p.x, p.y, geometry_.thumbWidth, geometry_.thumbHeight, TRUE);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

RECT CPSlider::RectInTrack() const {
    RECT r;
    GetWindowRect(hwnd_, &r);
    // Screen coordinates to the track's client coordinates; both corners are mapped.
    MapWindowPoints(nullptr, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void CPSlider::SetState(int state) {
    // Repaints only on a real change.
    if (state_ == state)
        return;
    state_ = state;
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void CPSlider::Paint() {
    PaintDc paint(hwnd_);
    // State 2 (hover) shows the second picture, 3 (dragging) the third, any other the first; a
    // missing picture falls back to the first.
    HBITMAP image = images_[state_ == 2 ? 1 : state_ == 3 ? 2 : 0].get();
    if (!image)
        image = images_[0].get();
    UniqueMemoryDc memory(CreateCompatibleDC(paint.get()));
    SelectGuard select(memory.get(), image);
    BitBlt(paint.get(), 0, 0, geometry_.thumbWidth, geometry_.thumbHeight, memory.get(), 0, 0, SRCCOPY);
}

void CPSlider::EndDrag() {
    // Cleared first: releasing the capture below comes back as WM_CAPTURECHANGED.
    dragging_ = false;
    if (GetCapture() == hwnd_)
        ReleaseCapture();
    // Back to the first picture.
    SetState(1);
    // The final value comes from the rectangle and value at the press and from where the thumb
    // stands now.
    value_ = SliderValueAtRelease(geometry_, pressRect_, FromRect(RectInTrack()), pressValue_);
    // The thumb's own notice: the track reports the end of the drag to its parent.
    PostMessageW(GetParent(hwnd_), kSliderValueMessage, static_cast<WPARAM>(value_), id_);
}

LRESULT CPSlider::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        // The mouse is captured only while the thumb is dragged.
        if (enabled_) {
            SetCapture(hwnd_);
            // Press point in the thumb's client coordinates; each later move is measured from it.
            press_ = POINT{LowX(lp), HighY(lp)};
            // Track position and value at the press, as EndDrag needs them.
            pressRect_ = FromRect(RectInTrack());
            pressValue_ = value_;
            dragging_ = true;
        }
        return DefaultProc(msg, wp, lp);
    case WM_MOUSEMOVE: {
        // Hover is followed with a leave notice, never by holding the mouse.
        if (!dragging_ && state_ == 1 && !(wp & MK_LBUTTON)) {
            TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd_, 0};
            TrackMouseEvent(&tme);
            SetState(2);
        }
        if (dragging_) {
            SetState(3);
            HWND track = GetParent(hwnd_);
            const RECT r = RectInTrack();
            // Position before this move: the posted drag value reflects it, not the position the
            // move below reaches.
            const SkinRect before = FromRect(r);
            if (geometry_.horizontal) {
                // The mouse's offset from the press point as SliderLimitDelta limits it; the thumb
                // moves that far along x while y stays at the travel's top.
                const int dx = SliderLimitDelta(geometry_, before, LowX(lp) - press_.x);
                PostMessageW(track, kSliderDragMessage, 0, SliderDragValue(geometry_, before));
                MoveWindow(hwnd_, r.left + dx, geometry_.travel.top, geometry_.thumbWidth,
                           geometry_.thumbHeight, TRUE);
            } else {
                // Vertical case: the same along y, with x fixed at the travel's left edge.
                const int dy = SliderLimitDelta(geometry_, before, HighY(lp) - press_.y);
                PostMessageW(track, kSliderDragMessage, 0, SliderDragValue(geometry_, before));
                MoveWindow(hwnd_, geometry_.travel.left, r.top + dy, geometry_.thumbWidth,
                           geometry_.thumbHeight, TRUE);
            }
        }
        return DefaultProc(msg, wp, lp);
    }
    case WM_MOUSELEAVE:
        // During a drag the dragging picture stays even when the mouse leaves.
        if (!dragging_)
            SetState(1);
        return DefaultProc(msg, wp, lp);
    case WM_LBUTTONUP:
        if (dragging_)
            EndDrag();
        return DefaultProc(msg, wp, lp);
    case WM_CAPTURECHANGED:
        // The capture was taken away mid-drag (another window, a menu): the drag ends
        // where the thumb stands, as if released there.
        if (dragging_)
            EndDrag();
        return DefaultProc(msg, wp, lp);
    default:
        return DefaultProc(msg, wp, lp);
    }
}

// ---------------------------------------------------------------------- track

bool CClickSlider::Create(const std::wstring& image1, const std::wstring& image2, const std::wstring& image3,
                          HWND parent, int id, bool horizontal, const RECT& rect) {
    {
        // The first picture is only tried here; the thumb loads all three by path when the track's
        // window is created.
        UniqueBitmap probe(LoadThumbImage(image1));
        if (!probe)
            return false;
    }
    images_[0] = image1;
    images_[1] = image2;
    images_[2] = image3;
    id_ = id;
    rect_ = rect;
    parent_ = parent;
    geometry_.horizontal = horizontal;
    // Range 0 to 10 until SetRange is called.
    geometry_.minimum = 0;
    geometry_.maximum = 10;
    // The thumb is made from WM_CREATE during this call, which is why paths, id and rectangle are
    // stored first.
    return CreateEx(0, L"", 0x50000000, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                    parent, static_cast<UINT_PTR>(id));
}

void CClickSlider::Enable(bool on) {
    EnableWindow(hwnd_, on ? TRUE : FALSE);
    // The thumb's flag decides whether a press starts a drag.
    thumb_.SetEnabled(on);
}

void CClickSlider::SetRange(int minimum, int maximum) {
    geometry_.minimum = minimum;
    geometry_.maximum = maximum;
    // Kept in step with the thumb so both map values over the same range.
    thumb_.SetRange(minimum, maximum);
}

LRESULT CClickSlider::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        if (DefaultProc(msg, wp, lp) == -1)
            return -1;
        // The thumb travels over the track's whole client area.
        const RECT travel{0, 0, rect_.right - rect_.left, rect_.bottom - rect_.top};
        // A thumb that fails to be made leaves the track without one; the track's creation still
        // succeeds.
        if (thumb_.Create(images_[0], images_[1], images_[2], hwnd_, id_, POINT{0, 0}, travel)) {
            thumb_.SetPos(0);
            thumb_.SetHorizontal(geometry_.horizontal);
            thumb_.SetEnabled(true);
        }
        return 0;
    }
    case WM_PAINT: {
        PaintDc paint(hwnd_);
        RECT client;
        GetClientRect(hwnd_, &client);
        UniqueMemoryDc memory(CreateCompatibleDC(paint.get()));
        // Copies background_ over the client area; WM_ERASEBKGND erases nothing.
        SelectGuard select(memory.get(), background_.get());
        BitBlt(paint.get(), 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case kSliderDragMessage:
        // lp carries the thumb's drag value, turned by TrackRelayValue into the value sent to the
        // parent with the track's id.
        PostMessageW(parent_, kSliderValueMessage,
                     static_cast<WPARAM>(TrackRelayValue(geometry_, static_cast<int>(lp))), id_);
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    case kSliderValueMessage:
        // The thumb was released: the owner reads the final value from it, as
        // after a release on the track itself.
        PostMessageW(parent_, kSliderDoneMessage, 0, id_);
        return 0;
    case WM_MOUSEMOVE:
        // Exactly MK_LBUTTON: the left button held with no other button or modifier key.
        if (wp == MK_LBUTTON) {
            POINT pt{LowX(lp), HighY(lp)};
            // Mapped to the parent's coordinates, the ones rect_ is given in; only x goes to
            // TrackMouseValue.
            MapWindowPoints(hwnd_, parent_, &pt, 1);
            PostMessageW(parent_, kSliderValueMessage,
                         static_cast<WPARAM>(TrackMouseValue(geometry_, FromRect(rect_), pt.x)), id_);
        }
        return DefaultProc(msg, wp, lp);
    case WM_LBUTTONUP:
        // Posted on every left release over the track, whether or not a value was sent before it.
        PostMessageW(parent_, kSliderDoneMessage, 0, id_);
        return DefaultProc(msg, wp, lp);
    default:
        return DefaultProc(msg, wp, lp);
    }
}
