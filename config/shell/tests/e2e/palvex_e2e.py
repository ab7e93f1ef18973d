#!/usr/bin/env python3
"""End-to-end tests of Palvex.exe under Wine, driven as a person would.

Palvex and Tremo run on the simulated keyboard (scripts/sim); the tests click at the
skin's rectangles and type keys into the Wine windows with xdotool, keep screenshots
for a person to look at, and check the keyboard's journal and the settings files.
One session (a prefix with both programs running) is shared by the cases that run in
order against it:

    palvex_e2e.py ROOT BIN SIM_DIR SHOTS CASE
"""
import os
import re
import shutil
import subprocess
import sys
import time

ROOT, BIN, SIM_DIR, SHOTS, CASE = sys.argv[1:6]
sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
import simtest  # noqa: E402
from simtest import (Failure, check, config_ini, feature_line, journal, picture_pixel, profile_path,  # noqa: E402
                     read_ini, run_case, screen_signature, settings_dir, settled, sim, stop_case, wait_for)

simtest.configure(ROOT, SIM_DIR, os.path.dirname(os.path.dirname(os.path.abspath(BIN))))
SIM, ENV = simtest.SIM, simtest.ENV

MAIN = "Dravex Orsel RGB Keyboard"
WAITING = "Dravex Orsel RGB waiting"
KEY_ASSIGN = "Dravex Orsel RGB key assignment"
WARNING = "Dravex Orsel RGB warning"
SERVICE = "Vo Orsel RGB GamingKeyboardMonitor"
MACROS = "Dravex Orsel RGB macros"
MANAGER_SKIN = "skin_macro_manager.ini"
PANEL_SKIN = "Skin_Macro_control.ini"
PANEL_TOP = 100  # the panels sit at (0, 100) of the main window
CAPS_LOCK, LEFT_CTRL = 0x39, 0xE0


_sim_env = None


def sim_env():
    """The running simulation's display and prefix, for xdotool."""
    global _sim_env
    if _sim_env is not None:
        return _sim_env
    env = dict(ENV)
    for line in sim("env").splitlines():
        m = re.match(r"(?:export\s+)?(\w+)=['\"]?(.*?)['\"]?$", line.strip())
        if m:
            env[m.group(1)] = m.group(2)
    _sim_env = env
    return env


# ------------------------------------------------------------------ the screen

def xdo(*args, timeout=20):
    r = subprocess.run(["xdotool", *map(str, args)], env=sim_env(), stdin=subprocess.DEVNULL,
                       capture_output=True, text=True, timeout=timeout)
    return r.returncode, r.stdout


def window(title, visible=True):
    """A shown window with this title (Tremo's is never shown: visible=False)."""
    # A search can fail while another window is being destroyed: look again before saying no.
    only = ["--onlyvisible"] if visible else []
    for _ in range(3):
        rc, out = xdo("search", *only, "--name", f"^{re.escape(title)}$")
        ids = out.split()
        if ids:
            return ids[0]
        time.sleep(0.1)
    return None


def window_origin(title):
    wid = window(title)
    check(wid, f"no window {title!r}")
    _, out = xdo("getwindowgeometry", wid)
    m = re.search(r"Position: (-?\d+),(-?\d+)", out)
    check(m, f"no geometry for {title!r}: {out}")
    return int(m.group(1)), int(m.group(2))


def skin_rect(skin_file, key):
    for line in open(os.path.join(BIN, "Skins", skin_file), encoding="ascii"):
        k, _, v = line.strip().partition("=")
        if k == str(key):
            x, y, w, h = (int(n) for n in v.split(",")[1:5])
            return x, y, w, h
    raise Failure(f"no key {key} in {skin_file}")


def click(title, rect, dy=0):
    ox, oy = window_origin(title)
    x, y, w, h = rect
    xdo("mousemove", ox + x + w // 2, oy + dy + y + h // 2, "click", "1")


def click_button(title, skin_file, key):
    click(title, skin_rect(skin_file, key))


def click_key(position):
    click(MAIN, skin_rect("skin_main.ini", 40 + position), dy=PANEL_TOP)


def type_keys(title, *keys):
    wid = window(title)
    check(wid, f"no window {title!r} to type into")
    xdo("windowfocus", "--sync", wid)
    for k in keys:
        xdo("key", k)


def screenshot(name):
    os.makedirs(SHOTS, exist_ok=True)
    path = os.path.join(SHOTS, name + ".png")
    sim("screenshot", path)
    return path


def pixel(title, rect, dy=0):
    """The colour near the top-right inner corner of a control, as (r, g, b)."""
    ox, oy = window_origin(title)
    x, y, w, h = rect
    px, py = ox + x + w - 5, oy + dy + y + 5
    path = screenshot("_probe")
    colour = picture_pixel(path, px, py)
    os.remove(path)
    return colour


def piece_colour(skin_file, key, piece):
    """The colour the skin's picture for a state ("Over", "Down") has where pixel() looks."""
    picture = None
    for line in open(os.path.join(BIN, "Skins", skin_file), encoding="ascii"):
        k, _, v = line.strip().partition("=")
        if k.lower() == piece.lower():
            picture = v
            break
    check(picture, f"no {piece} picture in {skin_file}")
    x, y, w, h = skin_rect(skin_file, key)
    return picture_pixel(os.path.join(BIN, "Skins", picture), x + w - 5, y + 5)


def shows_piece(title, skin_file, key, piece, dy=0):
    got, want = pixel(title, skin_rect(skin_file, key), dy), piece_colour(skin_file, key, piece)
    return all(abs(a - b) <= 3 for a, b in zip(got, want))


def answers_input(title, skin_file, key, dy=0, seconds=10):
    """Points at a button and waits for its hover look. Input reaches a window in order,
    so once the button shows it, every key and click sent before has been handled;
    False when the window did not answer (a modal dialog took it, or it ended)."""
    ox, oy = window_origin(title)
    x, y, w, h = skin_rect(skin_file, key)
    xdo("mousemove", ox + x + w // 2, oy + dy + y + h // 2)
    end = time.time() + seconds
    while time.time() < end:
        if window(title) and shows_piece(title, skin_file, key, "Over", dy):
            return True
    return False


def tab_shown(index):
    return shows_piece(MAIN, "skin_Config.ini", 1 + index, "Down")


def is_orange(rgb):
    r, g, b = rgb
    return r > 170 and 50 < g < 160 and b < 90


def key_marked(position):
    return is_orange(pixel(MAIN, skin_rect("skin_main.ini", 40 + position), dy=PANEL_TOP))


def profile_checked(index):
    return is_orange(pixel(MAIN, skin_rect("skin_Config.ini", 10 + index)))


# ------------------------------------------------------ keyboard and settings


def active_profile():
    m = re.search(r"active profile (\d+)", sim("state"))
    return int(m.group(1)) if m else None


def standard_keys(p):
    value = read_ini(profile_path(p))["setting"]["standardkey"]
    data = bytes.fromhex(value)
    check(len(data) == 115 and sum(data[:114]) & 0xFF == data[114], f"standardkey of profile {p} is damaged")
    return list(data[:114])


def write_standard_keys(p, keys):
    path = profile_path(p)
    text = open(path, "rb").read().decode("utf-16")
    value = bytes(keys).hex().upper() + f"{sum(keys) & 0xFF:02X}"
    text = re.sub(r"(?m)^standardkey=.*$", "standardkey=" + value, text)
    open(path, "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))


def snapshot():
    folder = settings_dir()
    names = ["Config.ini"] + [os.path.join("config", f"Default{p}.gkp") for p in range(4)]
    return {n: open(os.path.join(folder, n), "rb").read() for n in names}


def comparable_state(text):
    """What the keyboard holds, without what depends on its history (plugging, start commands)."""
    skip = ("plugged", "start commands", "firmware")
    return [l.strip() for l in text.splitlines() if l.strip() and not l.strip().startswith(skip)]


def check_keyboard_holds_the_files():
    # The service sends only what changed since its last apply: compare what the keyboard
    # holds with a fresh keyboard after one whole apply of the files.
    r = subprocess.run([SIM, "exec", os.path.join(BIN, "tremo_probe.exe"), "expect-state"], env=ENV,
                       stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
    check(r.returncode == 0, "tremo_probe expect-state failed")
    expected, got = comparable_state(r.stdout), comparable_state(sim("state"))
    check(got == expected, "the keyboard does not hold what the files hold:\n" +
          "\n".join(f"{a:60} | {b}" for a, b in zip(expected, got) if a != b)[:2000])


def apply_through_the_waiting_dialog(shot=None):
    before = len(journal())
    click_button(MAIN, "skin_Config.ini", 21)
    # An apply that sends little is over before a look finds its waiting dialog: what
    # reached the keyboard shows that it ran.
    wait_for(lambda: window(WAITING) or len(journal()) > before, 10, "the waiting dialog")
    if shot and window(WAITING):
        screenshot(shot)
    wait_for(lambda: not window(WAITING), 45, "the waiting dialog to close")
    check(len(journal()) > before, "nothing reached the keyboard")


# ----------------------------------------------------------------------- cases

def factory_layout():
    return standard_keys(0)


def case_start():
    sim("start", "--no-tremo", timeout=180)
    # Started from its folder with no service running: Palvex starts Tremo and waits for it.
    sim("start-palvex", timeout=90)
    wait_for(lambda: window(SERVICE, visible=False), 20, "the service Palvex started")
    # Every start tells the service the profile being edited.
    wait_for(lambda: feature_line(1, 0) in journal(), 10, "01 00 for the edited profile")
    screenshot("main-keys")


def case_tabs():
    for i, name in enumerate(["keys", "macros", "advanced", "lighting"]):
        click_button(MAIN, "skin_Config.ini", 1 + i)
        wait_for(lambda: tab_shown(i), 10, f"the {name} tab")
        settled(f"the {name} page drawn")
        screenshot("main-" + name)
    click_button(MAIN, "skin_Config.ini", 1)
    wait_for(lambda: tab_shown(0), 10, "the keys tab")


def case_keys_do_nothing():
    before = journal()
    type_keys(MAIN, "Return", "Escape", "space", "F1")
    answered = answers_input(MAIN, "skin_Config.ini", 21)
    check(window(MAIN), "the main window ended on a key")
    check(not window(WAITING) and not window(WARNING) and not window(KEY_ASSIGN), "a key opened a dialog")
    check(journal() == before, "a key reached the keyboard")
    check(answered, "the main window stopped answering after the keys")


def case_remap():
    position = factory_layout().index(CAPS_LOCK)
    check(not key_marked(position), "Caps Lock is marked before any edit")
    click_key(position)
    wait_for(lambda: window(KEY_ASSIGN), 10, "the key assignment dialog")
    screenshot("key-assign")
    before = screen_signature()
    type_keys(KEY_ASSIGN, "Control_L")
    settled("the captured key shown", since=before)
    screenshot("key-assign-captured")
    click_button(KEY_ASSIGN, "skin_swap_key.ini", 2)
    wait_for(lambda: not window(KEY_ASSIGN), 10, "the key assignment dialog to close")
    check(key_marked(position), "Caps Lock does not show its mark after the remap")
    check(standard_keys(0)[position] == CAPS_LOCK, "the files changed before the apply")
    apply_through_the_waiting_dialog("waiting")
    check(standard_keys(0)[position] == LEFT_CTRL, "the profile file does not hold the remap")
    check_keyboard_holds_the_files()


def case_profiles():
    n = len(journal())
    click_button(MAIN, "skin_Config.ini", 13)
    wait_for(lambda: feature_line(1, 3) in journal()[n:], 10, "01 03 after the profile button")
    # With it, profile 4's own polling rate and response time: the keyboard keeps one of each.
    setting = read_ini(profile_path(3))["setting"]
    performance = feature_line(0x11, 0, int(setting["pollingrate"]), int(setting["irespontime"]))
    wait_for(lambda: performance in journal()[n:], 10, "profile 4's performance command")
    check(active_profile() == 3, "the keyboard did not switch to profile 3")
    check(config_ini().get("currentprofile") == "0", "CurrentProfile saved before the apply")
    check(profile_checked(3), "profile button 4 not checked")
    # The keyboard's own profile key: the buttons follow.
    sim("press-profile", 1)
    wait_for(lambda: profile_checked(1), 10, "profile button 2 to follow the keyboard")
    check(not profile_checked(3), "profile button 4 still checked")
    screenshot("main-profile-2")
    apply_through_the_waiting_dialog()
    check(config_ini().get("currentprofile") == "1", "the apply did not keep profile 1")
    check(active_profile() == 1, "the keyboard is not on profile 1 after the apply")
    check_keyboard_holds_the_files()


def case_reset_cancel():
    click_button(MAIN, "skin_Config.ini", 10)  # back to profile 0, which holds the remap
    position = factory_layout_position(CAPS_LOCK)
    wait_for(lambda: key_marked(position), 5, "the remap of profile 0 on screen")
    before_files, before_journal = snapshot(), journal()
    click_button(MAIN, "skin_Config.ini", 25)
    wait_for(lambda: window(WARNING), 10, "the warning dialog")
    screenshot("warning")
    type_keys(WARNING, "Return", "Escape")
    check(answers_input(WARNING, "skin_reset_warn.ini", 1) and window(WARNING), "Enter or Escape ended the warning")
    click_button(WARNING, "skin_reset_warn.ini", 2)
    wait_for(lambda: not window(WARNING), 10, "the warning to close")
    answered = answers_input(MAIN, "skin_Config.ini", 21)
    check(not window(WAITING), "Cancel started an apply")
    check(answered, "the main window stopped answering after Cancel")
    check(snapshot() == before_files and journal() == before_journal, "Cancel changed something")
    check(key_marked(position), "Cancel undid the remap on screen")


def factory_layout_position(usage):
    # Profile 0 holds the Caps Lock remap now; profile 3 still has the factory layout.
    return standard_keys(3).index(usage)


def case_reset():
    click_button(MAIN, "skin_Config.ini", 25)
    wait_for(lambda: window(WARNING), 10, "the warning dialog")
    click_button(WARNING, "skin_reset_warn.ini", 1)
    wait_for(lambda: window(WAITING), 10, "the waiting dialog after the reset")
    wait_for(lambda: not window(WAITING), 45, "the waiting dialog to close")
    check(standard_keys(0) == standard_keys(3), "profile 0 not back to the factory keys")
    check(config_ini().get("currentprofile") == "0", "CurrentProfile not 0 after the reset")
    check(profile_checked(0) and not profile_checked(1), "the profile buttons do not show profile 0")
    check(not key_marked(factory_layout_position(CAPS_LOCK)), "Caps Lock still marked after the reset")
    check(active_profile() == 0, "the keyboard is not on profile 0 after the reset")
    check_keyboard_holds_the_files()
    screenshot("main-after-reset")


def case_limit():
    # 32 remapped keys in the files: Palvex starts with them and refuses the 33rd.
    click_button(MAIN, "skin_Config.ini", 22)  # Cancel ends the program without saving
    wait_for(lambda: not window(MAIN), 15, "Palvex to end on Cancel")
    keys = standard_keys(2)
    remapped = [i for i, u in enumerate(keys) if u not in (0, CAPS_LOCK)][:32]
    for i in remapped:
        keys[i] = 0x04 if keys[i] != 0x04 else 0x05
    write_standard_keys(2, keys)
    sim("start-palvex", timeout=60)
    click_button(MAIN, "skin_Config.ini", 12)  # profile 3 (index 2)
    wait_for(lambda: profile_checked(2), 10, "profile button 3")
    wait_for(lambda: key_marked(remapped[0]), 5, "the mark of a remapped key")
    click_key(factory_layout_position(CAPS_LOCK))
    answered = answers_input(MAIN, "skin_Config.ini", 21)
    check(not window(KEY_ASSIGN), "the 33rd remap was not refused")
    check(answered, "the main window stopped answering after the 33rd remap")
    screenshot("main-limit")


def case_absent():
    # Tremo finds no keyboard and saves KeyboardPlugIn 0: Palvex closes itself.
    sim("start", "--no-keyboard", timeout=180)
    wait_for(lambda: config_ini().get("keyboardplugin") == "0", 20, "KeyboardPlugIn 0")
    start = time.time()
    r = subprocess.run([SIM, "exec", os.path.join(BIN, "Palvex.exe")], env=ENV, stdin=subprocess.DEVNULL,
                       capture_output=True, text=True, timeout=60)
    check(r.returncode == 0, f"Palvex ended with {r.returncode}")
    check(time.time() - start < 30, "Palvex did not close itself at once")


def case_replugged():
    # An unplug left KeyboardPlugIn 0 in the files and the service has ended since; the
    # keyboard is back. Palvex starts the service, waits for its window (its start saves
    # KeyboardPlugIn 1) and stays open.
    sim("start", timeout=180)
    sim("unplug")
    wait_for(lambda: config_ini().get("keyboardplugin") == "0", 20, "KeyboardPlugIn 0 after the unplug")
    for args in (("command", 2026), ("wait-exit", 10)):  # the tray menu's exit
        r = subprocess.run([SIM, "exec", os.path.join(BIN, "tremo_probe.exe"), *map(str, args)], env=ENV,
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        check(r.returncode == 0, f"tremo_probe {args[0]} failed: the service did not end")
    sim("plug")
    check(config_ini().get("keyboardplugin") == "0", "KeyboardPlugIn is not 0 before Palvex starts")
    sim("start-palvex", timeout=90)
    check(window(SERVICE, visible=False), "Palvex did not start the service")
    answered = answers_input(MAIN, "skin_Config.ini", 21)
    check(answered and window(MAIN), "Palvex closed itself on the KeyboardPlugIn 0 of the earlier unplug")
    check(config_ini().get("keyboardplugin") == "1", "the service did not save KeyboardPlugIn 1")
    screenshot("main-after-replug")
    click_button(MAIN, "skin_Config.ini", 22)
    wait_for(lambda: not window(MAIN), 15, "Palvex to end on Cancel")


def case_no_service():
    # Palvex alone in a folder without Tremo.exe, on a computer where the service never ran.
    sim("start", "--no-tremo", timeout=180)
    alone = os.path.join(SIM_DIR, "alone")
    shutil.rmtree(alone, ignore_errors=True)
    os.makedirs(alone)
    for f in ("Palvex.exe", "lang.dll"):
        shutil.copy(os.path.join(BIN, f), alone)
    shutil.copytree(os.path.join(BIN, "Skins"), os.path.join(alone, "Skins"))
    check(not os.path.exists(settings_dir()), "a settings folder exists before the test")
    proc = subprocess.Popen([SIM, "exec", os.path.join(alone, "Palvex.exe")], env=dict(ENV, WINE_RUN_TIMEOUT="300"),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: window(MAIN), 30, "Palvex's window")
        click_button(MAIN, "skin_Config.ini", 21)
        wait_for(lambda: window(WAITING), 10, "the waiting dialog")
        started = time.time()
        wait_for(lambda: os.path.exists(os.path.join(settings_dir(), "Config.ini")), 10, "the settings files")
        for p in range(4):
            check(os.path.exists(profile_path(p)), f"profile file {p} missing")
        # Alt+F4 does not end the wait early: the dialog still takes its whole time.
        type_keys(WAITING, "alt+F4")
        wait_for(lambda: not window(WAITING), 45, "the waiting dialog to close by itself")
        waited = time.time() - started
        check(25 <= waited <= 40, f"the waiting dialog closed after {waited:.0f} s, not after its 30 s")
        check(window(MAIN), "the main window ended with the wait")
        click_button(MAIN, "skin_Config.ini", 22)
        proc.wait(30)
    finally:
        if proc.poll() is None:
            proc.kill()


# ------------------------------------------------------------------ macros

LINE_HEIGHT = 18  # a line of the macro manager's lists
USAGE_A, USAGE_B, MOUSE_LEFT = 0x04, 0x05, 0xF0
PRESS, RELEASE = 1, 2


def palvex_log():
    try:
        return open(sim("palvex-log").strip(), encoding="utf-8", errors="replace").read()
    except OSError:
        return ""


def log_count(text):
    return palvex_log().count(text)


def open_manager():
    click_button(MAIN, "skin_Config.ini", 15)
    wait_for(lambda: window(MACROS), 10, "the macro manager")


def close_manager(key):
    click_button(MACROS, MANAGER_SKIN, key)
    wait_for(lambda: not window(MACROS), 10, "the macro manager to close")


def click_line(list_key, line, button=1):
    x, y, w, _ = skin_rect(MANAGER_SKIN, list_key)
    ox, oy = window_origin(MACROS)
    xdo("mousemove", ox + x + 30, oy + y + line * LINE_HEIGHT + LINE_HEIGHT // 2, "click", button)


def type_text(title, text):
    wid = window(title)
    check(wid, f"no window {title!r} to type into")
    xdo("windowfocus", "--sync", wid)
    xdo("type", "--delay", "40", text)


def new_macro(name):
    click_button(MACROS, MANAGER_SKIN, 4)
    type_text(MACROS, name)
    type_keys(MACROS, "Return")


def unpack_events(data, count):
    return [(data[4 * i], data[4 * i + 1], data[4 * i + 2] | data[4 * i + 3] << 8) for i in range(count)]


def struct_bytes(value, size):
    data = bytes.fromhex(value)
    check(len(data) == size + 1 and sum(data[:size]) & 0xFF == data[size], "a damaged struct value")
    return data[:size]


def stored_macros():
    """The macro store's file: (name, repeat count, events) per entry."""
    path = os.path.join(settings_dir(), "sequence.dat")
    if not os.path.exists(path):
        return []
    section = read_ini(path).get("macros", {})
    macros = []
    for i in range(int(section.get("number", "0"))):
        e = struct_bytes(section[str(i)], 308)
        count = int.from_bytes(e[104:108], "little")
        macros.append((e[0:100].decode("utf-16-le").split("\0")[0], int.from_bytes(e[100:104], "little"),
                       unpack_events(e[108:], count)))
    return macros


def macro_slot(p, s):
    """A macro key of a profile file: (assign type, name, repeat count, events)."""
    e = struct_bytes(read_ini(profile_path(p))["setting"][f"macrokeyinfo{s}"], 780)
    count = int.from_bytes(e[52:54], "little")
    return (e[1], e[12:52].decode("utf-16-le").split("\0")[0], int.from_bytes(e[56:60], "little"),
            unpack_events(e[60:], count))


def expected_body(repeat, events):
    """The first 128 bytes of the keyboard's body of a recorded macro."""
    stream, previous = [], (repeat >> 16) & 0xFFFF
    for i, (usage, action, delay) in enumerate(events):
        if i > 0:
            previous = events[i - 1][2]
        if action > 2:
            continue
        stream += [0x81 if action == RELEASE else 0x01, usage] if previous == 0 else [usage]
        bit = 0x00 if action == RELEASE else 0x80
        if delay == 0:
            continue
        if delay < 1270:
            stream.append((delay // 10 & 0x7F) | bit)
        else:
            stream += [0x00, 0x03, (delay // 100) >> 8 & 0xFF, delay // 100 & 0xFF, (delay % 100 & 0x7F) | bit]
    body = [0x00, repeat & 0xFF] + stream[:256]
    return bytes(body + [0] * (260 - len(body)))[:128]


def keyboard_body(p, s):
    m = re.search(rf"^macro {p}\.{s} ([0-9A-Fa-f ]+)$", sim("state"), re.M)
    check(m, f"no macro body {p}.{s} in the keyboard's state")
    return bytes.fromhex(m.group(1).replace(" ", ""))


def assign_to_key_one(macro_index, shots=None):
    """Macro key 1's menu, as a person uses it with the keyboard: into the macros
    submenu, past the macro manager, down to the macro. shots: names of screenshots of
    the open menu and of the panel after the choice."""
    click_button(MAIN, "skin_Config.ini", 2)
    before = screen_signature() if shots else None
    click(MAIN, skin_rect(PANEL_SKIN, 4), dy=PANEL_TOP)
    type_keys(MAIN, "Down", "Right", *["Down"] * (macro_index + 1))
    if shots:
        settled("the macros submenu drawn", since=before)
        screenshot(shots[0])
        before = screen_signature()
    type_keys(MAIN, "Return")
    if shots:
        settled("the menu gone", since=before)
        screenshot(shots[1])


def check_body_of_key_one():
    kind, name, repeat, events = macro_slot(0, 0)
    check(kind == 3, f"macro key 1 of profile 0 holds kind {kind}, not a macro")
    body = keyboard_body(0, 0)
    check(body == expected_body(repeat, events),
          f"the keyboard's body of macro key 1 is {body.hex()}, not {expected_body(repeat, events).hex()}")
    check_keyboard_holds_the_files()
    return name, repeat, events


def case_macro_panel():
    click_button(MAIN, "skin_Config.ini", 2)
    wait_for(lambda: tab_shown(1), 10, "the macros tab")
    settled("the macro panel drawn")
    screenshot("macro-panel")
    before = screen_signature()
    click(MAIN, skin_rect(PANEL_SKIN, 4), dy=PANEL_TOP)
    type_keys(MAIN, "Down", "Right")
    settled("macro key 1's menu drawn", since=before)
    screenshot("macro-panel-menu")
    type_keys(MAIN, "Escape", "Escape")


def case_macro_record():
    open_manager()
    new_macro("combo one")
    click_button(MACROS, MANAGER_SKIN, 8)  # record delays
    hooks = log_count("Hhook:")
    click_button(MACROS, MANAGER_SKIN, 7)
    wait_for(lambda: log_count("Hhook:") > hooks, 10, "the key capture hook")
    wid = window(MACROS)
    xdo("windowfocus", "--sync", wid)
    # The pauses are the user's: the recorder measures them.
    for key, hold, gap in (("a", 0.3, 0.4), ("b", 0.3, 0)):
        xdo("keydown", key)
        time.sleep(hold)
        xdo("keyup", key)
        time.sleep(gap)
    released = log_count("UnHhook: Success")
    click_button(MACROS, MANAGER_SKIN, 7)
    wait_for(lambda: log_count("UnHhook: Success") > released, 10, "the hook to go at Stop")
    settled("the recorded events drawn")
    screenshot("macro-manager-recorded")
    close_manager(1)  # OK keeps the store in its file
    macros = {name: (repeat, events) for name, repeat, events in stored_macros()}
    check("combo one" in macros, f"sequence.dat lacks the new macro: {list(macros)}")
    repeat, events = macros["combo one"]
    check(repeat == 1, f"repeat count {repeat}")
    check([(u, a) for u, a, _ in events] == [(USAGE_A, PRESS), (USAGE_A, RELEASE), (USAGE_B, PRESS),
                                              (USAGE_B, RELEASE)], f"recorded {events}")
    delays = [d for _, _, d in events]
    check(all(200 <= d <= 2000 for d in delays[:3]) and delays[3] == 0, f"delays {delays}")


def case_macro_assign():
    assign_to_key_one(0, shots=("macro-panel-menu-macro", "macro-panel-assigned"))
    apply_through_the_waiting_dialog()
    name, _, events = check_body_of_key_one()
    check(name == "combo one", f"macro key 1 holds {name!r}")
    check(events == stored_macros()[0][2], "macro key 1 does not hold the recorded events")


def case_macro_cancel():
    before = stored_macros()
    open_manager()
    new_macro("scratch")
    # Escape drops a name being typed; the manager stays.
    click_button(MACROS, MANAGER_SKIN, 4)
    type_text(MACROS, "gone")
    type_keys(MACROS, "Escape")
    check(answers_input(MACROS, MANAGER_SKIN, 4) and window(MACROS), "Escape in a name ended the macro manager")
    close_manager(2)  # Cancel brings back the file's store
    apply_through_the_waiting_dialog()  # every apply saves the store
    check(stored_macros() == before, f"Cancel kept changes: {[m[0] for m in stored_macros()]}")


def case_macro_delete():
    open_manager()  # key 1's macro is preselected
    click_button(MACROS, MANAGER_SKIN, 5)
    answered = answers_input(MACROS, MANAGER_SKIN, 4)
    check(not window(WARNING), "the Delete button offered to delete a macro a key holds")
    check(answered, "the macro manager stopped answering after Delete")
    # The Delete key asks even for an assigned macro; Cancel keeps it.
    click_line(6, 0)
    type_keys(MACROS, "Delete")
    wait_for(lambda: window(WARNING), 10, "the warning before a delete")
    screenshot("macro-delete-warning")
    click_button(WARNING, "skin_reset_warn.ini", 2)
    wait_for(lambda: not window(WARNING), 10, "the warning to close")
    close_manager(1)
    check([m[0] for m in stored_macros()] == ["combo one"], f"store {[m[0] for m in stored_macros()]}")


def case_macro_mouse():
    open_manager()
    click_line(11, 0, button=3)  # the first event's line, then its menu
    # Mouse button > Left button > Click: inserted before the first event.
    before = screen_signature()
    type_keys(MACROS, "Down", "Down", "Down", "Down", "Right", "Right", "Down", "Down")
    settled("the event menu drawn", since=before)
    screenshot("macro-manager-menu")
    type_keys(MACROS, "Return")
    # The first delay, after the mouse button's two lines and A's press: Edit delay.
    click_line(11, 3, button=3)
    type_keys(MACROS, *["Down"] * 5, "Return")
    before = screen_signature()
    type_text(MACROS, "250")
    settled("the delay being edited drawn", since=before)
    screenshot("macro-manager-delay-edit")
    before = screen_signature()
    type_keys(MACROS, "Return")
    settled("the edited events drawn", since=before)
    screenshot("macro-manager-mouse")
    close_manager(1)
    events = stored_macros()[0][2]
    check(events[:3] == [(MOUSE_LEFT, PRESS, 0), (MOUSE_LEFT, RELEASE, 0), (USAGE_A, PRESS, 250)],
          f"events {events}")
    assign_to_key_one(0)  # a key holds a copy: assigned again to take the change
    apply_through_the_waiting_dialog()
    _, _, events = check_body_of_key_one()
    check(events[:2] == [(MOUSE_LEFT, PRESS, 0), (MOUSE_LEFT, RELEASE, 0)], f"macro key 1 holds {events}")


def window_size(title):
    wid = window(title)
    check(wid, f"no window {title!r}")
    _, out = xdo("getwindowgeometry", wid)
    m = re.search(r"Geometry: (\d+)x(\d+)", out)
    check(m, f"no geometry for {title!r}: {out}")
    return int(m.group(1)), int(m.group(2))


# The main window's logo in the 200 % art: drawn by neither a label nor a control.
LOGO_200 = (30, 16, 340, 70)


def picture_region(path, rect, scale=None):
    """The pixels of a rectangle of a picture (optionally scaled first), as RGB bytes."""
    x, y, w, h = rect
    resize = ["-scale", scale] if scale else []
    return subprocess.run(["/usr/bin/convert", path, *resize, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8",
                           "rgb:-"], capture_output=True, timeout=30).stdout


def share_differing(a, b):
    """The share of pixels where two equally large RGB regions differ by more than a little."""
    check(a and len(a) == len(b), f"regions of {len(a)} and {len(b)} bytes")
    differing = sum(1 for i in range(0, len(a), 3) if max(abs(a[i + c] - b[i + c]) for c in range(3)) > 8)
    return differing / (len(a) // 3)


def case_hidpi():
    # A 200 % screen (192 DPI): the windows come at twice their size from the art drawn
    # for that scale, and every place a click goes is scaled alike. A screen of that size.
    ENV["WINE_ENV_SCREEN"] = "3200x2000x24"
    sim("start", timeout=180)
    sim("exec", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d", "192",
        "/f")
    sim("start-palvex", timeout=90)
    settled("the first paint")
    shot = screenshot("main-200-percent")
    check(window_size(MAIN) == (1570, 960), f"the main window is {window_size(MAIN)}, not 1570 x 960")
    # Crisp, not stretched: the window shows the 200 % picture itself, which the 100 %
    # picture at twice its size is not.
    ox, oy = window_origin(MAIN)
    x, y, w, h = LOGO_200
    art = picture_region(os.path.join(BIN, "Skins", "200", "config_normal.bmp"), LOGO_200)
    stretched = picture_region(os.path.join(BIN, "Skins", "config_normal.bmp"), LOGO_200, scale="200%")
    check(share_differing(stretched, art) > 0.02, "the logo cannot tell the 200 % art from the 100 % art stretched")
    shown = share_differing(picture_region(shot, (ox + x, oy + y, w, h)), art)
    check(shown <= 0.005, f"{shown:.1%} of the logo's pixels on the screen differ from the 200 % art")
    # Caps Lock at the 200 % art's rectangle opens the key assignment dialog, at twice its size too.
    position = standard_keys(0).index(CAPS_LOCK)
    for line in open(os.path.join(BIN, "Skins", "200", "skin_main.ini"), encoding="ascii"):
        key, _, value = line.strip().partition("=")
        if key == str(40 + position):
            x, y, w, h = (int(n) for n in value.split(",")[1:5])
    xdo("mousemove", ox + x + w // 2, oy + 200 + y + h // 2, "click", "1")
    wait_for(lambda: window(KEY_ASSIGN), 10, "the key assignment dialog at 200 %")
    settled("the key assignment dialog drawn")
    screenshot("key-assign-200-percent")
    check(window_size(KEY_ASSIGN) == (620, 452), f"the key assignment dialog is {window_size(KEY_ASSIGN)}")


CASES = {
    "start": case_start,
    "tabs": case_tabs,
    "keys-do-nothing": case_keys_do_nothing,
    "remap": case_remap,
    "profiles": case_profiles,
    "reset-cancel": case_reset_cancel,
    "reset": case_reset,
    "limit": case_limit,
    "absent": case_absent,
    "replugged": case_replugged,
    "no-service": case_no_service,
    "macro-panel": case_macro_panel,
    "macro-record": case_macro_record,
    "macro-assign": case_macro_assign,
    "macro-cancel": case_macro_cancel,
    "macro-delete": case_macro_delete,
    "macro-mouse": case_macro_mouse,
    "hidpi": case_hidpi,
    "stop": stop_case,
}


def main():
    return run_case(CASES, CASE)


if __name__ == "__main__":
    sys.exit(main())
