"""The user's files in the data folder: a write that does not fit leaves the
old file whole and says why; the INI is read as QSettings reads it; a FIFO or a
device where a file belongs is said and taken as missing, never waited on."""

import ctypes
import errno
import os
import stat

import pytest

from crash_checks import NAME
from host_harness import PROBE, PROBE_FILE, settings_int, wait_until

SKIN = {"load_skin": "1", "gui": "1", "plugin_file": PROBE_FILE}
PLUGINS = {PROBE_FILE: PROBE}

LIBC = ctypes.CDLL(None, use_errno=True)
CLONE_NEWNS, MS_REC, MS_PRIVATE, MNT_DETACH = 0x20000, 0x4000, 1 << 18, 2

needs_root = pytest.mark.skipif(os.geteuid() != 0, reason="mounting a tmpfs needs root")


def _check(result):
    if result != 0:
        number = ctypes.get_errno()
        raise OSError(number, os.strerror(number))


@pytest.fixture
def full_data_folder():
    """fill(host): the host's data folder becomes a small tmpfs holding its files
    and filled up to the last byte. The test's process (and so the host) gets a
    mount namespace of its own."""
    mounted = []

    def fill(host):
        _check(LIBC.unshare(CLONE_NEWNS))
        _check(LIBC.mount(b"none", b"/", None, MS_REC | MS_PRIVATE, None))
        files = {path.relative_to(host.data): path.read_bytes()
                 for path in host.data.rglob("*") if path.is_file()}
        _check(LIBC.mount(b"tessary-full", bytes(host.data), b"tmpfs", 0, b"size=1m"))
        mounted.append(host.data)
        for relative, data in files.items():
            (host.data / relative).write_bytes(data)
        fd = os.open(host.data / ".filler", os.O_WRONLY | os.O_CREAT)
        try:
            while True:
                os.write(fd, bytes(4096))
        except OSError as e:
            assert e.errno == errno.ENOSPC
        finally:
            os.close(fd)

    yield fill
    for folder in mounted:
        LIBC.umount2(bytes(folder), MNT_DETACH)


def config_of_size(size):
    """A config.ini of `size` bytes whose skin index is no number: a start writes 1."""
    head = "; the user's own notes\n[people]\nname=Zoë\n".encode()
    tail = b"[SKIN]\nIndex=junk\n"
    line = b"; padding the user's file\n"
    count, rest = divmod(size - len(head) - len(tail), len(line))
    short = b";" * (rest - 1) + b"\n" if rest else b""
    return head + short + line * count + tail


def no_space(path):
    return f"TessaryPlugin: cannot write {path} (No space left on device): it is left as it was"


FULL_FOLDER = ("(No space left on device): no log file, no skin index and no crash reports will "
               "be kept")


def leftovers(folder):
    return [name for name in os.listdir(folder) if name.startswith((".write-check", "config.ini.",
                                                                    "testmode.ini."))]


@needs_root
@pytest.mark.parametrize("size", [1008, 101394])
def test_full_disk_keeps_the_application_ini_whole_and_says_so(make_host, full_data_folder, size):
    host = make_host(start=False, settings=SKIN, plugins=PLUGINS)
    before = config_of_size(size)
    (host.data / "config.ini").write_bytes(before)
    full_data_folder(host)
    host.start()
    host.wait_report("running")
    assert host.args("SetInt") == [["config.ini", "SKIN", "Index", 1]]
    assert host.quit() == 0
    assert (host.data / "config.ini").read_bytes() == before
    assert host.said() == [f"TessaryPlugin: cannot write in {host.data} {FULL_FOLDER}",
                           no_space(host.data / "config.ini")]
    assert leftovers(host.data) == []


@needs_root
def test_full_disk_keeps_the_test_mode_ini_whole_and_says_so(make_host, full_data_folder):
    host = make_host(start=False, settings={"plugin_file": PROBE_FILE}, plugins=PLUGINS,
                     testmode={"TestCrash": {NAME: 3}, "TestCrashCrash": {NAME: 5}})
    before = (host.data / "testmode.ini").read_bytes()
    full_data_folder(host)
    host.start()
    # Two ticks: each would write the counter; neither can.
    wait_until(lambda: len(host.args("SetInt")) >= 3, what="two crash-test ticks")
    assert host.quit() == 0
    assert (host.data / "testmode.ini").read_bytes() == before
    # Said once, not at every tick.
    assert host.said() == [f"TessaryPlugin: cannot write in {host.data} {FULL_FOLDER}",
                           no_space(host.data / "testmode.ini")]
    assert leftovers(host.data) == []


@pytest.mark.parametrize("before, after", [
    # A byte-order mark: kept, and skipped when finding the section.
    (b"\xef\xbb\xbf[SKIN]\nIndex=2\n", None),
    (b"\xef\xbb\xbf[SKIN]\r\nIndex=2\r\n", None),
    (b"\xef\xbb\xbf; mine\r\n[SKIN]\r\nx=1\r\n", b"\xef\xbb\xbf; mine\r\n[SKIN]\r\nx=1\r\nIndex=1\r\n"),
    # A continued line is one line.
    (b"[SKIN]\nIndex=\\\n2\n", None),
    (b"[SKIN]\nIndex=ab\\\ncd\nx=1\n", b"[SKIN]\nIndex=1\nx=1\n"),
    # A line added takes the file's own line ending.
    (b"[SKIN]\rIndex=2\r", None),
    (b"[SKIN]\rx=1\r", b"[SKIN]\rx=1\rIndex=1\r"),
    (b"[a]\r\nb=1\r\n", b"[a]\r\nb=1\r\n\r\n[SKIN]\r\nIndex=1\r\n"),
    # Duplicates: the last one counts; quoting.
    (b"[SKIN]\nIndex=2\n[SKIN]\nIndex=junk\n", b"[SKIN]\nIndex=2\n[SKIN]\nIndex=1\n"),
    (b'[SKIN]\nIndex="2"\n', None),
], ids=["bom", "bom-crlf", "bom-new-key", "continued", "continued-replaced", "cr", "cr-new-key",
        "crlf-new-section", "duplicates", "quoted"])
def test_skin_index_is_read_as_the_settings_layer_reads_it(make_host, tmp_path, before, after):
    original = tmp_path / "original.ini"
    original.write_bytes(before)
    read = settings_int(original, "SKIN/Index")
    expected = 1 if read is None else read
    host = make_host(start=False, settings=SKIN, plugins=PLUGINS)
    (host.data / "config.ini").write_bytes(before)
    host.start()
    host.wait_report("running")
    assert host.args("GetInt")[0] == ["config.ini", "SKIN", "Index", 1, expected]
    assert host.quit() == 0
    now = (host.data / "config.ini").read_bytes()
    assert now == (before if after is None else after)
    assert settings_int(host.data / "config.ini", "SKIN/Index") == expected
    assert host.said() == []


def fifo(path):
    os.mkfifo(path)


def dev_zero(path):
    """A link to a device that never ends. As root, the device is a node of the
    test's own (the same device as /dev/zero), so that a host that replaced it
    could not replace the system's; others cannot write in /dev."""
    target = "/dev/zero"
    if os.geteuid() == 0:
        target = path.parent.parent / "zero"
        os.mknod(target, stat.S_IFCHR | 0o666, os.makedev(1, 5))
    path.symlink_to(target)


def taken_as_missing(path):
    return f"TessaryPlugin: cannot read {path} (not a regular file): taken as missing"


def left_alone(path):
    return f"TessaryPlugin: cannot write {path} (not a regular file): it is left as it was"


@pytest.mark.parametrize("name, make, said", [
    ("config.ini", fifo, lambda p: [taken_as_missing(p), left_alone(p)]),
    ("config.ini", dev_zero, lambda p: [taken_as_missing(p), left_alone(p)]),
    ("testmode.ini", fifo, lambda p: [taken_as_missing(p)]),
    ("Logs/TessaryPlugin.log", fifo,
     lambda p: [f"TessaryPlugin: cannot write {p} (not a regular file): no log file will be kept"]),
    ("TessaryPlugin.ini", fifo, lambda p: [taken_as_missing(p)]),
], ids=["config-fifo", "config-dev-zero", "testmode-fifo", "log-fifo", "settings-fifo"])
def test_no_regular_file_is_said_and_taken_as_missing(make_host, name, make, said):
    host = make_host(start=False, settings=SKIN, plugins=PLUGINS)
    path = host.data / name
    path.parent.mkdir(exist_ok=True)
    if path.exists():
        path.unlink()
    make(path)
    kind = os.stat(path).st_mode
    host.start()  # a start that waits on the file fails here
    if name != "TessaryPlugin.ini":
        host.wait_report("running")
    assert host.quit() == 0
    assert os.stat(path).st_mode == kind
    assert host.said() == said(path)
