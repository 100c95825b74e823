#!/usr/bin/env python3
"""Plays every story stage with the board's autoplay, headless, and prints how each went: the
difficulty curve of the stages as a player of the expected level meets them.

    python3 tools/content/stage_sweep.py BUILD_DIR [--first N] [--last N] [--level-per-page K]

For stage n on page p = (n - 1) / 20 the player is given level 1 + K * p (K defaults to 4, the
level the star thresholds of docs/content.md assume) in a fresh store of a temporary data
folder; fairies stay at level 1. Each line is the game's own battle line; the last lines sum up
each page: stages won, and the wall kept on average in the won ones.
"""

import argparse
import base64
import os
import re
import sqlite3
import subprocess
import tempfile

LINE = re.compile(r"result (\w+), stars (\d), score (\d+), waves (\d+)/(\d+), killed (\d+), "
                  r"wall (\d+)/(\d+), bullets (\d+), seconds (\d+)")


def seeded_store(folder, level):
    """A store holding only the player's level, as the game writes it (Base64 text)."""
    path = os.path.join(folder, "UserDefault.sqlite")
    with sqlite3.connect(path) as db:
        db.execute("CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, "
                   "value TEXT NOT NULL) WITHOUT ROWID")
        db.execute("INSERT OR REPLACE INTO data VALUES (?, ?)",
                   ("userLevel", base64.b64encode(str(level).encode()).decode()))


def play(binary, stage, level, seconds):
    with tempfile.TemporaryDirectory(prefix="gemwall-sweep-") as folder:
        seeded_store(folder, level)
        out = subprocess.run([binary, "--stage", str(stage), "--autoplay", "--headless",
                              "--seconds", str(seconds), "--data-dir", folder],
                             capture_output=True, text=True, check=False).stdout
    lines = [l for l in out.splitlines() if l.startswith("battle:")]
    return lines[-1] if lines else "battle: stage %d, no battle line" % stage


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--first", type=int, default=1)
    parser.add_argument("--last", type=int, default=200)
    parser.add_argument("--level-per-page", type=int, default=4)
    parser.add_argument("--seconds", type=int, default=900)
    args = parser.parse_args()
    binary = os.path.join(args.build_dir, "desktop", "gemwall")
    pages = {}
    for stage in range(args.first, args.last + 1):
        page = (stage - 1) // 20
        level = 1 + args.level_per_page * page
        line = play(binary, stage, level, args.seconds)
        print("level %2d  %s" % (level, line), flush=True)
        m = LINE.search(line)
        if m:
            won = m.group(1) == "win"
            wall = int(m.group(7)) / max(1, int(m.group(8)))
            pages.setdefault(page, []).append((won, wall))
    for page, results in sorted(pages.items()):
        wins = [wall for won, wall in results if won]
        kept = 100.0 * sum(wins) / len(wins) if wins else 0.0
        print("page %2d: won %2d of %2d, wall kept %3.0f %% on average in the won ones"
              % (page + 1, len(wins), len(results), kept))


if __name__ == "__main__":
    main()
