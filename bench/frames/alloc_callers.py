#!/usr/bin/env python3
"""Who allocates in the steady frames of a tour's scenes: reads a trace of the allocation counter
(BOWSHOP_ALLOC_TRACE=1, stderr) beside the host's --frame-stats of the same run, and prints each
scene's allocating call chains with their counts, innermost first, named by addr2line.

    BOWSHOP_ALLOC_TRACE=1 LD_PRELOAD=build/release/host/runner/libbowshop-alloccount.so \\
      build/release/host/runner/bowshop-host ... --frame-stats frames.jsonl 2>trace.log
    bench/frames/alloc_callers.py sample-title/tour.input frames.jsonl trace.log [SCENE...]

SCENE keeps only the rows whose labels start so ("home room" takes every home room row). The host
reads the count just before and just after each Update; the allocations between such a pair of
"read" marks are that frame's.

usage: alloc_callers.py SCRIPT STATS.jsonl TRACE [SCENE...]
"""
import collections
import json
import os
import subprocess
import sys

import report

DEPTH = 22  # frames of each chain kept: deep enough to reach the game's own code


def frame_allocations(trace_path):
    """The call chains of each Update's allocations, by the Update's index in the run."""
    per_update = collections.defaultdict(list)
    update = -1
    inside = False
    chain = None
    with open(trace_path, errors="replace") as f:
        for line in f:
            if line.startswith("read "):
                if not inside:
                    update += 1
                inside = not inside
                chain = None
            elif line.startswith("alloc "):
                chain = [] if inside else None
                if inside:
                    per_update[update].append(chain)
            elif line.startswith("  ") and chain is not None and len(chain) < DEPTH:
                chain.append(line.strip())
    return per_update


class Symbols:
    """object+offset to "function (file:line)", by addr2line on the loaded object's file."""

    def __init__(self):
        self.paths = {}
        self.names = {}
        # The build's own objects first, then the system's libraries.
        self.roots = ["build/release", "/usr/lib/x86_64-linux-gnu", "/lib/x86_64-linux-gnu"]

    def path(self, obj):
        if obj not in self.paths:
            self.paths[obj] = None
            for root in self.roots:
                for folder, _, files in os.walk(root):
                    if obj in files:
                        self.paths[obj] = os.path.join(folder, obj)
                        break
                if self.paths[obj]:
                    break
        return self.paths[obj]

    def name(self, frame):
        if frame in self.names:
            return self.names[frame]
        name = frame
        if "+0x" in frame:
            obj, offset = frame.split("+0x", 1)
            path = self.path(obj)
            if path:
                out = subprocess.run(["addr2line", "-f", "-C", "-i", "-e", path, "0x" + offset],
                                     capture_output=True, text=True).stdout.split("\n")
                inlined = ["%s (%s)" % (out[i], os.path.basename(out[i + 1])) for i in range(0, len(out) - 1, 2)]
                name = "%s: %s" % (obj, " <- ".join(inlined))
        self.names[frame] = name
        return name


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    script, stats, trace = argv[1:4]
    wanted = argv[4:]
    heading_of, opening = report.headings(script)
    frames = []
    with open(stats) as f:
        for line in f:
            record = json.loads(line)
            if "startup" not in record:
                frames.append(record)
    # Suspended frames run no Update and read no count.
    update_of = {r["frame"]: i for i, r in enumerate(r for r in frames if not r.get("suspended"))}
    per_update = frame_allocations(trace)
    symbols = Symbols()
    for label, scene in report.labelled(report.split_scenes(frames, heading_of, opening)):
        if wanted and not any(label.startswith(w) for w in wanted):
            continue
        chains = collections.Counter()
        for r in report.steady_frames(scene["frames"]):
            if r.get("allocs"):
                for chain in per_update.get(update_of[r["frame"]], []):
                    chains[tuple(chain)] += 1
        if not chains:
            continue
        print("## %s: %d allocations in steady frames" % (label, sum(chains.values())))
        for chain, count in chains.most_common():
            print("x%d" % count)
            for frame in chain:
                print("    " + symbols.name(frame))
        print()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
