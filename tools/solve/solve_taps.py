#!/usr/bin/env python3
"""Finds a tap solution for a level by playing it headless, for level authors.

    tools/solve/solve_taps.py build/app/cadence Level1 --out content/levels/Level1.taps

Greedy with backtracking: play, and at each death try one more tap a little before it (several
candidates at once, in parallel); keep the one that gets furthest. The result is a tap script
that `cadence --headless --play` completes. It says how far it got when it cannot finish.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import tempfile

FRAME = 1.0 / 60.0
RESULT = re.compile(r"result: (completed|died at x=(-?[\d.]+)|still running at x=(-?[\d.]+)) after ([\d.]+) s")


def script(taps):
    lines = ["# press and release times in seconds since the level started"]
    for t in taps:
        lines.append(f"press {t:.3f}")
        lines.append(f"release {t + 0.1:.3f}")
    return "\n".join(lines) + "\n"


def play(binary, level, taps):
    with tempfile.TemporaryDirectory() as data:
        path = os.path.join(data, "taps.txt")
        with open(path, "w") as f:
            f.write(script(taps))
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        out = subprocess.run([binary, "--headless", "--play", level, "--taps", path, "--data-dir", data],
                             capture_output=True, text=True, env=env, timeout=600)
    m = RESULT.search(out.stdout)
    if not m:
        raise RuntimeError(f"no result from the game:\n{out.stdout}\n{out.stderr[-2000:]}")
    done = m.group(1) == "completed"
    if m.group(3):  # lost (flew off): no better than dying at once
        return False, 0.0, float(m.group(3))
    return done, float(m.group(4)), (float(m.group(2)) if m.group(2) else None)


def snap(t):
    return round(t / FRAME) * FRAME


def windows(binary, level, taps, jobs):
    """For each tap: the earliest and latest moment (frames apart) that still gets past what it clears."""
    report = []

    def ok(i, shift):
        moved = list(taps)
        moved[i] = snap(moved[i] + shift * FRAME)
        if i > 0 and moved[i] <= moved[i - 1] + 0.12:
            return False
        done, reach, _ = play(binary, level, moved)
        goal = taps[i + 1] + 0.2 if i + 1 < len(taps) else None
        return done or (goal is not None and reach > goal)

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for i in range(len(taps)):
            shifts = list(range(-24, 25))
            results = dict(zip(shifts, pool.map(lambda s: ok(i, s), shifts)))
            lo = 0
            while lo - 1 in results and results[lo - 1]:
                lo -= 1
            hi = 0
            while hi + 1 in results and results[hi + 1]:
                hi += 1
            report.append((taps[i], lo, hi))
            print(f"tap {i + 1} at {taps[i]:.3f} s: window {(hi - lo + 1) * FRAME:.3f} s "
                  f"({lo} to +{hi} frames)", flush=True)
    narrowest = min(report, key=lambda r: r[2] - r[1])
    print(f"narrowest window: {(narrowest[2] - narrowest[1] + 1) * FRAME:.3f} s at {narrowest[0]:.3f} s")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("level")
    ap.add_argument("--out")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--seed", help="a tap script to start from (its presses are kept while they work)")
    ap.add_argument("--windows", action="store_true",
                    help="do not search: report how early and late each tap of --seed may come")
    args = ap.parse_args()
    if args.windows:
        with open(args.seed) as f:
            windows(args.binary, args.level, [float(l.split()[1]) for l in f if l.startswith("press ")], args.jobs)
        return

    offsets = [0.05 * k for k in range(1, 25)]  # up to 1.2 s back: an orb may be tapped well before the death it prevents
    taps = []
    if args.seed:
        with open(args.seed) as f:
            taps = [float(l.split()[1]) for l in f if l.startswith("press ")]
    tried = {}  # tap count -> candidates already rejected at that depth
    done, reach, x = play(args.binary, args.level, taps)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        while not done:
            print(f"{len(taps)} taps: died at x={x} after {reach:.2f} s", flush=True)
            floor = taps[-1] + 0.12 if taps else 0.0
            cands = sorted({snap(reach - o) for o in offsets if reach - o > floor})
            cands = [c for c in cands if (len(taps), round(c, 3)) not in tried]
            results = list(pool.map(lambda c: (c, play(args.binary, args.level, taps + [c])), cands))
            best = None
            for c, (d, r, xx) in results:
                if (d or r > reach + 0.2) and (best is None or (d, r) > (best[1][0], best[1][1])):
                    best = (c, (d, r, xx))
            if best is None:
                if not taps:
                    raise SystemExit(f"cannot get past x={x} at {reach:.2f} s")
                # Back up: the last tap was the wrong one; its other candidates get a turn.
                last = taps.pop()
                # Only the taps that led here are spent; the other candidates stay open.
                tried[(len(taps), round(last, 3))] = True
                done, reach, x = play(args.binary, args.level, taps)
                continue
            taps.append(best[0])
            done, reach, x = best[1]
            with open(args.out + ".partial", "w") as f:
                f.write(script(taps))
    with open(args.out, "w") as f:
        f.write(f"# {args.level}: a tap solution found by tools/solve/solve_taps.py; completes after {reach:.2f} s\n")
        f.write(script(taps))
    print(f"completed after {reach:.2f} s with {len(taps)} taps -> {args.out}")


if __name__ == "__main__":
    main()
