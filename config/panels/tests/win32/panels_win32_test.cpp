// The lighting and advanced panels as windows, under a stand-in main window: what
// typing, picking, the menus and the sliders do to the working copy, and what the
// panels keep (no timer, no DC, one brush per edit).
#include "config/panels/win32/dlg_adv_ctrl_panel.h"
#include "config/panels/win32/dlg_light_ctrl_panel.h"
#include "config/shell/palvex_state.h"
#include "config/skin/tests/win32/gui_objects.h"
#include "config/skin/tests/win32/test_windows.h"
#include "settings/factory_defaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr RECT kPanelPlace{0, 100, 785, 367};

std::wstring TextOf(HWND hwnd) {
    wchar_t text[64] = {};
    GetWindowTextW(hwnd, text, 64);
    return text;
}

void ResetWorking(int profile) {
    ResetAllProfiles(WorkingCopy());
    WorkingCopy().CurrentProfile = profile;
    SavedCopy() = WorkingCopy();
}

struct Lighting {
    RecordingParent owner;
    std::unique_ptr<CDlgLightCtrlPanel> panel = std::make_unique<CDlgLightCtrlPanel>();
    explicit Lighting(int effect, int hueSlider = 1530) {
        // As large as the main window, so every control of the panel is shown and painted.
        SetWindowPos(owner.Handle(), nullptr, 0, 0, 785, 480, SWP_NOZORDER | SWP_NOACTIVATE);
        ResetWorking(1);
        EditedProfileRecord().LtEffectType = effect;
        EditedProfileRecord().iCrlSliderPos = hueSlider;
        EXPECT_TRUE(panel->Create(owner.Handle(), kPanelPlace));
        panel->Refresh();
        ShowWindow(panel->Handle(), SW_SHOW);
        PumpMessages();
    }
    ~Lighting() {
        panel->Destroy();
        PumpMessages();
    }
    void Type(int channel, const wchar_t* text) { SetWindowTextW(panel->Edit(channel), text); }
    void PressInSquare(int column, int row) {
        SendMessageW(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                     MAKELPARAM(kSquareLeft + column, kSquareTop + row));
        PumpMessages();
    }
};

int Channel(const ProfileRecord& p, int c) { return c == 0 ? p.iRGBRed : c == 1 ? p.iRGBGreen : p.iRGBBlue; }

TEST(LightingPanelWindow, TypedChannelsSaturateAndTheRewriteTo255EndsItself) {
    Lighting f(2);
    const struct {
        const wchar_t* typed;
        const wchar_t* shown;
        int value;
    } cases[] = {
        {L"300", L"255", 255}, {L"255", L"255", 255}, {L"7", L"7", 7},       {L"", L"", 0},
        {L"256", L"255", 255}, {L"0", L"0", 0},       {L"999", L"255", 255},
    };
    for (int c = 0; c < 3; ++c) {
        for (const auto& k : cases) {
            f.Type(c, k.typed);
            EXPECT_EQ(TextOf(f.panel->Edit(c)), k.shown) << c << " " << k.typed;
            EXPECT_EQ(Channel(EditedProfileRecord(), c), k.value) << c << " " << k.typed;
            EXPECT_EQ(f.panel->ChannelSlider(c).Thumb().Value(), 255 - k.value) << c << " " << k.typed;
        }
    }
    // 255 puts the thumb at the right end of its track.
    f.Type(1, L"0");
    f.Type(2, L"0");
    f.Type(0, L"300");
    RECT track, thumb;
    GetWindowRect(f.panel->ChannelSlider(0).Handle(), &track);
    GetWindowRect(f.panel->ChannelSlider(0).Thumb().Handle(), &thumb);
    EXPECT_EQ(thumb.right, track.right);
    EXPECT_EQ(ColorRef(f.panel->EditedColour()), ColorRef({255, 0, 0}));
}

TEST(LightingPanelWindow, TheSquareIsPaintedWithThePanelAndPicksFromItsOwnPixels) {
    Lighting f(2, 1020); // hue 510: green at the top right
    // No repaint timer: the square goes to the screen with the panel's paint.
    EXPECT_FALSE(KillTimer(f.panel->Handle(), 1));
    EXPECT_EQ(f.panel->SquareDrawnFor(), 1020);
    const Rgb hue = HueColor(HueFromSliderPos(1020));
    Canvas canvas(785, 267);
    f.panel->PaintInto(canvas.dc.get());
    for (auto [column, row] : {std::pair{0, 0}, {165, 0}, {0, 163}, {165, 163}, {80, 90}}) {
        const Rgb expected = SquareColorAt(hue, column, row);
        EXPECT_EQ(canvas.At(kSquareLeft + column, kSquareTop + row), ColorRef(expected))
            << column << "," << row;
    }
    // A window over the square (a tooltip, a menu) does not lend its colour to the pick.
    POINT corner{kSquareLeft, kSquareTop};
    ClientToScreen(f.panel->Handle(), &corner);
    RecordingParent cover;
    SetWindowPos(cover.Handle(), HWND_TOPMOST, corner.x, corner.y, kSquareWidth, kSquareHeight,
                 SWP_SHOWWINDOW);
    PumpMessages();
    for (auto [column, row] : {std::pair{165, 0}, {0, 0}, {100, 120}}) {
        f.PressInSquare(column, row);
        const Rgb expected = SquareColorAt(hue, column, row);
        EXPECT_EQ(f.panel->EditedColour(), expected);
        const ProfileRecord& p = EditedProfileRecord();
        EXPECT_EQ(Rgb({p.iRGBRed, p.iRGBGreen, p.iRGBBlue}), expected);
        EXPECT_EQ(TextOf(f.panel->Edit(1)), std::to_wstring(expected.green));
        EXPECT_EQ(f.panel->ChannelSlider(1).Thumb().Value(), 255 - expected.green);
    }
    // The hue slider released elsewhere: the square is drawn again once, for the new hue,
    // and a pick before the screen shows it already gives the new colour.
    const int draws = f.panel->SquareDrawCount();
    f.panel->HueSlider().Thumb().SetPos(255); // hue 1275: magenta
    SendMessageW(f.panel->Handle(), kSliderDoneMessage, 0, CDlgLightCtrlPanel::kHueSliderId);
    SendMessageW(f.panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kSquareLeft + 165, kSquareTop));
    EXPECT_EQ(f.panel->EditedColour(), SquareColorAt(HueColor(1275), 165, 0));
    PumpMessages();
    EXPECT_EQ(EditedProfileRecord().iCrlSliderPos, 255);
    EXPECT_EQ(f.panel->SquareDrawCount(), draws + 1);
    f.panel->Refresh();
    EXPECT_EQ(f.panel->SquareDrawCount(), draws + 1);
}

TEST(LightingPanelWindow, EffectsThatTakeNoColourIgnoreThePressAndDisableTheColourControls) {
    for (int effect : {1, 4, 5}) {
        Lighting f(effect);
        const ProfileRecord before = EditedProfileRecord();
        f.PressInSquare(150, 10);
        EXPECT_EQ(EditedProfileRecord().iRGBGreen, before.iRGBGreen) << effect;
        EXPECT_EQ(f.owner.Count(WM_NCLBUTTONDOWN), 0u) << effect; // no window drag either
        const bool colour = effect == 5;
        EXPECT_EQ(IsWindowEnabled(f.panel->Edit(0)) != 0, colour) << effect;
        EXPECT_EQ(IsWindowEnabled(f.panel->HueSlider().Handle()) != 0, colour) << effect;
        EXPECT_EQ(IsWindowEnabled(f.panel->SpeedButton()) != 0, effect != 1) << effect;
    }
    Lighting f(2);
    f.PressInSquare(165, 0);
    EXPECT_EQ(f.owner.Count(WM_NCLBUTTONDOWN), 1u); // a pick also moves the window, as any press
}

TEST(LightingPanelWindow, MenuCommandsStoreAndShowTheEffectAndTheSpeed) {
    Lighting f(2);
    const struct {
        unsigned command;
        int effect, speed;
        bool colour, speedEnabled;
        std::wstring speedCaption;
    } cases[] = {
        {2005, 1, 1, false, false, L" "}, {2006, 2, 1, true, false, L" "}, {2007, 3, 1, true, true, L"3"},
        {2010, 3, 2, true, true, L"6"},   {2008, 4, 2, false, true, L"6"}, {2011, 4, 3, false, true, L"9"},
        {2012, 5, 3, true, true, L"9"},
    };
    for (const auto& k : cases) {
        SendMessageW(f.panel->Handle(), WM_COMMAND, k.command, 0);
        const ProfileRecord& p = EditedProfileRecord();
        EXPECT_EQ(p.LtEffectType, k.effect) << k.command;
        EXPECT_EQ(p.iLtPulsation, k.speed) << k.command;
        EXPECT_EQ(IsWindowEnabled(f.panel->Edit(2)) != 0, k.colour) << k.command;
        EXPECT_EQ(IsWindowEnabled(f.panel->SpeedButton()) != 0, k.speedEnabled) << k.command;
        EXPECT_EQ(TextOf(f.panel->SpeedButton()), k.speedCaption) << k.command;
        EXPECT_FALSE(TextOf(f.panel->ModeButton()).empty()) << k.command;
    }
    // Another profile with an effect this program does not know: the caption empties, the rest stays.
    WorkingCopy().profiles[2].LtEffectType = 9;
    WorkingCopy().CurrentProfile = 2;
    f.panel->Refresh();
    EXPECT_EQ(TextOf(f.panel->ModeButton()), L"");
    EXPECT_TRUE(IsWindowEnabled(f.panel->Edit(2)));
}

TEST(LightingPanelWindow, AClickOnAThumbLeavesTheChannelAndTheHue) {
    Lighting f(2, 700);
    f.Type(1, L"200");
    for (CClickSlider* slider : {&f.panel->ChannelSlider(1), &f.panel->HueSlider()}) {
        HWND thumb = slider->Thumb().Handle();
        SendMessageW(thumb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageW(thumb, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        PumpMessages();
    }
    EXPECT_EQ(EditedProfileRecord().iRGBGreen, 200);
    EXPECT_EQ(TextOf(f.panel->Edit(1)), L"200");
    EXPECT_EQ(EditedProfileRecord().iCrlSliderPos, 700);
}

TEST(LightingPanelWindow, AClickOnAThumbKeepsAValueOutsideTheSlidersRange) {
    Lighting f(2, 2000);
    EditedProfileRecord().iRGBRed = 300;
    EditedProfileRecord().iRGBGreen = -5;
    EditedProfileRecord().iRGBBlue = 256;
    f.panel->Refresh();
    PumpMessages();
    for (CClickSlider* slider : {&f.panel->ChannelSlider(0), &f.panel->ChannelSlider(1),
                                 &f.panel->ChannelSlider(2), &f.panel->HueSlider()}) {
        // On the thumb, then on the track away from it: neither moves the thumb.
        HWND thumb = slider->Thumb().Handle();
        SendMessageW(thumb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageW(thumb, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        SendMessageW(slider->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        SendMessageW(slider->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        PumpMessages();
    }
    EXPECT_EQ(EditedProfileRecord().iRGBRed, 300);
    EXPECT_EQ(EditedProfileRecord().iRGBGreen, -5);
    EXPECT_EQ(EditedProfileRecord().iRGBBlue, 256);
    EXPECT_EQ(EditedProfileRecord().iCrlSliderPos, 2000);
    EXPECT_EQ(TextOf(f.panel->Edit(0)), L"300");
    // A thumb that does move stores its value.
    f.panel->ChannelSlider(0).Thumb().SetPos(55);
    SendMessageW(f.panel->Handle(), kSliderDoneMessage, 0, CDlgLightCtrlPanel::kChannelSliderIds[0]);
    EXPECT_EQ(EditedProfileRecord().iRGBRed, 200);
    EXPECT_EQ(TextOf(f.panel->Edit(0)), L"200");
}

TEST(LightingPanelWindow, OneBrushPerEditMadeAgainOnlyWhenItsColourChanges) {
    Lighting f(2);
    HWND edit = f.panel->Edit(0);
    WindowDc dc(edit);
    auto brush = [&] {
        return SendMessageW(f.panel->Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.get()),
                            reinterpret_cast<LPARAM>(edit));
    };
    const LRESULT first = brush();
    ASSERT_NE(first, 0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(brush(), first);
    f.Type(0, L"12");
    const LRESULT second = brush();
    EXPECT_NE(second, 0);
    EXPECT_EQ(brush(), second);
    // The brush paints the channel's colour.
    LOGBRUSH lb{};
    GetObjectW(reinterpret_cast<HBRUSH>(second), sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, RGB(12, 0, 0));
    EXPECT_EQ(GetTextColor(dc.get()), RGB(243, 255, 255));
}

TEST(LightingPanelWindow, APanelLeavesNoGdiObjectsBehind) {
    // Every paint, every colour of the edits and every square drawn go with the panel.
    auto cycle = [](int i) {
        Lighting f(2, 100 * i);
        for (int c = 0; c < 3; ++c)
            f.Type(c, std::to_wstring(40 * i + c).c_str());
        f.PressInSquare(10 * i, 5 * i);
        RedrawWindow(f.panel->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpMessages();
    };
    cycle(0);
    const long before = GdiObjectCount();
    for (int i = 1; i <= 10; ++i)
        cycle(i);
    const long after = GdiObjectCount();
    // A few one-time caches of the system may appear; a brush or picture kept per panel would show 10 or
    // more.
    EXPECT_LE(after, before + 8) << "before " << before << ", after " << after;
}

// ------------------------------------------------------------------ advanced

struct Advanced {
    RecordingParent owner;
    std::unique_ptr<CDlgAdvCtrlPanel> panel = std::make_unique<CDlgAdvCtrlPanel>();
    Advanced(int rate, int response) {
        ResetWorking(0);
        EditedProfileRecord().PollingRate = rate;
        EditedProfileRecord().iResponTime = response;
        EXPECT_TRUE(panel->Create(owner.Handle(), kPanelPlace));
        panel->Refresh();
        PumpMessages();
    }
    ~Advanced() {
        panel->Destroy();
        PumpMessages();
    }
    void Click(HWND button) {
        SendMessageW(panel->Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }
    bool Checked(HWND button) {
        return static_cast<CBitmapBtn*>(CWindow::FromHandle(button))->Checked() != 0;
    }
};

TEST(AdvancedPanelWindow, TheRatePairMovesWithTheResponseTime) {
    Advanced f(1, 8);
    // What a file holds is shown as it is until the user clicks.
    EXPECT_TRUE(f.Checked(f.panel->Rate500Button()));
    EXPECT_EQ(TextOf(f.panel->ResponseButton()), L"8 ms");
    EXPECT_EQ(EditedProfileRecord().iResponTime, 8);

    f.Click(f.panel->Rate1000Button());
    EXPECT_EQ(EditedProfileRecord().PollingRate, 2);
    EXPECT_EQ(EditedProfileRecord().iResponTime, 1);
    EXPECT_TRUE(f.Checked(f.panel->Rate1000Button()));
    EXPECT_FALSE(f.Checked(f.panel->Rate500Button()));
    EXPECT_EQ(TextOf(f.panel->ResponseButton()), L"1 ms");

    SendMessageW(f.panel->Handle(), WM_COMMAND, kResponse2ms, 0);
    EXPECT_EQ(EditedProfileRecord().PollingRate, 1);
    EXPECT_EQ(EditedProfileRecord().iResponTime, 2);
    EXPECT_TRUE(f.Checked(f.panel->Rate500Button()));
    EXPECT_EQ(TextOf(f.panel->ResponseButton()), L"2 ms");

    SendMessageW(f.panel->Handle(), WM_COMMAND, kResponse1ms, 0);
    f.Click(f.panel->Rate500Button());
    EXPECT_EQ(EditedProfileRecord().PollingRate, 1);
    EXPECT_EQ(EditedProfileRecord().iResponTime, 2);
    EXPECT_EQ(TextOf(f.panel->ResponseButton()), L"2 ms");

    // A profile with a rate of neither kind leaves the buttons as they were.
    WorkingCopy().profiles[3].PollingRate = 5;
    WorkingCopy().profiles[3].iResponTime = 4;
    WorkingCopy().CurrentProfile = 3;
    f.panel->Refresh();
    EXPECT_TRUE(f.Checked(f.panel->Rate500Button()));
    EXPECT_FALSE(f.Checked(f.panel->Rate1000Button()));
    EXPECT_EQ(TextOf(f.panel->ResponseButton()), L"4 ms");
    EXPECT_EQ(WorkingCopy().profiles[3].PollingRate, 5);
}

} // namespace
