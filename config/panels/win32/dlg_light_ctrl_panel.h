// The lighting panel: effect, speed and colour of the profile being edited. The
// colour is picked in a saturation-value square beside a hue bar, set with three
// channel sliders or typed into three edits; two swatches show the colour as last
// saved and as edited.
#pragma once

#include "base/win32/handles.h"
#include "config/panels/lighting_panel.h"
#include "config/skin/win32/skinned_panel.h"
#include "config/skin/win32/slider.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CDlgLightCtrlPanel : public CSkinnedPanel {
public:
    // Dialog ids of the channel edits and the slider ids, red, green, blue.
    static constexpr int kEditIds[3] = {1001, 1004, 1005};
    static constexpr int kChannelSliderIds[3] = {107, 108, 109};
    static constexpr int kHueSliderId = 110;

    CDlgLightCtrlPanel();
    ~CDlgLightCtrlPanel() override;

    // Shows the current profile of the working copy.
    void LoadFromProfile();
    void Refresh() override { LoadFromProfile(); }

    HWND Edit(int channel) const { return edits_[channel]; }
    CClickSlider& ChannelSlider(int channel) { return channelSliders_[channel]; }
    CClickSlider& HueSlider() { return hueSlider_; }
    HWND ModeButton() const { return mode_.Handle(); }
    HWND SpeedButton() const { return speed_.Handle(); }
    Rgb EditedColour() const { return {channel_[0], channel_[1], channel_[2]}; }
    // The hue position the square was last drawn for, and how many times it was drawn.
    int SquareDrawnFor() const { return squareDrawnFor_; }
    int SquareDrawCount() const { return squareDraws_; }

protected:
    bool OnInitDialog() override;
    void BuildControls(const SkinPictures& pictures) override;
    void DrawLabels(HDC dc) override;
    bool OnCommand(WPARAM wp, LPARAM lp) override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnFinalMessage() override;

private:
    std::wstring Text(int i) const;
    void ShowEffect(const EffectView& view);
    void SetButtonCaption(CBitmapBtn& button, const std::wstring& text);
    void ShowMenu(CBitmapBtn& button, const MenuItem* items, int count);
    void OnMenuCommand(unsigned command);
    void SetEditText(int channel, const std::wstring& text, bool caretAtEnd);
    void RedrawEdit(int channel);
    void ShowChannel(int channel, int value);
    void OnChannelTyped(int channel);
    void OnSliderReleased(int id);
    bool PickInSquare(int x, int y);
    void DrawSquare();
    void InvalidateEditedSwatch();
    LRESULT EditColours(HDC dc, HWND edit);

    std::vector<std::wstring> texts_;
    CBitmapBtn mode_, speed_;
    std::array<CClickSlider, 3> channelSliders_;
    CClickSlider hueSlider_;
    std::array<HWND, 3> edits_{};
    int channel_[3] = {0, 0, 0};
    Rgb hue_{255, 0, 0};
    // Set while the panel itself writes an edit's text, so the edit's change
    // notice is not taken for typing.
    bool settingText_ = false;

    // The square, drawn into a DIB of its own when the hue changes and painted from
    // it with the panel; a pick reads its colour from the same pixels.
    UniqueBitmap square_;
    uint32_t* squareBits_ = nullptr;
    int squareDrawnFor_ = -2;
    Rgb squareHue_;
    int squareDraws_ = 0;

    // One brush per edit, made again only when its channel's colour changes.
    std::array<UniqueBrush, 3> editBrushes_;
    std::array<COLORREF, 3> editBrushColours_{};
    UniqueFont editFont_;
};
