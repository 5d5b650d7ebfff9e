#!/usr/bin/python3
"""Makes docs/session.png: a real session of the built program in tmux (an 80 x 24 terminal in a
UTF-8 locale), its screen captured with its colours and drawn with a Chinese font.

The run works on a copy of the sample table in the scratch folder /tmp/vx-dos-session, named
so that the prompt in the picture stays short, and no file of the repository changes. scripts/make-screenshot.sh installs what it needs and runs it."""

import argparse
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent / "lib"))
import terminal_picture  # noqa: E402

SOURCE = Path(__file__).resolve().parents[1]
COLUMNS, ROWS = 80, 24

# What is typed, each line with the text its answer ends with.
SESSION = [
    ("你好嗎", None),
    ("I like music and dance||", "跳舞"),
    ("\\\\ ㄟ..[ruler] 就是 [尺] 的意思", "尺呀.."),
    ("ruler||", "> 尺"),
    ("ls", "功課.txt"),
]


class Tmux:
    def __init__(self, socket):
        self.socket = socket

    def __call__(self, *arguments):
        return subprocess.run(["tmux", "-L", self.socket, *arguments], check=True,
                              capture_output=True, text=True).stdout

    def screen(self):
        return self("capture-pane", "-t", "vx", "-p")

    def wait_for(self, text, prompt, prompts):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            screen = self.screen()
            if screen.count(prompt) >= prompts and (text is None or text in screen):
                return
            time.sleep(0.05)
        sys.exit(f"make-screenshot: the program never showed {text!r}:\n{self.screen()}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", type=Path, default=SOURCE / "build" / "vx-dos")
    parser.add_argument("--output", type=Path, default=SOURCE / "docs" / "session.png")
    args = parser.parse_args()

    scratch = Path("/tmp/vx-dos-session")
    try:
        scratch.mkdir()
    except FileExistsError:
        sys.exit(f"make-screenshot: {scratch} is there already; remove it if no run uses it")
    try:
        table, home, work = scratch / "table", scratch / "home", scratch / "課堂"
        for folder in (table, home, work):
            folder.mkdir()
        for name in ("vx.dat", "vx.ph"):
            shutil.copyfile(SOURCE / "data" / name, table / name)
        for name in ("notes.txt", "功課.txt"):
            (work / name).touch()

        tmux = Tmux("vx-dos-session")
        command = f"cd '{work}' && '{args.program.resolve()}' --data '{table}' --sound off; sleep 60"
        tmux("-f", "/dev/null", "new-session", "-d", "-s", "vx", "-x", str(COLUMNS), "-y", str(ROWS),
             "-e", "LANG=C.UTF-8", "-e", f"HOME={home}", command)
        try:
            tmux("set-option", "-t", "vx", "status", "off")
            prompt, prompts = f"{work}>", 1
            tmux.wait_for(None, prompt, prompts)
            for line, answer in SESSION:
                tmux("send-keys", "-t", "vx", "-l", line)
                tmux("send-keys", "-t", "vx", "Enter")
                prompts += 1
                tmux.wait_for(answer, prompt, prompts)
            captured = tmux("capture-pane", "-t", "vx", "-e", "-p")
            cursor_x, cursor_y = map(int, tmux("display-message", "-t", "vx", "-p",
                                               "#{cursor_x} #{cursor_y}").split())
        finally:
            tmux("kill-server")
    finally:
        shutil.rmtree(scratch)

    terminal_picture.draw(captured, COLUMNS, cursor_y + 1, (cursor_x, cursor_y), args.output)
    print(f"wrote {args.output}")


if __name__ == "__main__":
    main()
