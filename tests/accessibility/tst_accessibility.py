#!/usr/bin/python3
"""The browser window as a screen reader reads it: the real program, started on a private D-Bus
session with the desktop's accessibility bus, its tree read back over AT-SPI.

    tst_accessibility.py --app APP_FOLDER [unittest arguments]
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi

APP = None
PAGE = ('<!doctype html><meta charset="utf-8"><title>读屏</title>'
        '<h1>页面标题</h1><p><a href="https://example.invalid/">一个链接</a></p>')
TOOLBAR_BUTTONS = {"后退", "前进", "刷新", "停止", "主页", "转到", "收藏", "更多", "爱Lunvale就点一下"}


def start_session_bus():
    """A D-Bus session of the test's own, so the accessibility bus it activates is the test's too."""
    daemon = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                            stdout=subprocess.PIPE, text=True, check=True)
    address, pid = daemon.stdout.split()[:2]
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    return int(pid)


def wait_for(condition, what, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError(f"gave up waiting for {what}")


def dump_window():
    """The browser window's children as the accessibility bus has them, as JSON on standard output.
    Run in a process of its own for each look: the binding keeps what it read first, and would not see
    a window that registers later."""
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is None or application.name != "Quorincom":
            continue
        for frame in application:
            # The browser window by its caption, which names the program (a WebKit page is a frame of its own).
            if frame is None or frame.getRole() != pyatspi.ROLE_FRAME or "爱Lunvale" not in frame.name:
                continue
            children = []
            for child in frame:
                if child is None:
                    continue
                try:
                    action = child.queryAction()
                    actions = [action.getName(i).lower() for i in range(action.nActions)]
                except NotImplementedError:
                    actions = []
                children.append({"name": child.name, "role": child.getRoleName(), "actions": actions,
                                 "visible": child.getState().contains(pyatspi.STATE_VISIBLE)})
            print(json.dumps(children))
            return


def dump_page():
    """The roles and names in the page the browser shows, wherever on the bus the engine puts them, as JSON."""
    found = []

    def walk(node, depth):
        if node is None or depth > 20:
            return
        if node.getRoleName() in ("heading", "link"):
            found.append([node.getRoleName(), node.name])
        for child in node:
            walk(child, depth + 1)

    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == "Quorincom":
            walk(application, 0)
    print(json.dumps(found))


def look(what):
    result = subprocess.run(["/usr/bin/python3", os.path.abspath(__file__), what], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, timeout=30)
    return json.loads(result.stdout) if result.stdout.strip() else None


def browser_window():
    return look("--dump")


class BrowserWindowOverAtSpi(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bus = start_session_bus()
        # An accessibility bus that an earlier program on this display started (GTK starts one for
        # WebKit's views) is named on the display's root window; this session's own must be found instead.
        subprocess.run(["xprop", "-root", "-remove", "AT_SPI_BUS"], check=False)
        cls.folder = tempfile.mkdtemp()
        app = os.path.join(cls.folder, "app")
        shutil.copytree(APP, app, symlinks=True)
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HOME=cls.folder,
                           XDG_RUNTIME_DIR=cls.folder)
        cls.output = open(os.path.join(cls.folder, "browser.log"), "w+")
        page = os.path.join(cls.folder, "page.html")
        with open(page, "w", encoding="utf-8") as file:
            file.write(PAGE)
        for _ in range(2):
            cls.browser = subprocess.Popen([os.path.join(app, "Quorincom"), page], cwd=app, env=environment,
                                           stdout=cls.output, stderr=subprocess.STDOUT)
            try:
                cls.browser.wait(timeout=3)
            except subprocess.TimeoutExpired:
                break
            # The private X server now and then turns a new client away while other test programs
            # come and go; a second start tells that apart from a browser that cannot start.
            cls.output.seek(0)
            if "could not connect to display" not in cls.output.read():
                break
            print("the X server turned the browser away; starting it once more", file=sys.stderr)
        try:
            cls.children = wait_for(browser_window, "the browser window on the accessibility bus")
        except AssertionError:
            cls.output.seek(0)
            print(cls.output.read()[-4000:], file=sys.stderr)
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.browser.kill()
        cls.browser.wait()
        cls.output.close()
        os.kill(cls.bus, signal.SIGTERM)
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_toolbar_buttons_are_named_push_buttons_that_press(self):
        buttons = {child["name"]: child for child in self.children if child["role"] == "push button"}
        self.assertEqual(set(buttons), TOOLBAR_BUTTONS)
        for name, button in buttons.items():
            self.assertIn("press", button["actions"], name)

    def test_address_field_and_progress_bar_are_named(self):
        roles = {child["name"]: child["role"] for child in self.children}
        self.assertEqual(roles.get("地址"), "text")
        self.assertEqual(roles.get("加载进度"), "progress bar")

    def test_nothing_unnamed_or_hidden_is_exposed(self):
        for child in self.children:
            if child["role"] in ("filler", "label", "panel"):
                self.assertTrue(child["name"], f"an unnamed {child['role']}")
            self.assertTrue(child["visible"], f"a hidden {child['role']} '{child['name']}'")

    def test_page_heading_and_link_are_reached(self):
        wanted = [["heading", "页面标题"], ["link", "一个链接"]]

        def page_with_both():
            page = look("--dump-page") or []
            return all(item in page for item in wanted)

        if os.environ.get("LUNVALE_ENGINE") == "chromium":
            # Known: Qt WebEngine 6.4 puts the page's document on the bus without its content. Should that
            # change, this says so.
            with self.assertRaises(AssertionError):
                wait_for(page_with_both, "the page's heading and link on the accessibility bus", timeout=10)
            return
        wait_for(page_with_both, "the page's heading and link on the accessibility bus", timeout=30)


def main():
    global APP
    if sys.argv[1:] == ["--dump"]:
        dump_window()
        return
    if sys.argv[1:] == ["--dump-page"]:
        dump_page()
        return
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    options, rest = parser.parse_known_args()
    APP = options.app
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
