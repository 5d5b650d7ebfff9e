#!/usr/bin/env python3
"""CPU per key at the prompt, under a pseudo-terminal, beside `cat` in raw mode.

Types a line of 100 Chinese characters, then walks the cursor left and right across it one key
at a time, each key sent once the program has answered the last; the CPU the process spent on
the keys (user and system time, from its resource usage, less a run without them) divided by
their number. `cat` gets the same keys and echoes them, as the least a program at a terminal
does per key.
Usage: bench-keys.py [PROGRAM] [KEYS]
"""
import os
import pty
import select
import sys
import tempfile
import time

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else "build/vx-dos"
KEYS = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
LINE = "學生" * 50


def drain(fd, quiet=0.02, limit=5.0):
    """Reads until nothing has come for `quiet` seconds."""
    got = b""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            return got
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return got
        if not chunk:
            return got
        got += chunk
    return got


def cpu_of(argv, keys, cwd):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.environ.update({"TERM": "xterm", "LANG": "C.UTF-8", "HOME": cwd})
        os.execvp(argv[0], argv)
    drain(fd, quiet=0.3)
    os.write(fd, LINE.encode())
    drain(fd, quiet=0.1)
    for i in range(keys):
        os.write(fd, b"\x1b[D" if i % 200 < 100 else b"\x1b[C")
        # The answer to each key before the next, as a person types.
        select.select([fd], [], [], 1.0)
        os.read(fd, 65536)
    drain(fd, quiet=0.05)
    os.write(fd, b"\x15qvx-dos\r" if "cat" not in argv[0] else b"\x04")
    drain(fd, quiet=0.1)
    os.close(fd)
    _, _, usage = os.wait4(pid, 0)
    return usage.ru_utime + usage.ru_stime


def per_key(argv, cwd):
    base = min(cpu_of(argv, 0, cwd) for _ in range(3))
    full = min(cpu_of(argv, KEYS, cwd) for _ in range(3))
    return (full - base) / KEYS * 1e6


def main():
    with tempfile.TemporaryDirectory() as cwd:
        program = os.path.abspath(PROGRAM)
        ours = per_key([program, "--charset", "UTF-8", "--sound", "off"], cwd)
        cat = per_key(["sh", "-c", "stty raw -echo; exec cat"], cwd)
    print(f"CPU per key, line of 100 Chinese characters: {ours:.1f} us; cat in raw mode: "
          f"{cat:.1f} us; ratio {ours / cat:.2f}")


main()
