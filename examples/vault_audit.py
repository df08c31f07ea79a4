#!/usr/bin/env python3
"""Audit a vault of stored mapping texts: check every text, store the legacy ones in the current
version into an output folder, and write a CSV of the problems found, by kind.

    vault_audit.py [--out FOLDER] [--csv FILE] [--jobs N | --scheduler ADDRESS]
                   [--paths-from FILE] PATH...

PATH is a text or a folder (every file under it, at any depth); --paths-from FILE adds the paths
listed in FILE, one a line ("-": standard input). The texts are checked serially, on N local
processes (--jobs N), or on the workers of a Dask distributed cluster (--scheduler ADDRESS, for
example tcp://10.0.0.5:8786: the workers must see the same paths and have xcadsession). Legacy
tables travel back to this process pickled, and are written here, under --out, at the place
they have under the folder given (a text given by itself: under its name). The CSV (--csv,
default: standard output) has one row per problem, sorted by kind and path, with the columns
kind (the library's name of the refusal, as xcadsession.ErrorKind, or "unreadable" for a file
that cannot be read), path, reason, xcad_id, line, column and status; the same vault gives the
same CSV in every mode. On a terminal, a progress line is kept up to date on standard error. Exit status: 0 when
every text was read, 1 when some were refused, 2 for a usage error (and when two texts would be
stored at one place under --out: nothing is checked or written then).
"""

from __future__ import annotations

import argparse
import concurrent.futures
import csv
import dataclasses
import os
import pathlib
import sys
from typing import IO, Callable, Iterable, Iterator, Optional, Sequence

import xcadsession

# Texts per task: enough to make a task's overhead small, few enough to spread a small vault.
BATCH = 64
COLUMNS = ["kind", "path", "reason", "xcad_id", "line", "column", "status"]


@dataclasses.dataclass(frozen=True)
class Text:
    """A text to check: where it is, and where its upgrade would go under --out."""

    path: str
    place: str


@dataclasses.dataclass
class Outcome:
    """What checking one text gave: a problem (kind, reason...) or, for a legacy table, the table."""

    text: Text
    version: int = 0
    kind: str = ""
    reason: str = ""
    xcad_id: str = ""
    line: int = 0
    column: int = 0
    status: int = 0
    legacy: Optional[xcadsession.Table] = None


def check(texts: Sequence[Text]) -> list[Outcome]:
    """Checks a batch of texts (runs where the work is done: here, a process or a worker)."""
    outcomes = []
    for text in texts:
        try:
            table = xcadsession.load_file(text.path)
        except xcadsession.MappingError as error:
            outcomes.append(Outcome(text, kind=error.kind.value, reason=error.reason,
                                    xcad_id=error.xcad_id, line=error.line,
                                    column=error.column, status=error.status & 0xFFFFFFFF))
            continue
        except OSError as error:
            outcomes.append(Outcome(text, kind="unreadable", reason=str(error.strerror or error)))
            continue
        legacy = table if table.version < xcadsession.CURRENT_VERSION else None
        outcomes.append(Outcome(text, version=table.version, legacy=legacy))
    return outcomes


def collect(paths: Iterable[str]) -> list[Text]:
    """The texts named by `paths`: files, and every file under the folders, in a stable order."""
    texts = []
    for given in paths:
        root = pathlib.Path(given)
        if root.is_dir():
            for folder, _, names in sorted(os.walk(root)):
                for name in sorted(names):
                    path = pathlib.Path(folder) / name
                    texts.append(Text(str(path), path.relative_to(root).as_posix()))
        else:
            texts.append(Text(str(root), root.name))
    return texts


def batches(texts: Sequence[Text]) -> list[list[Text]]:
    return [list(texts[i:i + BATCH]) for i in range(0, len(texts), BATCH)]


def run_serially(work: list[list[Text]]) -> Iterator[list[Outcome]]:
    for batch in work:
        yield check(batch)


def run_on(executor: concurrent.futures.Executor,
           work: list[list[Text]]) -> Iterator[list[Outcome]]:
    futures = [executor.submit(check, batch) for batch in work]
    for future in concurrent.futures.as_completed(futures):
        yield future.result()


def run_on_processes(work: list[list[Text]], jobs: int) -> Iterator[list[Outcome]]:
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
        yield from run_on(pool, work)


def run_on_cluster(work: list[list[Text]], address: str) -> Iterator[list[Outcome]]:
    import distributed

    # distributed declares no types for these two calls; a client's executor is a
    # concurrent.futures.Executor whose tasks run on the cluster's workers.
    connect: Callable[[str], distributed.Client] = distributed.Client
    with connect(address) as client:
        executor_of: Callable[..., concurrent.futures.Executor] = client.get_executor
        yield from run_on(executor_of(pure=False), work)


class Progress:
    """A line on standard error, rewritten as the work goes on; nothing when it is no terminal."""

    def __init__(self, total: int, stream: IO[str]) -> None:
        self.total, self.done, self.problems = total, 0, 0
        self.stream = stream if stream.isatty() else None

    def advance(self, outcomes: Sequence[Outcome]) -> None:
        self.done += len(outcomes)
        self.problems += sum(1 for outcome in outcomes if outcome.kind)
        if self.stream is not None:
            self.stream.write(f"\rchecked {self.done}/{self.total}, {self.problems} problems")
            self.stream.flush()

    def finish(self) -> None:
        if self.stream is not None:
            self.stream.write("\n")


def write_csv(problems: list[Outcome], stream: IO[str]) -> None:
    writer = csv.DictWriter(stream, fieldnames=COLUMNS, lineterminator="\n")
    writer.writeheader()
    for outcome in sorted(problems, key=lambda o: (o.kind, o.text.path)):
        writer.writerow({"kind": outcome.kind, "path": outcome.text.path,
                         "reason": outcome.reason, "xcad_id": outcome.xcad_id,
                         "line": outcome.line, "column": outcome.column,
                         "status": f"0x{outcome.status:08X}" if outcome.status else ""})


def arguments(argv: Optional[Sequence[str]]) -> argparse.Namespace:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("paths", nargs="*", metavar="PATH", help="a text or a folder of texts")
    parser.add_argument("--paths-from", metavar="FILE",
                        help="a file listing more paths, one a line ('-': standard input)")
    parser.add_argument("--out", metavar="FOLDER",
                        help="where to store the legacy texts in the current version")
    parser.add_argument("--csv", metavar="FILE", help="the problems (default: standard output)")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--jobs", type=int, default=1, metavar="N",
                       help="check on N local processes (default 1: in this process)")
    where.add_argument("--scheduler", metavar="ADDRESS",
                       help="check on the workers of the Dask cluster at ADDRESS")
    options = parser.parse_args(argv)
    if options.jobs < 1:
        parser.error("--jobs takes a count of 1 or more")
    if not options.paths and not options.paths_from:
        parser.error("give at least one PATH or --paths-from")
    return options


def main(argv: Optional[Sequence[str]] = None) -> int:
    options = arguments(argv)
    paths = list(options.paths)
    if options.paths_from:
        listing = sys.stdin if options.paths_from == "-" else open(options.paths_from, encoding="utf-8")
        with listing:
            paths += [line.rstrip("\n") for line in listing if line.strip()]
    texts = collect(paths)
    if options.out:
        # Two texts that would be upgraded to one place: refuse before anything is written.
        places: dict[str, str] = {}
        for text in texts:
            other = places.setdefault(text.place, text.path)
            if other != text.path:
                print(f"vault_audit.py: {other} and {text.path} would both be stored as "
                      f"{text.place} under --out", file=sys.stderr)
                return 2
    work = batches(texts)
    if options.scheduler:
        results = run_on_cluster(work, options.scheduler)
    elif options.jobs > 1:
        results = run_on_processes(work, options.jobs)
    else:
        results = run_serially(work)

    out = pathlib.Path(options.out) if options.out else None
    progress = Progress(len(texts), sys.stderr)
    problems: list[Outcome] = []
    upgraded = 0
    for outcomes in results:
        for outcome in outcomes:
            if outcome.kind:
                problems.append(outcome)
            elif outcome.legacy is not None and out is not None:
                target = out / outcome.text.place
                target.parent.mkdir(parents=True, exist_ok=True)
                outcome.legacy.save(target)
                upgraded += 1
        progress.advance(outcomes)
    progress.finish()

    if options.csv:
        with open(options.csv, "w", encoding="utf-8", newline="") as stream:
            write_csv(problems, stream)
    else:
        write_csv(problems, sys.stdout)
    print(f"{len(texts)} texts: {len(texts) - len(problems)} read, {upgraded} upgraded, "
          f"{len(problems)} refused", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
