#!/usr/bin/env python3
"""The programs as an install leaves them: the application folder under lib/lunvale, the desktop
entries, icons and AppStream metadata around it, checked with the desktop's own validators; the
per-user install script and its uninstall; the portable archive, unpacked and started.

    tst_install.py --build BUILD_DIR --source SOURCE_DIR --cmake CMAKE --cpack CPACK [unittest arguments]
"""

import argparse
import hashlib
import os
import platform
import re
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

BUILD = SOURCE = CMAKE = CPACK = None

IDS = {"browser": "example.lunvale.Quorincom", "skins": "example.lunvale.Vovu"}
PROGRAMS = {"browser": "Quorincom", "skins": "Vovu.exe"}
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# What the application folder holds; the build's own application folder holds the same names.
# Our shared libraries: the skin library, the layers the programs share with the engines, and each engine.
LIBRARIES = ("libzavskin.so", "liblunvale-common.so", "liblunvale-platform.so", "liblunvale-web.so",
             "liblunvale-webkit.so", "liblunvale-chromium.so")
BINARIES = ("Quorincom", "Vovu.exe", "InternetOptions", "Vovu.dll") + LIBRARIES
APP_FOLDER = set(BINARIES) | {"Logo.jpg", "start.html", "Vovu", "Vovu.zav", "收藏"}


def skins_source(name=""):
    return os.path.join(SOURCE, "resources", "skins", name)


def project_version():
    text = read_text(os.path.join(SOURCE, "CMakeLists.txt"))
    return re.search(r"project\(\S+ VERSION (\S+)", text).group(1)


def run(command, **options):
    """Runs a command; a failure shows what it printed."""
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **options)
    if result.returncode != 0:
        raise AssertionError(f"{command} exited with {result.returncode}:\n{result.stdout}")
    return result.stdout


def install(prefix):
    run([CMAKE, "--install", BUILD, "--prefix", prefix])


def end_process_group(process):
    """Ends a program started in a session of its own and the engine processes it started, which would
    otherwise go on writing into its folders for a moment after it."""
    os.killpg(process.pid, signal.SIGKILL)
    process.wait()
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        try:
            os.killpg(process.pid, 0)
        except ProcessLookupError:
            return
        time.sleep(0.1)


def read_text(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def write_bytes(path, data):
    with open(path, "wb") as file:
        file.write(data)


# ---------------------------------------------------------------- desktop entries, as a desktop reads them

def unescape_string(value):
    escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
    return re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), "\\" + m.group(1)), value)


def read_desktop_entry(path):
    """The keys of the [Desktop Entry] group, string escapes undone."""
    entry, group = {}, None
    for line in read_text(path).splitlines():
        if line.startswith("["):
            group = line
        elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            entry[key.strip()] = unescape_string(value.strip())
    return entry


def exec_arguments(value):
    """Exec's arguments: double quotes group, and within them a backslash escapes " ` $ and itself."""
    arguments, current, quoted, started, i = [], "", False, False, 0
    while i < len(value):
        c = value[i]
        if quoted and c == "\\" and i + 1 < len(value) and value[i + 1] in '"`$\\':
            current += value[i + 1]
            i += 1
        elif c == '"':
            quoted, started = not quoted, True
        elif c == " " and not quoted:
            if started:
                arguments.append(current)
            current, started = "", False
        else:
            current, started = current + c, True
        i += 1
    if quoted:
        raise AssertionError(f"unbalanced quotes in Exec: {value}")
    if started:
        arguments.append(current)
    return [argument if re.fullmatch(r"%[a-zA-Z]", argument) else argument.replace("%%", "%")
            for argument in arguments]


def png_size(path):
    data = read_bytes(path)
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG")
    return struct.unpack(">II", data[16:24])


def xprop_strings(output):
    """The quoted values xprop prints, its octal escapes of bytes outside ASCII undone."""
    def unescape(value):
        raw = re.sub(rb"\\([0-7]{3}|.)",
                     lambda m: bytes([int(m.group(1), 8)]) if len(m.group(1)) == 3 else m.group(1),
                     value.encode("ascii"))
        return raw.decode("utf-8")
    return [unescape(value) for value in re.findall(r'"((?:[^"\\]|\\.)*)"', output)]


def wait_for(condition, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            if condition():
                return True
        except OSError:
            pass
        time.sleep(0.2)
    return False


def fresh_environment(folder):
    """The environment with a home and XDG folders of their own under folder, as a new user has."""
    environment = dict(os.environ)
    for variable, name in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"),
                           ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache")):
        environment[variable] = os.path.join(folder, name)
        os.makedirs(environment[variable])
    return environment


def window_of(process, seconds=30):
    """The id of a visible window of the process, or None when none appears or the process ended."""
    found = []

    def shown():
        if process.poll() is not None:
            return True
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        found[:] = result.stdout.split()
        return result.returncode == 0 and found
    return found[0] if wait_for(shown, seconds) and found else None


def build_folder_state(root):
    """Every path under the build folder with its size and time of change: whatever writes there shows.
    CTest's own logs under Testing/ change while other tests run, and are left out."""
    state = {}
    for folder, subfolders, files in os.walk(root):
        if folder == root and "Testing" in subfolders:
            subfolders.remove("Testing")
        for name in subfolders + files:
            path = os.path.join(folder, name)
            status = os.lstat(path)
            state[os.path.relpath(path, root)] = (status.st_size, status.st_mtime_ns)
    return state


def tree(root):
    """Every path under root, with a digest of each file's content, for before-and-after comparisons."""
    found = {}
    for folder, subfolders, files in os.walk(root):
        for name in subfolders:
            found[os.path.relpath(os.path.join(folder, name), root)] = "folder"
        for name in files:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, root)] = hashlib.sha256(read_bytes(path)).hexdigest()
    return found


# ---------------------------------------------------------------- cmake --install

class InstalledPrefix(unittest.TestCase):
    """One install into a prefix whose name holds what a desktop entry must quote or escape."""

    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.TemporaryDirectory()
        cls.prefix = os.path.join(cls.temporary.name, "安装 目录 \"引号\" $HOME 100%")
        install(cls.prefix)
        cls.app = os.path.join(cls.prefix, "lib", "lunvale")

    @classmethod
    def tearDownClass(cls):
        cls.temporary.cleanup()

    def test_application_folder_is_whole_and_self_contained(self):
        self.assertEqual(set(os.listdir(self.app)), APP_FOLDER)
        # Whatever the build puts beside the programs, the install does too.
        self.assertEqual(set(os.listdir(os.path.join(BUILD, "app"))) - APP_FOLDER, set())
        for program in ("Quorincom", "Vovu.exe", "InternetOptions"):
            self.assertTrue(os.access(os.path.join(self.app, program), os.X_OK), program)
        self.assertEqual(sorted(os.listdir(os.path.join(self.app, "Vovu"))),
                         sorted(name for name in os.listdir(skins_source()) if name.endswith(".zav")))
        self.assertEqual(read_bytes(os.path.join(self.app, "Vovu.zav")), read_bytes(skins_source("清新蓝.zav")))
        self.assertEqual(os.listdir(os.path.join(self.app, "收藏")), [])
        self.assertEqual(read_bytes(os.path.join(self.app, "Vovu.dll")),
                         read_bytes(os.path.join(self.app, "libzavskin.so")))
        # The programs reach nothing of the build: the only run path is their own folder, every library
        # from the system or beside them.
        for binary in BINARIES:
            path = os.path.join(self.app, binary)
            for run_path in re.findall(r"\((?:RPATH|RUNPATH)\).*\[(.*)\]", run(["readelf", "-d", path])):
                self.assertEqual(run_path, "$ORIGIN", binary)
            libraries = run(["ldd", path])
            self.assertNotIn("not found", libraries, binary)
            self.assertNotIn(os.path.realpath(BUILD), libraries, binary)

    def test_icons_at_every_size_and_scalable(self):
        for name, icon in IDS.items():
            for size in ICON_SIZES:
                path = os.path.join(self.prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps", icon + ".png")
                self.assertEqual(png_size(path), (size, size), path)
            svg = os.path.join(self.prefix, "share", "icons", "hicolor", "scalable", "apps", icon + ".svg")
            self.assertEqual(ElementTree.parse(svg).getroot().tag, "{http://www.w3.org/2000/svg}svg")

    def test_desktop_entries_start_each_program_in_the_application_folder(self):
        for name, id in IDS.items():
            with self.subTest(name):
                path = os.path.join(self.prefix, "share", "applications", id + ".desktop")
                run(["desktop-file-validate", path])
                entry = read_desktop_entry(path)
                arguments = exec_arguments(entry["Exec"])
                self.assertEqual(arguments[0], os.path.join(self.app, PROGRAMS[name]))
                self.assertEqual(entry["Path"], self.app)
                self.assertEqual(entry["Icon"], id)
                self.assertRegex(entry["Name[zh_CN]"], r"[\u4e00-\u9fff]")
                self.assertRegex(entry["Comment[zh_CN]"], r"[\u4e00-\u9fff]")
                if name == "browser":
                    # Chosen as the default browser, it is handed the addresses to open.
                    self.assertEqual(arguments[1:], ["%U"])
                    self.assertLessEqual({"x-scheme-handler/http", "x-scheme-handler/https", "text/html"},
                                         set(entry["MimeType"].strip(";").split(";")))
                    self.assertEqual(entry["Categories"], "Network;WebBrowser;")
                else:
                    self.assertEqual(arguments[1:], [])
                    self.assertEqual(entry["Categories"], "Settings;DesktopSettings;")

    def test_desktop_entries_name_the_window_class_each_program_sets(self):
        if not os.environ.get("DISPLAY"):
            self.skipTest("needs an X display, such as the private one ./scripts/test starts")
        for name, id in IDS.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as elsewhere:
                entry = read_desktop_entry(os.path.join(self.prefix, "share", "applications", id + ".desktop"))
                command = [argument for argument in exec_arguments(entry["Exec"]) if argument != "%U"]
                errors = os.path.join(elsewhere, "errors.txt")
                environment = fresh_environment(elsewhere)
                for _ in range(2):
                    with open(errors, "wb") as output:
                        process = subprocess.Popen(command, cwd=entry["Path"], env=environment,
                                                   start_new_session=True, stdout=subprocess.DEVNULL, stderr=output)
                    window = window_of(process)
                    # The private X server now and then turns a new client away while other test programs
                    # come and go; a second start tells that apart from a program that cannot start.
                    if window or b"could not connect to display" not in read_bytes(errors):
                        break
                    print("the X server turned the program away; starting it once more", file=sys.stderr)
                try:
                    self.assertIsNotNone(window, "no window appeared; the program said:\n"
                                         + read_bytes(errors).decode(errors="replace"))
                    # Instance and class; a desktop matches StartupWMClass against either.
                    window_class = xprop_strings(run(["xprop", "-id", window, "WM_CLASS"]))
                    self.assertEqual(len(window_class), 2, window_class)
                    self.assertIn(entry.get("StartupWMClass"), window_class)
                finally:
                    end_process_group(process)

    def test_appstream_metadata_validates_and_names_the_desktop_entry(self):
        for name, id in IDS.items():
            with self.subTest(name):
                path = os.path.join(self.prefix, "share", "metainfo", id + ".metainfo.xml")
                run(["appstreamcli", "validate", "--no-net", path])
                component = ElementTree.parse(path).getroot()
                self.assertEqual(component.findtext("id"), id)
                launchable = component.findtext("launchable[@type='desktop-id']")
                self.assertTrue(os.path.isfile(os.path.join(self.prefix, "share", "applications", launchable)))
                self.assertRegex(component.findtext("name[@{http://www.w3.org/XML/1998/namespace}lang='zh-CN']"),
                                 r"[\u4e00-\u9fff]")
                self.assertEqual(component.find("releases/release").get("version"), project_version())


class Reinstall(unittest.TestCase):
    def test_keeps_favourites_and_the_chosen_skin_and_restores_a_missing_skin(self):
        with tempfile.TemporaryDirectory() as prefix:
            app = os.path.join(prefix, "lib", "lunvale")
            install(prefix)
            favourite = os.path.join(app, "收藏", "我的收藏.html")
            write_bytes(favourite, b"<a href='http://www.lunvale.example/'>x</a>")
            night = read_bytes(skins_source("夜空黑.zav"))
            write_bytes(os.path.join(app, "Vovu.zav"), night)
            install(prefix)
            self.assertEqual(read_bytes(os.path.join(app, "Vovu.zav")), night)
            self.assertTrue(os.path.isfile(favourite))
            os.remove(os.path.join(app, "Vovu.zav"))
            install(prefix)
            self.assertEqual(read_bytes(os.path.join(app, "Vovu.zav")), read_bytes(skins_source("清新蓝.zav")))


# ---------------------------------------------------------------- ./scripts/install

class UserInstall(unittest.TestCase):
    """./scripts/install with HOME in a temporary folder, which already holds a desktop entry of
    someone else's and the desktop's cache of which entry opens what."""

    def setUp(self):
        self.temporary = tempfile.TemporaryDirectory()
        self.home = os.path.join(self.temporary.name, "家 目录")
        self.applications = os.path.join(self.home, ".local", "share", "applications")
        self.foreign = os.path.join(self.applications, "someone.else.desktop")
        os.makedirs(self.applications)
        write_bytes(self.foreign, b"[Desktop Entry]\n")
        run(["update-desktop-database", self.applications])
        self.before = tree(self.home)
        self.app = os.path.join(self.home, ".local", "lib", "lunvale")
        self.manifest = os.path.join(self.home, ".local", "share", "lunvale", "install-manifest")

    def tearDown(self):
        self.temporary.cleanup()

    def script(self, *arguments, check=True):
        environment = dict(os.environ, HOME=self.home)
        result = subprocess.run([os.path.join(SOURCE, "scripts", "install"), *arguments], env=environment,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if check and result.returncode != 0:
            raise AssertionError(f"scripts/install {' '.join(arguments)} exited with {result.returncode}:\n"
                                 f"{result.stdout}")
        return result

    def install(self):
        return self.script("--build-dir", BUILD)

    def manifest_entries(self):
        entries = {}
        for line in read_text(self.manifest).splitlines():
            if line and not line.startswith("#"):
                kind, rest = line.split(" ", 1)
                # File and skin entries give the checksum of what was installed before the path.
                entries.setdefault(kind, []).append(rest.split(" ", 1)[1] if kind in ("file", "skin") else rest)
        return entries

    def test_uninstall_removes_what_was_installed_and_keeps_the_users_favourites_skin_and_pictures(self):
        self.install()
        entries = self.manifest_entries()
        installed = entries["file"] + entries["dir"] + entries["skin"] + entries["favourites"]
        for path in installed:
            self.assertTrue(os.path.exists(path), path)
        self.assertIn(os.path.join(self.applications, "example.lunvale.Quorincom.desktop"), entries["file"])
        entry = read_desktop_entry(os.path.join(self.applications, "example.lunvale.Quorincom.desktop"))
        self.assertEqual(entry["Path"], self.app)
        # A stale cache would keep the browser out of the choice of default browsers.
        self.assertIn("x-scheme-handler/http=example.lunvale.Quorincom.desktop;",
                      read_text(os.path.join(self.applications, "mimeinfo.cache")))
        self.assertTrue(os.access(self.app, os.W_OK) and os.access(os.path.join(self.app, "收藏"), os.W_OK))

        favourite = os.path.join(self.app, "收藏", "我的收藏.html")
        write_bytes(favourite, b"<a href='http://www.lunvale.example/'>x</a>")
        night = read_bytes(skins_source("夜空黑.zav"))
        write_bytes(os.path.join(self.app, "Vovu.zav"), night)
        logo = os.path.join(self.app, "Logo.jpg")
        write_bytes(logo, b"\xff\xd8 the user's own splash picture")
        # A reinstall over them keeps all three.
        self.install()
        self.assertEqual(read_bytes(os.path.join(self.app, "Vovu.zav")), night)
        self.assertTrue(os.path.isfile(favourite))
        self.assertEqual(read_bytes(logo), b"\xff\xd8 the user's own splash picture")

        self.script("--uninstall")
        self.assertTrue(os.path.isfile(self.foreign))
        for path in set(entries["file"]) - {logo}:
            self.assertFalse(os.path.lexists(path), path)
        kept = {os.path.relpath(path, self.home) for path in
                (favourite, os.path.dirname(favourite), self.app, os.path.dirname(self.app),
                 os.path.join(self.app, "Vovu.zav"), logo, self.manifest, os.path.dirname(self.manifest))}
        after = tree(self.home)
        self.assertEqual(set(after) - set(self.before), kept)
        self.assertEqual(read_bytes(favourite), b"<a href='http://www.lunvale.example/'>x</a>")
        self.assertEqual(read_bytes(os.path.join(self.app, "Vovu.zav")), night)
        self.assertEqual(read_bytes(logo), b"\xff\xd8 the user's own splash picture")

        # Asked to, it removes those too, and the home folder is as it was.
        self.script("--uninstall", "--purge")
        self.assertEqual(tree(self.home), self.before)

    def test_uninstall_of_an_untouched_install_leaves_the_home_folder_as_it_was(self):
        # A new user's home folder, without even ~/.local.
        shutil.rmtree(os.path.join(self.home, ".local"))
        self.before = tree(self.home)
        self.install()
        self.script("--uninstall")
        self.assertEqual(tree(self.home), self.before)

    def test_install_from_a_build_folder_needs_no_cmake_and_writes_nothing_there(self):
        # Every program on the PATH but cmake's.
        programs = os.path.join(self.temporary.name, "programs")
        os.mkdir(programs)
        for folder in os.environ["PATH"].split(os.pathsep):
            if not os.path.isdir(folder):
                continue
            for name in os.listdir(folder):
                path = os.path.join(folder, name)
                if (name not in ("cmake", "cpack", "ctest") and os.access(path, os.X_OK)
                        and not os.path.lexists(os.path.join(programs, name))):
                    os.symlink(path, os.path.join(programs, name))
        build = build_folder_state(BUILD)
        environment = dict(os.environ, HOME=self.home, PATH=programs)
        result = subprocess.run([os.path.join(SOURCE, "scripts", "install"), "--build-dir", BUILD], env=environment,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(build_folder_state(BUILD), build)
        for program in ("Quorincom", "Vovu.exe", "InternetOptions"):
            self.assertTrue(os.access(os.path.join(self.app, program), os.X_OK), program)

    def test_installs_stripped_programs_as_cmake_install_strip_lays_them_out(self):
        self.install()
        for binary in BINARIES:
            sections = re.findall(r"\]\s+(\S+)", run(["readelf", "-S", "-W", os.path.join(self.app, binary)]))
            self.assertEqual({".symtab", ".debug_info"} & set(sections), set(), binary)
        # The script lays out the files itself: the same, byte for byte, as cmake would.
        local = os.path.join(self.home, ".local")
        with tempfile.TemporaryDirectory() as destination:
            run([CMAKE, "--install", BUILD, "--prefix", local, "--strip"], env=dict(os.environ, DESTDIR=destination))
            expected = tree(destination + local)
        installed = tree(local)
        for own in ("share/lunvale", "share/lunvale/install-manifest", "share/applications/someone.else.desktop",
                    "share/applications/mimeinfo.cache"):
            installed.pop(own, None)
        self.assertEqual(installed, expected)

    def test_bad_requests_are_refused_and_remove_nothing(self):
        result = self.script("--uninstall", check=False)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("nothing to uninstall", result.stdout)

        self.install()
        outside = os.path.join(self.temporary.name, "not-installed.txt")
        write_bytes(outside, b"keep")
        with open(self.manifest, "a", encoding="utf-8") as manifest:
            manifest.write(f"file {outside}\n")
        installed = tree(self.home)
        result = self.script("--uninstall", check=False)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("not under", result.stdout)
        self.assertEqual(read_bytes(outside), b"keep")
        self.assertEqual(tree(self.home), installed)

        result = self.script("--purge", check=False)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("--purge goes with --uninstall", result.stdout)

    def test_manifest_lines_leading_outside_the_install_are_refused_and_remove_nothing(self):
        self.install()
        outside = os.path.join(self.temporary.name, "outside")
        os.makedirs(os.path.join(outside, "收藏"))
        write_bytes(os.path.join(outside, "canary.txt"), b"keep")
        write_bytes(os.path.join(outside, "收藏", "canary.html"), b"keep")
        # A link inside the application folder, planted there or left by some other program.
        os.symlink(outside, os.path.join(self.app, "elsewhere"))
        up = os.path.join(self.app, "..", "..", "..", "..", "outside")
        through = os.path.join(self.app, "elsewhere")
        lines = {
            "file up with ..": f"file {up}/canary.txt",
            "file through a link": f"file {through}/canary.txt",
            "skin up with ..": f"skin - {up}/canary.txt",
            "favourites up with ..": f"favourites {up}",
            "favourites through a link": f"favourites {through}/收藏",
            "favourites at the home folder": f"favourites {self.app}/../../..",
            "favourites at another folder of ~/.local": f"favourites {os.path.join(self.home, '.local', 'share')}",
        }
        manifest = read_text(self.manifest)
        elsewhere = tree(outside)
        for case, line in lines.items():
            with self.subTest(case):
                with open(self.manifest, "w", encoding="utf-8") as file:
                    file.write(manifest + line + "\n")
                home = tree(self.home)
                result = self.script("--uninstall", "--purge", check=False)
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertIn("nothing was changed", result.stdout)
                self.assertEqual(tree(outside), elsewhere)
                self.assertEqual(tree(self.home), home)

    def test_install_refuses_a_symbolic_link_among_its_folders_and_writes_nothing(self):
        outside = os.path.join(self.temporary.name, "outside")
        os.mkdir(outside)
        os.symlink(outside, os.path.join(self.home, ".local", "share", "icons"))
        before = tree(self.home)
        result = self.script("--build-dir", BUILD, check=False)
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn("symbolic link", result.stdout)
        self.assertEqual(os.listdir(outside), [])
        self.assertEqual(tree(self.home), before)

    def test_a_reinstall_writes_nothing_through_links_waiting_at_its_temporary_names(self):
        self.install()
        outside = os.path.join(self.temporary.name, "outside")
        os.mkdir(outside)
        # The names a copy was once written under before it was renamed into place.
        for name, path in (("logo", os.path.join(self.app, "Logo.jpg.lunvale-new")),
                           ("manifest", self.manifest + ".new")):
            write_bytes(os.path.join(outside, name), b"keep")
            os.symlink(os.path.join(outside, name), path)
        self.install()
        self.assertEqual(tree(outside), {"logo": hashlib.sha256(b"keep").hexdigest(),
                                         "manifest": hashlib.sha256(b"keep").hexdigest()})

    def test_a_manifest_written_before_checksums_still_serves(self):
        self.install()
        logo = os.path.join(self.app, "Logo.jpg")
        # Then the file lines had no checksum; whether the user changed such a file is unknown.
        text = read_text(self.manifest)
        older, count = re.subn(r"^file [0-9a-f]{64} ", "file ", text, flags=re.MULTILINE)
        self.assertTrue(count, "the manifest holds no checksums")
        with open(self.manifest, "w", encoding="utf-8") as file:
            file.write(older)
        self.script("--uninstall")
        self.assertFalse(os.path.lexists(os.path.join(self.app, "Quorincom")))
        # Unknown, the splash picture is kept, as a current skin of unknown origin is.
        self.assertEqual(read_bytes(logo), read_bytes(os.path.join(SOURCE, "resources", "app", "Logo.jpg")))
        # A reinstall finds it as it would install it, so it is the install's again.
        self.install()
        self.script("--uninstall")
        self.assertEqual(tree(self.home), self.before)


# ---------------------------------------------------------------- the portable archive

class PortableArchive(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.TemporaryDirectory()
        run([CPACK, "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", cls.temporary.name])
        cls.name = f"lunvale-{project_version()}-linux-{platform.machine()}"
        cls.archive = os.path.join(cls.temporary.name, cls.name + ".tar.gz")
        unpacked = os.path.join(cls.temporary.name, "解压 到这里")
        with tarfile.open(cls.archive) as archive:
            archive.extractall(unpacked)
        cls.tops = os.listdir(unpacked)
        cls.folder = os.path.join(unpacked, cls.name)

    @classmethod
    def tearDownClass(cls):
        cls.temporary.cleanup()

    def test_holds_the_application_folder_and_its_launchers(self):
        self.assertEqual(self.tops, [self.name])
        self.assertEqual(set(os.listdir(self.folder)), APP_FOLDER | {"Quorincom.sh", "Vovu.sh"})
        for program in ("Quorincom", "Vovu.exe", "InternetOptions", "Quorincom.sh", "Vovu.sh"):
            self.assertTrue(os.stat(os.path.join(self.folder, program)).st_mode & stat.S_IXUSR, program)
        self.assertEqual(read_bytes(os.path.join(self.folder, "Vovu.zav")), read_bytes(skins_source("清新蓝.zav")))

    def test_launchers_start_the_programs_in_their_folder_from_anywhere(self):
        if not os.environ.get("DISPLAY"):
            self.skipTest("needs an X display, such as the private one ./scripts/test starts")
        for launcher in ("Quorincom.sh", "Vovu.sh"):
            with self.subTest(launcher), tempfile.TemporaryDirectory() as elsewhere:
                process = subprocess.Popen([os.path.join(self.folder, launcher)], cwd=elsewhere,
                                           env=fresh_environment(elsewhere), start_new_session=True,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                try:
                    # The launcher becomes the program, so the program has the launcher's process id.
                    self.assertTrue(wait_for(lambda: os.readlink(f"/proc/{process.pid}/cwd") == self.folder
                                             and os.path.basename(os.readlink(f"/proc/{process.pid}/exe"))
                                             in PROGRAMS.values()),
                                    "the program did not start in the unpacked folder")
                    self.assertIsNotNone(window_of(process), "no window appeared")
                    self.assertIsNone(process.poll())
                finally:
                    end_process_group(process)


class PortableLauncher(unittest.TestCase):
    """The browser's launcher, run in front of a stand-in program that writes down what it was given."""

    def test_files_named_relative_to_the_start_become_absolute(self):
        with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as start:
            shutil.copy(os.path.join(SOURCE, "resources/portable/Quorincom.sh"), folder)
            received = os.path.join(folder, "received")
            with open(os.path.join(folder, "Quorincom"), "w") as program:
                program.write(f'#!/bin/sh\nprintf "%s\\n" "$PWD" "$@" > "{received}"\n')
            os.chmod(os.path.join(folder, "Quorincom"), 0o755)
            for name in ("page.html", "a:b.html", "http:x.html"):
                open(os.path.join(start, name), "w").close()
            cases = [
                ("page.html", os.path.join(start, "page.html")),
                ("a:b.html", os.path.join(start, "a:b.html")),
                ("http:x.html", os.path.join(start, "http:x.html")),
                ("missing.html", "missing.html"),
                ("http://x.example/a", "http://x.example/a"),
                ("about:blank", "about:blank"),
                ("/tmp/absolute.html", "/tmp/absolute.html"),
            ]
            subprocess.run([os.path.join(folder, "Quorincom.sh"), *[given for given, _ in cases]], cwd=start,
                           check=True)
            with open(received) as lines:
                got = lines.read().splitlines()
            self.assertEqual(got[0], folder)
            for (given, expected), passed in zip(cases, got[1:], strict=True):
                with self.subTest(given):
                    self.assertEqual(passed, expected)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for option in ("--build", "--source", "--cmake", "--cpack"):
        parser.add_argument(option, required=True)
    options, rest = parser.parse_known_args()
    BUILD, SOURCE, CMAKE, CPACK = (os.path.abspath(options.build), os.path.abspath(options.source),
                                   options.cmake, options.cpack)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
