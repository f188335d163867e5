import pytest

from host_harness import PROBE, PROBE_FILE, Host, started_instances


@pytest.fixture
def make_host():
    """Factory: make_host(settings={...}, ...) starts a host (start=False: only
    lays it out); all are stopped and removed after the test."""
    yield from started_instances(Host)


@pytest.fixture
def make_probed(make_host):
    """Factory: a host with the probe plugin loaded and its main-thread tasks
    running (the probe's 'running' report is in)."""

    def make(settings=None, **kwargs):
        settings = dict(settings or {})
        settings.setdefault("plugin_file", PROBE_FILE)
        kwargs.setdefault("plugins", {settings["plugin_file"]: PROBE})
        host = make_host(settings=settings, **kwargs)
        host.wait_report("running")
        return host

    return make
