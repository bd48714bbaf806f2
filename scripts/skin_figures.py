#!/usr/bin/env python3
"""Skin figures: plays the same seeds with each skin of the store and each bot (headless,
in parallel processes at the lowest priority) and prints, per skin, what a player's time
buys: runs and coins per ten minutes of play, coins, distance and deaths per run (a
free revive makes two deaths in one run), how often the skin's perk fired, and how many
full energy bars (five runs each) of Sunny's coins the skin's price takes.

  python3 scripts/skin_figures.py [--seeds 8] [--minutes 10] [--jobs 4] [--bots classic,casual]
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
RUNS_PER_ENERGY_BAR = 5


def play(binary, skin, bot, seed, frames, outdir):
    data = os.path.join(outdir, f"{skin}_{bot}_{seed}")
    os.makedirs(data, exist_ok=True)
    log = os.path.join(data, "runs.jsonl")
    autoplay = "--autoplay" if bot == "classic" else f"--autoplay={bot}"
    cmd = ["nice", "-n", "19", binary, "--headless", "--log-level", "error", "--frames", str(frames), "--stats",
           "--seed", str(seed), autoplay, "--skin", skin, "--data-dir", data, "--balance-log", log]
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout.strip().splitlines()
    stats = json.loads(out[-1])
    if stats.get("skin") != skin:
        sys.exit(f"{skin}: the game played {stats.get('skin')}")
    with open(log) as f:
        runs = [json.loads(line) for line in f if line.strip()]
    return stats, [r for r in runs if r.get("finished")]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seeds", type=int, default=8)
    ap.add_argument("--minutes", type=float, default=10.0, help="minutes of play per seed, bot and skin")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--bots", default="classic,casual")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "pogovale"))
    ap.add_argument("--store", default=os.path.join(ROOT, "assets", "store_database.json"))
    args = ap.parse_args()
    with open(args.store) as f:
        products = json.load(f)["products"]
    frames = int(args.minutes * 60 * 60)
    bots = args.bots.split(",")
    seeds = range(1, args.seeds + 1)
    with tempfile.TemporaryDirectory() as tmp, ThreadPoolExecutor(args.jobs) as pool:
        jobs = {(p["uniqueId"], b, s): pool.submit(play, args.binary, p["uniqueId"], b, s, frames, tmp)
                for p in products for b in bots for s in seeds}
        results = {k: v.result() for k, v in jobs.items()}

    per10 = 10.0 / args.minutes
    print(f"{len(list(seeds))} seeds x {args.minutes:g} min per skin and bot")
    print(f"{'skin':13} {'price':>9} {'bot':8} {'runs/10m':>8} {'coins/10m':>9} {'coins/run':>9} "
          f"{'dist/run':>8} {'deaths/run':>10} {'perks/10m':>9} {'bars':>5}")
    base = {}
    for p in products:
        sid = p["uniqueId"]
        unit = "videos" if p.get("purchaseType") == "RewardedVideo" else "coins"
        price = f"{p.get('cost', 1)} {'v' if unit == 'videos' else 'c'}"
        for b in bots:
            rs = [results[(sid, b, s)] for s in seeds]
            runs = [r for _, rl in rs for r in rl]
            n = len(rs)
            coins_run = statistics.mean(r["score"] for r in runs) if runs else 0
            dist_run = statistics.mean(r["endX"] - r["startX"] for r in runs) if runs else 0
            deaths = sum(st["deaths"] for st, _ in rs)
            if sid == products[0]["uniqueId"]:
                base[b] = coins_run
            bars = "" if unit == "videos" or not base.get(b) else f"{p.get('cost', 1) / (base[b] * RUNS_PER_ENERGY_BAR):.1f}"
            print(f"{sid:13} {price:>9} {b:8} {len(runs) / n * per10:8.1f} "
                  f"{sum(st['coins'] for st, _ in rs) / n * per10:9.0f} {coins_run:9.1f} {dist_run:8.1f} "
                  f"{deaths / max(len(runs), 1):10.2f} {sum(st['perks'] for st, _ in rs) / n * per10:9.1f} {bars:>5}")


if __name__ == "__main__":
    main()
