/*
 * Turns the edit buffer into the event list's lines and chooses the caret line. The manager calls
 * BuildEventLines on every refill and keeps the returned caretTarget for the next call.
 */
#include "config/keys/macro_event_lines.h"
#include "config/keys/macro_number_field.h"

#include <algorithm>

EventListView BuildEventLines(const MacroEditBuffer& buffer, int caretTarget, const UsageNameFn& usageName) {
    EventListView view;
    view.caretTarget = caretTarget;
    const int count = std::min(buffer.count, kMaxMacroEvents);
    for (int i = 0; i < count; ++i) {
        const MacroEvent& e = buffer.events[i];
        std::wstring name = usageName ? usageName(e.Usage) : std::wstring();
        if (IsMouseUsage(e.Usage)) {
            view.lines.push_back(
                {name + (IsPressAction(e.Action) ? L" Down" : L" Up"), LineItemData(i, kLinePictureMouse)});
        } else {
            view.lines.push_back(
                {name, LineItemData(i, IsPressAction(e.Action) ? kLinePicturePress : kLinePictureRelease)});
        }
        if (e.DelayMs != 0) {
            view.lines.push_back({DelayLineText(e.DelayMs), LineItemData(i, kLinePictureDelay)});
        }
        // lastInserted overrides caretTarget and is checked after the delay line is added, so the
        // caret lands on that event's delay line when it has one.
        if (i == buffer.lastInserted) {
            view.caretTarget = static_cast<int>(view.lines.size()) - 1;
        }
    }
    const int n = static_cast<int>(view.lines.size());
    if (n > 0) {
        int t = view.caretTarget;
        if (t > n - 1 || t < 0) {
            t = n - 1;
        }
        // This only moves the caret in a long list. For example, with n = 20 and t = 10 the caret
        // goes to 12, while t = 2 or t = 17 stays where it is.
        if (3 < t && t < n - 3) {
            t += 2;
        }
        view.caretLine = t;
    }
    return view;
}
