#!/usr/bin/env python3
"""kill -9 at random moments of a run converting many small JPEGs into one
PDF that deletes its inputs once converted and logs every file (/Z /L):
after each kill the next run must find every page of every file the killed
run logged or deleted, and a PDF that passes qpdf --check.

Usage: kill_block.py --bin BUILD/bin [--kills 98] [--files 2000]
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import time

from scale_bench import workspace


def pages(pdf):
    return int(subprocess.run(["qpdf", "--show-npages", pdf], capture_output=True, text=True).stdout.strip() or -1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--kills", type=int, default=98)
    parser.add_argument("--files", type=int, default=2000)
    args = parser.parse_args()
    work, env = workspace("tessaprint-kill-")
    tessaprint = os.path.join(args.bin, "tessaprint")
    jpegs = os.path.join(work, "jpegs")
    subprocess.run([os.path.join(args.bin, "make_corpus"), "--small-jpegs", jpegs, str(args.files + 1)], check=True,
                   stderr=subprocess.DEVNULL)
    names = sorted(os.listdir(jpegs))
    extra = os.path.join(jpegs, names.pop())
    settings = os.path.join(env["HOME"], ".config/Brindlecove, Inc/Tessalumen/Vemo_SearchHistory.INI")
    os.makedirs(os.path.dirname(settings))
    seed, pdf, log, block = (os.path.join(work, n) for n in ("seed.pdf", "book.pdf", "run.log", "block"))
    subprocess.run([tessaprint, "/S", extra, "/T", seed], env=env, check=True)
    command = [tessaprint, "/S", os.path.join(block, "*.jpg"), "/T", pdf, "/+", "/Z", "/L", log]

    def fill():
        shutil.rmtree(block, ignore_errors=True)
        os.makedirs(block)
        for name in names:
            os.link(os.path.join(jpegs, name), os.path.join(block, name))
        shutil.copy(seed, pdf)
        if os.path.exists(log):
            os.remove(log)
        with open(settings, "w") as f:
            f.write("[frmMain]\r\nbDeleteOriginalFileAfterProcessing=TRUE\r\n")

    fill()
    start = time.perf_counter()
    subprocess.run(command, env=env, check=True)
    whole = time.perf_counter() - start
    random.seed(7)
    faults, inside, after = 0, 0, 0
    for k in range(args.kills):
        fill()
        child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(random.uniform(0, whole * 1.2))
        child.kill()
        child.wait()
        logged = open(log).read().count("successfully created") if os.path.exists(log) else 0
        deleted = args.files - len(os.listdir(block))
        os.remove(settings)
        subprocess.run([tessaprint, "/S", extra, "/T", pdf, "/+"], env=env, check=True)
        found = pages(pdf) - 2
        checked = subprocess.run(["qpdf", "--check", pdf], stdout=subprocess.DEVNULL).returncode == 0
        inside += found == 0
        after += found == args.files
        if not checked or found not in (0, args.files) or ((logged or deleted) and found != args.files):
            faults += 1
            print(f"kill {k}: {found} pages kept, {logged} logged, {deleted} deleted, check {'passed' if checked else 'failed'}")
    print(f"{args.kills} kills of a {args.files}-file block ({whole:.2f} s whole): {inside} cut back to the block's "
          f"start, {after} with the block whole; {faults} lost a reported file or left a damaged PDF")
    shutil.rmtree(work)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
