# Shared by ./scripts/run and ./scripts/test: installs what is missing, builds, and finds a display.
# Sourced, not run.

LUNVALE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The scripts build and test with the "release" preset; each preset has a folder of its own under build/.
LUNVALE_PRESET=${LUNVALE_PRESET:-release}
LUNVALE_BUILD="$LUNVALE_ROOT/build/$LUNVALE_PRESET"
LUNVALE_PACKAGES=(cmake g++ make qt6-base-dev qt6-webengine-dev libgl-dev xvfb xauth x11-utils
    fonts-noto-cjk libxkbcommon-x11-0 libxcb-cursor0 libxcb1-dev xdotool python3 qt6-translations-l10n openssl
    desktop-file-utils appstream libxml2-dev libsqlite3-dev libqt6sql6-sqlite dbus dbus-session-bus-common at-spi2-core python3-pyatspi
    pkg-config libwebkit2gtk-4.1-dev libgtk-3-dev bubblewrap xdg-dbus-proxy
    ibus-gtk3 fcitx5-frontend-gtk3 ibus ibus-libpinyin openbox)

lunvale_install_packages() {
    local missing=()
    for package in "${LUNVALE_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "These Debian packages are missing. Install them, then run this again:" >&2
        echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

lunvale_build() {
    (cd "$LUNVALE_ROOT" && cmake --preset "$LUNVALE_PRESET" >/dev/null && cmake --build --preset "$LUNVALE_PRESET" -j "$(nproc)")
}

# Runs the preset's tests with any further ctest arguments; returns ctest's status.
lunvale_ctest() {
    (cd "$LUNVALE_ROOT" && ctest --preset "$LUNVALE_PRESET" "$@")
}

# Neither web engine starts its sandbox as root in a container. Only the scripts turn it off, never the programs.
lunvale_engine_environment() {
    if [ "$(id -u)" -eq 0 ]; then
        echo "Running as root: turning the web engines' sandboxes off for this run" \
            "(QTWEBENGINE_DISABLE_SANDBOX=1, WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1)."
        export QTWEBENGINE_DISABLE_SANDBOX=1
        export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
    fi
}

LUNVALE_XVFB_PID=
LUNVALE_BUS_PID=
lunvale_stop_display() {
    [ -n "$LUNVALE_XVFB_PID" ] && kill "$LUNVALE_XVFB_PID" 2>/dev/null
    [ -n "$LUNVALE_BUS_PID" ] && kill "$LUNVALE_BUS_PID" 2>/dev/null
    LUNVALE_XVFB_PID=
    LUNVALE_BUS_PID=
}

# Starts a private session bus when there is none, as a desktop has. Without one, the first program
# to ask for it has the bus library launch one through the X display, which now and then never
# answers: a program showing a web view then waits for ever.
lunvale_ensure_session_bus() {
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && return 0
    local started
    started=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || return 0
    export DBUS_SESSION_BUS_ADDRESS=$(echo "$started" | sed -n 1p)
    LUNVALE_BUS_PID=$(echo "$started" | sed -n 2p)
    trap lunvale_stop_display EXIT
}

# Starts a private X server when there is no display, and a session bus when there is none.
lunvale_ensure_display() {
    lunvale_ensure_session_bus
    [ -n "${DISPLAY:-}" ] && return 0
    local number=99
    while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
        number=$((number + 1))
    done
    Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    LUNVALE_XVFB_PID=$!
    trap lunvale_stop_display EXIT
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$number" ] && break
        sleep 0.1
    done
    export DISPLAY=":$number"
    echo "No display: started a private Xvfb on $DISPLAY."
}
