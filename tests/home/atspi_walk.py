#!/usr/bin/env python3
"""The program as a screen reader drives it: the first run's onboarding read and
left, a feed tile opened, the player paused and resumed, through the AT-SPI tree
and its Press actions alone.

Everything runs privately: Xvfb, a session D-Bus, the accessibility bus
(at-spi-bus-launcher), tonvela-server on 127.0.0.1 with a fresh database, and the
program with a fresh profile. Every wait is bounded; at the end only the processes
started here (and what they started) are stopped, by pid.

Usage: atspi_walk.py --program BIN --server BIN --cli BIN [--data SEEDED_DIR]
Without --data (or TONVELA_SERVER_DATA) the catalogue is generated in the work folder.
Exit 77 (skipped) when the accessibility packages or Xvfb are missing.
"""
import argparse
import importlib.util
import json
import os
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
ONBOARDING_TITLE = "Bem Vindo ao Tonvela"


def log(*args):
    print("atspi:", *args, flush=True)


class Failure(Exception):
    pass


class Processes:
    """What this run started; stopped in reverse order with their descendants."""

    def __init__(self):
        self.started = []

    def start(self, cmd, **kw):
        proc = subprocess.Popen(cmd, start_new_session=True, **kw)
        self.started.append(proc)
        return proc

    @staticmethod
    def children(pid):
        out = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == pid:
                out.append(int(entry))
        return out

    def descendants(self, pid):
        found = []
        for child in self.children(pid):
            found += self.descendants(child) + [child]
        return found

    def stop_all(self):
        for proc in reversed(self.started):
            if proc.poll() is not None:
                continue
            # Found before the parent goes, while they are still its children.
            spawned = self.descendants(proc.pid)
            proc.terminate()
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait(timeout=5)
            for pid in spawned:
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass


def read_line(stream, seconds, what):
    """One line from a child's pipe, or a failure after `seconds`."""
    deadline = time.monotonic() + seconds
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            raise Failure(f"no {what} within {seconds} s")
        chunk = os.read(stream.fileno(), 1)
        if not chunk:
            raise Failure(f"{what}: the process closed its output")
        data += chunk
    return data.decode().strip()


def wait_for(what, seconds, probe, step=0.25):
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not within {seconds} s")
        time.sleep(step)


def display_taken(number):
    """Whether another X server holds this number: by its lock file, its socket
    file, or its abstract socket (which clients try first, and which a server
    whose /tmp is another container's still holds here)."""
    if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
        return True
    probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        probe.bind(f"\0/tmp/.X11-unix/X{number}")
        return False
    except OSError:
        return True
    finally:
        probe.close()


def display_answers(number):
    """Whether the server on this number accepts a client: the X11 connection
    setup a client library sends first, without authorisation."""
    for address in (f"\0/tmp/.X11-unix/X{number}", f"/tmp/.X11-unix/X{number}"):
        client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        client.settimeout(5)
        try:
            client.connect(address)
            client.sendall(b"l\0" + (11).to_bytes(2, "little") + (0).to_bytes(2, "little") + b"\0" * 6)
            return client.recv(1) == b"\x01"
        except OSError:
            continue
        finally:
            client.close()
    return False


class DisplayLost(Failure):
    pass


def start_display(procs, screen):
    for number in range(20, 120):
        if display_taken(number):
            continue
        reader, writer = os.pipe()
        xvfb = procs.start(["Xvfb", f":{number}", "-displayfd", str(writer), "-screen", "0", screen + "x24",
                            "-nolisten", "tcp"],
                           pass_fds=(writer,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(writer)
        try:
            with os.fdopen(reader, "rb", buffering=0) as stream:
                display = ":" + read_line(stream, 20, "Xvfb display number")
        except Failure:
            # Another server took the number between the check and the start: Xvfb exits.
            try:
                xvfb.wait(timeout=5)
            except subprocess.TimeoutExpired:
                raise Failure("Xvfb started but did not report its display within 20 s") from None
            continue
        if not display_answers(number):
            raise DisplayLost(f"Xvfb on {display} does not accept clients")
        return display
    raise Failure("no free X display number in 20..119")


def start_session_bus(procs, env):
    bus = procs.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                      env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return read_line(bus.stdout, 20, "session bus address")


def accessibility_bus_up(env):
    from gi.repository import Gio, GLib
    try:
        conn = Gio.DBusConnection.new_for_address_sync(
            env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        reply = conn.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                               GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, 2000, None)
        conn.close_sync(None)
        return bool(reply.unpack()[0])
    except GLib.Error:
        return False


def start_server(procs, server_bin, data, work):
    if not data:
        data = os.path.join(work, "catalogue")
        log("generating the demo catalogue in", data)
        subprocess.run([server_bin, "--seed", "--data", data], check=True, timeout=900,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    server_log = open(os.path.join(work, "server.log"), "w+")
    procs.start([server_bin, "--address", "127.0.0.1", "--port", "0", "--data", data,
                 "--db", os.path.join(work, "server.db")], stdout=server_log, stderr=subprocess.STDOUT)

    def address():
        server_log.seek(0)
        found = re.search(r"listening on (http://127\.0\.0\.1:\d+)", server_log.read())
        return found.group(1) if found else None
    return wait_for("tonvela-server listening", 120, address)


def first_feed_title(cli, server):
    answer = subprocess.run([cli, "call", "discover", "{}", "--server", server], capture_output=True,
                            text=True, timeout=60, check=True).stdout
    feed = json.loads(answer[answer.index("{"):])
    audios = feed.get("latest_audios") or []
    if not audios:
        raise Failure("the demo feed has no latest audios")
    return audios[0]["title"]


class Tree:
    """The program's AT-SPI tree, read afresh on every look-up."""

    def __init__(self, pyatspi, app_name, program=None):
        self.at = pyatspi
        self.app_name = app_name
        self.app = None
        self.program = program

    def application(self):
        if self.program is not None and self.program.poll() is not None:
            raise Failure(f"the program ended with {self.program.returncode} before it was on the bus")
        desktop = self.at.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == self.app_name:
                return app
        return None

    def nodes(self):
        out = []

        def walk(node, depth):
            if node is None or depth > 120:
                return
            try:
                if not node.getState().contains(self.at.STATE_SHOWING):
                    return
                out.append(node)
                for i in range(node.childCount):
                    walk(node.getChildAtIndex(i), depth + 1)
            except Exception:
                # A node that went away while it was read: the next look-up sees the new tree.
                return

        if self.app is None:
            self.app = self.application()
        if self.app is not None:
            for i in range(self.app.childCount):
                walk(self.app.getChildAtIndex(i), 0)
        return out

    def find(self, name=None, role=None, pattern=None):
        for node in self.nodes():
            try:
                if role is not None and node.getRole() != role:
                    continue
                if name is not None and node.name != name:
                    continue
                if pattern is not None and not re.fullmatch(pattern, node.name or ""):
                    continue
                return node
            except Exception:
                continue
        return None

    def wait(self, seconds, **kw):
        return wait_for(f"a node {kw}", seconds, lambda: self.find(**kw))

    def press(self, node):
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        for i, n in enumerate(names):
            if n.lower() == "press":
                try:
                    action.doAction(i)
                except Exception as error:
                    # The answer may be lost when the press replaces the screen holding the
                    # node; every press is followed by a check of what it should have done.
                    log("no answer to the press:", error)
                return
        raise Failure(f"'{node.name}' offers no Press action, only {names}")

    def press_named(self, name, seconds=15, role=None):
        node = self.wait(seconds, name=name, role=role)
        log("press", repr(name))
        self.press(node)


def position_text(tree):
    # Static texts are labels on AT-SPI; the first time in reading order is the position.
    node = tree.find(role=tree.at.ROLE_LABEL, pattern=r"\d+:\d\d")
    return node.name if node is not None else None


def seconds_of(text):
    minutes, secs = text.split(":")
    return int(minutes) * 60 + int(secs)


def walk(tree, title):
    at = tree.at
    wait_for("the program on the accessibility bus", 60, tree.application)
    heading = tree.wait(60, name=ONBOARDING_TITLE, role=at.ROLE_HEADING)
    log("onboarding title read:", repr(heading.name))

    # Next until the last page hands over to the main window.
    for _ in range(10):
        if tree.find(name=title, role=at.ROLE_PUSH_BUTTON):
            break
        before = tree.find(role=at.ROLE_HEADING)
        before_name = before.name if before is not None else None
        tree.press_named("Próximo")

        def moved():
            if tree.find(name=title, role=at.ROLE_PUSH_BUTTON):
                return True
            now = tree.find(role=at.ROLE_HEADING)
            return now is not None and now.name != before_name
        wait_for("the next onboarding page or the main window", 30, moved)
        now = tree.find(role=at.ROLE_HEADING)
        if not tree.find(name=title, role=at.ROLE_PUSH_BUTTON) and now is not None:
            log("onboarding page:", repr(now.name))
    if tree.find(name=ONBOARDING_TITLE, role=at.ROLE_HEADING):
        raise Failure("the onboarding is still shown")

    tree.press_named(title, seconds=60, role=at.ROLE_PUSH_BUTTON)
    tree.wait(60, name="Pausar", role=at.ROLE_PUSH_BUTTON)
    started = wait_for("the position to advance", 60,
                       lambda: (lambda t: t if t and seconds_of(t) >= 1 else None)(position_text(tree)))
    log("playing, at", started)

    tree.press_named("Pausar", role=at.ROLE_PUSH_BUTTON)
    tree.wait(15, name="Tocar", role=at.ROLE_PUSH_BUTTON)
    paused_at = position_text(tree)
    time.sleep(2.5)
    still = position_text(tree)
    if still != paused_at:
        raise Failure(f"paused at {paused_at}, yet the position moved to {still}")
    log("paused at", paused_at)

    tree.press_named("Tocar", role=at.ROLE_PUSH_BUTTON)
    tree.wait(15, name="Pausar", role=at.ROLE_PUSH_BUTTON)
    resumed = wait_for("the position to advance after resuming", 30,
                       lambda: (lambda t: t if t and seconds_of(t) > seconds_of(paused_at) else None)(
                           position_text(tree)))
    log("playing again, at", resumed)


def missing_tools():
    missing = [tool for tool in ("Xvfb", "dbus-daemon") if shutil.which(tool) is None]
    if not os.access(LAUNCHER, os.X_OK):
        missing.append("at-spi2-core")
    if importlib.util.find_spec("pyatspi") is None:
        missing.append("python3-pyatspi")
    return missing


def run(program_bin, server_bin, cli, data, body, screen="1280x900", program_env=None, settings=None):
    """Starts the display, the buses, the service and the program (a fresh profile;
    `settings` lines go into its INI file), then calls body(tree, title, display).
    Returns 0 when body returns, 1 on a Failure. A display that goes away before the
    program reaches it (another server on a shared machine) gets one more try."""
    for attempt in (1, 2):
        try:
            return run_once(program_bin, server_bin, cli, data, body, screen, program_env, settings)
        except DisplayLost as lost:
            print("FAIL:" if attempt == 2 else "retrying on a new display:", lost, file=sys.stderr)
    return 1


def run_once(program_bin, server_bin, cli, data, body, screen, program_env, settings):
    procs = Processes()
    work = tempfile.mkdtemp(prefix="tonvela-atspi-")
    try:
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "runtime")
        os.makedirs(os.path.join(home, ".config", "Tonvela"))
        os.makedirs(runtime, mode=0o700)
        if settings:
            with open(os.path.join(home, ".config", "Tonvela", "tonvela.ini"), "w") as f:
                f.write("[General]\n" + "".join(line + "\n" for line in settings))
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": runtime,
            "LANG": "C.UTF-8",
        }
        env["DISPLAY"] = start_display(procs, screen)
        env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(procs, env)
        procs.start([LAUNCHER, "--launch-immediately"], env=env,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("the accessibility bus", 20, lambda: accessibility_bus_up(env))
        log("display", env["DISPLAY"], "and accessibility bus up")

        server = start_server(procs, server_bin, data, work)
        title = first_feed_title(cli, server)
        log("server at", server, "- first feed tile:", repr(title))

        full_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        full_env.update(program_env or {})
        program_log = open(os.path.join(work, "program.log"), "w+")
        program = procs.start([program_bin, "--server", server], env=full_env,
                              stdout=program_log, stderr=subprocess.STDOUT)

        # The client library finds the buses through the environment it starts in.
        os.environ["DISPLAY"] = env["DISPLAY"]
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        import pyatspi

        try:
            body(Tree(pyatspi, "tonvela", program), title, env["DISPLAY"])
        except Failure:
            if program.poll() is not None:
                log("the program ended with", program.returncode)
            program_log.seek(0)
            output = program_log.read()
            sys.stderr.write(output[-4000:])
            if "could not connect to display" in output:
                raise DisplayLost(f"the program could not connect to {env['DISPLAY']}") from None
            raise
        return 0
    except DisplayLost:
        raise
    except Failure as failure:
        print("FAIL:", failure, file=sys.stderr)
        return 1
    finally:
        procs.stop_all()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--data", default=os.environ.get("TONVELA_SERVER_DATA"))
    args = parser.parse_args()

    missing = missing_tools()
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIP
    status = run(args.program, args.server, args.cli, args.data, lambda tree, title, _: walk(tree, title))
    if status == 0:
        log("passed")
    return status


if __name__ == "__main__":
    sys.exit(main())
