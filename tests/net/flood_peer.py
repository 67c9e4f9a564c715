#!/usr/bin/env python3
"""Strangers at a hosting program's port, for tests/net/hostile_peer.sh.

For a bounded time, at once:
  --silent N      N connections that say nothing, each reopened as the host drops it;
  --churn         connections opened and closed again as fast as one loop allows;
  --guess N       N connections that each send a hello with a wrong join code,
                  reopened with the next wrong code once the host answers.
Each kind comes from a loopback address of its own (--silent-from,
--churn-from, --guess-from; 127.0.0.0/8 all loops back). Talks only to
loopback. Prints one line of figures at the end; ends by itself.
"""

import argparse
import errno
import selectors
import socket
import struct
import sys
import time

ALPHABET = "23456789ABCDEFGHJKMNPQRSTWXYZ"


def hello(version, code):
    body = b"\x01TVXN" + struct.pack(">HB", 1, len(version)) + version.encode() + code.encode()
    return struct.pack(">H", len(body)) + body


def wrong_codes(right):
    """Codes that differ from the right one, one after another."""
    n = 0
    while True:
        code = "".join(ALPHABET[(n // len(ALPHABET) ** i) % len(ALPHABET)] for i in range(8))
        n += 1
        if code != right:
            yield code


def refusal_text(data):
    if len(data) >= 4 and data[2] == 3:
        return data[4:4 + data[3]].decode("ascii", "replace")
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--silent", type=int, default=0)
    parser.add_argument("--silent-from", default="127.0.0.1")
    parser.add_argument("--churn", action="store_true")
    parser.add_argument("--churn-from", default="127.0.0.1")
    parser.add_argument("--guess", type=int, default=0)
    parser.add_argument("--guess-from", default="127.0.0.2")
    parser.add_argument("--version", default="0")
    parser.add_argument("--code", default="", help="the right code (XXXXXXXX), never sent")
    args = parser.parse_args()

    selector = selectors.DefaultSelector()
    figures = {"silent opened": 0, "silent dropped": 0, "churned": 0, "guesses": 0, "refused": 0,
               "unreachable": 0}
    refusals = {}
    codes = wrong_codes(args.code.replace("-", "").upper())
    end = time.monotonic() + args.seconds

    def open_from(source):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setblocking(False)
        s.bind((source, 0))
        try:
            s.connect(("127.0.0.1", args.port))
        except BlockingIOError:
            pass
        except OSError:
            s.close()
            figures["unreachable"] += 1
            return None
        return s

    def open_silent():
        s = open_from(args.silent_from)
        if s is not None:
            figures["silent opened"] += 1
            selector.register(s, selectors.EVENT_READ, ("silent", None))
        return s

    def open_guess():
        s = open_from(args.guess_from)
        if s is None:
            return None
        selector.register(s, selectors.EVENT_WRITE, ("guess", bytearray()))
        return s

    missing = {"silent": 0, "guess": 0}
    for _ in range(args.silent):
        if open_silent() is None:
            missing["silent"] += 1
    for _ in range(args.guess):
        if open_guess() is None:
            missing["guess"] += 1

    while time.monotonic() < end:
        for key, events in selector.select(timeout=0 if args.churn else 0.05):
            s = key.fileobj
            kind, got = key.data
            if kind == "guess" and events & selectors.EVENT_WRITE:
                try:
                    s.send(hello(args.version, next(codes)))
                    figures["guesses"] += 1
                    selector.modify(s, selectors.EVENT_READ, key.data)
                    continue
                except OSError:
                    pass
            try:
                data = s.recv(512)
            except BlockingIOError:
                continue
            except OSError:
                data = b""
            if kind == "guess" and data:
                got.extend(data)
                text = refusal_text(bytes(got))
                if text is None:
                    continue
                refusals[text] = refusals.get(text, 0) + 1
                figures["refused"] += 1
            # Dropped or answered: reopened.
            selector.unregister(s)
            s.close()
            if kind == "silent":
                figures["silent dropped"] += 1
                missing["silent"] += 1
            else:
                missing["guess"] += 1
        while missing["silent"] and open_silent() is not None:
            missing["silent"] -= 1
        while missing["guess"] and open_guess() is not None:
            missing["guess"] -= 1
        if missing["silent"] or missing["guess"]:
            time.sleep(0.01)  # nobody listens any more: try again in a moment
        if args.churn:
            for _ in range(20):
                s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                # Closed with a reset, so that the closed pairs leave no waiting ports behind.
                s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                s.bind((args.churn_from, 0))
                s.setblocking(False)
                result = s.connect_ex(("127.0.0.1", args.port))
                if result in (0, errno.EINPROGRESS):
                    figures["churned"] += 1
                else:
                    figures["unreachable"] += 1
                s.close()

    print("flood: " + ", ".join(f"{value} {name}" for name, value in figures.items()) +
          "".join(f"; {count} '{text}'" for text, count in sorted(refusals.items())))
    sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
