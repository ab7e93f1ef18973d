/*
 * Shows and edits the lighting effect, speed and colour of the edited profile. BuildControls
 * creates the buttons, sliders and edits, and OnInitDialog makes the DIB that holds the colour
 * square. Changes come in four ways: menu commands, typed edits, slider releases and clicks in the
 * square. Each one updates channel_ or hue_, stores the result in the edited profile record and
 * redraws only the affected controls and swatches. The settingText_ flag, together with the cached
 * square and brush state, keeps the panel's own writes and repaints from being taken for user
 * input or done twice.
 */
#include "config/panels/win32/dlg_light_ctrl_panel.h"

#include "base/window_messages.h"
#include "config/shell/palvex_state.h"
#include "config/panels/win32/panel_menu.h"
#include "config/skin/win32/skin_font.h"

#include <cstring>

namespace {

constexpr int kEditedSwatch = 0, kSavedSwatch = 1;
// These are unscaled rectangles that pass through Scaled before use. Index 0 is the edited swatch
// and index 1 the saved one, matching kEditedSwatch and kSavedSwatch, and both sit in the same
// row.
constexpr RECT kSwatches[2] = {{514, 101, 679, 140}, {348, 101, 513, 140}};
constexpr RECT kChannelTracks[3] = {{407, 145, 639, 156}, {407, 175, 639, 186}, {407, 205, 639, 216}};
constexpr RECT kHueTrack{304, 66, 324, 250};
constexpr RECT kEditRects[3] = {{636, 156, 678, 173}, {636, 185, 678, 201}, {636, 214, 678, 231}};
constexpr RECT kSquare{kSquareLeft, kSquareTop, kSquareLeft + kSquareWidth, kSquareTop + kSquareHeight};

constexpr COLORREF kLabelColour = 0x4D79D4;

SkinnedWindowSetup LightingPanelSetup(std::vector<std::wstring>* texts) {
    SkinnedWindowSetup setup;
    setup.skinFile = L"Skin_light_control.ini";
    setup.texts = texts;
    setup.firstText = kLightingTextFirst;
    setup.textCount = kLightingTextCount;
    setup.filterKeys = true;
    return setup;
}

// Allocates room for the text plus its terminator, then shrinks the string to the count
// GetWindowTextW actually copied. An empty edit gives a one-character buffer and an empty result.
std::wstring WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    return text;
}

// Takes the part of the normal-state skin picture under the track rectangle as the slider's
// background piece, drawing through the slider window's own DC.
void CutTrackPiece(CClickSlider& slider, const SkinPictures& pictures, const RECT& r) {
    WindowDc dc(slider.Handle());
    CutSkinPiece(dc.get(), slider.BackgroundPiece(), pictures.states->normal.get(), r.left, r.top, r.right,
                 r.bottom);
}

} // namespace

CDlgLightCtrlPanel::CDlgLightCtrlPanel() : CSkinnedPanel(LightingPanelSetup(&texts_)) {}

CDlgLightCtrlPanel::~CDlgLightCtrlPanel() = default;

std::wstring CDlgLightCtrlPanel::Text(int i) const {
    return i >= 0 && static_cast<size_t>(i) < texts_.size() ? texts_[static_cast<size_t>(i)] : std::wstring();
}

void CDlgLightCtrlPanel::BuildControls(const SkinPictures& pictures) {
    PlaceButton(mode_, 0, pictures, [this] { ShowMenu(mode_, kEffectMenu, kEffectMenuCount); });
    PlaceButton(speed_, 1, pictures, [this] { ShowMenu(speed_, kSpeedMenu, kSpeedMenuCount); });

    const std::wstring below = SkinFolder() + L"arrow_below.bmp";
    for (int c = 0; c < 3; ++c) {
        CClickSlider& slider = channelSliders_[c];
        // If a slider fails to be created, its range and background are skipped and the loop moves
        // on to the next channel.
        if (!slider.Create(below, below, below, hwnd_, kChannelSliderIds[c], true, Scaled(kChannelTracks[c])))
            continue;
        slider.SetRange(0, 255);
        CutTrackPiece(slider, pictures, Scaled(kChannelTracks[c]));
    }
    const std::wstring left = SkinFolder() + L"arrow_left.bmp";
    if (hueSlider_.Create(left, left, left, hwnd_, kHueSliderId, false, Scaled(kHueTrack))) {
        hueSlider_.SetRange(0, kHueMax);
        CutTrackPiece(hueSlider_, pictures, Scaled(kHueTrack));
        // The hue thumb starts at the position stored in the saved copy, not the working copy.
        hueSlider_.Thumb().SetPos(SavedCopy().profiles[EditedProfile()].iCrlSliderPos);
    }

    editFont_ = CreateSkinFont(14, 0, FW_BOLD);
    for (int c = 0; c < 3; ++c) {
        const RECT r = Scaled(kEditRects[c]);
        // ES_NUMBER accepts only digits, and the child id travels in the HMENU argument, as
        // CreateWindowExW expects for child windows.
        edits_[c] = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_NUMBER | ES_CENTER, r.left,
                                    r.top, r.right - r.left, r.bottom - r.top, hwnd_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditIds[c])),
                                    GetModuleHandleW(nullptr), nullptr);
        SendMessageW(edits_[c], WM_SETFONT, reinterpret_cast<WPARAM>(editFont_.get()), FALSE);
        // Each edit takes at most three characters, enough for any value from 0 to 255.
        SendMessageW(edits_[c], EM_LIMITTEXT, 3, 0);
    }
}

bool CDlgLightCtrlPanel::OnInitDialog() {
    // The panel paints its whole client area; its sliders and edits keep theirs.
    SetWindowLongW(hwnd_, GWL_STYLE, GetWindowLongW(hwnd_, GWL_STYLE) | WS_CLIPCHILDREN);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSquareWidth;
    info.bmiHeader.biHeight = -kSquareHeight; // top-down, as SquarePixels gives the rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // Passing a negative height makes the bitmap top-down, so row 0 of squareBits_ is the top row.
    // If creation fails, squareBits_ stays null, and DrawSquare and PickInSquare both check for
    // that.
    square_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    squareBits_ = square_ ? static_cast<uint32_t*>(bits) : nullptr;
    DrawSquare();
    return true;
}

// ------------------------------------------------------------------- showing

void CDlgLightCtrlPanel::LoadFromProfile() {
    // ShowEffect runs first so the colour controls are enabled or disabled before their values are
    // set. hue_ is assigned before DrawSquare, which compares against it.
    const LightingView view = ViewOfProfile(EditedProfileRecord());
    ShowEffect(view.effect);
    for (int c = 0; c < 3; ++c) {
        channel_[c] = view.channel[c];
        channelSliders_[c].Thumb().SetPos(view.channelSlider[c]);
        InvalidateRect(channelSliders_[c].Handle(), nullptr, FALSE);
    }
    hueSlider_.Thumb().SetPos(view.hueSlider);
    hue_ = view.hue;
    for (int c = 0; c < 3; ++c) {
        // The caret is left where it is because this text comes from the profile, not from typing.
        SetEditText(c, view.editText[c], false);
        RedrawEdit(c);
    }
    const RECT saved = Scaled(kSwatches[kSavedSwatch]);
    InvalidateRect(hwnd_, &saved, FALSE);
    InvalidateEditedSwatch();
    DrawSquare();
}

void CDlgLightCtrlPanel::SetButtonCaption(CBitmapBtn& button, const std::wstring& text) {
    button.SetCaption(text);
    button.SetTooltipText(text.c_str());
    button.Redraw();
}

void CDlgLightCtrlPanel::ShowEffect(const EffectView& view) {
    SetButtonCaption(mode_, view.known ? Text(view.captionText) : std::wstring());
    // Unchanged leaves the enable state of all seven colour controls as it was.
    if (view.colour != ControlState::Unchanged) {
        const bool on = view.colour == ControlState::Enabled;
        for (CClickSlider& slider : channelSliders_)
            slider.Enable(on);
        hueSlider_.Enable(on);
        for (HWND edit : edits_)
            EnableWindow(edit, on ? TRUE : FALSE);
    }
    if (view.speed != ControlState::Unchanged)
        EnableWindow(speed_.Handle(), view.speed == ControlState::Enabled ? TRUE : FALSE);
    if (view.setSpeedCaption)
        SetButtonCaption(speed_, view.speedCaption);
}

void CDlgLightCtrlPanel::SetEditText(int channel, const std::wstring& text, bool caretAtEnd) {
    HWND edit = edits_[channel];
    // SetWindowTextW sends EN_CHANGE to this panel before it returns. The flag makes OnCommand
    // ignore that notice, which would otherwise run OnChannelTyped again.
    settingText_ = true;
    SetWindowTextW(edit, text.c_str());
    settingText_ = false;
    if (caretAtEnd) {
        // Selecting an empty range at the end puts the caret after the last digit, so the user can
        // keep typing.
        const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit));
        SendMessageW(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
        SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    }
}

void CDlgLightCtrlPanel::RedrawEdit(int channel) {
    // Its colours follow the channel's value.
    RedrawWindow(edits_[channel], nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CDlgLightCtrlPanel::InvalidateEditedSwatch() {
    const RECT edited = Scaled(kSwatches[kEditedSwatch]);
    InvalidateRect(hwnd_, &edited, FALSE);
}

void CDlgLightCtrlPanel::ShowChannel(int channel, int value) {
    channel_[channel] = value;
    channelSliders_[channel].Thumb().SetPos(ChannelSliderPos(value));
    InvalidateRect(channelSliders_[channel].Handle(), nullptr, FALSE);
    // The value goes to the profile record as well as the screen, so the two never differ after a
    // typed change.
    StoreChannel(EditedProfileRecord(), channel, value);
}

void CDlgLightCtrlPanel::DrawSquare() {
    const int position = EditedProfileRecord().iCrlSliderPos;
    // The colour too: the square drawn at creation, before the panel showed a
    // profile, may stand for the same position with another hue.
    if ((position == squareDrawnFor_ && hue_ == squareHue_) || !squareBits_)
        return;
    const std::vector<uint32_t> pixels = SquarePixels(hue_);
    // This copies every pixel SquarePixels returns straight into the DIB, so the square's next
    // paint shows it.
    std::memcpy(squareBits_, pixels.data(), pixels.size() * sizeof pixels[0]);
    squareDrawnFor_ = position;
    squareHue_ = hue_;
    ++squareDraws_;
    const RECT square = Scaled(kSquare);
    InvalidateRect(hwnd_, &square, FALSE);
}

void CDlgLightCtrlPanel::DrawLabels(HDC dc) {
    const struct {
        int text;
        RECT rect;
        UINT format;
    } labels[] = {
        {1, {40, 42, 154, 64}, DT_SINGLELINE | DT_RIGHT},
        {2, {380, 42, 517, 64}, DT_SINGLELINE | DT_RIGHT},
        {3, {348, 79, 514, 101}, DT_SINGLELINE | DT_CENTER},
        {4, {513, 79, 679, 101}, DT_SINGLELINE | DT_CENTER},
        {9, {348, 155, 415, 177}, DT_SINGLELINE | DT_LEFT},
        {10, {348, 185, 415, 207}, DT_SINGLELINE | DT_LEFT},
        {11, {348, 214, 415, 236}, DT_SINGLELINE | DT_LEFT},
    };
    for (const auto& l : labels)
        DrawLabel(dc, Text(l.text), l.rect, 15, 0, 800, kLabelColour, l.format);

    // The edited swatch shows channel_ as it is now. The saved swatch reads the saved copy of the
    // same profile, so the two can differ until the profile is saved.
    const COLORREF swatch[2] = {ColorRef(EditedColour()),
                                SavedSwatchColorRef(SavedCopy().profiles[EditedProfile()])};
    for (int i = 0; i < 2; ++i) {
        UniqueBrush fill(CreateSolidBrush(swatch[i]));
        const RECT r = Scaled(kSwatches[i]);
        FillRect(dc, &r, fill.get());
    }
    // The square is painted only if its DIB was created.
    if (square_) {
        UniqueMemoryDc source(CreateCompatibleDC(dc));
        SelectGuard select(source.get(), square_.get());
        // The square's cells are the art's pixels; a larger screen shows each bigger.
        const RECT r = Scaled(kSquare);
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, source.get(), 0, 0, kSquareWidth,
                   kSquareHeight, SRCCOPY);
    }
}

// ------------------------------------------------------------------ editing

void CDlgLightCtrlPanel::ShowMenu(CBitmapBtn& button, const MenuItem* items, int count) {
    std::vector<PanelMenuItem> choices;
    for (int i = 0; i < count; ++i)
        choices.push_back(
            {items[i].command, items[i].textIndex >= 0 ? Text(items[i].textIndex) : items[i].text});
    ShowPanelMenu(hwnd_, button.Handle(), choices);
}

void CDlgLightCtrlPanel::OnMenuCommand(unsigned command) {
    ProfileRecord& profile = EditedProfileRecord();
    // The result decides how much is redrawn. A new effect refreshes the effect view, including
    // enable states and speed caption, while a new speed changes only the speed caption.
    switch (ApplyLightingCommand(profile, command)) {
    case LightingCommand::EffectChosen:
        ShowEffect(ViewOfEffect(profile.LtEffectType, profile.iLtPulsation));
        break;
    case LightingCommand::SpeedChosen:
        SetButtonCaption(speed_, SpeedCaption(profile.iLtPulsation));
        break;
    case LightingCommand::None:
        break;
    }
}

void CDlgLightCtrlPanel::OnChannelTyped(int channel) {
    const TypedChannel typed = TypedChannelValue(WindowText(edits_[channel]));
    // The rewrite's own change notice is not taken for typing (and would read "255" anyway).
    if (typed.rewriteTo255)
        SetEditText(channel, L"255", true);
    ShowChannel(channel, typed.value);
    RedrawEdit(channel);
    InvalidateEditedSwatch();
}

void CDlgLightCtrlPanel::OnSliderReleased(int id) {
    for (int c = 0; c < 3; ++c) {
        if (id != kChannelSliderIds[c])
            continue;
        const int thumb = channelSliders_[c].Thumb().Value();
        // If the release is not an edit of the stored value, nothing is changed. The loop still
        // returns, since the id has already matched a channel slider.
        if (!SliderReleaseIsEdit(EditedProfileRecord(), c, thumb))
            return;
        const int value = ChannelFromSlider(thumb);
        channel_[c] = value;
        StoreChannel(EditedProfileRecord(), c, value);
        // The edit shows the value derived from the thumb. Its change notice is ignored because
        // SetEditText sets settingText_.
        SetEditText(c, std::to_wstring(value), false);
        RedrawEdit(c);
        InvalidateEditedSwatch();
        return;
    }
    // Only reached when the id matched none of the three channel sliders.
    if (id == kHueSliderId &&
        SliderReleaseIsEdit(EditedProfileRecord(), kHueSlider, hueSlider_.Thumb().Value())) {
        hue_ = StoreHueSlider(EditedProfileRecord(), hueSlider_.Thumb().Value());
        DrawSquare();
    }
}

bool CDlgLightCtrlPanel::PickInSquare(int x, int y) {
    int column = 0, row = 0;
    // Returning true lets the base class handle the click as usual; false swallows it. A click
    // outside the square always passes through, while a click inside with an effect that refuses
    // picks is swallowed.
    if (!SquareCellAt(x, y, &column, &row))
        return true;
    if (!SquarePickAllowed(EditedProfileRecord().LtEffectType))
        return false;
    if (!squareBits_)
        return true;
    // From the square's own pixels: whatever covers the screen there (a tooltip, a
    // menu) does not give its colour.
    const Rgb picked = FromDibPixel(squareBits_[static_cast<size_t>(row) * kSquareWidth + column]);
    // The picked colour replaces all three channels at once, so the sliders, edits and swatch are
    // all updated together below.
    StoreColour(EditedProfileRecord(), picked);
    const int values[3] = {picked.red, picked.green, picked.blue};
    for (int c = 0; c < 3; ++c) {
        channel_[c] = values[c];
        channelSliders_[c].Thumb().SetPos(ChannelSliderPos(values[c]));
        InvalidateRect(channelSliders_[c].Handle(), nullptr, FALSE);
        SetEditText(c, std::to_wstring(values[c]), true);
        RedrawEdit(c);
    }
    InvalidateEditedSwatch();
    return true;
}

LRESULT CDlgLightCtrlPanel::EditColours(HDC dc, HWND edit) {
    for (int c = 0; c < 3; ++c) {
        if (edit != edits_[c])
            continue;
        const ChannelEditColors colours = EditColorsFor(c, channel_[c]);
        // The brush is made lazily and kept until the channel's colour changes, so repeated
        // WM_CTLCOLOR messages reuse one brush.
        if (!editBrushes_[c] || editBrushColours_[c] != colours.brush) {
            editBrushes_[c].reset(CreateSolidBrush(colours.brush));
            editBrushColours_[c] = colours.brush;
        }
        SetTextColor(dc, colours.text);
        SetBkColor(dc, colours.brush);
        SetBkMode(dc, TRANSPARENT);
        // The brush is returned as the message result for the edit to paint its background. A zero
        // return means the window is not one of the three edits.
        return reinterpret_cast<LRESULT>(editBrushes_[c].get());
    }
    return 0;
}

bool CDlgLightCtrlPanel::OnCommand(WPARAM wp, LPARAM lp) {
    const unsigned id = LOWORD(wp);
    // Only menu commands, with no control handle and notification code zero, fall in this range.
    // EN_CHANGE from the edits carries a handle, so edit ids inside the range never reach here.
    if (lp == 0 && HIWORD(wp) == 0 && id >= 1004 && id <= 4000) {
        OnMenuCommand(id);
        return true;
    }
    if (lp != 0 && HIWORD(wp) == EN_CHANGE) {
        for (int c = 0; c < 3; ++c) {
            if (reinterpret_cast<HWND>(lp) == edits_[c]) {
                // The notice is still consumed while settingText_ is set, so the base class never
                // sees it.
                if (!settingText_)
                    OnChannelTyped(c);
                return true;
            }
        }
    }
    return CSkinnedPanel::OnCommand(wp, lp);
}

LRESULT CDlgLightCtrlPanel::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case kSliderDoneMessage:
        // In the window procedure, so a release is seen under any message loop.
        OnSliderReleased(static_cast<int>(lp));
        return 0;
    case WM_CTLCOLOREDIT:
    // Disabled or read-only edits ask for their colours with WM_CTLCOLORSTATIC, so both messages
    // get the channel colours.
    case WM_CTLCOLORSTATIC:
        if (LRESULT brush = EditColours(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp)))
            return brush;
        return CSkinnedPanel::OnMessage(msg, wp, lp);
    case WM_LBUTTONDOWN:
        // A press in the square with an effect that takes no colour does nothing,
        // not even move the window.
        if (!PickInSquare(Unscaled(LowX(lp)), Unscaled(HighY(lp))))
            return 0;
        return CSkinnedPanel::OnMessage(msg, wp, lp);
    default:
        return CSkinnedPanel::OnMessage(msg, wp, lp);
    }
}

void CDlgLightCtrlPanel::OnFinalMessage() {
    CSkinnedPanel::OnFinalMessage();
    // The base class is done with the window first. squareBits_ is cleared along with square_
    // because the pixels belong to that DIB.
    square_.reset();
    squareBits_ = nullptr;
    for (UniqueBrush& brush : editBrushes_)
        brush.reset();
    editFont_.reset();
}
