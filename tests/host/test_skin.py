"""Skin resources through the real bundle: which file is registered, the saved
index, and skin-change messages, as the probe plugin's resource lookups see them."""

import os
import shutil
from pathlib import Path

import pytest

import rcc_files
from host_harness import PROBE, PROBE_FILE, SKINS, TEST_RESOURCES, skin_change

SKIN = {"load_skin": "1", "gui": "1"}
SKIN1_SVG = ["name.txt", "skin1SVG.id"]
SKIN2 = ["name.txt", "skin2.id"]


def bundle_skin(host, name):
    return str(host.bundle / "Contents" / "Resources" / "Skins" / f"{name}.rcc")


def test_first_run_registers_skin_1_its_svg_variant_and_the_common_file(make_probed):
    host = make_probed(settings=SKIN)
    assert host.args("GetSkinFile") == [[1, bundle_skin(host, "skin1")]]
    running = host.wait_report("running")
    assert running["skinFiles"] == SKIN1_SVG
    assert running["resources"][":/Res2.0/Common/name.txt"] == "common"
    assert running["styleSheet"].startswith("/* skin1SVG */")
    assert host.args("InitSkin") == [[]]
    assert host.args("GetInt")[0] == ["config.ini", "SKIN", "Index", 1, 1]
    assert host.args("SetInt") == [["config.ini", "SKIN", "Index", 1]]
    assert [1, 4] in host.args("Subscribe")
    assert "Index=1" in (host.data / "config.ini").read_text()


def test_saved_index_chooses_the_skin(make_probed):
    host = make_probed(settings=SKIN, config={"SKIN": {"Index": 2}})
    assert host.wait_report("running")["skinFiles"] == SKIN2
    assert host.args("SetInt") == [["config.ini", "SKIN", "Index", 2]]


@pytest.mark.parametrize("name", ["xSVG.RCC", "xsvg.rcc", "xSvg.Rcc"])
def test_path_ending_in_svg_rcc_is_taken_as_it_is(make_probed, name):
    variant = f"skins/{name[:-4]}SVG{name[-4:]}"
    host = make_probed(settings=SKIN, skins={"1": f"skins/{name}"},
                       data_files={f"skins/{name}": SKINS / "skin2.rcc", variant: SKINS / "skin1SVG.rcc"})
    assert host.wait_report("running")["skinFiles"] == SKIN2


def test_path_without_variant_is_registered_itself(make_probed):
    host = make_probed(settings=SKIN, skins={"1": "skins/plain.rcc"},
                       data_files={"skins/plain.rcc": SKINS / "skin2.rcc"})
    assert host.wait_report("running")["skinFiles"] == SKIN2
    assert host.args("SetInt") == [["config.ini", "SKIN", "Index", 1]]


@pytest.mark.parametrize("entry, files", [
    ("skins/folder", {"skins/folder": None}),
    ("skins/missing.rcc", {}),
    ("", {}),
])
def test_skin_that_is_no_regular_file_registers_and_saves_nothing(make_probed, entry, files):
    host = make_probed(settings=SKIN, skins={"1": entry}, config={"SKIN": {"Index": 1}}, data_files=files)
    running = host.wait_report("running")
    assert running["skinFiles"] == []
    assert running["resources"][":/Res2.0/Common/name.txt"] is None
    assert host.calls("GetCommonSkinFile") == []
    assert host.calls("SetInt") == []
    assert [1, 4] not in host.args("Subscribe")


def test_common_file_is_registered_without_a_file_test(make_probed):
    host = make_probed(settings=SKIN, skins={"common": "skins/other-common.rcc"},
                       data_files={"skins/other-common.rcc": SKINS / "common.rcc"})
    assert host.wait_report("running")["resources"][":/Res2.0/Common/name.txt"] == "common"


@pytest.mark.parametrize("make_common", [
    pytest.param(os.mkfifo, id="fifo"),
    pytest.param(lambda path: path.symlink_to("/dev/zero"), id="device"),
    pytest.param(lambda path: path.mkdir(), id="folder"),
])
def test_common_file_that_is_no_regular_file_is_never_waited_on(make_host, make_common):
    host = make_host(start=False, settings=dict(SKIN, plugin_file=PROBE_FILE), plugins={PROBE_FILE: PROBE},
                     skins={"common": "skins/common.rcc"})
    (host.data / "skins").mkdir()
    make_common(host.data / "skins/common.rcc")
    host.start()  # a wait for a writer or an endless read would end here
    assert host.wait_report("running")["resources"][":/Res2.0/Common/name.txt"] is None
    assert refusals(host, host.data / "skins/common.rcc") == 0
    assert host.quit() == 0


@pytest.mark.parametrize("message, skin_files", [
    # valid: the old file goes, the new one comes
    (lambda old, new: skin_change(old, new), SKIN2),
    # fewer than 4 bytes: nothing changes
    (lambda old, new: b"\x01\x00", SKIN1_SVG),
    (lambda old, new: b"", SKIN1_SVG),
    # old length larger than the rest: no old path; the new length follows the old length
    (lambda old, new: skin_change(b"", new, old_length=0xFFFFFFF0), SKIN1_SVG + ["skin2.id"]),
    # empty old path: only the new file is registered
    (lambda old, new: skin_change("", new), SKIN1_SVG + ["skin2.id"]),
    # new length larger than the rest: no new path
    (lambda old, new: skin_change(old, new, new_length=len(new) + 1), []),
    # a path with a NUL: taken up to it
    (lambda old, new: skin_change(old + "\0junk", new + "\0junk"), SKIN2),
])
def test_skin_change_message_from_another_thread(make_probed, message, skin_files):
    host = make_probed(settings=SKIN)
    old, new = bundle_skin(host, "skin1SVG"), bundle_skin(host, "skin2")
    before = len(host.calls("PostTask"))
    host.publish(4, message(old, new))
    # The handler ran on the control side's thread and handed the change to
    # the main thread's tasks.
    assert [c["thread"] for c in host.calls("PostTask")[before:]] == ["other"]
    report = host.probe_report()
    assert sorted(report["skinFiles"]) == sorted(skin_files)
    assert host.args("SetInt") == [["config.ini", "SKIN", "Index", 1]]


def test_skin_change_on_the_main_thread_runs_at_once(make_probed):
    host = make_probed(settings=SKIN)
    before = len(host.calls("PostTask"))
    host.publish(4, skin_change(bundle_skin(host, "skin1SVG"), bundle_skin(host, "skin2")), on_main=True)
    assert len(host.calls("PostTask")) == before + 1  # the control side's own hand-over only
    assert host.probe_report()["skinFiles"] == SKIN2


def refusals(host, path):
    """How often the log names `path` as refused."""
    return host.log_lines().count((200, f"{path} is not a resource file: ignored"))


def far_first_child(data):
    """The root's first child far past the end of the file."""
    rcc_files.set_u32(data, rcc_files.node(data, 0) + 10, 0xFFFF)


def malformed_skin(folder):
    return rcc_files.spoiled(SKINS / "skin2.rcc", far_first_child, folder / "malformed.rcc")


@pytest.mark.parametrize("entry", ["1", "common"])
def test_malformed_resource_file_at_start_is_ignored_and_named(make_probed, tmp_path, entry):
    bad = malformed_skin(tmp_path)
    host = make_probed(settings=SKIN, skins={entry: "skins/malformed.rcc"},
                       data_files={"skins/malformed.rcc": bad})
    running = host.wait_report("running")
    if entry == "1":
        assert running["skinFiles"] == [] and running["styleSheet"] == ""
        assert running["resources"][":/Res2.0/Common/name.txt"] == "common"
    else:
        assert running["skinFiles"] == SKIN1_SVG
        assert running["resources"][":/Res2.0/Common/name.txt"] is None
    assert refusals(host, host.data / "skins/malformed.rcc") == 1
    # The rest of the set-up goes on as after a file that does not register.
    assert host.args("SetInt") == [["config.ini", "SKIN", "Index", 1]]
    assert host.quit() == 0


def test_malformed_resource_file_in_a_skin_change_is_ignored_and_named(make_probed, tmp_path):
    bad = str(malformed_skin(tmp_path))
    host = make_probed(settings=SKIN)
    host.publish(4, skin_change(bundle_skin(host, "skin1SVG"), bad))
    report = host.probe_report()
    assert report["skinFiles"] == []
    assert refusals(host, bad) == 1
    assert host.quit() == 0


ZLIB, ZSTD = TEST_RESOURCES / "compressed-zlib.rcc", TEST_RESOURCES / "compressed-zstd.rcc"


@pytest.mark.parametrize("source, corrupt", [
    pytest.param(SKINS / "skin2.rcc", rcc_files.renamed("skin2.id", ""), id="empty name"),
    pytest.param(SKINS / "skin2.rcc", rcc_files.renamed("skin2.id", "."), id="name ."),
    pytest.param(SKINS / "skin2.rcc", rcc_files.renamed("skin2.id", ".."), id="name .."),
    pytest.param(SKINS / "skin2.rcc", rcc_files.renamed("skin2.id", "a/b"), id="name with /"),
    pytest.param(SKINS / "skin2.rcc", rcc_files.renamed("Skin", "/"), id="folder named /"),
    pytest.param(SKINS / "skin2.rcc", rcc_files.root_as_file, id="root not a folder"),
    pytest.param(SKINS / "skin2.rcc", rcc_files.first_child("Skin", "Skin"), id="folder holds itself"),
    pytest.param(SKINS / "skin2.rcc", rcc_files.first_child("Qss", "skin2.id"), id="shared child"),
    pytest.param(ZLIB, rcc_files.declares(0x7FFFFFF0), id="zlib size past the limits"),
    pytest.param(ZSTD, rcc_files.declares(0x7FFFFFF0), id="zstd size past the limits"),
])
def test_resource_file_with_bad_names_or_tree_is_refused_and_named_once(make_probed, tmp_path, source,
                                                                        corrupt):
    bad = rcc_files.spoiled(source, corrupt, tmp_path / "bad.rcc")
    host = make_probed(settings=SKIN, skins={"1": "skins/bad.rcc"}, data_files={"skins/bad.rcc": bad})
    assert host.wait_report("running")["skinFiles"] == []
    assert refusals(host, host.data / "skins/bad.rcc") == 1
    assert host.quit() == 0


@pytest.mark.parametrize("source", [ZLIB, ZSTD])
def test_compressed_skin_file_is_registered(make_probed, source):
    host = make_probed(settings=SKIN, skins={"1": "skins/compressed.rcc"},
                       data_files={"skins/compressed.rcc": source})
    assert host.wait_report("running")["skinFiles"] == ["compressed.txt"]
    assert refusals(host, host.data / "skins/compressed.rcc") == 0


def copy_skin2_over(path):
    shutil.copyfile(SKINS / "skin2.rcc", path)  # as cp does: the same file, truncated and written


def rewrite_with_bad_offsets(path):
    data = bytearray(path.read_bytes())
    far_first_child(data)
    with open(path, "r+b") as file:
        file.write(data)


@pytest.mark.parametrize("change", [
    pytest.param(copy_skin2_over, id="copied over"),
    pytest.param(lambda path: os.truncate(path, 0), id="truncated"),
    pytest.param(lambda path: os.truncate(path, path.stat().st_size // 2), id="cut in half"),
    pytest.param(rewrite_with_bad_offsets, id="rewritten with bad offsets"),
])
@pytest.mark.parametrize("registered", ["skin1SVG", "common"])
def test_registered_file_changed_on_disk_changes_no_lookup(make_probed, registered, change):
    host = make_probed(settings=SKIN)
    before = host.probe_report()
    change(Path(bundle_skin(host, registered)))
    after = host.probe_report()
    assert (after["skinFiles"], after["resources"]) == (before["skinFiles"], before["resources"])
    assert host.quit() == 0


def test_skin_change_reads_the_file_again(make_probed):
    host = make_probed(settings=SKIN)
    path = bundle_skin(host, "skin1SVG")
    copy_skin2_over(path)
    host.publish(4, skin_change(path, path))
    assert host.probe_report()["skinFiles"] == SKIN2


USER_CONFIG = ("; the user's own notes\n# and more\n[people]\nlist=a,b,c\n"
               'name=Zoë, the "admin"\n' + "; padding the file\n" * 5000 + "\n")


@pytest.mark.parametrize("skin_section, saved", [
    ("[SKIN]\nIndex=1\n", "[SKIN]\nIndex=1\n"),  # the index does not change: not written
    ("[SKIN]\nIndex = 2\n", "[SKIN]\nIndex = 2\n"),
    ("[SKIN]\nIndex=junk ; mine\n", "[SKIN]\nIndex=1\n"),  # changes: that one line
    ("", "\n[SKIN]\nIndex=1\n"),  # no section: added at the end
])
def test_application_ini_keeps_the_users_lines_over_starts(make_host, skin_section, saved):
    before = USER_CONFIG + skin_section
    for _ in range(2):
        host = make_host(start=False, settings=dict(SKIN, plugin_file=PROBE_FILE),
                         plugins={PROBE_FILE: PROBE})
        (host.data / "config.ini").write_bytes(before.encode())
        host.start()
        host.wait_report("running")
        assert host.quit() == 0
        assert (host.data / "config.ini").read_bytes() == (USER_CONFIG + saved).encode()
        before = USER_CONFIG + saved
