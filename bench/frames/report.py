#!/usr/bin/env python3
"""Per-scene frame figures from bowshop-host --frame-stats over an input script with scene blocks.

A scene is a block of the script: it starts at the first event of its "# --- <heading>" block and
lasts until the next block's first event (the last one to the end of the run). Blocks whose headings
start alike ("home room: ...", "home room: ...") are separate rows; the table names each by its
heading up to the colon, and numbers repeats.

A steady frame is an engine frame of the scene's longest stretch without input and without a fade
(a wipe, the start-up logos' fades), at least 60 frames into that stretch, that loads nothing: no
texture upload, no resource the engine creates on a cache miss, no clip probed from its file. The
scene's main view has settled and nothing is read in for the first time (which allocates by its
nature). Files without a load figure read as loading nothing. Draws, binds, state changes and
allocations are means over the steady frames; CPU time is over all engine frames of the scene (mean)
and its worst frame.

usage: report.py SCRIPT STATS.jsonl [--json OUT.json]
"""
import json
import sys

SETTLE = 60


def headings(script):
    """The heading of each script line (the last '# --- ' heading at or above it), and the heading of
    the frames before the first event: the last block above that event's own that has no events."""
    out = {}
    current = None
    blocks = []
    first_event_block = None
    with open(script) as f:
        for number, line in enumerate(f, 1):
            if line.startswith("# --- "):
                current = line[6:].strip()
                blocks.append(current)
            elif line.strip() and not line.lstrip().startswith("#") and first_event_block is None:
                first_event_block = len(blocks) - 1
            out[number] = current
    opening = blocks[first_event_block - 1] if first_event_block else None
    return out, opening


def short(heading):
    return heading.split(":")[0].strip() if heading else "start"


def split_scenes(frames, heading_of, opening):
    """Scenes in the order their blocks first deliver an event; frames before the first go to the
    block above it."""
    scenes = [{"heading": opening, "first": 0, "frames": []}]
    for record in frames:
        events = record.get("events", [])
        block = heading_of.get(events[0]) if events else None
        if events and block != scenes[-1]["heading"]:
            scenes.append({"heading": block, "first": record["frame"], "frames": []})
        scenes[-1]["frames"].append(record)
    return scenes


def labelled(scenes):
    """(label, scene) pairs: the heading up to the colon, repeats numbered."""
    seen = {}
    for scene in scenes:
        name = short(scene["heading"])
        seen[name] = seen.get(name, 0) + 1
        yield (name if seen[name] == 1 else "%s (%d)" % (name, seen[name])), scene


# The figures of a frame that reads data in for the first time; an older file lacks some (read as 0).
LOADS = ("uploads", "resource_loads", "clip_probes")


def loads(record):
    return sum(record.get(key) or 0 for key in LOADS)


def steady_frames(scene_frames):
    """The scene's steady frames: its longest stretch between inputs and fades (its main view), from
    SETTLE frames in, without loads (texture uploads, resources created, clips probed)."""
    stretches = [[]]
    for r in scene_frames:
        if (r.get("events") or r.get("fading")) and stretches[-1]:
            stretches.append([])
        if not r.get("fading"):
            stretches[-1].append(r)
    longest = max(stretches, key=len)
    return [r for r in longest[SETTLE:] if r.get("engine") and loads(r) == 0]


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    heading_of, opening = headings(argv[1])
    startup = None
    frames = []
    with open(argv[2]) as f:
        for line in f:
            record = json.loads(line)
            if "startup" in record:
                startup = record["startup"]
            else:
                frames.append(record)

    rows = []
    for label, scene in labelled(split_scenes(frames, heading_of, opening)):
        engine = [r for r in scene["frames"] if r.get("engine")]
        if not engine:
            continue
        steady = steady_frames(scene["frames"])

        def mean(key, rs):
            values = [r[key] for r in rs if r.get(key) is not None]
            return sum(values) / len(values) if values else None

        cpu = [r["cpu_us"] for r in engine]
        rows.append({
            "scene": label,
            "heading": scene["heading"] or "before the first event",
            "first_frame": scene["first"],
            "engine_frames": len(engine),
            "steady_frames": len(steady),
            "cpu_us_mean": sum(cpu) / len(cpu),
            "cpu_us_worst": max(cpu),
            "draws": mean("draws", steady),
            "binds": mean("binds", steady),
            "states": mean("states", steady),
            "clears": mean("clears", steady),
            "allocs": mean("allocs", steady),
            "driver_allocs": mean("driver_allocs", steady),
            "alloc_frames": sum(1 for r in steady if (r.get("allocs") or 0) > 0),
        })

    def fmt(value, digits=1):
        return "-" if value is None else ("%.*f" % (digits, value))

    print("| scene | frames (steady) | CPU µs mean | CPU µs worst | draws | binds | state changes | clears | allocs/frame | frames allocating | driver allocs/frame |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for r in rows:
        print("| %s | %d (%d) | %s | %s | %s | %s | %s | %s | %s | %d | %s |" % (
            r["scene"], r["engine_frames"], r["steady_frames"], fmt(r["cpu_us_mean"], 0), fmt(r["cpu_us_worst"], 0),
            fmt(r["draws"]), fmt(r["binds"]), fmt(r["states"]), fmt(r["clears"]), fmt(r["allocs"], 2),
            r["alloc_frames"], fmt(r["driver_allocs"], 1)))

    if len(argv) >= 5 and argv[3] == "--json":
        with open(argv[4], "w") as f:
            json.dump({"startup": startup, "scenes": rows}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
