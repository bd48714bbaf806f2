#!/usr/bin/env python3
"""Balance report: plays N seeds with each bot (headless, in parallel processes at the
lowest priority) and prints, per level, how many runs reach it, deaths per column, deaths
by cause, the median and 90th percentile of columns played in it, where its border lies
and the coins (score) earned in it; then the run lengths, the share of runs that see each
colour preset, and the casual bot's curve of deaths per column from level to level.

  python3 scripts/balance.py --seeds 50 [--minutes 10] [--jobs 6] [--bots expert,casual]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def play(binary, bot, seed, frames, outdir):
    log = os.path.join(outdir, f"{bot}_{seed}.jsonl")
    # Each game gets a data directory of its own: a fresh save, and no two processes
    # writing one file.
    data = os.path.join(outdir, f"{bot}_{seed}.data")
    os.makedirs(data, exist_ok=True)
    cmd = ["nice", "-n", "19", binary, "--headless", "--log-level", "error", "--frames", str(frames),
           "--seed", str(seed), f"--autoplay={bot}", "--balance-log", log, "--data-dir", data]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    with open(log) as f:
        return [json.loads(line) for line in f if line.strip()]


def pct(values, q):
    if not values:
        return 0.0
    s = sorted(values)
    k = (len(s) - 1) * q
    lo = int(k)
    hi = min(lo + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (k - lo)


def last_tier_level(settings_path):
    with open(settings_path) as f:
        levels = json.load(f)["levels"]
    return levels[-2]["maxLevel"] + 1 if len(levels) > 1 else 1


def per_level(runs):
    """Per level number: runs reaching it, columns, deaths, causes, play lengths, borders, coins, names."""
    table = {}
    for r in runs:
        levels = r["levels"]
        for i, lv in enumerate(levels):
            end = levels[i + 1]["x"] if i + 1 < len(levels) else r["endX"]
            coins_end = levels[i + 1]["score"] if i + 1 < len(levels) else r["score"]
            row = table.setdefault(lv["n"], {"reached": 0, "columns": 0.0, "deaths": 0,
                                             "causes": {"fall": 0, "spikes": 0, "mob": 0},
                                             "played": [], "border": [], "coins": [], "names": {}})
            row["reached"] += 1
            played = max(0.0, end - lv["x"])
            row["columns"] += played
            row["played"].append(played)
            row["border"].append(lv["x"])
            row["coins"].append(max(0, coins_end - lv["score"]))
            row["names"][lv["name"]] = row["names"].get(lv["name"], 0) + 1
            if i + 1 == len(levels) and r["finished"] and r["cause"] in row["causes"]:
                row["deaths"] += 1
                row["causes"][r["cause"]] += 1
    return table


def report(bot, runs, seeds, last_tier):
    table = per_level(runs)
    finished = [r for r in runs if r["finished"]]
    lengths = [r["endX"] - r["startX"] for r in runs]
    print(f"\n== {bot}: {len(runs)} runs over {seeds} seeds ({len(finished)} ended by a death)")
    print(f"{'lvl':>3} {'reached':>7} {'deaths/col':>10} {'fall':>5} {'spike':>5} {'mob':>4} "
          f"{'med.cols':>8} {'p90.cols':>8} {'border x':>8} {'coins':>6}  presets")
    rates = []
    for n in sorted(table):
        row = table[n]
        rate = row["deaths"] / row["columns"] if row["columns"] > 0 else 0.0
        rates.append((n, rate, row["columns"]))
        names = ", ".join(f"{k} {v}" for k, v in sorted(row["names"].items(), key=lambda kv: -kv[1]))
        c = row["causes"]
        print(f"{n:>3} {row['reached']:>7} {100 * rate:>9.2f}% {c['fall']:>5} {c['spikes']:>5} {c['mob']:>4} "
              f"{pct(row['played'], 0.5):>8.1f} {pct(row['played'], 0.9):>8.1f} "
              f"{pct(row['border'], 0.5):>8.1f} {statistics.mean(row['coins']):>6.1f}  {names}")
    border2 = pct(table[2]["border"], 0.5) if 2 in table else float("inf")
    med = pct(lengths, 0.5)
    print(f"run length: median {med:.1f} columns, p90 {pct(lengths, 0.9):.1f} "
          f"(level 2 begins at {border2:.1f}: the median run {'passes' if med > border2 else 'does not pass'} level 1)")
    reach_last = {r["seed"] for r in runs if any(lv["n"] >= last_tier for lv in r["levels"])}
    first_runs = [r for r in runs if r["run"] == 0]
    first_last = sum(1 for r in first_runs if any(lv["n"] >= last_tier for lv in r["levels"]))
    print(f"last tier (level {last_tier} on): reached in {len(reach_last)}/{seeds} seeds; "
          f"by the first run of {first_last}/{len(first_runs)} seeds; "
          f"{sum(1 for r in runs if any(lv['n'] >= last_tier for lv in r['levels']))}/{len(runs)} runs")
    seen = {}
    for r in runs:
        for name in {lv["colors"] for lv in r["levels"] if lv["colors"]}:
            seen[name] = seen.get(name, 0) + 1
    kinds = {}
    for r in runs:
        for loc in r.get("locations", []):
            k = kinds.setdefault(loc["kind"], [0, 0, 0])
            # Met: the ball reached the location's long gap (its first five columns are a
            # lead-in); crossed: it got past the far platforms.
            if r["endX"] >= loc["x"] + 5:
                k[0] += 1
                if r["endX"] > loc["end"]:
                    k[1] += 1
                elif r["finished"]:
                    k[2] += 1
    print("locations (met / crossed / died in): " + ", ".join(f"{k} {v[0]}/{v[1]}/{v[2]}" for k, v in sorted(kinds.items())))
    print("colour presets seen: " + ", ".join(f"{k} {100 * v / len(runs):.0f}%"
                                              for k, v in sorted(seen.items(), key=lambda kv: -kv[1])))
    return rates


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seeds", type=int, default=50)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--minutes", type=float, default=10.0, help="minutes of play per seed and bot")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--bots", default="expert,casual")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "pogovale"))
    ap.add_argument("--min-columns", type=float, default=1000.0,
                    help="levels with fewer columns played are left out of the curve's steps")
    args = ap.parse_args()
    frames = int(args.minutes * 60 * 60)
    seeds = list(range(args.first_seed, args.first_seed + args.seeds))
    bots = [b for b in args.bots.split(",") if b]
    last_tier = last_tier_level(os.path.join(ROOT, "assets", "spawn_settings.json"))
    with tempfile.TemporaryDirectory() as outdir, ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        jobs = {(bot, s): pool.submit(play, args.binary, bot, s, frames, outdir) for bot in bots for s in seeds}
        results = {bot: [run for s in seeds for run in jobs[(bot, s)].result()] for bot in bots}
    print(f"Balance report: {args.seeds} seeds x {args.minutes:g} minutes per bot")
    curves = {bot: report(bot, results[bot], args.seeds, last_tier) for bot in bots}
    if "casual" in curves:
        steps = [(n, r, c) for n, r, c in curves["casual"] if c >= args.min_columns]
        print("\ncasual curve (deaths per column, level to level):")
        worst, rises = 0.0, True
        for (n0, r0, _), (n1, r1, _) in zip(steps, steps[1:]):
            ratio = r1 / r0 if r0 > 0 else float("inf")
            worst = max(worst, ratio)
            rises = rises and ratio >= 1
            print(f"  level {n0} -> {n1}: {100 * r0:.2f}% -> {100 * r1:.2f}%  x{ratio:.2f}")
        print(f"  largest step between neighbours: x{worst:.2f}; rises at every step: {'yes' if rises else 'no'} "
              f"(levels with at least {args.min_columns:g} columns played)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
