"""Builds the xcadsession wheel from a configured build tree, installs it into a fresh virtual
environment (which sees the system's packages: pytest, hypothesis, distributed, mypy) and checks
the installed distribution's version. The Python tests then run on that environment.

    install_wheel.py SOURCE BUILD_TREE WORK VERSION
"""

import pathlib
import shutil
import subprocess
import sys


def run(*command):
    completed = subprocess.run([str(c) for c in command], capture_output=True, text=True)
    if completed.returncode != 0:
        sys.exit(f"{' '.join(map(str, command))} failed ({completed.returncode}):\n"
                 f"{completed.stdout}\n{completed.stderr}")
    return completed.stdout


def main():
    source, tree, work, version = sys.argv[1:5]
    work = pathlib.Path(work)
    shutil.rmtree(work, ignore_errors=True)
    dist = work / "dist"
    run(sys.executable, "-m", "build", "--wheel", "--no-isolation", "--outdir", dist,
        "-C", f"cmake-build-dir={tree}", source)
    wheels = list(dist.glob("xcadsession-*.whl"))
    assert len(wheels) == 1, wheels
    run(sys.executable, "-m", "venv", "--system-site-packages", work / "venv")
    python = work / "venv" / "bin" / "python"
    run(python, "-m", "pip", "install", "--quiet", "--no-index", "--no-deps", wheels[0])
    installed = run(python, "-c", "import importlib.metadata, xcadsession; "
                    "print(importlib.metadata.version('xcadsession'), xcadsession.__version__, "
                    "xcadsession.__file__)").split()
    assert installed[:2] == [version, version], installed
    assert installed[2].startswith(str(work / "venv")), installed
    print(f"installed {wheels[0].name} into {work / 'venv'}")


if __name__ == "__main__":
    main()
