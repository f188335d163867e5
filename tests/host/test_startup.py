"""Start-up of the real bundle: settings, application object, plugin loading,
log lines, quit."""

import os
import plistlib
import subprocess

import pytest

from host_harness import BUNDLE, PROBE, PROBE_FILE, Host

ATTRIBUTES_OFF = {"AA_EnableHighDpiScaling": False, "AA_UseHighDpiPixmaps": False,
                  "AA_DontShowIconsInMenus": True, "AA_DontUseNativeMenuBar": True}
ATTRIBUTES_ON = dict(ATTRIBUTES_OFF, AA_EnableHighDpiScaling=True, AA_UseHighDpiPixmaps=True)


def test_bundle_layout_and_property_list():
    contents = BUNDLE / "Contents"
    assert (contents / "MacOS" / "TessaryPlugin").is_file()
    for library in ("libApplication.so", "libInstUtils.so", "libCrashHandler.so"):
        assert (contents / "Library" / library).is_file()
    with open(contents / "Info.plist", "rb") as f:
        plist = plistlib.load(f)
    assert plist == {
        "CFBundleExecutable": "TessaryPlugin",
        "CFBundleIdentifier": "com.tessary.TessaryPlugin",
        "CFBundlePackageType": "APPL",
        "CFBundleShortVersionString": "2.79.1",
        "CFBundleVersion": "3778",
        "LSUIElement": True,
        "LSAppNapIsDisabled": True,
        "AppDataPath": "TessaryData",
        "NSPrincipalClass": "NSApplication",
        "NSSupportsAutomaticGraphicsSwitching": True,
        "NSCameraUsageDescription": "App needs Camera for display",
        "NSMicrophoneUsageDescription": "App needs Microphone for display",
        "NSLocationUsageDescription": "App needs Location for display",
    }
    # The framework libraries are found through the bundle-relative run path.
    dynamic = subprocess.run(["readelf", "-d", str(contents / "MacOS" / "TessaryPlugin")],
                             capture_output=True, text=True, check=True).stdout
    assert "[$ORIGIN/../Library]" in dynamic


def test_no_settings_console_application_and_nothing_else(make_host):
    host = make_host()
    host.sync()
    fns = [c["fn"] for c in host.calls()]
    assert [c["args"][:2] for c in host.calls("GetValue")] == [
        ["load_skin", 32], ["load_lang", 32], ["UIHDpiAware", 32], ["gui", 32], ["useInteraction", 32],
        ["plugin_file", 1024]]
    assert host.args("EnableOSXDockIcon") == [[False, False]]
    assert host.args("init") == [["settings", True], ["skin", True], ["lang", True], ["plugin", True]]
    for fn in ("InitSkin", "LoadLangText", "os_get_executable_path", "os_dlopen", "Subscribe",
               "InitDumpHandler", "ReportPluginHelper::GetInstance", "QtTimeTask::GetInstance"):
        assert fn not in fns
    assert host.log_lines() == [(300, "Application inited 2.79.1.3778"), (300, " Start")]
    assert host.quit() == 0


def test_probe_sees_console_application_without_display_settings(make_probed):
    host = make_probed()
    report = host.wait_report("load")
    assert report["app"] == "QCoreApplication"
    assert report["attributes"] == ATTRIBUTES_OFF
    running = host.wait_report("running")
    assert running["attributes"] == ATTRIBUTES_OFF
    assert running["roundingPolicy"] == "Round"  # Qt's own default
    assert "styleSheet" not in running
    assert host.quit() == 0


@pytest.mark.parametrize("gui", ["1", "true", "00"])
def test_gui_other_than_0_gives_widget_application(make_probed, gui):
    host = make_probed(settings={"gui": gui})
    running = host.wait_report("running")
    assert running["app"] == "QApplication"
    assert running["comboAnimation"] is False
    # No skin is registered: the style sheet is set, and empty.
    assert running["styleSheet"] == ""
    assert host.quit() == 0


@pytest.mark.parametrize("value, attributes, policy", [
    ("1", ATTRIBUTES_ON, "PassThrough"),
    ("2", ATTRIBUTES_ON, "Round"),
    ("12", ATTRIBUTES_OFF, "Round"),
    ("3", ATTRIBUTES_OFF, "Round"),
    (" 1", ATTRIBUTES_OFF, "Round"),
])
def test_high_dpi_setting(make_probed, value, attributes, policy):
    host = make_probed(settings={"UIHDpiAware": value, "gui": "1"})
    running = host.wait_report("running")
    assert running["attributes"] == attributes
    assert running["roundingPolicy"] == policy


@pytest.mark.parametrize("value, flags", [
    (None, [False, False]),
    ("0", [False, False]),
    ("1", [False, True]),
    ("yes", [False, True]),
    ("2", [True, True]),
])
def test_use_interaction_drives_dock_icon_call(make_host, value, flags):
    host = make_host(settings={} if value is None else {"useInteraction": value})
    assert host.args("EnableOSXDockIcon") == [flags]


@pytest.mark.parametrize("plugin_file, name", [
    ("p.so", ""),
    ("libp.so.", ""),
    ("libp_probe_0.so", "be_0.so"),
])
def test_plugin_name_drops_first_eight_bytes_and_library_still_loads(make_probed, plugin_file, name):
    host = make_probed(settings={"plugin_file": plugin_file})
    assert host.args("InitDumpHandler") == [[name, str(host.data / "Dumps")]]
    assert host.args("GetInt")[0][:3] == ["testmode.ini", "TestCrash", name]
    resolved = host.args("os_get_executable_path")
    assert resolved == [[plugin_file, 1024, str(host.exe_dir / plugin_file), len(str(host.exe_dir / plugin_file))]]
    assert host.args("os_dlopen") == [[str(host.exe_dir / plugin_file), True, None]]
    assert host.log_lines()[-1] == (300, f"{plugin_file} Start")
    assert host.quit() == 0


@pytest.mark.parametrize("plugin_file, make_plugin", [
    # does not resolve: missing, or a folder
    ("plugins/missing.so", None),
    ("plugins/folder.so", lambda path: path.mkdir()),
    # resolves, but is not a library
    ("plugins/broken.so", lambda path: path.write_bytes(b"not a shared library")),
])
def test_plugin_that_cannot_be_loaded_is_a_failed_start(plugin_file, make_plugin):
    host = Host(settings={"plugin_file": plugin_file})
    try:
        if make_plugin:
            (host.exe_dir / plugin_file).parent.mkdir(exist_ok=True)
            make_plugin(host.exe_dir / plugin_file)
        assert host.run_to_end() == 1
        lines = host.log_lines()
        assert lines[-1] == (100, f"{plugin_file} load error!")
        assert all(text != "Application inited 2.79.1.3778" for _, text in lines)
    finally:
        host.stop()


def test_quit_through_the_framework_ends_the_loop(make_probed):
    host = make_probed(settings={"gui": "1"})
    assert host.quit() == 0
    lines = host.log_lines()
    assert lines[:2] == [(300, "Application inited 2.79.1.3778"), (300, f"{'plugins/libTessaryProbe.so'} Start")]


def test_probe_reports_on_request_through_main_thread(make_probed):
    host = make_probed()
    report = host.probe_report()
    assert report["requestThread"] == "other"
    assert report["thread"] == "main"


NOBODY = 65534
LOST_ALL = "no log file, no skin index and no crash reports will be kept"


@pytest.mark.parametrize("read_only, lost, files", [
    ("", LOST_ALL, [("config.ini", "Permission denied", "it is left as it was"),
                    ("Logs/TessaryPlugin.log", "No such file or directory", "no log file will be kept")]),
    ("Dumps", "no crash reports will be kept", []),
    ("Logs", "no log file will be kept",
     [("Logs/TessaryPlugin.log", "Permission denied", "no log file will be kept")]),
])
def test_unwritable_data_folder_is_said_and_the_host_still_starts(read_only, lost, files):
    # Root writes anywhere: then the host runs as nobody, with the folders
    # it needs opened to it.
    as_root = os.geteuid() == 0
    host = Host(settings={"plugin_file": PROBE_FILE, "load_skin": "1"}, plugins={PROBE_FILE: PROBE},
                user=NOBODY if as_root else None)
    folder = host.data / read_only
    folder.mkdir(exist_ok=True)
    try:
        if as_root:
            for path in (host.root, host.data):
                path.chmod(0o777)
        folder.chmod(0o555)
        host.start()
        host.wait_report("running")
        assert host.quit() == 0
        # Then each file that cannot be written is named as it is used.
        assert host.said() == [f"TessaryPlugin: cannot write in {folder} (Permission denied): {lost}"] + [
            f"TessaryPlugin: cannot write {host.data / name} ({reason}): {outcome}"
            for name, reason, outcome in files]
    finally:
        folder.chmod(0o755)
        host.stop()
