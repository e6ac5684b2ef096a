#!/usr/bin/env python3
"""Cold-start figures of qel against qel-sim on loopback, each against the process floor.

Per round, in turn: the floor (`qel --no-such-option`: the program loaded, its usage printed, no
more), `qel --headless` up to its first request (the dispatch server's list) and up to the first
market answer parsed (a first start, no account saved),
and, with an X display, qel in its window up to the first frame presented once the first screen
is in place (the home screen with its data). The program reports those moments itself (QEL_START_LOG=1) on the monotonic clock.
Prints the median of the rounds and each round's figures.
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def spawn(argv, env):
    started = time.monotonic()
    process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True, errors="replace")
    return started, process


def floor(qel, env):
    started, process = spawn([qel, "--no-such-option"], env)
    process.communicate()
    return time.monotonic() - started


def until_moment(qel, args, env, wanted, deadline=30.0, also=None):
    """Seconds from spawn to the moment wanted(name, previous names) first holds, or None; the
    seconds to the first moment named also go into the dictionary given."""
    started, process = spawn([qel] + args, env)
    seen = []
    result = None
    end = time.monotonic() + deadline
    try:
        for line in process.stderr:
            if time.monotonic() > end:
                break
            parts = line.split()
            if len(parts) != 3 or parts[0] != "moment":
                continue
            name, at = parts[1], float(parts[2])
            if also is not None and name in also and also[name] is None:
                also[name] = at - started
            if wanted(name, seen):
                result = at - started
                break
            seen.append(name)
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tree", default="build/release")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--no-window", action="store_true")
    options = parser.parse_args()
    qel = os.path.join(options.tree, "Sources/qel")
    sim = os.path.join(options.tree, "Simulator/qel-sim")
    window = bool(os.environ.get("DISPLAY")) and not options.no_window

    work = tempfile.mkdtemp(prefix="qel-startup-")
    ports = os.path.join(work, "ports")
    sim_process = subprocess.Popen([sim, "--dispatch-port", "0", "--market-port", "0", "--trade-port", "0",
                                    "--port-file", ports, "--login-notice", ""],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(200):
            if os.path.exists(ports) and "trade=" in open(ports).read():
                break
            time.sleep(0.05)
        dispatch = [l.split("=", 1)[1] for l in open(ports).read().split() if l.startswith("dispatch=")][0]
        web = [l.split("=", 1)[1] for l in open(ports).read().split() if l.startswith("web=")]
        base = dict(os.environ, QEL_START_LOG="1",
                    QEL_DEMO_TRADE="云岫证券,13800138000,123456,0101,10086001,111111")
        if web:
            base.update(QEL_NEWS_HOST="127.0.0.1:" + web[0], QEL_HELP_PORT=web[0])
        base.pop("QEL_LOG", None)

        figures = {"floor": [], "request": [], "headless": [], "again": [], "window": []}
        for run in range(options.runs):
            documents = os.path.join(work, "documents-%d" % run)
            args = ["--documents", documents, "--dispatch", "127.0.0.1:" + dispatch]
            figures["floor"].append(floor(qel, base))
            os.makedirs(documents + "-h")
            # The demo account (saved with every user file, each flushed to disk) is only there
            # for the window's home screen; a headless start to the first answer is a user's.
            headless = {k: v for k, v in base.items() if k != "QEL_DEMO_TRADE"}
            first = {"request": None}
            figures["headless"].append(until_moment(
                qel, ["--headless", "--documents", documents + "-h", "--dispatch", "127.0.0.1:" + dispatch], headless,
                lambda name, seen: name == "answer", also=first))
            figures["request"].append(first["request"])
            # A user's usual start: the folder as the first start left it (device id saved).
            figures["again"].append(until_moment(
                qel, ["--headless", "--documents", documents + "-h", "--dispatch", "127.0.0.1:" + dispatch], headless,
                lambda name, seen: name == "answer"))
            if window:
                os.makedirs(documents)
                figures["window"].append(until_moment(
                    qel, args, base, lambda name, seen: name == "frame" and "first-screen" in seen))
            row = "  ".join("%s %6.1f ms" % (k, v[-1] * 1000) for k, v in figures.items() if v and v[-1] is not None)
            print("round %2d: %s" % (run + 1, row), flush=True)
    finally:
        sim_process.send_signal(signal.SIGTERM)
        sim_process.wait()

    def median(values):
        values = [v for v in values if v is not None]
        return statistics.median(values) if values else None

    load = open("/proc/loadavg").read().split()[0]
    print("median of %d, load %s, cpus %s:" % (options.runs, load, sorted(os.sched_getaffinity(0))))
    f, h, w = median(figures["floor"]), median(figures["headless"]), median(figures["window"])
    r, a = median(figures["request"]), median(figures["again"])
    print("  floor (qel --no-such-option):        %7.1f ms" % (f * 1000))
    if r is not None:
        print("  headless to its first request:       %7.1f ms  (%.2f x the floor)" % (r * 1000, r / f))
    if h is not None:
        print("  headless to the first market answer: %7.1f ms  (%.2f x the floor)" % (h * 1000, h / f))
    if a is not None:
        print("  again, on the folder it left:        %7.1f ms  (%.2f x the floor)" % (a * 1000, a / f))
    if w is not None:
        print("  window to the first real screen:     %7.1f ms  (%.2f x the floor)" % (w * 1000, w / f))
    missing = sum(v is None for name, values in figures.items() if name != "request" for v in values)
    if missing:
        print("  %d runs reached no moment" % missing)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
