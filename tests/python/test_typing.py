"""The README's Python scripts and the vault job pass mypy --strict against the installed
package's stubs, and the README's pandas line runs."""

import os
import re
import subprocess
import sys

import pytest

from conftest import clean_environment


def readme_scripts(source_dir):
    readme = (source_dir / "README.md").read_text(encoding="utf-8")
    section = readme.split("## The Python module `xcadsession`", 1)[1].split("\n## ", 1)[0]
    return re.findall(r"```python\n(.*?)```", section, re.S)


def test_scripts_pass_mypy_strict(source_dir, examples, tmp_path):
    pytest.importorskip("mypy")
    scripts = readme_scripts(source_dir)
    assert len(scripts) >= 3
    paths = []
    for number, script in enumerate(scripts):
        path = tmp_path / f"readme_{number}.py"
        path.write_text(script, encoding="utf-8")
        paths.append(str(path))
    config = source_dir / "tests/python/mypy.ini"
    completed = subprocess.run(
        [sys.executable, "-m", "mypy", "--config-file", str(config), "--no-error-summary",
         *paths, str(examples / "vault_audit.py")],
        capture_output=True, text=True, timeout=600, cwd=tmp_path,
        env=clean_environment(**({"MYPY_CACHE_DIR": os.environ["MYPY_CACHE_DIR"]}
                                 if "MYPY_CACHE_DIR" in os.environ else {})))
    assert completed.returncode == 0, completed.stdout + completed.stderr


def test_readme_pandas_line_runs(source_dir, examples):
    pytest.importorskip("pandas")
    import xcadsession as xs

    script = next(s for s in readme_scripts(source_dir) if "pandas" in s)
    completed = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                               cwd=source_dir, env=clean_environment(), timeout=120, check=True)
    counts = dict(re.findall(r"^(instance|reference) +([0-9]+)$", completed.stdout, re.M))
    kinds = [row["kind"] for row in xs.load_file(examples / "v8_assembly.json").records()]
    assert counts == {kind: str(kinds.count(kind)) for kind in set(kinds)}, completed.stdout
