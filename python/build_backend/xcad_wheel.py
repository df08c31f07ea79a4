"""The build backend of the xcadsession wheel (PEP 517): the project's own CMake build of the
library and the module, installed into the wheel's layout.

pip and python -m build call build_wheel() and build_sdist(). The wheel holds the package
xcadsession with the compiled module and the shared library beside it (the module finds it
through its run path $ORIGIN), and the vault job example as data. The module is built for the
interpreter that runs the build; the version is the CMake project's.

Config settings (pip --config-settings KEY=VALUE, python -m build -C KEY=VALUE):
  build-dir=PATH        build there and keep it, so that a second build is incremental
                        (default: a temporary folder, removed afterwards);
  cmake-build-dir=PATH  take the module and the library from a build tree that is already
                        configured (a preset's): only its targets are brought up to date;
  build-type=TYPE       CMAKE_BUILD_TYPE of a new build (default Release).
CMAKE_BUILD_PARALLEL_LEVEL (environment) sets the number of parallel build jobs.

It needs nothing beyond the standard library (tomllib, Python 3.11; tomli before), CMake, a
C++ compiler and pybind11's CMake files, so it builds offline with --no-build-isolation.
"""

import base64
import hashlib
import io
import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig
import tarfile
import tempfile
import zipfile

SOURCE = pathlib.Path(__file__).resolve().parents[2]
COMPONENT = "xcadsession_wheel"


def _toml():
    if sys.version_info >= (3, 11):
        import tomllib

        return tomllib
    import tomli  # listed by get_requires_for_build_wheel

    return tomli


def _project():
    with open(SOURCE / "pyproject.toml", "rb") as stream:
        project = _toml().load(stream)["project"]
    cmake = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"project\(\s*XCADSession\s+VERSION\s+([0-9][0-9.]*)", cmake)
    if found is None:
        raise RuntimeError("CMakeLists.txt names no project version")
    return dict(project, version=found.group(1))


def _distribution(project):
    return re.sub(r"[-_.]+", "_", project["name"]).lower()


def _tag():
    if sys.implementation.name != "cpython":
        raise RuntimeError("the xcadsession module is built for CPython only")
    interpreter = f"cp{sys.version_info.major}{sys.version_info.minor}"
    abi = interpreter + sys.abiflags
    platform = re.sub(r"[-.]", "_", sysconfig.get_platform())
    return f"{interpreter}-{abi}-{platform}"


def _metadata(project):
    lines = [
        "Metadata-Version: 2.1",
        f"Name: {project['name']}",
        f"Version: {project['version']}",
        f"Summary: {project['description']}",
        f"Requires-Python: {project['requires-python']}",
        f"License: {project['license']['text']}" if "text" in project.get("license", {}) else "",
    ]
    lines += [f"Classifier: {c}" for c in project.get("classifiers", [])]
    for extra, requirements in project.get("optional-dependencies", {}).items():
        lines.append(f"Provides-Extra: {extra}")
        lines += [f'Requires-Dist: {r}; extra == "{extra}"' for r in requirements]
    for key, url in project.get("urls", {}).items():
        lines.append(f"Project-URL: {key}, {url}")
    lines.append("License-File: LICENSE")
    description = ""
    readme = project.get("readme")
    if readme:
        lines.append("Description-Content-Type: text/markdown")
        description = (SOURCE / readme).read_text(encoding="utf-8")
    return "\n".join(line for line in lines if line) + "\n\n" + description


def _run(command, **options):
    print("+ " + " ".join(map(str, command)), flush=True)
    subprocess.run([str(part) for part in command], check=True, **options)


def _cmake_build(config_settings, staging):
    settings = config_settings or {}
    jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
    existing = settings.get("cmake-build-dir")
    temporary = None
    if existing:
        build_dir = pathlib.Path(existing).resolve()
        if not (build_dir / "CMakeCache.txt").exists():
            raise RuntimeError(f"{build_dir} is not a configured CMake build tree")
    else:
        if settings.get("build-dir"):
            build_dir = pathlib.Path(settings["build-dir"]).resolve()
        else:
            temporary = tempfile.mkdtemp(prefix="xcadsession-build-")
            build_dir = pathlib.Path(temporary)
        configure = [
            "cmake", "-S", SOURCE, "-B", build_dir,
            f"-DCMAKE_BUILD_TYPE={settings.get('build-type', 'Release')}",
            "-DXCAD_BUILD_TESTS=OFF", "-DXCAD_BUILD_BENCH=OFF", "-DXCAD_BUILD_TOOLS=OFF",
            "-DXCAD_BUILD_PYTHON=ON", "-DXCAD_PYTHON_REQUIRED=ON",
            f"-DXCAD_PYTHON_EXECUTABLE={sys.executable}",
        ]
        if shutil.which("ninja") and not (build_dir / "CMakeCache.txt").exists():
            configure += ["-G", "Ninja"]
        _run(configure)
    try:
        _run(["cmake", "--build", build_dir, "--target", "_xcadsession", "-j", jobs])
        _run(["cmake", "--install", build_dir, "--component", COMPONENT, "--prefix", staging])
    finally:
        if temporary:
            shutil.rmtree(temporary, ignore_errors=True)
    suffix = sysconfig.get_config_var("EXT_SUFFIX")
    if not list((staging / "platlib" / "xcadsession").glob("_xcadsession" + suffix)):
        raise RuntimeError(
            f"the build tree {build_dir} holds no module for this Python ({sys.executable}, "
            f"{suffix}): configure it with XCAD_PYTHON_EXECUTABLE={sys.executable}")


def _record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def get_requires_for_build_wheel(config_settings=None):
    return [] if sys.version_info >= (3, 11) else ["tomli"]


def get_requires_for_build_sdist(config_settings=None):
    return get_requires_for_build_wheel(config_settings)


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    project = _project()
    name, version = _distribution(project), project["version"]
    with tempfile.TemporaryDirectory(prefix="xcadsession-wheel-") as staging_name:
        staging = pathlib.Path(staging_name)
        _cmake_build(config_settings, staging)
        dist_info = f"{name}-{version}.dist-info"
        files = []  # (name in the wheel, bytes)
        for root, data_prefix in ((staging / "platlib", ""), (staging / "data", f"{name}-{version}.data/data/")):
            for path in sorted(p for p in root.rglob("*") if p.is_file()):
                files.append((data_prefix + path.relative_to(root).as_posix(), path.read_bytes()))
        tag = _tag()
        files.append((f"{dist_info}/METADATA", _metadata(project).encode()))
        files.append((f"{dist_info}/WHEEL", (
            "Wheel-Version: 1.0\n"
            f"Generator: xcad_wheel ({version})\n"
            "Root-Is-Purelib: false\n"
            f"Tag: {tag}\n").encode()))
        files.append((f"{dist_info}/top_level.txt", b"xcadsession\n"))
        files.append((f"{dist_info}/LICENSE", (SOURCE / "LICENSE").read_bytes()))
        record = [_record_line(n, d) for n, d in files] + [f"{dist_info}/RECORD,,"]
        files.append((f"{dist_info}/RECORD", ("\n".join(record) + "\n").encode()))
        wheel_name = f"{name}-{version}-{tag}.whl"
        target = pathlib.Path(wheel_directory) / wheel_name
        with zipfile.ZipFile(target, "w", compression=zipfile.ZIP_DEFLATED) as wheel:
            for file_name, data in files:
                info = zipfile.ZipInfo(file_name, date_time=(1980, 1, 1, 0, 0, 0))
                executable = file_name.endswith(".so") or ".so." in file_name
                info.external_attr = (0o755 if executable else 0o644) << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                wheel.writestr(info, data)
    return wheel_name


def _source_files():
    try:
        listed = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z"], check=True,
                                capture_output=True).stdout.decode().split("\0")
        return sorted(name for name in listed if name and (SOURCE / name).is_file())
    except (OSError, subprocess.CalledProcessError):
        skipped = {".git", "build"}
        return sorted(p.relative_to(SOURCE).as_posix() for p in SOURCE.rglob("*")
                      if p.is_file() and not skipped & set(p.relative_to(SOURCE).parts))


def build_sdist(sdist_directory, config_settings=None):
    project = _project()
    base = f"{_distribution(project)}-{project['version']}"
    target = pathlib.Path(sdist_directory) / f"{base}.tar.gz"
    with tarfile.open(target, "w:gz", format=tarfile.PAX_FORMAT) as archive:
        for name in _source_files():
            archive.add(SOURCE / name, arcname=f"{base}/{name}", recursive=False)
        info = tarfile.TarInfo(f"{base}/PKG-INFO")
        data = _metadata(project).encode()
        info.size = len(data)
        archive.addfile(info, io.BytesIO(data))
    return target.name
