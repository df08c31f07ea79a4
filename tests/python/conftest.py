"""Shared fixtures of the xcadsession tests: the bundled examples, the xcadmap tool and the C++
peer program of this build (CTest passes their paths in the environment)."""

import os
import pathlib
import subprocess

import pytest

# Switches the library reads; the programs these tests start get none of them from the caller.
CONTROLLED_VARIABLES = (
    "ActivateXCADLogger",
    "DONOTUSE_ENABLEXSSGEN",
    "RollBackMappingVersion",
    "XCADID_LIMIT",
    "CUSTOM_DATA_LIMIT",
)


def _required_path(variable):
    value = os.environ.get(variable)
    if not value:
        pytest.skip(f"{variable} is not set (run the tests through ctest)")
    return pathlib.Path(value)


@pytest.fixture(scope="session")
def examples():
    return _required_path("XCAD_EXAMPLES")


@pytest.fixture(scope="session")
def source_dir():
    return _required_path("XCAD_SOURCE_DIR")


def clean_environment(**extra):
    env = {k: v for k, v in os.environ.items() if k not in CONTROLLED_VARIABLES}
    env.update(extra)
    return env


def _runner(path):
    def run(*arguments, check=True):
        completed = subprocess.run(
            [str(path), *map(str, arguments)],
            capture_output=True,
            env=clean_environment(),
            timeout=120,
        )
        if check and completed.returncode not in (0, 1):
            raise AssertionError(
                f"{path.name} {arguments} failed ({completed.returncode}): "
                f"{completed.stderr.decode(errors='replace')}"
            )
        return completed

    return run


@pytest.fixture(scope="session")
def xcadmap():
    """Runs the xcadmap tool: xcadmap(*arguments) -> CompletedProcess."""
    return _runner(_required_path("XCADMAP"))


@pytest.fixture(scope="session")
def cxx_peer():
    """Runs the C++ peer program: cxx_peer("read"|"write", path) -> CompletedProcess."""
    return _runner(_required_path("XCAD_PYTHON_PEER"))
