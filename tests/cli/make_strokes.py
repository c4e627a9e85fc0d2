#!/usr/bin/env python3
"""Writes a stroke file that follows the medians of a character of the stroke
data, placed in a canvas cell, as a learner's pointer would write them.

make_strokes.py DATA_DIR CHAR X,Y,SIZE MODE OUT.json
MODE: medians | reversed | jitter | moved0 | swap01 | pen
"""
import json
import random
import sys


def main():
    data_dir, char, cell, mode, out = sys.argv[1:6]
    left, top, size = (float(v) for v in cell.split(","))
    with open(f"{data_dir}/{char}.json", encoding="utf-8") as f:
        medians = json.load(f)["medians"]
    scale = size / 1024
    rnd = random.Random(3)
    shake = 0.01 * size if mode == "jitter" else 0

    def canvas(p):
        return left + p[0] * scale, top + (900 - p[1]) * scale

    strokes = []
    t = 0.0
    for index, median in enumerate(medians):
        points = []
        for a, b in zip(median, median[1:]):
            (ax, ay), (bx, by) = canvas(a), canvas(b)
            steps = max(1, int(((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5 / 2))
            for s in range(steps):
                u = s / steps
                points.append([ax + (bx - ax) * u, ay + (by - ay) * u])
        points.append(list(canvas(median[-1])))
        if mode == "reversed":
            points.reverse()
        if mode == "moved0" and index == 0:
            points = [[x + size / 4, y] for x, y in points]
        row = []
        for x, y in points:
            t += 8
            x += rnd.uniform(-shake, shake)
            y += rnd.uniform(-shake, shake)
            row.append([t, x, y, 0.5] if mode == "pen" else [t, x, y])
        strokes.append({"source": "pen" if mode == "pen" else "mouse", "points": row})
        t += 200
    if mode == "swap01":
        strokes[0], strokes[1] = strokes[1], strokes[0]
    if mode == "moved0":
        # The misplaced first stroke, then the whole character correctly.
        correct = json.loads(json.dumps(strokes[0]))
        correct["points"] = [[p[0], p[1] - size / 4, p[2]] for p in correct["points"]]
        strokes.insert(1, correct)
    with open(out, "w", encoding="utf-8") as f:
        json.dump({"strokes": strokes}, f)


main()
