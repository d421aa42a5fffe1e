#!/usr/bin/python3
"""The browser window as a screen reader reads it: the real program, started on a private D-Bus
session with the desktop's accessibility bus, its tree read back over AT-SPI.

    tst_accessibility.py --app APP_FOLDER [unittest arguments]
"""

import argparse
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


def browser_frame():
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is not None and application.name == "Quorincom":
            for child in application:
                if child is not None and child.getRole() == pyatspi.ROLE_FRAME and child.childCount > 0:
                    return child
    return None


class BrowserWindowOverAtSpi(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bus = start_session_bus()
        cls.folder = tempfile.mkdtemp()
        app = os.path.join(cls.folder, "app")
        shutil.copytree(APP, app, symlinks=True)
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HOME=cls.folder,
                           XDG_RUNTIME_DIR=cls.folder)
        cls.browser = subprocess.Popen([os.path.join(app, "Quorincom")], cwd=app, env=environment,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.frame = wait_for(browser_frame, "the browser window on the accessibility bus")

    @classmethod
    def tearDownClass(cls):
        cls.browser.kill()
        cls.browser.wait()
        os.kill(cls.bus, signal.SIGTERM)
        shutil.rmtree(cls.folder, ignore_errors=True)

    def children(self):
        return [child for child in self.frame if child is not None]

    def test_toolbar_buttons_are_named_push_buttons_that_press(self):
        buttons = {}
        for child in self.children():
            if child.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                buttons[child.name] = child
        self.assertEqual(set(buttons), TOOLBAR_BUTTONS)
        for name, button in buttons.items():
            action = button.queryAction()
            names = {action.getName(i).lower() for i in range(action.nActions)}
            self.assertIn("press", names, name)

    def test_address_field_and_progress_bar_are_named(self):
        roles = {child.name: child.getRole() for child in self.children()}
        self.assertEqual(roles.get("地址"), pyatspi.ROLE_TEXT)
        self.assertEqual(roles.get("加载进度"), pyatspi.ROLE_PROGRESS_BAR)

    def test_nothing_unnamed_or_hidden_is_exposed(self):
        for child in self.children():
            if child.getRole() in (pyatspi.ROLE_FILLER, pyatspi.ROLE_LABEL, pyatspi.ROLE_PANEL):
                self.assertTrue(child.name, f"an unnamed {child.getRoleName()}")
            self.assertTrue(child.getState().contains(pyatspi.STATE_VISIBLE),
                            f"a hidden {child.getRoleName()} '{child.name}'")


def main():
    global APP
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    options, rest = parser.parse_known_args()
    APP = options.app
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
