// The macro manager: the macro store's names on the left, the events of the
// shown macro on the right; New, Delete, Record / Stop, the record-delays and
// repeat switches, the repeat count, and the event list's context menu for
// recording before or after an event, delays and mouse buttons. Every change
// goes into the store at once; RunMacroManager keeps or discards them.
//
// The decisions are CMacroManagerModel's (config/keys/macro_manager_model.h);
// this window forwards each action to it and shows what it says.
#pragma once

#include "base/win32/handles.h"
#include "config/keys/macro_manager_model.h"
#include "config/skin/win32/list_box_ex.h"
#include "config/skin/win32/skinned_dialog.h"

#include <functional>
#include <string>
#include <vector>

// Asks the user whether the selected macro may be deleted (the warning dialog in
// its macro mode); true when confirmed.
using ConfirmMacroDelete = std::function<bool(HWND owner)>;

class CDlgMacroMan : public CSkinnedDialog {
public:
    enum Result { kOk = 1, kCancel = 2 };
    enum class Control {
        New,
        Delete,
        Record,
        RecordDelays,
        Repeat,
        Ok,
        Cancel,
        Close,
        MacroList,
        EventList,
        RepeatEdit
    };

    explicit CDlgMacroMan(ConfirmMacroDelete confirmDelete);
    ~CDlgMacroMan() override;

    // Runs modally over parent; kOk, kCancel, or -1 when the window was ended
    // from outside (its owner died, the program was told to quit).
    INT_PTR Run(HWND parent);

    HWND ControlHandle(Control which) const;
    const CMacroManagerModel& Model() const { return model_; }
    // lang.dll text 900 + n of the last run.
    std::wstring Text(size_t n) const { return n < texts_.size() ? texts_[n] : std::wstring(); }

protected:
    bool OnInitDialog() override;
    void BuildControls(const SkinPictures& pictures) override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnCommand(WPARAM wp, LPARAM lp) override;
    void DrawLabels(HDC dc) override;
    void OnFinalMessage() override;

private:
    void Apply(const ManagerUpdate& update);
    void FillMacroList();
    void FillEventList();
    void ShowRepeatText();
    void ShowRecording(bool recording);
    void OnNew();
    void OnDeleteButton();
    void DeleteSelected(bool withButton);
    void OnEditDone(WPARAM index, LPARAM listId);
    void OnEditDropped(LPARAM listId);
    void OnRightClick(LPARAM listId);
    void OnRepeatEdit(WORD code);
    void OnEnd(Result result);
    void RunNestedManager();
    int MacroSelection() const;

    ConfirmMacroDelete confirmDelete_;
    CMacroManagerModel model_;
    std::vector<std::wstring> texts_;
    CBitmapBtn new_, delete_, record_, delays_, repeat_, ok_, cancel_, close_, labelDelays_, labelRepeat_,
        labelTimes_;
    CListBoxEx macroList_, eventList_;
    UniqueBrush listBrush_, fieldBrush_;
    UniqueFont editFont_;
    bool settingRepeatText_ = false;
    bool hookInstalled_ = false;
};

// What the main window's macro button and the macro panel's menu do: run the
// manager over parent, then keep the store (OK: saved to its file) or bring
// back the file's content. Returns the dialog's result; a save that failed is
// told to the user.
INT_PTR RunMacroManager(HWND parent, const ConfirmMacroDelete& confirmDelete);
