// A popup menu as the macro windows describe it, for the owner-drawn menu to
// build: items in order, each with its command id and its text (a lang.dll
// string id, or the text itself).
#pragma once

#include <string>
#include <vector>

struct MacroMenuItem {
    enum class Kind { Command, Separator, Submenu };

    Kind kind = Kind::Command;
    unsigned id = 0; // the WM_COMMAND id of a command; 0 for separators and submenus
    int textId = 0;  // lang.dll string id; 0 when text holds the text
    std::wstring text;
    bool marked = false; // drawn in the menu's mark colour
    std::vector<MacroMenuItem> children;

    static MacroMenuItem Command(unsigned id, int textId) {
        return {Kind::Command, id, textId, {}, false, {}};
    }
    static MacroMenuItem Separator() { return {Kind::Separator, 0, 0, {}, false, {}}; }
    static MacroMenuItem Submenu(int textId, std::vector<MacroMenuItem> children) {
        return {Kind::Submenu, 0, textId, {}, false, std::move(children)};
    }
};
