#!/usr/bin/env python3
"""kill -9 at random moments of headless games that earn coins, then read the store.

Each run is a fresh data folder and one of two scripted games: a first start that claims the
daily bonus, or a prepared board whose first drop clears a row with coins on it. The run is
killed at a random moment around its credit. Afterwards the store must hold exactly the
progress of the last credit the run's log proves (the clear's sound, or the bonus coins'
landing), or of the credit just before it when none is proven yet, and pass SQLite's
integrity check.

  python3 bench/kill_campaign.py [--kills 100] [--jobs 3] [--build build] [--res-dir DIR]

A run whose game never started (no log line from its start) counts as a failure, so a program
that cannot find its content cannot pass for one whose store held.
"""
import argparse, concurrent.futures, os, random, signal, sqlite3, subprocess, tempfile, time

SCENARIO = """{
  "score": 240, "bestScore": 900, "coin": 40, "combo": 2, "putCount": 30,
  "board": ["........", "........", "........", "........",
            "........", "........", "........", "11111..."],
  "boardCoins": [[0, 0, 2], [3, 0, 1]],
  "tray": [{"block": 4, "tileType": 2}, {"block": 6, "tileType": 1}, {"block": 1, "tileType": 3}]
}"""


def drag():
    lines = ['{"frame": 360, "down": [98, 810]}']
    for i in range(1, 13):
        lines.append('{"frame": %d, "move": [%d, %d]}' % (360 + i, 98 + (434 - 98) * i // 12,
                                                         810 + (759 - 810) * i // 12))
    lines.append('{"frame": 373, "up": [434, 759]}')
    return "\n".join(lines) + "\n"


CLAIM = '{"frame": 400, "down": [150, 690]}\n{"frame": 402, "up": [150, 690]}\n'
# kind: (script, scenario, proof in the log, coins before, coins after)
KINDS = {
    "clear": (drag(), True, "Sound: line_remove", {0, 40}, 44),
    "bonus": (CLAIM, False, "Sound: get_coin", {0}, 25),
}


def stored(folder):
    path = os.path.join(folder, "prefs.sqlite3")
    if not os.path.exists(path):
        return None, "ok"
    db = sqlite3.connect(path)
    ok = db.execute("PRAGMA integrity_check").fetchone()[0]
    row = db.execute("SELECT ival FROM prefs WHERE key = 'ORRIVALE_COIN'").fetchone()
    db.close()
    return (row[0] if row else None), ok


STARTED = "Game service :"


def one(n, build, seconds, res_dir=None):
    kind = "clear" if n % 2 else "bonus"
    script, scenario, proof, before, after = KINDS[kind]
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "data")
        with open(os.path.join(tmp, "script.jsonl"), "w") as f:
            f.write(script)
        args = [os.path.join(build, "orrivale-dev"), "--headless", "--log-sound", "--frames",
                "100000", "--data-dir", data, "--input", os.path.join(tmp, "script.jsonl")]
        if res_dir:
            args += ["--res-dir", res_dir]
        if scenario:
            with open(os.path.join(tmp, "board.json"), "w") as f:
                f.write(SCENARIO)
            args += ["--scenario", os.path.join(tmp, "board.json")]
        else:
            # No consent or privacy screen before the bonus.
            args += ["--ads", "consent=notrequired", "--country", "US"]
        p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(random.uniform(*seconds))
        p.send_signal(signal.SIGKILL)
        p.wait()
        log = open(os.path.join(data, "orrivale.log"), errors="replace").read() \
            if os.path.exists(os.path.join(data, "orrivale.log")) else ""
        coin, integrity = stored(data)
        proven = proof in log
        if STARTED not in log:
            good = False
        elif proven:
            good = coin == after
        else:
            # Not proven yet: the credit may have landed in the frames before its sound.
            good = coin is None or coin in before or coin == after
        return kind, proven, coin, integrity == "ok", good


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kills", type=int, default=100)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--build", default="build")
    ap.add_argument("--min", type=float, default=3.0)
    ap.add_argument("--max", type=float, default=9.0)
    ap.add_argument("--res-dir", default=None, help="content folder, for a copied program")
    a = ap.parse_args()
    random.seed(18)
    results = []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for r in pool.map(lambda n: one(n, a.build, (a.min, a.max), a.res_dir), range(a.kills)):
            results.append(r)
    bad = [r for r in results if not (r[3] and r[4])]
    after = sum(1 for r in results if r[1])
    print("kills: %d, after a proven credit: %d, before it: %d" %
          (len(results), after, len(results) - after))
    print("store equal to the last credit: %d of %d; integrity ok: %d of %d" %
          (sum(1 for r in results if r[4]), len(results), sum(1 for r in results if r[3]),
           len(results)))
    for r in bad:
        print("MISMATCH", r)
    return 1 if bad else 0


if __name__ == "__main__":
    raise SystemExit(main())
