#!/usr/bin/env python3
"""The reliability checks' TCP relay, run on its own for the desktop check.

Usage: revezamento.py TARGET_PORT. Prints the local port it listens on, then runs until killed:
SIGUSR1 cuts it (every connection closed, new ones refused, as a server that dies), SIGUSR2
brings it back on the same port."""
import os
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "confiabilidade"))
from interrupcoes import Revezamento  # noqa: E402


def main():
    revezamento = Revezamento(("127.0.0.1", int(sys.argv[1])))
    signal.signal(signal.SIGUSR1, lambda *_: revezamento.derruba())
    signal.signal(signal.SIGUSR2, lambda *_: revezamento.volta())
    print(revezamento.porta, flush=True)
    while True:
        signal.pause()


if __name__ == "__main__":
    main()
