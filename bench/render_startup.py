#!/usr/bin/env python3
"""Start-up and batch speed of tramix-render, side by side with eukleides.

Builds tramix-render (Release) in build-startup/, installs eukleides from the
Debian packages when it is missing (apt-get, through sudo when not root),
writes the same figures for both programs, times them in one run and prints
the ratios. eukleides writes EPS; tramix-render writes PNG (drawn by Qt's
painter, in the library tramix-render loads only for them) and SVG and TikZ
(which load no Qt at all).

    bench/render_startup.py [--runs N] [--batch N] [--objects N] [--big N] [--build DIR]

Workloads:
  empty      a figure with nothing in it: the cost of starting the program
  single     one figure of --objects objects
  batch      --batch such figures: tramix-render draws them all in one run into
             a folder; eukleides, which takes one file per run, is run once per
             figure, one after the other and also on all processors at once.
  big        one figure of --big objects, a smooth PNG drawn in bands on the
             available processors against eukleides' EPS.
Each time is the median of --runs (of a fifth of them for the batch), the two
programs taking turns; the batch is reported per figure.
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def build(build_dir):
    if not os.path.exists(os.path.join(build_dir, "build.ninja")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target", "tramix-render"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "tools", "tramix-render")


def ensure_eukleides():
    found = shutil.which("eukleides")
    if found:
        return found
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True, env=env)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends", "eukleides"],
                   check=True, env=env)
    return shutil.which("eukleides")


def figure(objects, seed):
    """The same figure for both programs: named points (half the objects),
    segments joining them in pairs and circles about them (a quarter each),
    inside the 80 x 60 units the default 800 x 600 picture shows."""
    rng = random.Random(seed)
    points = (objects + 1) // 2
    fig, euk = [], ["frame -40, -30, 40, 30"]
    for k in range(points):
        x, y = round(rng.uniform(-38, 38), 1), round(rng.uniform(-28, 28), 1)
        fig.append(f"P{k} = POINT({x} , {y})")
        euk += [f"P{k} = point({x}, {y})", f"draw P{k} cross", f"label P{k} 135:"]
    rest = objects - points
    for k in range(rest):
        a, b = (2 * k) % points, (2 * k + 1) % points
        if k % 2 == 0:
            fig.append(f"S{k} = SEGMENT(P{a} , P{b})")
            euk.append(f"draw P{a}.P{b}")
        else:
            r = round(rng.uniform(0.5, 6), 1)
            fig.append(f"C{k} = CERCLE(P{a} , {r})")
            euk.append(f"draw circle(P{a}, {r})")
    return "\r\n".join(fig) + "\r\n", "\n".join(euk) + "\n"


def timed(command):
    """Wall time of one run; fails loudly."""
    start = time.perf_counter()
    pid = os.posix_spawnp(command[0], command, os.environ)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(command)}")
    return elapsed


def peak_mib(command):
    """Peak memory of one run, through GNU time (a child spawned from here
    would count this interpreter's memory as its own)."""
    if not os.path.exists("/usr/bin/time"):
        return float("nan")
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, check=True,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(done.stderr.strip().splitlines()[-1]) / 1024


def timed_parallel(commands, jobs):
    """Wall time of running all commands, at most `jobs` at once."""
    start = time.perf_counter()
    running, queue = set(), list(commands)
    while queue or running:
        while queue and len(running) < jobs:
            command = queue.pop(0)
            running.add(os.posix_spawnp(command[0], command, os.environ))
        pid, status = os.wait()
        running.discard(pid)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("a parallel run failed")
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--batch", type=int, default=100)
    parser.add_argument("--objects", type=int, default=1000)
    parser.add_argument("--big", type=int, default=100000)
    parser.add_argument("--build", default=os.path.join(ROOT, "build-startup"))
    args = parser.parse_args()

    render = build(args.build)
    eukleides = ensure_eukleides()
    jobs = len(os.sched_getaffinity(0))

    with tempfile.TemporaryDirectory(prefix="tramix-startup-") as work:
        def path(name):
            return os.path.join(work, name)

        def write(name, text):
            with open(path(name), "w", newline="") as f:
                f.write(text)
            return path(name)

        write("empty.fig", "")
        write("empty.euk", "")
        fig, euk = figure(args.objects, 1)
        write("single.fig", fig)
        write("single.euk", euk)
        figs, euks = [], []
        for k in range(args.batch):
            fig, euk = figure(args.objects, 100 + k)
            figs.append(write(f"f{k:03}.fig", fig))
            euks.append(write(f"f{k:03}.euk", euk))
        fig, euk = figure(args.big, 2)
        write("big.fig", fig)
        write("big.euk", euk)
        os.mkdir(path("out"))

        rows = []
        for name, runs in (("empty", args.runs), ("single", args.runs), ("big", max(3, args.runs // 5))):
            for kind in ("png",) if name == "big" else ("png", "svg", "tex"):
                ours = [render, path(name + ".fig"), "-o", path(name + "." + kind)]
                theirs = [eukleides, "-b", "--output=" + path(name + ".eps"), path(name + ".euk")]
                # Turn about, so that a change in the machine's load hits both.
                times = [(timed(ours), timed(theirs)) for _ in range(runs)]
                rows.append((name, kind, statistics.median(t[0] for t in times),
                             statistics.median(t[1] for t in times), peak_mib(ours), peak_mib(theirs)))

        euk_commands = [[eukleides, "-b", "--output=" + e[:-4] + ".eps", e] for e in euks]
        batches = []
        for kind in ("png", "svg", "tex"):
            times = [(timed([render] + figs + ["-o", path("out") + "/", "--format", kind]),
                      sum(timed(c) for c in euk_commands),
                      timed_parallel(euk_commands, jobs)) for _ in range(max(3, args.runs // 5))]
            batches.append((kind, *(statistics.median(t[k] for t in times) for k in range(3))))

    print(f"tramix-render against eukleides, {jobs} processors, median of {args.runs} runs")
    print(f"{'workload':<40}{'tramix-render':>14}{'eukleides':>12}{'ratio':>8}{'MiB ours/theirs':>18}")
    for name, kind, a, b, ma, mb in rows:
        label = {"empty": "empty figure", "single": f"one figure, {args.objects} objects",
                 "big": f"one figure, {args.big} objects"}[name] + f", {kind.upper()}"
        print(f"{label:<40}{a * 1e3:>11.1f} ms{b * 1e3:>9.1f} ms{a / b:>8.2f}{ma:>10.1f} /{mb:>6.1f}")
    n = args.batch
    for kind, ours, sequential, parallel in batches:
        print(f"{f'batch of {n}, per figure, {kind.upper()}':<40}{ours / n * 1e3:>11.2f} ms{sequential / n * 1e3:>9.2f} ms"
              f"{ours / sequential:>8.2f}   (eukleides one after the other)")
        print(f"{'':<40}{'':>14}{parallel / n * 1e3:>9.2f} ms{ours / parallel:>8.2f}"
              f"   (eukleides {jobs} at a time)")
    print("ratio: tramix-render's time over eukleides'; below 1 is faster.")


if __name__ == "__main__":
    main()
