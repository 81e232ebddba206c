#!/usr/bin/env python3
"""Coded TIFF rows: tessaprint (one or two builds) and tiff2pdf converting
the same TIFFs, each file's runs taken in turn in one loop so that the
machine's load falls on all alike; the mean of N runs in ms. One 8 x 8 PNG
converted by each build gives its start-up.

    coded_tiff_bench.py --bin BUILD/bin [--before OTHER/bin] [--runs N] FILE...

Goals: at most 2x tiff2pdf on the 10-page Group 4 file, the JPEG TIFF in
one strip and the RGB LZW screenshot; a single Group 4 page in at most the
PNG's start-up plus tiff2pdf's time on it.
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time

from startup_bench import write_png


def timed_ms(argv, env):
    start = time.perf_counter()
    done = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = (time.perf_counter() - start) * 1000.0
    if done.returncode != 0:
        raise SystemExit(f"coded_tiff_bench: {' '.join(argv)} failed with {done.returncode}")
    return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--before")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    builds = [("after" if args.before else "tessaprint", args.bin)] + ([("before", args.before)] if args.before else [])
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, HOME=os.path.join(work, "home"))
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"):
            env.pop(name, None)
        os.makedirs(env["HOME"])
        png = os.path.join(work, "small.png")
        write_png(png)
        out = os.path.join(work, "out.pdf")
        print(f"load average at the start: {os.getloadavg()[0]:.1f}")
        print(f"{'file':24} " + " ".join(f"{name:>10}" for name, _ in builds) + f" {'tiff2pdf':>10}")
        for path in ["(8x8 PNG)"] + args.files:
            commands = []
            for _, folder in builds:
                source = png if path == "(8x8 PNG)" else path
                commands.append([os.path.join(folder, "tessaprint"), "/S", source, "/T", out])
            if path != "(8x8 PNG)":
                commands.append(["tiff2pdf", "-o", out, path])
            times = [[] for _ in commands]
            for _ in range(args.runs):
                for i, argv in enumerate(commands):
                    if os.path.exists(out):
                        os.remove(out)
                    times[i].append(timed_ms(argv, env))
            cells = " ".join(f"{statistics.mean(t):10.1f}" for t in times)
            print(f"{os.path.basename(path):24} {cells}")


if __name__ == "__main__":
    main()
