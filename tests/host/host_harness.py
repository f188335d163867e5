"""Test harness of the plugin host: runs a copy of the real TessaryPlugin bundle
in a folder of its own with its own framework data folder, drives the
framework through its control socket (platform/application/PROTOCOL.md) and
reads what the probe plugin reports (tests/host-probe/Probe.cpp)."""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "shared"))
from jsonlines_control import ControlClient, started_instances  # noqa: E402,F401
from jsonlines_control import wait_until as shared_wait_until  # noqa: E402

BIN_DIR = Path(os.environ.get("TESSARY_BIN_DIR", Path(__file__).resolve().parents[2] / "build" / "bin"))
BUNDLE = BIN_DIR / "TessaryPlugin.app"
PROBE = BIN_DIR / "libTessaryProbe.so"
SETTINGS_READ = BIN_DIR / "settings-read"
TIMEOUT = 20.0

# Message types the probe answers.
PROBE_REPORT = 1000
PROBE_CRASH = 1001

# The probe's place in a bundle copy, relative to the executable's folder; the
# first 8 bytes are dropped from the plugin name.
PROBE_FILE = "plugins/libTessaryProbe.so"

# What a sanitizer writes when it finds a fault.
SANITIZER_REPORTS = (b"ERROR: AddressSanitizer", b"WARNING: ThreadSanitizer", b"runtime error:",
                     b"ERROR: LeakSanitizer")


def wait_until(predicate, timeout=TIMEOUT, interval=0.01, what="condition"):
    return shared_wait_until(predicate, timeout, interval, what)


def settings_int(path, key):
    """What QSettings reads as an int at `key` ("section/key") of an INI file; None for none."""
    out = subprocess.run([str(SETTINGS_READ), str(path), key], capture_output=True, text=True,
                         check=True).stdout.strip()
    return None if out == "none" else int(out)


def ini_text(sections):
    """An INI file QSettings reads back exactly: every value quoted."""
    lines = []
    for section, values in sections.items():
        lines.append(f"[{section}]")
        for key, value in values.items():
            if isinstance(value, str):
                escaped = value.replace("\\", "\\\\").replace('"', '\\"')
                lines.append(f'{key}="{escaped}"')
            else:
                lines.append(f"{key}={value}")
        lines.append("")
    return "\n".join(lines)


class Control(ControlClient):
    """Client of the framework's control socket (JSON lines)."""

    def __init__(self, path):
        super().__init__(path, "control socket", TIMEOUT)


class Host:
    """One run of a copy of the bundle.

    settings: the start-up settings ([Settings]); app_values: [AppValues];
    skins: [Skins]; config / testmode: sections of the application and
    test-mode INI files; plugins: {path relative to the executable's folder:
    source file} copied into the bundle copy; data_files: {path relative to the
    data folder: source file, or None for a folder}; env: extra environment;
    user: a user id to run the host as (the caller opens the folders to it)."""

    def __init__(self, settings=None, app_values=None, skins=None, config=None, testmode=None,
                 plugins=None, data_files=None, env=None, user=None):
        self.root = Path(tempfile.mkdtemp(prefix="tessary-"))
        self.bundle = self.root / "TessaryPlugin.app"
        shutil.copytree(BUNDLE, self.bundle, symlinks=True)
        self.exe_dir = self.bundle / "Contents" / "MacOS"
        self.data = self.root / "data"
        self.data.mkdir()
        self.report_file = self.root / "probe.jsonl"
        self.control = Control(self.root / "control.sock")
        settings_file = {"Settings": settings or {}, "AppValues": app_values or {}}
        if skins:
            settings_file["Skins"] = skins
        (self.data / "TessaryPlugin.ini").write_text(ini_text(settings_file))
        if config:
            (self.data / "config.ini").write_text(ini_text(config))
        if testmode:
            (self.data / "testmode.ini").write_text(ini_text(testmode))
        for folder, files in ((self.exe_dir, plugins), (self.data, data_files)):
            for relative, source in (files or {}).items():
                target = folder / relative
                if source is None:
                    target.mkdir(parents=True, exist_ok=True)
                    continue
                target.parent.mkdir(parents=True, exist_ok=True)
                shutil.copy(source, target)
        self.env = dict(os.environ)
        self.env.update({
            "TESSARY_DATA_DIR": str(self.data),
            "TESSARY_APP_CONTROL": str(self.control.path),
            "TESSARY_PROBE_REPORT": str(self.report_file),
            "QT_QPA_PLATFORM": "offscreen",
            "LANG": "en_US.UTF-8",
        })
        self.env.pop("LC_ALL", None)
        self.env.pop("LANGUAGE", None)
        self.env.update(env or {})
        self.user = user
        self.process = None
        self.returncode = None
        self.output = b""

    # -- life
    def _launch(self):
        ids = {} if self.user is None else {"user": self.user, "group": self.user, "extra_groups": []}
        self.process = subprocess.Popen([str(self.exe_dir / "TessaryPlugin")], cwd=self.root, env=self.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, **ids)

    def start(self):
        self._launch()
        self.control.connect(lambda: self.process.poll() is None)
        # The socket opens as the framework starts: once the main thread runs
        # tasks, start-up is over.
        self.sync()
        return self

    def run_to_end(self):
        """Runs a start that is expected to end by itself; gives the exit status."""
        self._launch()
        return self.wait()

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def wait(self, timeout=TIMEOUT):
        try:
            self.output, _ = self.process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.output, _ = self.process.communicate()
            raise AssertionError("the host did not end")
        self.returncode = self.process.returncode
        self.control.close()
        return self.returncode

    def quit(self):
        """Asks the framework to quit; gives the exit status."""
        self.request("quit")
        return self.wait()

    def stop(self):
        """Ends the run; fails when a sanitizer reported a fault in it."""
        if self.alive():
            try:
                self.quit()
            except Exception:
                self.process.kill()
                self.output, _ = self.process.communicate()
        self.control.close()
        shutil.rmtree(self.root, ignore_errors=True)
        for report in SANITIZER_REPORTS:
            if report in (self.output or b""):
                raise AssertionError("sanitizer report in the host's output:\n" +
                                     self.output.decode(errors="replace"))

    def said(self):
        """The framework's own lines on standard error (once the run has ended)."""
        return [line for line in (self.output or b"").decode(errors="replace").splitlines()
                if line.startswith("TessaryPlugin:")]

    # -- control side
    def request(self, op, **fields):
        return self.control.request(op, **fields)

    def calls(self, fn=None):
        calls = self.request("calls")["calls"]
        return [c for c in calls if fn is None or c["fn"] == fn]

    def args(self, fn):
        return [c["args"] for c in self.calls(fn)]

    def sync(self):
        """Returns once every task posted to the main thread before it ran."""
        self.request("sync")

    def publish(self, type_, data=b"", on_main=False):
        self.request("publish", type=type_, dataHex=bytes(data).hex(), onMain=on_main)

    # -- log
    def log_lines(self):
        path = self.data / "Logs" / "TessaryPlugin.log"
        if not path.exists():
            return []
        lines = []
        for line in path.read_text(errors="replace").splitlines():
            # "<date> <time> [<level>] <text>"
            _, _, rest = line.split(" ", 2)
            level, text = rest.split(" ", 1)
            lines.append((int(level.strip("[]")), text))
        return lines

    # -- probe
    def reports(self):
        if not self.report_file.exists():
            return []
        return [json.loads(line) for line in self.report_file.read_text().splitlines() if line]

    def wait_report(self, when, count=1):
        """The count-th report of that kind, once it is there."""
        def found():
            matching = [r for r in self.reports() if r["when"] == when]
            return matching[count - 1] if len(matching) >= count else None

        return wait_until(found, what=f"probe report '{when}' #{count}")

    def probe_report(self, source=""):
        """Asks the probe for a report (through the main thread's tasks) and gives it."""
        count = len([r for r in self.reports() if r["when"] == "request"])
        self.publish(PROBE_REPORT, source.encode())
        return self.wait_report("request", count + 1)


# The resource files the build compiles: the bundle's skins and the tests' own.
SKINS = BUNDLE / "Contents" / "Resources" / "Skins"
TEST_RESOURCES = BIN_DIR / "host-test-resources"


def skin_change(old, new, old_length=None, new_length=None):
    """A skin-change message: little-endian 32-bit length and bytes, old then new."""
    old, new = old.encode() if isinstance(old, str) else old, new.encode() if isinstance(new, str) else new
    le32 = lambda n: n.to_bytes(4, "little")  # noqa: E731
    return (le32(len(old) if old_length is None else old_length) + old +
            le32(len(new) if new_length is None else new_length) + new)
