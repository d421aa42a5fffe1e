#!/usr/bin/python3
"""Chinese typed through a real input method: the shipped browser on a private D-Bus session with an
IBus daemon of its own and its pinyin engine, the keys sent through the X server. A field of the page
must get "你好" for the keys n i h a o and the space bar, on the engine LUNVALE_ENGINE names, whether
the pointer rests on the page (the keys go to the page's own window) or elsewhere (they go to the
browser window, which hands them to the page).

    tst_inputmethod.py --app APP_FOLDER [unittest arguments]
"""

import argparse
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

APP = None
PAGE = ('<!doctype html><meta charset="utf-8"><title>输入法</title><body style="margin:0">'
        '<input id="field" autofocus style="position:absolute;left:0;top:0;width:100%;height:100%;font-size:40px"'
        ' oninput="fetch(\'/value?\' + encodeURIComponent(this.value))">').encode()


def run(command, **options):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **options)


def wait_for(condition, what, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError(f"gave up waiting for {what}")


class Server(http.server.ThreadingHTTPServer):
    """The page, and what its field held after each change."""

    def __init__(self):
        self.values = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(handler):
                if handler.path.startswith("/value?"):
                    self.values.append(urllib.parse.unquote(handler.path[len("/value?"):]))
                handler.send_response(200)
                handler.send_header("Content-Type", "text/html; charset=utf-8")
                handler.end_headers()
                handler.wfile.write(PAGE)

            def log_message(handler, *arguments):
                pass

        super().__init__(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def address(self):
        return f"http://127.0.0.1:{self.server_address[1]}/"


class ChineseThroughIBus(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for program in ("ibus-daemon", "ibus"):
            if not shutil.which(program):
                raise unittest.SkipTest("needs IBus and its pinyin engine (Debian's ibus, ibus-libpinyin)")
        cls.folder = tempfile.mkdtemp()
        # The user's folders are the test's own: IBus finds its daemon through them, as the browser's settings.
        environment = dict(os.environ, HOME=cls.folder, XDG_CONFIG_HOME=os.path.join(cls.folder, ".config"),
                           XDG_DATA_HOME=os.path.join(cls.folder, ".local/share"),
                           XDG_CACHE_HOME=os.path.join(cls.folder, ".cache"), XDG_RUNTIME_DIR=cls.folder,
                           GTK_IM_MODULE="ibus", QT_IM_MODULE="ibus", XMODIFIERS="@im=ibus")
        bus = run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"], check=True)
        address, pid = bus.stdout.split()[:2]
        cls.bus = int(pid)
        environment["DBUS_SESSION_BUS_ADDRESS"] = address
        cls.environment = environment
        run(["ibus-daemon", "--daemonize", "--replace", "--panel=disable"], env=environment, check=True)
        # Setting the engine ends with 1 even when it worked; reading it back tells.
        wait_for(lambda: run(["ibus", "engine", "libpinyin"], env=environment) and run(
            ["ibus", "engine"], env=environment).stdout.strip() == "libpinyin", "IBus to take its pinyin engine")

        cls.server = Server()
        app = os.path.join(cls.folder, "app")
        shutil.copytree(APP, app, symlinks=True)
        settings = os.path.join(environment["XDG_CONFIG_HOME"], "InternetSettings")
        os.makedirs(settings)
        with open(os.path.join(settings, "settings.json"), "w") as file:
            json.dump({"version": 1, "homePage": cls.server.address()}, file)
        cls.output = open(os.path.join(cls.folder, "browser.log"), "w+")
        cls.browser = subprocess.Popen([os.path.join(app, "Quorincom")], cwd=app, env=environment,
                                       stdout=cls.output, stderr=subprocess.STDOUT)
        cls.window = wait_for(cls.browser_window, "the browser window after its splash")

    @classmethod
    def browser_window(cls):
        found = run(["xdotool", "search", "--onlyvisible", "--pid", str(cls.browser.pid)]).stdout.split()
        for window in found:
            if "爱Lunvale" in run(["xdotool", "getwindowname", window]).stdout and "输入法" in run(
                    ["xdotool", "getwindowname", window]).stdout:
                return window
        return None

    @classmethod
    def tearDownClass(cls):
        cls.browser.kill()
        cls.browser.wait()
        run(["ibus", "exit"], env=cls.environment)
        os.kill(cls.bus, 15)
        cls.server.shutdown()
        cls.output.close()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        # As a window manager gives the keyboard to the window the user works in.
        run(["xdotool", "windowfocus", "--sync", self.window], check=True)

    def type_nihao(self):
        run(["xdotool", "type", "--delay", "80", "nihao"], check=True)
        time.sleep(0.3)
        run(["xdotool", "key", "space"], check=True)

    def click(self, x, y):
        geometry = dict(line.split("=") for line in run(
            ["xdotool", "getwindowgeometry", "--shell", self.window]).stdout.split() if "=" in line)
        run(["xdotool", "mousemove", "--sync", str(int(geometry["X"]) + x), str(int(geometry["Y"]) + y),
             "click", "1"], check=True)
        time.sleep(0.5)

    def typed_into_the_page(self, pointer_away):
        self.click(200, 150)
        run(["xdotool", "key", "ctrl+a", "BackSpace"], check=True)
        if pointer_away:
            run(["xdotool", "mousemove", "--sync", "0", "0"], check=True)
        self.server.values.clear()
        self.type_nihao()
        try:
            wait_for(lambda: self.server.values and self.server.values[-1] == "你好", "你好 in the page's field", 10)
        except AssertionError:
            self.fail(f"the page's field went through {self.server.values}")

    def test_with_the_pointer_on_the_page(self):
        self.typed_into_the_page(pointer_away=False)

    def test_with_the_pointer_elsewhere(self):
        self.typed_into_the_page(pointer_away=True)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    options, rest = parser.parse_known_args()
    APP = options.app
    unittest.main(argv=[sys.argv[0]] + rest)
