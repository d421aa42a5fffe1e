#!/usr/bin/env python3
"""Start-up, memory and new-window figures of the browser on each web engine, beside that engine's floors.

The browser runs on each engine in turn (LUNVALE_ENGINE), and each engine has floors of its own:
bare programs of ours showing one web view with that engine. Each run starts one program with a
fresh settings, data and cache folder, and a home page served here on 127.0.0.1 that reports its
load event back. The programs take turns, run after run, so that a slow patch of the machine falls
on all of them alike; the first round is a warm-up. The page reports its own area too: the floors'
windows are sized so that their page area is the browser's on the same engine, which that browser's
warm-up run reports first.

Usage: startup.py BUILD_DIR [RUNS]     (needs DISPLAY, xdotool, and root for the memory figures)
"""

import http.server
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

HOME_PAGE = b"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bench home</title>
<style>html, body { margin: 0; height: 100%; cursor: pointer; background: #eef; }</style></head>
<body><p>Click anywhere to open a window.</p>
<script>
const run = new URLSearchParams(location.search).get('run');
function report(kind, time) { fetch('/report?run=' + run + '&kind=' + kind + '&t=' + time); }
addEventListener('load', () => {
    report('load', Date.now());
    fetch('/area?run=' + run + '&size=' + innerWidth + 'x' + innerHeight);
});
document.addEventListener('click', (event) => {
    report('click', performance.timeOrigin + event.timeStamp);
    report('handled', Date.now());
    window.open('/second.html?run=' + run);
});
</script></body></html>
"""

SECOND_PAGE = b"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bench second</title></head>
<body><p>Second window.</p>
<script>
const run = new URLSearchParams(location.search).get('run');
addEventListener('load', () => fetch('/report?run=' + run + '&kind=second&t=' + Date.now()));
</script></body></html>
"""


class Reports:
    """What the pages reported, by run and kind, as wall-clock milliseconds."""

    def __init__(self):
        self._lock = threading.Condition()
        self._times = {}
        self.areas = {}

    def add(self, run, kind, millis):
        with self._lock:
            self._times[(run, kind)] = millis
            self._lock.notify_all()

    def wait(self, run, kind, timeout):
        deadline = time.monotonic() + timeout
        with self._lock:
            while (run, kind) not in self._times:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(f"run {run}: no '{kind}' report within {timeout} s")
                self._lock.wait(left)
            return self._times[(run, kind)]


def start_server(reports):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            address = urllib.parse.urlsplit(self.path)
            if address.path == "/report":
                query = urllib.parse.parse_qs(address.query)
                reports.add(query["run"][0], query["kind"][0], float(query["t"][0]))
                body, kind = b"", "text/plain"
            elif address.path == "/area":
                query = urllib.parse.parse_qs(address.query)
                reports.areas[query["run"][0]] = query["size"][0]
                body, kind = b"", "text/plain"
            elif address.path in ("/", "/home.html"):
                body, kind = HOME_PAGE, "text/html; charset=utf-8"
            elif address.path == "/second.html":
                body, kind = SECOND_PAGE, "text/html; charset=utf-8"
            else:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def footprint(tool, pid):
    """(whole tree KiB, anonymous KiB), or None where page frames are not readable."""
    result = subprocess.run([tool, str(pid)], capture_output=True, text=True)
    if result.returncode != 0:
        return None
    fields = dict(part.split("=") for part in result.stdout.split())
    return int(fields["pages_kib"]), int(fields["anonymous_kib"])


def largest_window(pid):
    """Centre of the largest visible window of the process, on screen."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True).stdout.split()
    best = None
    for window in found:
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                               capture_output=True, text=True).stdout
        geometry = dict(line.split("=") for line in shell.split() if "=" in line)
        if "WIDTH" not in geometry:
            # Gone between the search and this question, as the browser's splash may be.
            continue
        area = int(geometry["WIDTH"]) * int(geometry["HEIGHT"])
        if best is None or area > best[0]:
            best = (area, int(geometry["X"]) + int(geometry["WIDTH"]) // 2,
                    int(geometry["Y"]) + int(geometry["HEIGHT"]) * 2 // 3)
    if best is None:
        raise RuntimeError(f"process {pid} shows no window")
    return best[1], best[2]


class Program:
    def __init__(self, name, command, uses_settings_store, environment=None, click_stamp="click", data=None):
        self.name = name
        # Files put into the user's data folder before each start: {name in the folder: source file}.
        self.data = data or {}
        self.command = command
        self.uses_settings_store = uses_settings_store
        self.environment = environment or {}
        # Which report times the click: the click event's own time stamp, or ("handled") the moment
        # the page's handler ran, for an engine whose input time stamps are off the page's clock.
        self.click_stamp = click_stamp
        self.figures = {"start": [], "memory": [], "anonymous": [], "new_window": [], "window_memory": []}
        self.areas = set()


def measure(program, run, home, tools):
    folder = tempfile.mkdtemp(prefix="lunvale-bench-")
    env = dict(os.environ, **program.environment)
    for variable, name in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"),
                           ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache")):
        env[variable] = os.path.join(folder, name)
        os.makedirs(env[variable])
    for name, source in program.data.items():
        target = os.path.join(env["XDG_DATA_HOME"], name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(source, target)
    address = f"{home}?run={run}"
    command = list(program.command)
    if program.uses_settings_store:
        store = os.path.join(env["XDG_CONFIG_HOME"], "InternetSettings")
        os.makedirs(store)
        with open(os.path.join(store, "settings.json"), "w") as file:
            json.dump({"version": 1, "homePage": address}, file)
    else:
        command.append(address)

    started = time.time() * 1000
    process = subprocess.Popen(command, env=env, cwd=folder, start_new_session=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        loaded = tools.reports.wait(str(run), "load", 60)
        time.sleep(max(0.0, (loaded + 2000) / 1000 - time.time()))
        first = footprint(tools.footprint, process.pid)
        # The browser's splash covers its window for three seconds; every program waits the same.
        time.sleep(max(0.0, (started + 3600) / 1000 - time.time()))
        # The baseline for the further window, taken once the splash has gone.
        one = footprint(tools.footprint, process.pid)
        # A click is lost now and then, whichever program gets it (most often the first on a display
        # that has just started); a later one is timed the same way.
        for attempt in range(3):
            x, y = largest_window(process.pid)
            subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], check=True)
            try:
                clicked = tools.reports.wait(str(run), program.click_stamp, 5 if attempt < 2 else 20)
                break
            except TimeoutError:
                if attempt == 2:
                    raise
                subprocess.run(["xdotool", "mousemove", "--sync", "1", "1"], check=True)
        second = tools.reports.wait(str(run), "second", 60)
        program.areas.add(tools.reports.areas.get(str(run), "?"))
        time.sleep(2)
        both = footprint(tools.footprint, process.pid)
    finally:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        shutil.rmtree(folder, ignore_errors=True)
        # The next program starts on a machine that has finished with this one.
        time.sleep(1)

    return {"start": loaded - started, "new_window": second - clicked,
            "memory": first and first[0] / 1024, "anonymous": first and first[1] / 1024,
            "window_memory": one and both and (both[0] - one[0]) / 1024}


class Tools:
    pass


def summary(values):
    values = [value for value in values if value is not None]
    if not values:
        return None
    return min(values), statistics.median(values), max(values)


class Engine:
    """The browser on one engine, and that engine's floors."""

    def __init__(self, name, title, browser, floors, variants=()):
        self.name = name
        self.title = title
        self.browser = browser
        self.floors = floors
        # The browser started on more of the user's data, compared with its plain start.
        self.variants = list(variants)


def table(floors, browser, runs):
    programs = floors + [browser]
    # (figure, title, target, whether the target is a multiple of the better floor or a plain bound)
    rows = [("start", "Cold start to home page loaded (ms)", 1.05, "floor"),
            ("memory", "Memory of the process tree, 2 s after load (MiB)", 1.00, "floor"),
            ("anonymous", "… of which anonymous (MiB)", 1.00, "floor"),
            ("new_window", "Click to new window loaded (ms)", 1.10, "floor"),
            ("window_memory", "Memory of each further window (MiB)", 9, "bound")]
    lines = [f"{runs} runs per program after one warm-up; min / median / max. Page area (CSS pixels): "
             + ", ".join(f"{program.name} {' '.join(sorted(program.areas))}" for program in programs) + ".", "",
             "| Figure | " + " | ".join(program.name for program in programs)
             + " | Browser ÷ " + " | Browser ÷ ".join(floor.name for floor in floors) + " | Target |",
             "|---" * (len(programs) + len(floors) + 2) + "|"]
    for key, title, target, kind in rows:
        cells = []
        medians = []
        for program in programs:
            figures = summary(program.figures[key])
            medians.append(figures and figures[1])
            cells.append("n/a" if figures is None else " / ".join(f"{value:.0f}" for value in figures))
        ours = medians[-1]
        ratios = ["n/a" if not ours or not median else f"{ours / median:.2f}" for median in medians[:-1]]
        verdict = ""
        if kind == "floor" and all(medians):
            verdict = f"≤ {target:.2f} × best floor: " + ("met" if ours <= target * min(medians[:-1]) else "missed")
        elif kind == "bound" and ours is not None:
            verdict = f"≤ {target} MiB: " + ("met" if ours <= target else "missed")
        lines.append(f"| {title} | " + " | ".join(cells) + " | " + " | ".join(ratios) + f" | {verdict} |")
    return "\n".join(lines)


def variants_table(engine):
    lines = ["| Cold start to home page loaded (ms) | min / median / max | ÷ plain start | Target |", "|---|---|---|---|"]
    plain = summary(engine.browser.figures["start"])
    for program in [engine.browser] + engine.variants:
        figures = summary(program.figures["start"])
        if figures is None:
            lines.append(f"| {program.name} | n/a | | |")
            continue
        cells = " / ".join(f"{value:.0f}" for value in figures)
        if program is engine.browser:
            lines.append(f"| {program.name} | {cells} | 1.00 | |")
            continue
        ratio = figures[1] / plain[1] if plain else None
        # Start-up times scatter by a few per cent from run to run: not slower means within that.
        verdict = "n/a" if ratio is None else ("met" if ratio <= 1.05 else "missed")
        lines.append(f"| {program.name} | {cells} | {ratio:.2f} | not slower (≤ 1.05): {verdict} |")
    return "\n".join(lines)


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    tools = Tools()
    tools.reports = Reports()
    tools.footprint = os.path.join(build, "bench", "lunvale-footprint")
    server = start_server(tools.reports)
    home = f"http://127.0.0.1:{server.server_address[1]}/home.html"

    # The browser runs from a copy of its application folder, so that nothing it writes lands in the build.
    application = tempfile.mkdtemp(prefix="lunvale-bench-app-")
    shutil.copytree(os.path.join(build, "app"), application, dirs_exist_ok=True, symlinks=True)
    browser = os.path.join(application, "Quorincom")
    floor = os.path.join(build, "bench", "lunvale-floor")
    # A history of months of browsing, to show that it costs the start nothing.
    history = os.path.join(application, "bench-history.sqlite")
    subprocess.run([os.path.join(build, "bench", "lunvale-history"), "--write", history], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # WebKitGTK stamps X input events seconds ahead of the page's own clock (by an amount that
    # differs from run to run), so on it the click is timed when the page's handler runs.
    engines = [Engine("webkit", "WebKitGTK (`LUNVALE_ENGINE=webkit`, the default)",
                      Program("Quorincom", [browser], True, {"LUNVALE_ENGINE": "webkit"}, "handled"),
                      [Program("WebKit floor", [os.path.join(build, "bench", "lunvale-webkit-floor")], False,
                               click_stamp="handled")],
                      [Program("Quorincom, 100,000 visits in its history", [browser], True, {"LUNVALE_ENGINE": "webkit"},
                               "handled", {"Quorincom/history.sqlite": history})]),
               Engine("chromium", "Qt WebEngine (`LUNVALE_ENGINE=chromium`)",
                      Program("Quorincom", [browser], True, {"LUNVALE_ENGINE": "chromium"}),
                      [Program("floor, OpenGL", [floor], False),
                       Program("floor, software", [floor, "--software"], False)])]
    # LUNVALE_BENCH_ENGINES=webkit (or chromium) measures one engine only.
    chosen = os.environ.get("LUNVALE_BENCH_ENGINES")
    if chosen:
        engines = [engine for engine in engines if engine.name in chosen.split(",")]
    try:
        run = 0
        for round_number in range(runs + 1):
            for engine in engines:
                # The browser warms up first: its page area sizes its engine's floors' windows.
                order = ([engine.browser] + engine.floors if round_number == 0
                         else engine.floors + [engine.browser] + engine.variants)
                for program in order:
                    run += 1
                    figures = measure(program, run, home, tools)
                    print(f"round {round_number}, {engine.name}, {program.name}: " + ", ".join(
                        f"{key} {value:.0f}" for key, value in figures.items() if value is not None),
                        file=sys.stderr, flush=True)
                    if round_number > 0:
                        for key, value in figures.items():
                            program.figures[key].append(value)
                    elif program is engine.browser:
                        area = tools.reports.areas[str(run)]
                        for floor_program in engine.floors:
                            floor_program.command += ["--size", area]
    finally:
        shutil.rmtree(application, ignore_errors=True)
        server.shutdown()
    print("\n\n".join(f"#### {engine.title}\n\n" + table(engine.floors, engine.browser, runs)
                        + ("\n\n" + variants_table(engine) if engine.variants else "") for engine in engines))


if __name__ == "__main__":
    main()
