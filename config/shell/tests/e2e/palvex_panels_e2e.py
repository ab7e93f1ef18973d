#!/usr/bin/env python3
"""End-to-end tests of Palvex.exe's lighting and advanced panels, profile manager and
profile import and export, under Wine on the simulated keyboard, driven as a person
would (the helpers and the start case are palvex_e2e.py's):

    palvex_panels_e2e.py ROOT BIN SIM_DIR SHOTS CASE
"""
import os
import random
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import palvex_e2e as e2e  # noqa: E402  (reads the same arguments)
from palvex_e2e import (BIN, MAIN, PANEL_TOP, SERVICE, SIM, SIM_DIR, apply_through_the_waiting_dialog,  # noqa: E402
                        check, check_keyboard_holds_the_files, click, click_button, picture_pixel, profile_checked,
                        profile_path, read_ini, run_case, screenshot, settings_dir, sim, skin_rect, snapshot, wait_for,
                        window, window_origin, xdo)

PROFILE = "Dravex Orsel RGB profile"
NOTICE = "Dravex Orsel RGB"
LIGHT = "Skin_light_control.ini"
ADVANCED = "Skin_color_control.ini"
PROFILE_SKIN = "skin_Profile.ini"
CONFIG = "skin_Config.ini"
EDITED_SWATCH = (514, 101, 165, 39)
SQUARE = (102, 75, 166, 164)
CHANNEL_EDITS = [(636, 156, 42, 17), (636, 185, 42, 16), (636, 214, 42, 17)]
MENU_ITEM_HEIGHT = 20  # an ordinary owner-drawn item; the menu opens under its button with a 3 px frame
WORK = os.path.join(SIM_DIR, "panels-files")


def windows_path(path):
    """The path as a person types it: C: for the prefix's own drive (the file dialogs do
    not walk into a prefix through Z:), Z: for everything else."""
    path = os.path.abspath(path)
    drive_c = os.path.join(SIM_DIR, "prefix", "drive_c")
    if path.startswith(drive_c + os.sep):
        return "C:" + path[len(drive_c):].replace("/", "\\")
    return "Z:" + path.replace("/", "\\")


def _pixel(title, x, y):
    """The screen colour at a point of a window, as (r, g, b)."""
    ox, oy = window_origin(title)
    path = screenshot("_probe")
    colour = picture_pixel(path, ox + x, oy + y)
    os.remove(path)
    return colour


def swatch_colour():
    x, y, w, h = EDITED_SWATCH
    return _pixel(MAIN, x + w // 2, PANEL_TOP + y + h // 2)


def visible(title):
    rc, out = xdo("search", "--onlyvisible", "--name", f"^{re.escape(title)}$")
    return out.split()


def message_box_shown():
    # Palvex's notices have a title of their own, never the main window's: the service
    # finds Palvex by that title, and a notice above it would take its messages.
    return bool(visible(NOTICE))


def type_text(title, text):
    wid = window(title)
    check(wid, f"no window {title!r} to type into")
    xdo("windowfocus", "--sync", wid)
    xdo("type", "--delay", "15", text)


def press(title, *keys):
    wid = window(title)
    check(wid, f"no window {title!r}")
    xdo("windowfocus", "--sync", wid)
    for k in keys:
        xdo("key", k)


def replace_edit_text(rect, text, dy=PANEL_TOP):
    """Clicks into an edit of the main window, selects its text and types over it."""
    click(MAIN, rect, dy=dy)
    press(MAIN, "End", "shift+Home")
    type_text(MAIN, text)


def open_menu_and_choose(button_rect, index, shot=None, dy=PANEL_TOP):
    """Opens a panel's menu under its button and chooses item `index`."""
    x, y, w, h = button_rect
    item_x, item_y = x + 40, dy + y + h + 3 + index * MENU_ITEM_HEIGHT + MENU_ITEM_HEIGHT // 2
    first_item = (x + 40, dy + y + h + 3 + MENU_ITEM_HEIGHT // 2)
    under = _pixel(MAIN, *first_item)
    click(MAIN, button_rect, dy=dy)
    wait_for(lambda: _pixel(MAIN, *first_item) != under, 5, "the menu to open")
    ox, oy = window_origin(MAIN)
    xdo("mousemove", ox + item_x, oy + item_y)
    if shot:
        wait_for(lambda: _pixel(MAIN, item_x, item_y) == (230, 96, 1), 5, "the item under the mouse to light up")
        screenshot(shot)
    xdo("click", "1")
    wait_for(lambda: _pixel(MAIN, *first_item) == under, 5, "the menu to close")


def run_file_dialog(title, path, answer_overwrite=False):
    """Types a full path into the file dialog's name box, then Return."""
    wait_for(lambda: window(title), 10, f"the {title!r} dialog")
    type_text(title, path)
    press(title, "Return")
    if answer_overwrite:
        # Wine asks "File already exists. Do you want to replace it?" in a box titled "Error".
        wait_for(lambda: window("Error"), 10, "the overwrite question")
        press("Error", "y")
    wait_for(lambda: not window(title), 10, f"the {title!r} dialog to close")


def setting(p):
    return read_ini(profile_path(p))["setting"]


def keyboard_state():
    return sim("state")


def state_value(pattern):
    m = re.search(pattern, keyboard_state(), re.M)
    check(m, f"no {pattern!r} in the keyboard's state")
    return m.group(1)


def keyboard_colours():
    """The keyboard's ten-colour list, one "BBRRGG" text per colour."""
    text = "".join(state_value(r"^colours (.*)$").split())
    return [text[i:i + 6] for i in range(0, len(text), 6)]


def both_running():
    check(window(MAIN), "Palvex ended")
    check(window(SERVICE, visible=False), "Tremo ended")


def close_notice():
    wait_for(message_box_shown, 10, "Palvex's notice")
    check(len(visible(MAIN)) == 1, "a second window carries the main window's title")
    notice = visible(NOTICE)[0]
    # Return presses its OK.
    xdo("windowfocus", "--sync", notice)
    xdo("key", "Return")
    wait_for(lambda: not message_box_shown(), 10, "the notice to close")


# ----------------------------------------------------------------------- cases

def show_tab(index, name):
    # The page is made when first shown: what the menus' checks compare with is its picture.
    click_button(MAIN, CONFIG, 1 + index)
    wait_for(lambda: e2e.tab_shown(index), 10, f"the {name} tab")
    e2e.settled(f"the {name} page drawn")


def case_lighting():
    show_tab(3, "lighting")
    open_menu_and_choose(skin_rect(LIGHT, 0), 1, shot="panels-effect-menu")  # effect 2
    # A colour picked in the square: the edits, sliders and the new-colour swatch follow.
    click(MAIN, (SQUARE[0] + 130, SQUARE[1] + 20, 1, 1), dy=PANEL_TOP)
    wait_for(lambda: swatch_colour() != (255, 0, 0), 5, "the picked colour in the swatch")
    screenshot("panels-lighting-picked")
    # Then typed: 300 becomes 255 in its edit.
    for rect, text in zip(CHANNEL_EDITS, ["18", "200", "300"]):
        replace_edit_text(rect, text)
    wait_for(lambda: swatch_colour() == (18, 200, 255), 5, "the typed colour (18, 200, 255) in the swatch")
    screenshot("panels-lighting")
    both_running()


def case_advanced():
    show_tab(2, "advanced")
    rate1000 = skin_rect(ADVANCED, 0)
    click(MAIN, rate1000, dy=PANEL_TOP)
    response = skin_rect(ADVANCED, 20)
    open_menu_and_choose(response, 0, shot="panels-response-menu")  # 1 ms
    x, y, w, h = rate1000
    wait_for(lambda: e2e.is_orange(_pixel(MAIN, x + 10, PANEL_TOP + y + h // 2)), 5, "1000 HZ checked")
    screenshot("panels-advanced")


def case_link():
    click_button(MAIN, CONFIG, 9)  # edit the profile: its name and program
    wait_for(lambda: window(PROFILE), 10, "the profile manager")
    screenshot("panels-profile-manager")
    type_text(PROFILE, "racing")
    click_button(PROFILE, PROFILE_SKIN, 3)
    # Into the program folder, then two programs chosen at once: the first one counts.
    wait_for(lambda: window("Open"), 10, "the program browser")
    type_text("Open", windows_path(BIN) + "\\")
    press("Open", "Return", "End", "shift+Home")
    type_text("Open", '"tremo_probe.exe" "Tremo.exe"')
    press("Open", "Return")
    wait_for(lambda: not window("Open"), 10, "the program browser to close")
    screenshot("panels-profile-manager-linked")
    click_button(PROFILE, PROFILE_SKIN, 4)
    wait_for(lambda: not window(PROFILE), 10, "the profile manager to close")


def case_apply():
    apply_through_the_waiting_dialog()
    s = setting(0)
    expected = {"lteffecttype": "2", "irgbred": "18", "irgbgreen": "200", "irgbblue": "255", "pollingrate": "2",
                "irespontime": "1", "profilename": "RACING"}
    for key, value in expected.items():
        check(s.get(key) == value, f"{key} of profile 0 is {s.get(key)!r}, not {value!r}")
    program = windows_path(os.path.join(BIN, "tremo_probe.exe"))
    check(s.get("gamefile", "").lower() == program.lower(), f"GameFile is {s.get('gamefile')!r}")
    # The keyboard: profile 0's colour in the list (blue, red, green), the static effect, the rate.
    colours = keyboard_colours()
    check(colours[0] == "FF12C8", f"colour 0 of the keyboard's list is {colours[0]}")
    check(state_value(r"^effect 0 (.*)$") == "code 01 speed 00 colour 00", "effect 0 is not the static effect")
    check(state_value(r"^polling rate (.*)$") == "02 response time 01", "performance is not 1000 Hz / 1 ms")
    check_keyboard_holds_the_files()


def case_foreground():
    click_button(MAIN, CONFIG, 12)  # profile 3 (index 2) becomes active
    wait_for(lambda: e2e.active_profile() == 2, 10, "the keyboard on profile 2")
    # The linked program comes to the foreground: the keyboard switches to profile 0.
    holder = subprocess.Popen([SIM, "exec", os.path.join(BIN, "tremo_probe.exe"), "window", "8"], env=e2e.ENV,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True)
    try:
        wait_for(lambda: e2e.active_profile() == 0, 15, "the keyboard to switch to the linked profile")
        wait_for(lambda: profile_checked(0), 10, "Palvex to follow to profile 1")
    finally:
        out, _ = holder.communicate(timeout=60)
        print("tremo_probe:", out.strip())
    both_running()


def case_export_import():
    os.makedirs(WORK, exist_ok=True)
    exported = os.path.join(WORK, "exported.gkp")
    if os.path.exists(exported):
        os.remove(exported)
    # The settings folder's own files are refused, even after the overwrite question.
    before = snapshot()
    click_button(MAIN, CONFIG, 8)
    run_file_dialog("Save As", windows_path(profile_path(1)), answer_overwrite=True)
    close_notice()
    check(snapshot() == before, "an export wrote over a settings file")
    # Profile 1 (index 0) to a file of our own.
    click_button(MAIN, CONFIG, 8)
    run_file_dialog("Save As", windows_path(exported))
    wait_for(lambda: os.path.exists(exported), 10, "the exported file")
    check(read_ini(exported)["setting"].get("irgbgreen") == "200", "the exported file lacks the colour")
    check(os.path.exists(os.path.join(settings_dir(), "config", "exported.gkp")), "no copy in the config folder")
    check(read_ini(os.path.join(settings_dir(), "Config.ini")).get("profile1", {}).get("filename") == "exported",
          "FileName of Profile1 not recorded")
    # Into profile 3 (index 2), then applied. The keyboard's profile key pressed while the
    # dialog is open moves the edited profile, not the import.
    click_button(MAIN, CONFIG, 12)
    wait_for(lambda: profile_checked(2), 5, "profile button 3")
    untouched = setting(3)
    click_button(MAIN, CONFIG, 7)
    wait_for(lambda: window("Open"), 10, "the import dialog")
    sim("press-profile", 3)
    wait_for(lambda: profile_checked(3), 10, "Palvex to follow the keyboard to profile 4")
    run_file_dialog("Open", windows_path(exported))
    both_running()
    apply_through_the_waiting_dialog()
    check(setting(2) == setting(0), "profiles 0 and 2 differ in the files after the import:\n" +
          "\n".join(f"{k}: {setting(0).get(k)!r} / {v!r}" for k, v in setting(2).items() if setting(0).get(k) != v)[:1500])
    check(setting(3) == untouched, "the import went to the profile the keyboard switched to meanwhile")
    state = keyboard_state()
    colours = keyboard_colours()
    check(colours[0] == colours[2], f"colours 0 and 2 differ on the keyboard: {colours[0]} {colours[2]}")
    effects = dict(re.findall(r"^effect (\d) code (\S+)", state, re.M))
    check(effects["0"] == effects["2"] == "01", f"effects 0 and 2 differ: {effects}")
    definitions = dict(re.findall(r"^definitions (\d) (.*)$", state, re.M))
    check(definitions["0"] == definitions["2"], "key definitions 0 and 2 differ on the keyboard")
    check_keyboard_holds_the_files()


# ------------------------------------------------------------------ hostile files

def struct_hex(data):
    return data.hex().upper() + f"{sum(data) & 0xFF:02X}"


def profile_text():
    """The exported profile as text, to damage."""
    data = open(os.path.join(WORK, "exported.gkp"), "rb").read()
    return data[2:].decode("utf-16-le") if data[:2] == b"\xff\xfe" else data.decode("cp1252")


def with_value(text, key, value):
    pattern = re.compile(rf"(?mi)^{re.escape(key)}=.*$")
    check(pattern.search(text), f"no {key} in the exported profile")
    return pattern.sub(lambda _: f"{key}={value}", text)


def utf16(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def macro_slot(events):
    slot = bytearray(780)
    slot[0] = 0
    slot[1] = 2  # a macro
    slot[52:54] = events.to_bytes(2, "little")
    return bytes(slot)


def hostile_files():
    """(name, bytes, accepted): damaged profiles that still read in part, and files that are none."""
    rng = random.Random(11)
    base = profile_text()
    good_keys = read_ini(os.path.join(WORK, "exported.gkp"))["setting"]["standardkey"]
    damaged = [
        ("wrong-lengths", utf16(with_value(with_value(base, "standardKey", good_keys[:-6]), "apmLightInfo", "00FF"))),
        ("bad-checksums", utf16(with_value(with_value(base, "MacroKeyInfo0", struct_hex(macro_slot(3))[:-2] + "00"),
                                           "iRGBRed", "7"))),
        ("absurd-count", utf16(with_value(base, "MacroKeyInfo1", struct_hex(macro_slot(60000))))),
        ("enormous-strings", utf16(with_value(with_value(base, "ProFileName", "N" * 100000),
                                              "GameFile", "C:\\" + "p" * 100000 + ".exe"))),
    ]
    refused = [
        ("garbage", bytes(rng.getrandbits(8) for _ in range(65536))),
        ("huge", utf16("[Setting]\r\nProFileName=HUGE\r\n" + "x=" + "9" * (5 << 20) + "\r\n")),
        ("not-a-profile", open(os.path.join(settings_dir(), "Config.ini"), "rb").read()),
        ("no-setting-section", utf16("[Other]\r\nProFileName=NOPE\r\niRGBRed=1\r\n")),
        ("empty", b""),
    ]
    return [(n, d, True) for n, d in damaged] + [(n, d, False) for n, d in refused]


def import_file(name, data, accepted):
    path = os.path.join(WORK, name + ".gkp")
    open(path, "wb").write(data)
    before = setting(2)
    click_button(MAIN, CONFIG, 7)
    run_file_dialog("Open", windows_path(path))
    if not accepted:
        close_notice()
    both_running()
    apply_through_the_waiting_dialog()
    both_running()
    check_keyboard_holds_the_files()
    rc = subprocess.run([SIM, "exec", os.path.join(BIN, "tremo_probe.exe"), "load-check"], env=e2e.ENV,
                        stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60).returncode
    check(rc == 0, f"the settings files do not load whole after importing {name}")
    return before, setting(2)


def case_hostile_damaged():
    click_button(MAIN, CONFIG, 12)
    wait_for(lambda: profile_checked(2), 5, "profile button 3")
    for name, data, accepted in hostile_files():
        if not accepted:
            continue
        before, after = import_file(name, data, accepted)
        if name == "wrong-lengths":
            check(after["standardkey"] == before["standardkey"], "a standardKey of the wrong length was taken")
            check(after["apmlightinfo"] == before["apmlightinfo"], "an apmLightInfo of the wrong length was taken")
        elif name == "bad-checksums":
            check(after["macrokeyinfo0"] == before["macrokeyinfo0"], "a macro slot with a bad checksum was taken")
            check(after["irgbred"] == "7", "the rest of a file with one bad checksum was not taken")
        elif name == "absurd-count":
            check(after["macrokeyinfo1"] == before["macrokeyinfo1"], "a macro slot of 60000 events was taken")
        elif name == "enormous-strings":
            check(after["profilename"] == "N" * 249, "ProFileName not cut to 249 characters")
            check(len(after["gamefile"]) == 499, "GameFile not cut to 499 characters")


def case_hostile_refused():
    for name, data, accepted in hostile_files():
        if accepted:
            continue
        before, after = import_file(name, data, accepted)
        check(after == before, f"importing {name} changed profile 2")
    screenshot("panels-after-hostile")


def case_notice_follows():
    # The keyboard's profile key pressed while a notice is up: Palvex follows, and the
    # next apply keeps that profile rather than putting the keyboard back.
    click_button(MAIN, CONFIG, 10)
    wait_for(lambda: profile_checked(0) and e2e.active_profile() == 0, 10, "profile 1 on screen and keyboard")
    click_button(MAIN, CONFIG, 8)
    run_file_dialog("Save As", windows_path(profile_path(1)), answer_overwrite=True)  # refused: a notice
    wait_for(message_box_shown, 10, "Palvex's notice")
    sim("press-profile", 3)
    # The service saves the profile, then tells Palvex.
    wait_for(lambda: e2e.config_ini().get("currentprofile") == "3", 10, "the service to take profile 3")
    screenshot("panels-notice-profile-key")
    close_notice()
    wait_for(lambda: profile_checked(3), 10, "the profile buttons to follow the keyboard")
    check(not profile_checked(0), "profile button 1 still checked")
    apply_through_the_waiting_dialog()
    check(e2e.config_ini().get("currentprofile") == "3", "the apply did not keep profile 3")
    check(e2e.active_profile() == 3, "the apply put the keyboard back on another profile")
    check_keyboard_holds_the_files()


CASES = dict(e2e.CASES)
CASES.update({
    "lighting": case_lighting,
    "advanced": case_advanced,
    "link": case_link,
    "apply": case_apply,
    "foreground": case_foreground,
    "export-import": case_export_import,
    "hostile-damaged": case_hostile_damaged,
    "hostile-refused": case_hostile_refused,
    "notice-follows": case_notice_follows,
})


def main():
    return run_case(CASES, e2e.CASE)


if __name__ == "__main__":
    sys.exit(main())
