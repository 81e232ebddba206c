#!/usr/bin/env python3
"""Many small JPEGs into one PDF: one tessaprint run (`/S "dir/*.jpg" /T
out.pdf /F 2 /+`) against img2pdf on the same files, at several counts, the
two tools taking turns so that the machine's other load weighs on both
alike; each time is the best of --tries. Goal: at most 0.7x img2pdf's time
at 2000 and 3000 files. Also counts the system calls of one tessaprint run
per file (strace -c, when installed).

Usage: many_into_one_bench.py --bin BUILD/bin [--counts 1000,2000,3000] [--tries 3]
"""
import argparse
import os
import shutil
import subprocess
import sys

from scale_bench import machine, run, table_row, workspace

GOAL = 0.7
GOAL_COUNTS = (2000, 3000)


def syscalls_per_file(tessaprint, folder, pdf, env, count):
    """The calls of one run that come to at least one a file, per file."""
    if not shutil.which("strace"):
        return ""
    if os.path.exists(pdf):
        os.remove(pdf)
    out = subprocess.run(["strace", "-f", "-c", "-o", "/dev/stdout", tessaprint, "/S", os.path.join(folder, "*.jpg"),
                          "/T", pdf, "/F", "2", "/+"], env=env, capture_output=True, text=True).stdout
    calls = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 5 and parts[3].isdigit():
            calls[parts[-1]] = int(parts[3])
    keep = ("stat", "newfstatat", "statx", "fstat", "lstat", "read", "pread64", "openat", "symlink", "unlink",
            "fdatasync", "fsync", "write", "pwrite64")
    return ", ".join(f"{name} {calls[name] / count:.1f}" for name in keep if name in calls)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--counts", default="1000,2000,3000")
    parser.add_argument("--tries", type=int, default=3)
    args = parser.parse_args()
    counts = [int(c) for c in args.counts.split(",")]
    work, env = workspace("tessaprint-many-")
    tessaprint = os.path.join(args.bin, "tessaprint")
    jpegs = os.path.join(work, "jpegs")
    subprocess.run([os.path.join(args.bin, "make_corpus"), "--small-jpegs", jpegs, str(max(counts))], check=True,
                   stderr=subprocess.DEVNULL)
    names = sorted(os.listdir(jpegs))
    print(f"Machine: {machine()}.\n")
    print("| work | tessaprint | img2pdf (ratio) | goal | |\n|---|---|---|---|---|")
    met_all = True
    for count in counts:
        folder = os.path.join(work, f"some-{count}")
        os.makedirs(folder)
        for name in names[:count]:
            os.link(os.path.join(jpegs, name), os.path.join(folder, name))
        files = sorted(os.path.join(folder, n) for n in os.listdir(folder))
        ours_pdf, their_pdf = os.path.join(work, f"ours-{count}.pdf"), os.path.join(work, f"img2pdf-{count}.pdf")
        ours, theirs = [], []
        for _ in range(args.tries):
            if os.path.exists(ours_pdf):
                os.remove(ours_pdf)
            code, seconds, _, _ = run([tessaprint, "/S", os.path.join(folder, "*.jpg"), "/T", ours_pdf, "/F", "2", "/+"], env)
            ours.append(seconds if code == 0 else float("inf"))
            code, seconds, _, _ = run(["img2pdf"] + files + ["-o", their_pdf])
            theirs.append(seconds if code == 0 else float("inf"))
        pages = subprocess.run(["qpdf", "--show-npages", ours_pdf], capture_output=True, text=True).stdout.strip()
        sound = pages == str(count) and subprocess.run(["qpdf", "--check", ours_pdf], stdout=subprocess.DEVNULL).returncode == 0
        t_ours, t_img = min(ours), min(theirs)
        goal = f"<= {GOAL}x img2pdf's" if count in GOAL_COUNTS else ""
        met = sound and (count not in GOAL_COUNTS or t_ours <= GOAL * t_img)
        met_all = met_all and met
        print("| %s | %s | %s | %s | %s |" % table_row(f"{count} JPEGs into one PDF: time (best of {args.tries})",
                                                       f"{t_ours:.2f} s", f"{t_img:.2f} s ({t_ours / t_img:.2f}x)",
                                                       goal, met))
    calls = syscalls_per_file(tessaprint, os.path.join(work, f"some-{counts[0]}"), os.path.join(work, "traced.pdf"),
                              env, counts[0])
    if calls:
        print(f"\nsystem calls a file ({counts[0]} files, one run): {calls}")
    shutil.rmtree(work)
    return 0 if met_all else 1


if __name__ == "__main__":
    sys.exit(main())
