"""Many connections: past the bound on their number a new one is refused at
once with a clear close, the descriptor limit makes new ones wait instead of
failing, and an upgrade request is read only up to its bound. Those already
connected are served throughout."""

import asyncio
import os
import resource
import socket

import pytest
import websockets

from harness import compact, memory_mib, open_websocket, sanitized, wait_until

MAX_CONNECTIONS = 1024       # connections held at once
RESERVED_DESCRIPTORS = 256   # descriptors the bridge keeps for the rest
GREETING_FUN = "getSdkVer"


@pytest.fixture(scope="module", autouse=True)
def descriptors_for_the_peers():
    """This process holds one descriptor per connection it opens."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = MAX_CONNECTIONS + 1024
    if hard != resource.RLIM_INFINITY and hard < wanted:
        pytest.skip(f"the descriptor limit ({hard}) is below the {wanted} the peers need")
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, wanted), hard))
    yield
    resource.setrlimit(resource.RLIMIT_NOFILE, (soft, hard))


def cpu_seconds(bridge):
    with open(f"/proc/{bridge.proc.pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


async def open_or_refused(url):
    """A new connection and its first message: ("open", ws) with the greeting
    read, or ("refused", (code, reason)) when the bridge closed it at once."""
    ws = await open_websocket(url)
    try:
        first = await asyncio.wait_for(ws.recv(), 10)
    except websockets.ConnectionClosed as closed:
        return "refused", (closed.rcvd.code, closed.rcvd.reason) if closed.rcvd else None
    assert GREETING_FUN in first
    return "open", ws


async def heartbeat_answered(ws, tag):
    await ws.send(compact({"fun": "heartBeat", "packetTag": tag}))
    answer = compact({"fun": "heartBeat", "packetTag": tag})
    while await asyncio.wait_for(ws.recv(), 30) != answer:
        pass


async def close_all(peers):
    await asyncio.gather(*(ws.close() for ws in peers))


def test_connections_one_after_another_are_open_or_refused_at_once(bridge):
    """12,000 connections, each kept while it is open: up to the bound each
    is greeted, past it each is closed at once with 1013 and a line, while
    those held are answered; once one leaves, a new one is taken again."""
    url = f"ws://127.0.0.1:{bridge.port}"

    async def scenario():
        held, refusals = [], []
        for n in range(12000):
            outcome, value = await open_or_refused(url)
            if outcome == "open":
                held.append(value)
                assert len(held) <= MAX_CONNECTIONS, "a connection past the bound was taken"
            else:
                refusals.append(value)
            if n == MAX_CONNECTIONS + 10:  # the first held, answered meanwhile
                await heartbeat_answered(held[0], "while refusing")
        answered_last = held[-1]
        await heartbeat_answered(answered_last, "after")
        await held.pop(0).close()
        outcome, fresh = await open_or_refused(url)
        await close_all(held + ([fresh] if outcome == "open" else []))
        return len(held) + 1, refusals, outcome

    held, refusals, after_leaving = bridge._loop.run_until_complete(
        asyncio.wait_for(scenario(), 900))
    assert held == MAX_CONNECTIONS
    assert refusals == [(1013, "too many connections")] * (12000 - MAX_CONNECTIONS)
    assert after_leaving == "open"
    line = f"(too many connections: {MAX_CONNECTIONS} held)"
    assert sum(line in l and l.startswith("Refused 127.0.0.1-")
               for l in bridge.output_lines()) == len(refusals)
    assert line in bridge.traffic_log()


def test_at_the_descriptor_limit_new_connections_wait_and_are_taken_later(make_bridge):
    """With room for 20 connections, the 21st waits in the system's queue
    (no busy loop) and is greeted once one of the 20 has left."""
    room = 20
    bridge = make_bridge(descriptors=RESERVED_DESCRIPTORS + 2 * room)
    bridge.wait_output(f"The descriptor limit leaves room for {room} connections at a time")
    url = f"ws://127.0.0.1:{bridge.port}"

    async def scenario():
        held = [value for _, value in [await open_or_refused(url) for _ in range(room)]]
        waiting = asyncio.ensure_future(open_or_refused(url))
        done, _ = await asyncio.wait([waiting], timeout=1.0)
        assert not done, "a connection past the descriptor limit was taken"
        cpu = cpu_seconds(bridge)
        await asyncio.sleep(1.0)
        spent = cpu_seconds(bridge) - cpu
        await heartbeat_answered(held[0], "held")
        await held.pop().close()
        outcome, late = await asyncio.wait_for(waiting, 10)
        await close_all(held + [late])
        return spent, outcome

    spent, outcome = bridge._loop.run_until_complete(asyncio.wait_for(scenario(), 120))
    assert spent < 0.5  # waiting, not trying again and again
    assert outcome == "open"


def test_an_upgrade_request_is_read_only_up_to_its_bound(bridge):
    """Fifty peers each send most of the 800 KiB an upgrade request may have
    in Qt, without ending it; the bridge keeps at most 16 KiB of each."""
    base_rss = memory_mib(bridge, "VmRSS")
    header = b"GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + b"a" * (700 * 1024)
    peers = []
    for _ in range(50):
        s = socket.create_connection(("127.0.0.1", bridge.port))
        s.setblocking(False)
        peers.append((s, 0))

    def send_what_goes():
        pending = []
        for s, sent in peers:
            try:
                while sent < len(header):
                    sent += s.send(header[sent:])
            except BlockingIOError:
                pass
            pending.append((s, sent))
        return pending

    for _ in range(20):  # the bridge reads as the kernel passes the bytes on
        peers = send_what_goes()
        bridge._loop.run_until_complete(asyncio.sleep(0.05))
    fresh = bridge.connect()
    assert fresh.recv_json()["fun"] == GREETING_FUN
    fresh.barrier()
    if not sanitized(bridge):
        # without the bound the bridge held the whole of what was sent
        assert memory_mib(bridge, "VmRSS") - base_rss < 50 * 700 / 1024 / 2
    for s, _ in peers:
        s.close()
