#!/usr/bin/env python3
"""Decoded pages through the decoding process: tessaprint of this build
against tessaprint of a build before it (--base), each file converted by one
process of each in turn, in the same loop, so that the machine's load falls
on both alike. The inputs come from make_corpus: pages decoded apart (PNG
with alpha, a 2000 x 1500 BMP photo, its GIF, ten-page LZW and JPEG TIFFs)
the three PNGs also in one run, where one decoding process serves them all;
and pages that go in as they are coded (Group 4 TIFF pages, whose bytes the
decoding process hands back, and JPEG photos and PNG drawings, which never
leave the program).

Goal: decoded pages cost at most 1.1x the time before, and the roads that
pass data through as much as before.
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import tempfile
import time

GROUPS = [
    ("decoded", "png alpha", ["png/alpha0.png", "png/alpha1.png", "png/alpha2.png"]),
    ("decoded", "bmp photo", ["bmp/photo.bmp"]),
    ("decoded", "gif", ["gif/photo.gif"]),
    ("decoded", "tiff lzw x10", ["tiff/lzw.tif"]),
    ("decoded", "tiff jpeg x10", ["tiff/jpeg.tif"]),
    ("decoded", "png alpha, one run", ["png/alpha*.png"]),
    ("as coded", "tiff g4 x10", ["tiff/g4.tif"]),
    ("as coded", "jpeg", ["jpeg/photo0.jpg", "jpeg/photo1.jpg", "jpeg/photo2.jpg"]),
    ("as coded", "png drawing", ["png/drawing0.png", "png/drawing1.png", "png/drawing2.png"]),
]


def make_corpus(tools, folder):
    subprocess.run([os.path.join(tools, "make_corpus"), folder, "1"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.makedirs(os.path.join(folder, "bmp"), exist_ok=True)
    os.makedirs(os.path.join(folder, "gif"), exist_ok=True)
    bmp = os.path.join(folder, "bmp/photo.bmp")
    subprocess.run([os.path.join(tools, "make_corpus"), "--photo-bmp", bmp, "2000", "1500"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["convert", bmp, os.path.join(folder, "gif/photo.gif")], check=True)


def cpu_ms():
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (used.ru_utime + used.ru_stime) * 1000.0


def timed_ms(argv, env):
    """The wall-clock time of the run, and the processor time of the
    program and the processes it waited for (its decoding process)."""
    cpu = cpu_ms()
    start = time.perf_counter()
    done = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = (time.perf_counter() - start) * 1000.0
    if done.returncode != 0:
        raise SystemExit(f"decode_bench: {' '.join(argv)} failed with {done.returncode}")
    return elapsed, cpu_ms() - cpu


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="this build's bin folder")
    parser.add_argument("--base", required=True, help="the bin folder of the build to compare with")
    parser.add_argument("--corpus", help="a corpus made before (else one is made)")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    builds = {"before": os.path.join(args.base, "tessaprint"), "now": os.path.join(args.bin, "tessaprint")}
    with tempfile.TemporaryDirectory() as work:
        corpus = args.corpus or os.path.join(work, "corpus")
        if not args.corpus:
            make_corpus(args.bin, corpus)
        env = dict(os.environ, HOME=os.path.join(work, "home"))
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"):
            env.pop(name, None)
        os.makedirs(env["HOME"])
        out = os.path.join(work, "out.pdf")
        times = {(label, build): [] for _, label, _ in GROUPS for build in builds}
        cpus = {(label, build): [] for _, label, _ in GROUPS for build in builds}
        for run in range(args.runs + 1):  # the first round fills the caches
            for _, label, files in GROUPS:
                for build, program in builds.items():
                    total = cpu = 0.0
                    for f in files:
                        if "*" in f:  # one run for every file the mask finds
                            folder = os.path.join(work, "outs")
                            wall, used = timed_ms([program, "/S", os.path.join(corpus, f), "/T", folder + "/*.pdf"], env)
                            shutil.rmtree(folder)
                        else:
                            wall, used = timed_ms([program, "/S", os.path.join(corpus, f), "/T", out], env)
                            os.remove(out)
                        total += wall
                        cpu += used
                    if run > 0:
                        times[(label, build)].append(total)
                        cpus[(label, build)].append(cpu)
    print(f"decoded pages, median of {args.runs} runs of one process per file (ms for the group's files;"
          " processor time of the program and its decoding process)")
    print(f"    {'road':<9} {'group':<14} {'before':>9} {'now':>9}  now/before   {'cpu before':>10} {'cpu now':>9}  now/before")
    worst = {}
    for road, label, _ in GROUPS:
        before = statistics.median(times[(label, "before")])
        now = statistics.median(times[(label, "now")])
        cpu_before = statistics.median(cpus[(label, "before")])
        cpu_now = statistics.median(cpus[(label, "now")])
        worst[road] = max(worst.get(road, 0.0), now / before)
        print(f"    {road:<9} {label:<14} {before:9.1f} {now:9.1f}  {now / before:6.2f}x     {cpu_before:10.1f} {cpu_now:9.1f}"
              f"  {cpu_now / cpu_before:6.2f}x")
    print(f"    decoded pages, worst group: {worst['decoded']:.2f}x before (goal <= 1.1x): "
          + ("met" if worst["decoded"] <= 1.1 else "missed"))


if __name__ == "__main__":
    main()
