"""Start-up: single instance, settings, log files, listening."""

import datetime
import os
import resource
import shutil
import signal
import socket
import subprocess

import pytest

from harness import BIN_DIR, SOURCE_DIR, Bridge, origin_accepted, wait_until

TEST1 = "log4cplus.appender.TEST1.File"
TEST2 = "log4cplus.appender.TEST2.File"


def settings_printed(bridge):
    """The settings block of the debug output, label -> value."""
    labels = ["role:", "ip:", "port:", "heartBeatOnOff:", "heartBeat:", "heartBeatMode:",
              "WSExit:", "language:", "jsonBase:", "logUpload:", "logPath:"]
    bridge.wait_output("logPath:")
    lines = bridge.output_lines()
    start = next(i for i, line in enumerate(lines) if line.startswith("role:"))
    block = lines[start:start + len(labels)]
    assert [line.split(" ", 1)[0] for line in block] == labels
    return {line.split(" ", 1)[0][:-1]: line.split(" ", 1)[1] if " " in line else "" for line in block}


def properties_of(bridge):
    return (bridge.dir / "log.properties").read_text()


def value_of(text, key):
    for line in text.splitlines():
        if line.split("=", 1)[0] == key:
            return line.split("=", 1)[1]
    return None


def run_to_exit(make_bridge, **kwargs):
    bridge = make_bridge(start=False, **kwargs)
    bridge.start(wait_ready=False)
    return bridge, bridge.wait_exit()


# --------------------------------------------------------------- single instance


def test_second_instance_is_refused_while_the_first_keeps_serving(make_bridge):
    first = make_bridge()
    second, status = run_to_exit(make_bridge)
    assert status == 1
    second.wait_output("Another instance is already running.")
    peer = first.connect()
    assert peer.recv_json()["fun"] == "getSdkVer"


# --------------------------------------------------------------- settings


def test_command_line_overrides_config_and_odd_options_are_skipped(make_bridge):
    bridge = make_bridge(config={"heartBeat": "20", "jsonBase": "0", "language": "fr"},
                         args=["-heartBeat", "33", "-Role", "client", "-jsonBase", "1",
                               "-WSExit", "1", "-heartBeat", "44", "-port"])
    printed = settings_printed(bridge)
    assert printed["heartBeat"] == "44"          # the later occurrence wins
    assert printed["jsonBase"] == "1"
    assert printed["role"] == "server"           # -Role is not an option, nor is its value
    assert printed["WSExit"] == "0"              # only config.ini sets WSExit
    assert printed["language"] == "fr"
    assert printed["port"] == str(bridge.port)   # "-port" without a value is skipped
    assert printed["logPath"] == ""


def test_an_option_value_may_look_like_an_option(make_bridge):
    bridge = make_bridge(args=["-role", "-ip"])
    assert settings_printed(bridge)["role"] == "-ip"
    assert settings_printed(bridge)["ip"] == "127.0.0.1"
    bridge.connect().recv()  # any role but "client" listens


def test_startup_record_in_the_sdk_log(make_bridge):
    bridge = make_bridge(config={"heartBeatMode": "1", "language": "fr"})
    wait_until(lambda: "Sdk_logPath:" in bridge.traffic_log(), what="start-up record")
    lines = [line.split(" ", 2)[2] for line in bridge.traffic_log().splitlines()[:11]]
    assert lines == ["App Ver 5.1.1.46", "Sdk_role:server", "Sdk_ip:127.0.0.1",
                     f"Sdk_port:{bridge.port}", "Sdk_heartBeatOnOff:0", "Sdk_heartBeat:20",
                     "Sdk_WSExit:0", "Sdk_language:fr", "Sdk_jsonBase:0", "Sdk_logUpload:0",
                     f"Sdk_logPath:{bridge.log_dir}"]


def test_log_upload_is_not_started_even_when_the_setting_asks_for_it(make_bridge):
    bridge = make_bridge(config={"logUpload": "1"})
    peer = bridge.connect()
    peer.recv()
    peer.barrier()
    # Started, it would have asked for the device list at once.
    assert bridge.sim.calls("GetHidList_len") == []
    assert "HostName:" not in bridge.traffic_log()


def test_no_config_and_no_arguments_leave_every_setting_empty(make_bridge):
    bridge = make_bridge(start=False)
    (bridge.dir / "config.ini").unlink()
    bridge.start(wait_ready=False)
    assert bridge.wait_exit() == 1  # the empty port is refused
    printed = settings_printed(bridge)
    assert set(printed.values()) == {""}
    bridge.wait_output("Invalid port:")


# --------------------------------------------------------------- listening


def test_a_port_in_use_ends_the_bridge_with_status_1(make_bridge):
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        bridge, status = run_to_exit(make_bridge, config={"port": str(port)})
    assert status == 1
    bridge.wait_output("Failed to listen on 127.0.0.1 - " + str(port))
    assert not any(line.startswith("Enable listening:") for line in bridge.output_lines())


@pytest.mark.parametrize("port", ["0", "65536", "abc", "-1", "+80", "4e4"])
def test_a_port_that_is_not_1_to_65535_is_refused(make_bridge, port):
    bridge, status = run_to_exit(make_bridge, config={"port": port})
    assert status == 1
    bridge.wait_output("Invalid port:")


def test_listening_is_reported(make_bridge):
    bridge = make_bridge()
    bridge.wait_output(f"Enable listening: 127.0.0.1 - {bridge.port}")


@pytest.mark.parametrize("ip", ["", " ", "localhost", "127.0.0.1.5", "127.0.0.1:80",
                                # every interface by another spelling
                                "0", "00", "0x0", "0.0", "000.000.000.000", "0:0::0",
                                "::0.0.0.0", "::ffff:0.0.0.0"])
def test_a_listen_address_that_is_not_a_literal_is_refused(make_bridge, ip):
    bridge, status = run_to_exit(make_bridge, config={"ip": ip})
    assert status == 1
    bridge.wait_output("Invalid listen address:")
    assert not any(line.startswith("Enable listening:") for line in bridge.output_lines())


def ipv6_loopback():
    try:
        with socket.socket(socket.AF_INET6) as s:
            s.bind(("::1", 0))
        return True
    except OSError:
        return False


NEEDS_IPV6 = pytest.mark.skipif(not ipv6_loopback(), reason="no IPv6")


@pytest.mark.parametrize("ip,host", [
    ("0.0.0.0", "127.0.0.1"),
    pytest.param("::", "[::1]", marks=NEEDS_IPV6),
    ("127.0.0.1", "127.0.0.1"),
    pytest.param("::1", "[::1]", marks=NEEDS_IPV6),
])
def test_usual_listen_addresses_are_taken_without_a_word(make_bridge, ip, host):
    bridge = make_bridge(start=False, config={"ip": ip})
    bridge.start(wait_ready=False)
    bridge.wait_output(f"Enable listening: {ip} - {bridge.port}")
    bridge.sim.connect()
    assert bridge.connect(url=f"ws://{host}:{bridge.port}").recv_json()["fun"] == "getSdkVer"
    assert not any("listen address" in line for line in bridge.output_lines())


@pytest.mark.parametrize("ip", ["127.1", "2130706433", "0x7f.0.0.1"])
def test_an_unusual_spelling_is_taken_with_the_address_it_means(make_bridge, ip):
    bridge = make_bridge(config={"ip": ip})
    bridge.wait_output(f"Warning: listen address {ip} is taken as 127.0.0.1")
    assert bridge.connect().recv_json()["fun"] == "getSdkVer"


# --------------------------------------------------------------- mistyped settings


@pytest.mark.parametrize("config,args,warning", [
    ({}, ["-prot", "41000"], "Warning: unknown argument skipped: -prot"),
    ({}, ["-prot", "41000"], "Warning: unknown argument skipped: 41000"),
    ({}, ["-Role", "client"], "Warning: unknown argument skipped: -Role"),
    ({}, ["-port"], "Warning: option without a value skipped: -port"),
    ({}, ["-heartBeat", "30", "-jsonBase"], "Warning: option without a value skipped: -jsonBase"),
    ({"allowedOrigin": "http://127.0.0.1:8080"}, [],
     "Warning: unknown key in config.ini skipped: sdk/allowedOrigin"),
    ({"Port": "41000"}, [], "Warning: unknown key in config.ini skipped: sdk/Port"),
])
def test_a_mistyped_setting_is_named_and_the_bridge_still_starts(make_bridge, config, args,
                                                                 warning):
    bridge = make_bridge(config=config, args=args)
    bridge.wait_output("Enable listening:")
    assert warning in bridge.output_lines()
    assert bridge.connect().recv_json()["fun"] == "getSdkVer"


def test_known_settings_give_no_warning(make_bridge):
    bridge = make_bridge(config={"allowedOrigins": "http://a.example"},
                         args=["-heartBeat", "30", "-role", "server"])
    bridge.wait_output("Enable listening:")
    assert not any(line.startswith("Warning:") for line in bridge.output_lines())


# --------------------------------------------------------------- allowed origins


@pytest.mark.parametrize("entry", ["http://127.0.0.1:8080/", "127.0.0.1:8080", "localhost",
                                   "http://a.example/page", "http://a.example?x", "null"])
@pytest.mark.parametrize("source", ["config", "command line"])
def test_an_origin_entry_that_is_not_an_origin_ends_the_bridge(make_bridge, entry, source):
    setting = f"http://good.example,{entry}"
    if source == "config":
        bridge, status = run_to_exit(make_bridge, config={"allowedOrigins": setting})
    else:
        bridge, status = run_to_exit(make_bridge, args=["-allowedOrigins", setting])
    assert status == 1
    bridge.wait_output(f"Invalid allowedOrigins entry: {entry}")
    assert not any(line.startswith("Enable listening:") for line in bridge.output_lines())


@pytest.mark.parametrize("entry,origin", [
    ("http://127.0.0.1:8080", "http://127.0.0.1:8080"),
    ("HTTP://LocalHost:8080", "http://localhost:8080"),
    ("http://localhost:80", "http://localhost"),
    ("https://app.example:443", "https://app.example"),
    ("http://[::1]:8080", "http://[::1]:8080"),
])
def test_origin_entries_compare_as_browsers_write_them(make_bridge, entry, origin):
    bridge = make_bridge(config={"allowedOrigins": entry})
    assert origin_accepted(bridge, origin)
    assert not origin_accepted(bridge, "http://other.example")
    assert not any("every origin" in line for line in bridge.output_lines())


def test_unset_origins_are_said_to_admit_every_page(bridge):
    bridge.wait_output("allowedOrigins is not set: web pages of every origin may connect")


# --------------------------------------------------------------- settings kept by the build


def build_rules_run_install_defaults():
    """Whether the build rules (make or ninja) run the script that puts the
    defaults next to the program."""
    rules = list((BIN_DIR.parent / "bridge").rglob("build.make")) + \
        list(BIN_DIR.parent.glob("build.ninja"))
    return any("InstallDefaults.cmake" in r.read_text("utf-8", "replace") for r in rules)


def install_defaults(folder):
    """What the build runs after linking the program."""
    cmake = os.environ.get("CMAKE_COMMAND") or shutil.which("cmake")
    subprocess.run([cmake, f"-DDEFAULTS_DIR={SOURCE_DIR / 'bridge' / 'config'}",
                    f"-DTARGET_DIR={folder}", "-P",
                    str(SOURCE_DIR / "bridge" / "config" / "InstallDefaults.cmake")], check=True)


def test_edited_settings_survive_a_rebuild(make_bridge):
    assert build_rules_run_install_defaults()
    bridge = make_bridge(start=False)
    for name in ("config.ini", "log.properties"):
        (bridge.dir / name).unlink()
    install_defaults(bridge.dir)  # a build folder without settings gets the defaults
    defaults = SOURCE_DIR / "bridge" / "config"
    assert (bridge.dir / "config.ini").read_text() == (defaults / "config.ini").read_text()
    assert (bridge.dir / "log.properties").read_text() == (defaults / "log.properties").read_text()
    edited = (bridge.dir / "config.ini").read_text().replace("port=40000", f"port={bridge.port}")
    edited += "allowedOrigins=http://127.0.0.1:8080\n"
    (bridge.dir / "config.ini").write_text(edited)
    (bridge.dir / "log.properties").write_text("# mine\n")
    install_defaults(bridge.dir)  # the rebuild
    assert (bridge.dir / "config.ini").read_text() == edited
    assert (bridge.dir / "log.properties").read_text() == "# mine\n"
    bridge.start()
    bridge.wait_output("allowedOrigins: http://127.0.0.1:8080")
    assert origin_accepted(bridge, "http://127.0.0.1:8080")
    assert not origin_accepted(bridge, "http://evil.example")


# --------------------------------------------------------------- interrupted start

# Names a user may give a copy of "log.properties"; a start keeps them all.
USERS_COPIES = ["log.properties.backup", "log.properties.old123", "log.properties.a1B2c3",
                "log.properties.ZZZZZZ", "log.properties.bak", "xlog.properties.a1B2c3"]
FILE_LIMIT = 16 * 1024


def large_properties():
    """The default properties, padded past FILE_LIMIT so that a rewrite of
    them reaches the limit."""
    text = (SOURCE_DIR / "bridge" / "config" / "log.properties").read_text()
    return text + "".join(f"# padding line {i:05d} of a large file\n" for i in range(1000))


def limited_file_size(on_excess):
    """A child set-up: files may not grow past FILE_LIMIT; writing past it
    kills the process (SIG_DFL) or fails with EFBIG (SIG_IGN). No core file."""
    def set_up():
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_LIMIT, FILE_LIMIT))
        signal.signal(signal.SIGXFSZ, on_excess)
    return set_up


def names_in(folder):
    return {p.name for p in folder.iterdir()}


def test_a_start_removes_its_interrupted_temporary_and_keeps_the_users_copies(make_bridge):
    bridge = make_bridge(start=False, properties=large_properties())
    for name in USERS_COPIES:
        (bridge.dir / name).write_text("mine")
    original = (bridge.dir / "log.properties").read_bytes()
    before = names_in(bridge.dir)
    # Killed while it writes the rewrite of "log.properties".
    bridge.start(wait_ready=False, preexec_fn=limited_file_size(signal.SIG_DFL))
    assert bridge.wait_exit() == -signal.SIGXFSZ
    assert (bridge.dir / "log.properties").read_bytes() == original
    left = names_in(bridge.dir) - before
    assert len(left) == 1, left  # the temporary of the interrupted rewrite

    bridge.start()
    bridge.wait_output("Enable listening:")
    names = names_in(bridge.dir)
    assert not names & left
    temporary = bridge.dir / left.pop()
    assert f"Removed the temporary of an interrupted rewrite: {temporary}" in bridge.output_lines()
    assert set(USERS_COPIES) <= names
    assert all((bridge.dir / name).read_text() == "mine" for name in USERS_COPIES)
    assert bridge.output_lines().count("Log file path updated successfully.") == 2


def test_a_rewrite_that_cannot_be_written_keeps_the_old_file_and_says_why(make_bridge):
    bridge = make_bridge(start=False, properties=large_properties())
    original = (bridge.dir / "log.properties").read_bytes()
    before = names_in(bridge.dir)
    bridge.start(preexec_fn=limited_file_size(signal.SIG_IGN))
    bridge.wait_output("Enable listening:")
    assert (bridge.dir / "log.properties").read_bytes() == original
    assert not {n for n in names_in(bridge.dir) - before if n.startswith("log.properties")}
    lines = bridge.output_lines()
    assert lines.count("Log file path update failed.") == 2
    assert lines.count(f"fail to open file {bridge.dir}/log.properties (File too large)") == 2, "\n".join(lines)


# --------------------------------------------------------------- log.properties


@pytest.mark.parametrize("suffix", ["", "/"])
def test_appenders_point_at_the_log_directory(make_bridge, suffix):
    bridge = make_bridge(start=False)
    logs = bridge.dir / "other logs"
    logs.mkdir()
    bridge.args = ["-logPath", str(logs) + suffix]
    original = properties_of(bridge)
    bridge.start()
    bridge.wait_output("Enable listening:")
    text = properties_of(bridge)
    assert value_of(text, TEST1) == f"{logs}/WS_Log.log"
    assert value_of(text, TEST2) == f"{logs}/app.log"
    assert bridge.output_lines().count("Log file path updated successfully.") == 2
    # every other line stays as it was
    untouched = [l for l in original.splitlines() if not l.startswith((TEST1 + "=", TEST2 + "="))]
    assert [l for l in text.splitlines() if not l.startswith((TEST1 + "=", TEST2 + "="))] == untouched
    wait_until(lambda: (logs / "WS_Log.log").exists(), what="traffic log in the new folder")
    assert f"Sdk_logPath:{logs}\n" in (logs / "WS_Log.log").read_text()


def test_only_the_exact_keys_are_rewritten_and_other_bytes_stay(make_bridge):
    properties = ("# log4cplus.appender.TEST1.File=/commented\r\n"
                  "log4cplus.logger.WS=INFO, TEST1\n"
                  "log4cplus.appender.TEST1=log4cplus::FileAppender\n"
                  "  log4cplus.appender.TEST1.File = ./old/WS_Log.log\n"
                  "log4cplus.appender.TEST1.FileAppend=true\n"
                  "log4cplus.appender.TEST1.layout.ConversionPattern=%m, \\n%n\n"
                  "log4cplus.appender.TEST2.File=./old/app.log")
    bridge = make_bridge(properties=properties)
    assert (bridge.dir / "log.properties").read_bytes() == (
        "# log4cplus.appender.TEST1.File=/commented\r\n"
        "log4cplus.logger.WS=INFO, TEST1\n"
        "log4cplus.appender.TEST1=log4cplus::FileAppender\n"
        f"log4cplus.appender.TEST1.File={bridge.log_dir}/WS_Log.log\n"
        "log4cplus.appender.TEST1.FileAppend=true\n"
        "log4cplus.appender.TEST1.layout.ConversionPattern=%m, \\n%n\n"
        f"log4cplus.appender.TEST2.File={bridge.log_dir}/app.log").encode()


def test_a_missing_log_directory_leaves_the_properties_unchanged(make_bridge):
    bridge = make_bridge(start=False)
    original = properties_of(bridge)
    missing = bridge.dir / "nowhere"
    bridge.args = ["-logPath", str(missing)]
    bridge.start()
    bridge.wait_output(f"{missing} path does not exist")
    assert properties_of(bridge) == original
    # the log directory is then the one "log.properties" names
    wait_until(lambda: "Sdk_logPath:" in bridge.traffic_log(), what="start-up record")
    assert "Sdk_logPath:./log\n" in bridge.traffic_log()


def test_a_missing_properties_file_is_created_empty(make_bridge):
    bridge = make_bridge(properties=False)
    bridge.wait_output("Enable listening:")
    assert (bridge.dir / "log.properties").read_text() == ""
    assert bridge.output_lines().count("Log file path updated successfully.") == 2
    assert f"Unable to find key for {TEST1}" in bridge.output_lines()


# --------------------------------------------------------------- expired log files


def touch_days_ago(path, days):
    noon = datetime.datetime.combine(datetime.date.today() - datetime.timedelta(days=days),
                                     datetime.time(12, 0))
    path.write_text("old")
    os.utime(path, (noon.timestamp(), noon.timestamp()))


def test_log_files_older_than_15_days_are_removed(make_bridge):
    bridge = make_bridge(start=False)
    ages = {"WS_Log.log.3": 16, "app.log.1": 40, "WS_Log.log.2": 15, "app.log": 0,
            "other.log": 30, "xWS_Log.log": 30}
    for name, days in ages.items():
        touch_days_ago(bridge.log_dir / name, days)
    bridge.start()
    bridge.wait_output("Enable listening:")
    remaining = {p.name for p in bridge.log_dir.iterdir()}
    assert "WS_Log.log.3" not in remaining and "app.log.1" not in remaining
    assert {"WS_Log.log.2", "app.log", "other.log", "xWS_Log.log"} <= remaining
    deleted = sorted(l for l in bridge.output_lines() if l.startswith("Expired log file deleted:"))
    assert deleted == [f"Expired log file deleted: {bridge.log_dir}/WS_Log.log.3",
                       f"Expired log file deleted: {bridge.log_dir}/app.log.1"]


def test_no_clean_up_without_a_log_directory(make_bridge):
    # "log.properties" without the TEST1 key: the log directory is empty.
    bridge = make_bridge(start=False, properties="log4cplus.rootLogger=INFO\n")
    touch_days_ago(bridge.dir / "WS_Log.log.old", 30)
    bridge.start()
    bridge.wait_output("Enable listening:")
    assert (bridge.dir / "WS_Log.log.old").exists()
    assert not any("Expired log file" in l for l in bridge.output_lines())
