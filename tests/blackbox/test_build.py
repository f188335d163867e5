"""The build and its script: the default settings next to the program, the
build type of a configured folder. Each test works in a throwaway build
folder of the project, configured but not compiled."""

import json
import os
import shutil
import subprocess
import tempfile
from pathlib import Path

import pytest

from harness import SOURCE_DIR

DEFAULTS = SOURCE_DIR / "bridge" / "config"
CMAKE = os.environ.get("CMAKE_COMMAND") or shutil.which("cmake")
SETTINGS = ("config.ini", "log.properties")


def configure(folder, *options):
    subprocess.run([CMAKE, "-S", str(SOURCE_DIR), "-B", str(folder), *options], check=True,
                   stdout=subprocess.DEVNULL)


@pytest.fixture
def folder():
    """A throwaway build folder, configured as Release, that answers the
    CMake file API's code-model query."""
    path = Path(tempfile.mkdtemp(prefix="tvornel-build-"))
    query = path / ".cmake" / "api" / "v1" / "query"
    query.mkdir(parents=True)
    (query / "codemodel-v2").touch()
    configure(path, "-DCMAKE_BUILD_TYPE=Release")
    yield path
    shutil.rmtree(path, ignore_errors=True)


def build_defaults(folder):
    subprocess.run([CMAKE, "--build", str(folder), "--target", "TVornel_defaults"], check=True,
                   stdout=subprocess.DEVNULL)


def run_build_script(relative, tools, builds):
    """scripts/build.sh with a cmake that configures for real and records
    each build in builds instead of compiling."""
    tools.mkdir()
    wrapper = tools / "cmake"
    wrapper.write_text("#!/bin/sh\n"
                       f'if [ "$1" = "--build" ]; then echo "$@" >> "{builds}"; exit 0; fi\n'
                       f'exec "{CMAKE}" "$@"\n')
    wrapper.chmod(0o755)
    env = dict(os.environ, PATH=f"{tools}{os.pathsep}{os.environ['PATH']}")
    env.pop("TVORNEL_TEST_HOOKS", None)
    done = subprocess.run(["bash", str(SOURCE_DIR / "scripts" / "build.sh"), relative], env=env,
                          check=True, capture_output=True, text=True)
    return done.stdout.splitlines()


def cached_build_type(folder):
    for line in (folder / "CMakeCache.txt").read_text().splitlines():
        if line.startswith("CMAKE_BUILD_TYPE:"):
            return line.split("=", 1)[1]
    return None


# --------------------------------------------------------------- default settings


@pytest.mark.parametrize("deleted,edited", [("config.ini", "log.properties"),
                                            ("log.properties", "config.ini")])
def test_a_deleted_default_comes_back_at_the_next_build_and_an_edited_one_stays(folder, deleted,
                                                                               edited):
    program_dir = folder / "bin"
    build_defaults(folder)  # the first build
    for name in SETTINGS:
        assert (program_dir / name).read_bytes() == (DEFAULTS / name).read_bytes()
    (program_dir / deleted).unlink()
    (program_dir / edited).write_text("# mine\n")
    build_defaults(folder)  # a build with nothing to compile or link
    assert (program_dir / deleted).read_bytes() == (DEFAULTS / deleted).read_bytes()
    assert (program_dir / edited).read_text() == "# mine\n"


def test_every_build_of_the_program_runs_the_defaults_step(folder):
    """The step is a target of its own that the program depends on, not a
    step of the program's link, which a build runs only when it relinks."""
    reply = folder / ".cmake" / "api" / "v1" / "reply"
    index = json.loads(max(reply.glob("index-*.json")).read_text())
    codemodel = json.loads((reply / index["reply"]["codemodel-v2"]["jsonFile"]).read_text())
    targets = {t["name"]: t for t in codemodel["configurations"][0]["targets"]}
    program = json.loads((reply / targets["TVornel"]["jsonFile"]).read_text())
    step = json.loads((reply / targets["TVornel_defaults"]["jsonFile"]).read_text())
    assert step["type"] == "UTILITY"
    assert targets["TVornel_defaults"]["id"] in [d["id"] for d in program.get("dependencies", [])]


# --------------------------------------------------------------- build type


def test_the_build_script_keeps_the_build_type_of_a_configured_folder(folder):
    relative = os.path.relpath(folder, SOURCE_DIR)
    builds = folder / "builds.txt"
    printed = run_build_script(relative, folder / "tools", builds)
    assert f"Building {relative} as Release, the build type it is configured with" in printed
    assert cached_build_type(folder) == "Release"
    assert builds.read_text().split()[:2] == ["--build", str(SOURCE_DIR / relative)]


def test_the_build_script_configures_a_new_folder_as_relwithdebinfo(tmp_path):
    relative = os.path.relpath(tmp_path / "new", SOURCE_DIR)
    printed = run_build_script(relative, tmp_path / "tools", tmp_path / "builds.txt")
    assert f"Building {relative} as RelWithDebInfo" in printed
    assert cached_build_type(tmp_path / "new") == "RelWithDebInfo"
