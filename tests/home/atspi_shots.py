#!/usr/bin/env python3
"""Screenshots of accessibility for the docs, driven like atspi_walk.py: the
onboarding, the main window and the player at 200 % scale (QT_SCALE_FACTOR=2),
and the keyboard focus ring in the light and dark themes.

Usage: atspi_shots.py --program BIN --server BIN --cli BIN --out DIR [--data SEEDED_DIR]
"""
import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_walk as aw  # noqa: E402


def shot(display, path):
    subprocess.run(["import", "-window", "root", path], env=dict(os.environ, DISPLAY=display), check=True,
                   timeout=60)
    aw.log("saved", path)


def keys(display, *names):
    env = dict(os.environ, DISPLAY=display)
    for name in names:
        subprocess.run(["xdotool", "key", name], env=env, check=True, timeout=10)
        time.sleep(0.3)


def scaled(out):
    def body(tree, title, display):
        at = tree.at
        tree.wait(90, name=aw.ONBOARDING_TITLE, role=at.ROLE_HEADING)
        time.sleep(1.5)
        shot(display, os.path.join(out, "scale200-onboarding.png"))
        for _ in range(10):
            if tree.find(name=title, role=at.ROLE_PUSH_BUTTON):
                break
            tree.press_named("Próximo")
            time.sleep(1)
        tree.wait(60, name=title, role=at.ROLE_PUSH_BUTTON)
        time.sleep(3)
        shot(display, os.path.join(out, "scale200-main-window.png"))
        tree.press_named(title, role=at.ROLE_PUSH_BUTTON)
        tree.wait(180, name="Pausar", role=at.ROLE_PUSH_BUTTON)
        time.sleep(4)
        shot(display, os.path.join(out, "scale200-player.png"))
    return body


def focus(out, name, tabs):
    def body(tree, title, display):
        tree.wait(90, name=title, role=tree.at.ROLE_PUSH_BUTTON)
        time.sleep(3)
        # Keys go to the window under the pointer (no window manager here).
        subprocess.run(["xdotool", "mousemove", "600", "10"], env=dict(os.environ, DISPLAY=display), check=True)
        keys(display, *(["Tab"] * tabs))
        time.sleep(1)
        shot(display, os.path.join(out, name))
    return body


def main():
    parser = argparse.ArgumentParser()
    for arg in ("--program", "--server", "--cli", "--out"):
        parser.add_argument(arg, required=True)
    parser.add_argument("--data", default=os.environ.get("TONVELA_SERVER_DATA"))
    parser.add_argument("--tabs", type=int, default=3)
    parser.add_argument("--only", choices=("scale", "focus-light", "focus-dark"))
    args = parser.parse_args()
    missing = aw.missing_tools()
    if missing:
        print("missing " + ", ".join(missing), file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    common = (args.program, args.server, args.cli, args.data)
    seen = ["user_seen_onboarding_page=true"]
    if args.only is None:
        # One process per run: the accessibility client keeps its first bus for good.
        status = 0
        for only in ("scale", "focus-light", "focus-dark"):
            status = max(status, subprocess.run([sys.executable, *sys.argv, "--only", only]).returncode)
        return status
    if args.only == "scale":
        return aw.run(*common, scaled(args.out), screen="2560x1600", program_env={"QT_SCALE_FACTOR": "2"})
    theme = 1 if args.only == "focus-dark" else 0
    return aw.run(*common, focus(args.out, args.only.replace("focus-", "focus-ring-") + ".png", args.tabs),
                  screen="1100x780", settings=seen + [f"theme_preference={theme}"])


if __name__ == "__main__":
    sys.exit(main())
