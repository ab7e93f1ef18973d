// A skinned slider: the track (CClickSlider), a child of the owning panel showing
// a piece of the panel's skin, and the thumb (CPSlider), a child of the track
// shaped by its picture's key colour and dragged along the track.
#pragma once

#include "base/window_messages.h"
#include "config/skin/slider_math.h"
#include "base/win32/handles.h"
#include "config/skin/win32/window.h"

#include <string>

class CPSlider : public CWindow {
public:
    bool Create(const std::wstring& image1, const std::wstring& image2, const std::wstring& image3,
                HWND parent, int id, POINT centre, const RECT& travel);
    void SetPos(int value);
    void SetRange(int minimum, int maximum);
    int Value() const { return value_; }
    int VisualState() const { return state_; }
    void SetHorizontal(bool horizontal) { geometry_.horizontal = horizontal; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    const SliderGeometry& Geometry() const { return geometry_; }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    RECT RectInTrack() const;
    void SetState(int state);
    void EndDrag();
    void Shape();
    void Paint();

    int id_ = 0;
    UniqueBitmap images_[3];
    SliderGeometry geometry_;
    int value_ = 0;
    bool enabled_ = true;
    int state_ = 1;
    bool dragging_ = false;
    POINT press_{0, 0};
    SkinRect pressRect_;
    int pressValue_ = 0;
};

class CClickSlider : public CWindow {
public:
    bool Create(const std::wstring& image1, const std::wstring& image2, const std::wstring& image3,
                HWND parent, int id, bool horizontal, const RECT& rect);
    void SetRange(int minimum, int maximum);
    void SetBackground(UniqueBitmap piece) { background_ = std::move(piece); }
    UniqueBitmap& BackgroundPiece() { return background_; }
    // The track and its thumb: a disabled slider cannot be dragged.
    void Enable(bool on);
    CPSlider& Thumb() { return thumb_; }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    int id_ = 0;
    std::wstring images_[3];
    RECT rect_{};
    HWND parent_ = nullptr;
    SliderGeometry geometry_;
    UniqueBitmap background_;
    CPSlider thumb_;
};
