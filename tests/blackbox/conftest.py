import pytest

from harness import Bridge, PeerServer, started_instances


@pytest.fixture
def make_bridge():
    """Factory: make_bridge(config={...}, args=[...]) starts a bridge; all are
    stopped after the test."""
    yield from started_instances(Bridge)


@pytest.fixture
def bridge(make_bridge):
    """A bridge in the server role with default settings."""
    return make_bridge()


@pytest.fixture
def peer(bridge):
    """The first client of `bridge`, its getSdkVer greeting already read."""
    p = bridge.connect()
    p.recv()
    return p


@pytest.fixture
def server():
    """Factory: server(**options) makes a PeerServer (start() it); all are
    stopped after the test."""
    servers = []

    def make(**kwargs):
        s = PeerServer(**kwargs)
        servers.append(s)
        return s

    yield make
    for s in servers:
        s.stop()
