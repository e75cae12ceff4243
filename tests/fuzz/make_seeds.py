#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora under tests/fuzz/corpus/ from real saves: orrivale-dev
and the simulator are run headless on the shipped scenarios and autoplay, and the values they
store (snapshot, daily bonus, constellation progress) become the seeds, with the shipped
tables and scenario files. Usage: make_seeds.py BUILD_DIR"""
import base64, hashlib, json, os, shutil, sqlite3, subprocess, sys, tempfile

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
out = os.path.join(root, "tests", "fuzz", "corpus")


def put(target, data):
    d = os.path.join(out, target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(d, hashlib.sha1(data).hexdigest()[:16]), "wb") as f:
        f.write(data)


def stored(folder):
    db = sqlite3.connect(os.path.join(folder, "prefs.sqlite3"))
    rows = dict(db.execute("SELECT key, sval FROM prefs WHERE kind = 2"))
    db.close()
    return rows


saves = []
tmp = tempfile.mkdtemp()
env = dict(os.environ, SDL_AUDIODRIVER="dummy")
scenarios = [os.path.join(root, d, f) for d in ("tests/scenarios", "app/scenarios")
             for f in sorted(os.listdir(os.path.join(root, d)))]
for i, sc in enumerate(scenarios):
    folder = os.path.join(tmp, "game%d" % i)
    subprocess.run([os.path.join(build, "orrivale-dev"), "--headless", "--data-dir", folder,
                    "--frames", "30", "--scenario", sc], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    saves.append(stored(folder))
for seed in (1, 2, 3):
    folder = os.path.join(tmp, "sim%d" % seed)
    subprocess.run([os.path.join(build, "tools", "orrivale-sim"), "autoplay", "--games",
                    str(seed), "--seed", str(seed), "--data-dir", folder], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    saves.append(stored(folder))
replays = os.path.join(tmp, "replays")
subprocess.run([os.path.join(build, "tools", "orrivale-sim"), "autoplay", "--games", "4",
                "--seed", "5", "--record", replays], env=env, check=True,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
for name in sorted(os.listdir(replays)):
    with open(os.path.join(replays, name), "rb") as f:
        put("fuzz_replay", b"\x00" + f.read())
shutil.rmtree(tmp)

for s in saves:
    ingame = s.get("ORRIVALE_INGAME", "")
    if ingame:
        put("fuzz_snapshot", ingame)
        raw = base64.b64decode(ingame)
        for options in (0, 1, 2):
            moves = bytes([(k * 37 + options * 11) & 0xFF for k in range(12)])
            put("fuzz_game", bytes([options]) + raw + moves + bytes([len(moves)]))
    for key, kind in (("ORRIVALE_CONSTELLATION", 0), ("ORRIVALE_DAILY_BONUSE", 1)):
        if s.get(key):
            put("fuzz_records", bytes([kind]) + base64.b64decode(s[key]))
            put("fuzz_base64", s[key])
put("fuzz_game", bytes([1, 0]))  # a fresh store: the tutorial from the start

tables = ["block", "probability", "dailyBonus", "constellation", "constellation_name",
          "achieve_score"]
for kind, name in enumerate(tables):
    with open(os.path.join(root, "resources", "Table", name + ".json"), "rb") as f:
        put("fuzz_tables", bytes([kind]) + f.read())
for sc in scenarios:
    with open(sc, "rb") as f:
        put("fuzz_scenario", f.read())
for text in ("", "Orrivale", "별자리 ★ 星座", "{\"index\": 1}", "a" * 300):
    put("fuzz_textcrypt", text)
print("seeds written to", out)
