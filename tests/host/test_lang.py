"""Locale, font, language texts and the translator through the real bundle."""

import pytest

from pathlib import Path

from host_harness import TEST_RESOURCES

LANG = {"load_skin": "1", "load_lang": "1", "gui": "1"}


def lang_text(name):
    """A language text of the bundle's common resource file, as its source holds it."""
    source = Path(__file__).resolve().parents[2] / "host" / "resources" / "common" / "Res2.0" / "Lang" / name
    return source.read_text(encoding="utf-8")


@pytest.mark.parametrize("lang, locale, files, translations", [
    ("zh_CN.UTF-8", "zh_CN", ["lang_default_zh_cn.txt", "lang_zh_cn.txt"],
     {"IDS_HELLO": "你好", "IDS_SETTINGS": "设置"}),
    ("zh_TW.UTF-8", "zh_CN", ["lang_default_zh_cn.txt", "lang_zh_cn.txt"], {"IDS_SETTINGS": "设置"}),
    ("de_DE.UTF-8", "en_US", ["lang_default_en_us.txt", "lang_en_us.txt"],
     {"IDS_HELLO": "Hello", "IDS_SETTINGS": "Settings"}),
])
def test_default_locale_chooses_texts_and_locale(make_probed, lang, locale, files, translations):
    host = make_probed(settings=LANG, env={"LANG": lang})
    assert host.args("LoadLangText") == [[lang_text(name)] for name in files]
    for source, translation in translations.items():
        report = host.probe_report(source)
        assert report["translate"] == {"source": source, "result": translation}
        assert report["locale"] == locale
        assert report["font"] == {"family": "PingFang SC", "preferAntialias": True}
    assert [c["thread"] for c in host.calls("QtTimeTask::GetInstance")] == ["main"]


def test_console_application_leaves_locale_and_font_alone(make_probed):
    host = make_probed(settings=dict(LANG, gui="0"), env={"LANG": "de_DE.UTF-8"})
    report = host.probe_report("IDS_SETTINGS")
    assert report["locale"] == "de_DE"
    assert report["translate"]["result"] == "Settings"
    assert host.calls("QtTimeTask::GetInstance") == []


def test_unknown_source_text_comes_back_unchanged(make_probed):
    host = make_probed(settings=LANG)
    assert host.probe_report("No such text ü")["translate"]["result"] == "No such text ü"
    assert host.args("Translate")[-1] == ["No such text ü", None]


def test_text_is_handed_over_up_to_a_nul_and_invalid_utf8_replaced(make_probed):
    host = make_probed(settings=LANG, skins={"common": "langtext.rcc"},
                       data_files={"langtext.rcc": TEST_RESOURCES / "langtext.rcc"})
    assert host.args("LoadLangText") == [["IDS_HELLO=Hallo\n"], ["IDS_SETTINGS=Einstellungen \ufffd\n"]]
    assert host.probe_report("IDS_CANCEL")["translate"]["result"] == "IDS_CANCEL"


def test_missing_texts_are_skipped(make_probed):
    host = make_probed(settings={"load_lang": "1", "gui": "1"})
    assert host.calls("LoadLangText") == []
    assert host.probe_report("IDS_HELLO")["translate"]["result"] == "IDS_HELLO"


@pytest.mark.parametrize("remove", ["1", "0"])
def test_remove_translator_setting_removes_it_at_quit_not_on_type_3(make_probed, remove):
    host = make_probed(settings=dict(LANG, removeTranslator=remove))
    assert ["removeTranslator", 32, remove] in host.args("GetValue")
    assert [1, 3] not in host.args("Subscribe")
    host.publish(3, b"ignored")
    assert host.probe_report("IDS_SETTINGS")["translate"]["result"] == "Settings"
    assert host.quit() == 0
    assert host.wait_report("quit")["translate"]["result"] == "IDS_SETTINGS"


def test_type_3_removes_the_translator_once(make_probed):
    host = make_probed(settings=LANG)
    assert ["removeTranslator", 32, None] in host.args("GetValue")
    assert [1, 3] in host.args("Subscribe")
    assert host.probe_report("IDS_SETTINGS")["translate"]["result"] == "Settings"
    host.publish(3, b"")
    assert host.probe_report("IDS_SETTINGS")["translate"]["result"] == "IDS_SETTINGS"
    host.publish(3, b"", on_main=True)
    host.publish(3, b"")
    assert host.probe_report("IDS_SETTINGS")["translate"]["result"] == "IDS_SETTINGS"
    assert host.quit() == 0
