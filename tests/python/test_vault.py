"""The vault audit example on a generated vault of a few thousand texts (every version, plain and
in the envelope, and damaged ones of every kind): serially, on four local processes and on a
Dask cluster of two worker processes, it writes the same CSV and the same upgrades."""

import csv
import logging
import os
import pathlib
import subprocess
import sys

import pytest

import xcadsession as xs
from conftest import clean_environment
from test_texts import EXAMPLES

TEXTS_PER_EXAMPLE = 330  # 8 examples: 2,640 good texts, 6 of 8 of them legacy

REF = '{{"xCADId": "{x}", "TesmoId": "{t}", "IsLocal": {l}, "XCADSynchroStamp": "V3:QQ=="}}'
# Each damage: its text and the kind of its refusal.
DAMAGED = {
    "truncated": ('{"version": 12, "References": [{"xCADId": "A", "TesmoId": ', "not-json"),
    "version-13": ('{"version": 13, "References": []}', "unsupported-version"),
    "no-key": ('{"version": 12, "References": [{"xCADId": "A", "TesmoId": "T"}]}', "missing-key"),
    "duplicate": ('{"version": 12, "References": [%s, %s]}' % (
        REF.format(x="A", t="T1", l="true"), REF.format(x="A", t="T2", l="true")), "duplicate-id"),
    "second-root": ('{"version": 12, "References": [%s, %s]}' % (
        REF.format(x="A", t="T1", l="false"), REF.format(x="B", t="T2", l="false")), "second-root"),
    "wrong-type": ('{"version": 12, "References": {}}', "wrong-type"),
    "envelope": ("V12:40:eJyrVipLLSrOzM9TslIyNDJR0lEqSi0pLcp", "damaged-envelope"),
    "empty": ("", "not-json"),
}
DAMAGED_PER_KIND = 45  # 360 damaged texts


@pytest.fixture(scope="module")
def vault(tmp_path_factory, examples):
    root = tmp_path_factory.mktemp("vault")
    legacy = 0
    for name, version in EXAMPLES:
        text = (examples / name).read_bytes()
        for i in range(TEXTS_PER_EXAMPLE):
            folder = root / f"project-{i % 7}" / f"v{version}"
            folder.mkdir(parents=True, exist_ok=True)
            (folder / f"{i:04d}-{name}").write_bytes(text)
            legacy += version < xs.CURRENT_VERSION
    damaged = []
    for label, (text, _) in DAMAGED.items():
        folder = root / "damaged" / label
        folder.mkdir(parents=True)
        for i in range(DAMAGED_PER_KIND):
            path = folder / f"{i:03d}.json"
            path.write_text(text, encoding="utf-8")
            damaged.append(str(path))
    return root, legacy, sorted(damaged)


def audit(script, *arguments):
    return subprocess.run([sys.executable, str(script), *map(str, arguments)],
                          capture_output=True, env=clean_environment(), timeout=300)


def folder_contents(folder):
    return {p.relative_to(folder).as_posix(): p.read_bytes()
            for p in sorted(folder.rglob("*")) if p.is_file()}


@pytest.mark.filterwarnings("ignore::DeprecationWarning")  # raised inside the cluster's event loop
def test_the_three_ways_give_one_csv_and_one_upgrade(vault, examples, tmp_path):
    distributed = pytest.importorskip("distributed")
    root, legacy, damaged = vault
    script = examples / "vault_audit.py"
    runs = {"serial": [], "jobs": ["--jobs", 4]}
    results = {}
    for label, extra in runs.items():
        results[label] = audit(script, root, "--out", tmp_path / label,
                               "--csv", tmp_path / f"{label}.csv", *extra)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None, silence_logs=logging.ERROR) as cluster:
        results["cluster"] = audit(script, root, "--out", tmp_path / "cluster",
                                   "--csv", tmp_path / "cluster.csv",
                                   "--scheduler", cluster.scheduler_address)
    for label, completed in results.items():
        assert completed.returncode == 1, (label, completed.stderr.decode())
        total = TEXTS_PER_EXAMPLE * len(EXAMPLES) + len(damaged)
        assert (f"{total} texts: {total - len(damaged)} read, {legacy} upgraded, "
                f"{len(damaged)} refused") in completed.stderr.decode().splitlines(), label

    csvs = {label: (tmp_path / f"{label}.csv").read_bytes() for label in results}
    assert csvs["serial"] == csvs["jobs"] == csvs["cluster"]
    with open(tmp_path / "serial.csv", encoding="utf-8", newline="") as stream:
        rows = list(csv.DictReader(stream))
    assert sorted(row["path"] for row in rows) == damaged
    assert rows == sorted(rows, key=lambda row: (row["kind"], row["path"]))
    assert all(row["reason"] for row in rows)
    kinds = {(pathlib.Path(row["path"]).parent.name, row["kind"]) for row in rows}
    assert kinds == {(label, kind) for label, (_, kind) in DAMAGED.items()}

    upgrades = {label: folder_contents(tmp_path / label) for label in results}
    assert upgrades["serial"] == upgrades["jobs"] == upgrades["cluster"]
    assert len(upgrades["serial"]) == legacy
    for place in list(upgrades["serial"])[::97]:
        upgraded, original = xs.load_file(tmp_path / "serial" / place), xs.load_file(root / place)
        assert upgraded.version == xs.CURRENT_VERSION and upgraded.records() == original.records()


def test_paths_from_a_list_and_usage_errors(vault, examples, tmp_path):
    root, _, damaged = vault
    script = examples / "vault_audit.py"
    listing = tmp_path / "list.txt"
    good = next(root.glob("project-0/v12/*"))
    listing.write_text(f"{good}\n{damaged[0]}\n", encoding="utf-8")
    completed = audit(script, "--paths-from", listing)
    assert completed.returncode == 1
    lines = completed.stdout.decode().splitlines()
    assert lines[0] == "kind,path,reason,xcad_id,line,column,status" and len(lines) == 2
    assert damaged[0] in lines[1]
    assert audit(script, good).returncode == 0
    clash = tmp_path / "other" / good.name
    clash.parent.mkdir()
    clash.write_bytes(good.read_bytes())
    for arguments in ([], ["--jobs", 0, good], ["--jobs", 2, "--scheduler", "tcp://x:1", good],
                      ["--out", tmp_path / "never", good, clash]):
        assert audit(script, *arguments).returncode == 2
    assert not (tmp_path / "never").exists()
    assert audit(script, good, clash).returncode == 0  # no --out: nothing is stored


def test_the_wheel_installs_the_example(examples):
    venv = os.environ.get("XCAD_WHEEL_VENV")
    if not venv:
        pytest.skip("XCAD_WHEEL_VENV is not set (run the tests through ctest)")
    installed = pathlib.Path(venv) / "share/doc/xcadsession/examples/vault_audit.py"
    assert installed.read_bytes() == (examples / "vault_audit.py").read_bytes()


def test_a_progress_line_on_a_terminal_only(vault, examples, tmp_path):
    import pty

    root, _, _ = vault
    script = examples / "vault_audit.py"
    folder = root / "project-0"
    total = sum(1 for p in folder.rglob("*") if p.is_file())
    parent, child = pty.openpty()
    try:
        completed = subprocess.run([sys.executable, str(script), str(folder)], stdout=subprocess.PIPE,
                                   stderr=child, env=clean_environment(), timeout=120)
        os.close(child)
        child = None
        seen = b""
        while True:
            try:
                piece = os.read(parent, 4096)
            except OSError:  # the terminal's other side is closed
                break
            if not piece:
                break
            seen += piece
    finally:
        if child is not None:
            os.close(child)
        os.close(parent)
    assert completed.returncode == 0
    assert f"\rchecked {total}/{total}, 0 problems".encode() in seen
    assert b"checked" not in audit(script, folder).stderr  # not a terminal: no progress line
