"""Peers that flood the bridge with legitimate-looking work: long lists,
heavy commands, huge answers to readers that never read. The bridge's memory
stays under its bounds, the peer that floods is the one closed, another
client keeps being answered and a reader that keeps up loses nothing."""

import asyncio
import json
import time

import pytest
import websockets

from harness import compact, error_event, open_websocket, wait_until
from test_hostile_peers import logged, memory_mib, sanitized, still_serves

MiB = 1 << 20
MAX_QUEUED = 32 * MiB        # command texts waiting for the dispatcher
MAX_UNSENT = 64 * MiB        # unsent bytes of one connection
MAX_UNSENT_TOTAL = 256 * MiB  # unsent bytes of all connections
MAX_BASE_SN_LIST = 1024
# How long another client's heartBeat may wait while a flood is taken in.
ANSWER_BOUND_S = 5.0
# How long a new client may wait for its greeting, which the main thread
# sends, while another's huge message is taken in.
GREETING_BOUND_S = 1.0
# What the bridge holds besides its bounds under a flood: the documents of
# the command being read, messages on their way in, the sockets' buffers.
SLACK_MIB = 160


def big_list_text(entries=322612):
    """A 4 MiB frame: one command for far more base stations than exist."""
    serials = [str(2100000000 + i) for i in range(entries)]
    return json.dumps({"fun": "readBaseStationNoSuchThing", "packetTag": "f", "baseSnList": serials},
                      separators=(",", ":"))


class Probe:
    """A client that only sends heartBeats, one at a time, and keeps how long
    each waited for its answer, and every other text it was sent."""

    def __init__(self, url):
        self.url, self.waits, self.others, self._stop = url, [], [], asyncio.Event()

    async def run(self):
        ws = await open_websocket(self.url)
        await ws.recv()
        await ws.recv()
        n = 0
        while not self._stop.is_set():
            n += 1
            answer = compact({"fun": "heartBeat", "packetTag": f"probe-{n}"})
            start = time.monotonic()
            await ws.send(answer)
            while (text := await asyncio.wait_for(ws.recv(), 60)) != answer:
                self.others.append(text)
            self.waits.append(time.monotonic() - start)
            await asyncio.sleep(0.05)
        await ws.close()

    async def until_answered(self, count=2):
        """Waits until count more heartBeats are answered (the flood was taken
        in), then stops."""
        target = len(self.waits) + count
        while len(self.waits) < target:
            await asyncio.sleep(0.05)
        self._stop.set()


def closes_of(clients):
    return [(c.close_code, c.close_reason) for c in clients if c.closed]


async def closed_code(ws, timeout=10):
    """The code and reason ws was closed with, reading whatever comes first;
    None when it stays open."""
    try:
        while True:
            await asyncio.wait_for(ws.recv(), timeout)
    except asyncio.TimeoutError:
        return None
    except websockets.ConnectionClosed as closed:
        return (closed.rcvd.code, closed.rcvd.reason) if closed.rcvd else None


def run(bridge, coroutine, timeout=60):
    return bridge._loop.run_until_complete(asyncio.wait_for(coroutine, timeout))


def memory_comes_back(bridge, base_rss, what):
    """After the flood the resident memory returns near its level before. The
    simulated SDK keeps the last 1000 lines of the traffic log in memory:
    500 small commands roll the flood's lines out first."""
    if not sanitized(bridge):
        fresh = bridge.connect()
        fresh.recv()
        fresh.send({"fun": "heartBeat", "packetTag": "r", "baseSnList": ["1"] * 500})
        fresh.barrier()
        fresh.close()
        seen = []
        try:
            wait_until(lambda: seen.append(memory_mib(bridge, "VmRSS")) or seen[-1] - base_rss < 48,
                       timeout=15, interval=0.5, what=f"the memory of {what} to be given back")
        except AssertionError:
            raise AssertionError(f"RSS {seen} MiB, {base_rss} before")


# --------------------------------------------------------------- work per message


@pytest.mark.parametrize("entries, carried_out", [(255, True), (MAX_BASE_SN_LIST, True),
                                                  (MAX_BASE_SN_LIST + 1, False)])
def test_a_base_sn_list_longer_than_the_bound_is_refused_before_any_copy(bridge, peer, entries,
                                                                         carried_out):
    serials = [str(2100000000 + i) for i in range(entries)]
    peer.send({"fun": "heartBeat", "packetTag": "l", "baseSnList": serials})
    answers = peer.barrier()
    if carried_out:
        assert answers == [compact({"fun": "heartBeat", "packetTag": "l"})] * entries
    else:
        assert answers == [error_event("10001")]
        assert '"packetTag":"l"' not in bridge.traffic_log()


def test_clients_sending_huge_lists_are_refused_and_another_is_still_answered(bridge, peer):
    """Each client sends one 4 MiB list of 322,612 serials: each is refused at
    once ("10001", sent to every client), or its sender closed while too many
    wait or too much is being received; another client's heartBeats are answered meanwhile and the memory
    stays bounded."""
    senders = 4 if sanitized(bridge) else 20
    url = f"ws://127.0.0.1:{bridge.port}"
    text = big_list_text()
    base_rss = memory_mib(bridge, "VmRSS")

    async def scenario():
        probe = Probe(url)
        probing = asyncio.ensure_future(probe.run())
        clients = [await open_websocket(url) for _ in range(senders)]
        await asyncio.gather(*(c.send(text) for c in clients))

        def refused():
            return probe.others.count(error_event("10001"))

        while refused() + len(closes_of(clients)) < senders:
            await asyncio.sleep(0.05)
        await probe.until_answered()
        await probing
        closes = closes_of(clients)
        for c in clients:
            await c.close()
        return refused(), closes, probe.waits

    refused, closes, waits = run(bridge, scenario(), 120)
    # A sender closed while the dispatcher reads its list may be refused too.
    assert refused + len(closes) >= senders
    # Lists that arrive at once pass the bound on messages being received.
    assert set(closes) <= {(1008, "too many commands"), (1008, "too much incoming data")}
    assert max(waits) < ANSWER_BOUND_S * (4 if sanitized(bridge) else 1)
    if not sanitized(bridge):
        assert memory_mib(bridge, "VmHWM") - base_rss < MAX_QUEUED / MiB + SLACK_MIB
    memory_comes_back(bridge, base_rss, "the lists")


def test_clients_pipelining_heavy_commands_are_closed_and_another_is_still_answered(bridge, peer):
    """Clients pipeline exams of 200 questions faster than they are carried
    out: those with the most waiting are closed with 1008 "too many
    commands"; another client's heartBeat waits no longer than the bound."""
    clients_n, per_client = (20, 300) if sanitized(bridge) else (60, 100)
    questions = [{"questionLevel1Symbol": "A", "questionType": "1", "option": "4"}] * 200
    command = compact({"fun": "startKeyPadMultipleQuestionsTest", "packetTag": "x", "baseId": 1,
                       "params": {"examNo": 7, "displayMode": 1, "questions": questions}})
    assert clients_n * per_client * len(command) > 2 * MAX_QUEUED  # it does flood
    bridge.sim.answering(False)
    url = f"ws://127.0.0.1:{bridge.port}"
    base_rss = memory_mib(bridge, "VmRSS")

    async def scenario():
        probe = Probe(url)
        probing = asyncio.ensure_future(probe.run())
        clients = [await open_websocket(url, max_queue=None) for _ in range(clients_n)]

        async def pipeline(c):
            try:
                for _ in range(per_client):
                    await c.send(command)
            except websockets.ConnectionClosed:
                pass

        await asyncio.gather(*(pipeline(c) for c in clients))
        await probe.until_answered()
        await probing
        await asyncio.sleep(0.5)  # the last close frames
        closes = closes_of(clients)
        for c in clients:
            await c.close()
        return closes, probe.waits

    closes, waits = run(bridge, scenario(), 120)
    assert len(closes) >= 1
    assert all(close == (1008, "too many commands") for close in closes)
    bridge.wait_output("(too many commands: more than 32 MiB waited)")
    assert logged(bridge, "(too many commands: more than 32 MiB waited)")
    assert max(waits) < ANSWER_BOUND_S * (4 if sanitized(bridge) else 1)
    if not sanitized(bridge):
        assert memory_mib(bridge, "VmHWM") - base_rss < MAX_QUEUED / MiB + SLACK_MIB
    memory_comes_back(bridge, base_rss, "the commands")


# --------------------------------------------------------------- unsent bytes


def test_readers_that_never_read_are_closed_by_the_total_bound_before_their_own(bridge):
    """Twelve connections never read; one peer sends twelve heartBeats with a
    4 MiB tag, each answered to every client. No connection reaches its own
    bound (48 MiB each), all together pass the total: the connections
    furthest behind are closed as too slow, a reader that reads gets every
    answer (it asks for the next once it has the last), and the bridge never
    holds much more than the total bound."""
    idle_n, messages = (6, 12) if sanitized(bridge) else (12, 12)
    tag_bytes = 4 * MiB - 100
    assert messages * tag_bytes < MAX_UNSENT
    url = f"ws://127.0.0.1:{bridge.port}"
    base_rss = memory_mib(bridge, "VmRSS")

    async def scenario():
        reader = await open_websocket(url)
        await reader.recv()
        idle = [await open_websocket(url, max_queue=1, read_limit=1 << 12) for _ in range(idle_n)]
        answers = [compact({"fun": "heartBeat", "packetTag": chr(ord("a") + i) * tag_bytes})
                   for i in range(messages)]

        got = []
        for answer in answers:  # it keeps up: each answer read before the next is asked
            await reader.send(answer)
            got.append(await asyncio.wait_for(reader.recv(), 30))
        closes = await asyncio.gather(*(closed_code(c, 2) for c in idle))
        assert not reader.closed
        await reader.close()
        for c in idle:
            c.transport.abort()
        return got == answers, closes, [c.local_address[1] for c in idle]

    in_order, closes, ports = run(bridge, scenario(), 120)
    assert in_order
    if not sanitized(bridge):  # the sockets' buffers hold more of it where it is slower
        lines = bridge.output_lines()
        assert any(f"Closing 127.0.0.1-{port} (too slow:" in line for port in ports for line in lines)
        assert memory_mib(bridge, "VmHWM") - base_rss < MAX_UNSENT_TOTAL / MiB + SLACK_MIB
    # cut at once, or closed after what was unsent when it was dropped
    assert all(close in (None, (1008, "too slow")) for close in closes)
    memory_comes_back(bridge, base_rss, "the readers that stopped")


def in_burst(text):
    return text.startswith('{"baseId":1,"fun":"writeKeyboardPauseSleep"')


def test_readers_that_keep_up_with_a_burst_are_paced_and_none_is_closed(bridge):
    """40 clients read everything while the station reports a burst of 20,000
    events of 1 KiB at once: 800 MB for all of them together, far more than
    the bridge may hold unsent. It hands the burst over as they read: none is
    closed, and each receives every event, in order."""
    clients_n, events_n = (40, 8000) if sanitized(bridge) else (40, 20000)
    values = [f"{i:05d}-" + "r" * 1000 for i in range(events_n)]
    events = [compact({"baseId": 1, "fun": "writeKeyboardPauseSleep", "infos": {"value": v},
                       "packetTag": "0"}) for v in values]
    url = f"ws://127.0.0.1:{bridge.port}"

    async def read_all(ws):
        got = []
        while len(got) < events_n:
            text = await asyncio.wait_for(ws.recv(), 60)
            if in_burst(text):
                got.append(text)
        return got

    async def scenario():
        clients = [await open_websocket(url) for _ in range(clients_n)]
        loop = asyncio.get_running_loop()
        injecting = loop.run_in_executor(None, bridge.sim.inject_params, 1, 53, values)
        received = await asyncio.gather(*(read_all(c) for c in clients), return_exceptions=True)
        await injecting
        closed = [c.close_code for c in clients if c.closed]
        for c in clients:
            await c.close()
        return received, closed

    received, closed = run(bridge, scenario(), 300)
    assert closed == []
    assert not any("Closing" in line for line in bridge.output_lines())
    assert all(got == events for got in received), [
        got if isinstance(got, Exception) else len(got) for got in received]


# --------------------------------------------------------------- a reader that keeps up


def test_a_reader_that_keeps_up_gets_every_event_while_another_floods(bridge):
    """Client A reads every event; client B never reads and sends the 4 MiB
    list; meanwhile the station reports 80 MiB of events in batches of 8 MiB,
    each its own letter, a batch once A has all but the last two (so A keeps
    up by any measure). A gets them all, in order, and is never closed; the
    main thread is not held by B's list, so a new client is greeted at once."""
    batches, batch = (4, 256) if sanitized(bridge) else (10, 512)
    data = [chr(ord("a") + k) * (16 * 1024) for k in range(batches)]
    events = [compact({"baseId": 1, "fun": "writeKeyboardPauseSleep", "infos": {"value": d},
                       "packetTag": "0"}) for d in data]
    url = f"ws://127.0.0.1:{bridge.port}"
    text = big_list_text()

    async def scenario():
        a = await open_websocket(url)
        await a.recv()
        b = await open_websocket(url, max_queue=1, read_limit=1 << 12)
        loop = asyncio.get_running_loop()
        await b.send(text)
        # the main thread is not held by B's list: a new client is greeted now
        start = time.monotonic()
        c = await open_websocket(url)
        await asyncio.wait_for(c.recv(), 10)
        greeted = time.monotonic() - start
        c.transport.abort()

        async def inject():
            for k, d in enumerate(data):
                while len(got) < (k - 2) * batch:
                    await asyncio.sleep(0.005)
                await loop.run_in_executor(None, lambda d=d: bridge.sim.inject_param(1, 53, d, count=batch))

        got, others = [], []

        async def read_all():
            while len(got) < batches * batch:
                text = await asyncio.wait_for(a.recv(), 30)
                (got if text.startswith('{"baseId":1,') else others).append(text)
            return got, others

        _, (got, others) = await asyncio.gather(inject(), read_all())
        if not others:  # B's list may be read after the events went out
            others.append(await asyncio.wait_for(a.recv(), 60))
        await a.close()
        return got, others, greeted

    got, others, greeted = run(bridge, scenario(), 120)
    assert greeted < GREETING_BOUND_S * (4 if sanitized(bridge) else 1)
    expected = [e for e in events for _ in range(batch)]
    assert len(got) == len(expected) and got == expected
    assert others == [error_event("10001")]  # B's list, refused (every client hears it)
    assert not any("Dropped" in line for line in bridge.output_lines())


# --------------------------------------------------------------- bytes Qt writes and reads itself


def masked(opcode, payload, length_bytes=8):
    """A client's frame: final, masked with a key of zeros (the payload as it is)."""
    if length_bytes == 0:
        header = bytes([0x80 | opcode, 0x80 | len(payload)])
    else:
        header = bytes([0x80 | opcode, 0x80 | 127]) + len(payload).to_bytes(8, "big")
    return header + bytes(4) + payload


def test_a_peer_that_floods_pings_and_never_reads_is_closed_for_its_pongs(bridge):
    """A peer sends pings and never reads: the pongs Qt answers them with are
    bytes the bridge holds for it. Past its bound it is closed as too slow,
    though no event was sent to it, and another client is still answered."""
    pings = masked(0x9, b"p" * 125, length_bytes=0) * 8192  # 1 MiB of pings
    url = f"ws://127.0.0.1:{bridge.port}"

    async def scenario():
        other = await open_websocket(url)
        await other.recv()
        flooder = await open_websocket(url, max_queue=1, read_limit=1 << 12)
        flooder.transport.pause_reading()
        dropped = f"Closing 127.0.0.1-{flooder.local_address[1]} (too slow:"
        # twice the pongs the bound holds, unless the bridge closes it before
        for _ in range(2 * MAX_UNSENT // (127 * 8192)):
            if any(dropped in line for line in bridge.output_lines()):
                break
            flooder.transport.write(pings)
            while flooder.transport.get_write_buffer_size() > 4 * MiB:
                await asyncio.sleep(0.01)
        await asyncio.get_running_loop().run_in_executor(None, bridge.wait_output, dropped, 30)
        await other.send(compact({"fun": "heartBeat", "packetTag": "still"}))
        answer = await asyncio.wait_for(other.recv(), 30)
        flooder.transport.abort()
        await other.close()
        return dropped, answer

    dropped, answer = run(bridge, scenario(), 180)
    assert answer == compact({"fun": "heartBeat", "packetTag": "still"})
    assert logged(bridge, dropped)


def test_peers_sending_large_frames_at_once_are_closed_past_the_incoming_bound(bridge):
    """200 peers each send two text frames of 3 MiB at once: what the bridge
    holds of messages not yet received whole is bounded, those holding most
    are closed with 1008 "too much incoming data", and another client is
    answered meanwhile."""
    peers_n = 60 if sanitized(bridge) else 200
    frames = masked(0x1, b"x" * (3 * MiB)) * 2
    url = f"ws://127.0.0.1:{bridge.port}"

    async def scenario():
        probe = Probe(url)
        probing = asyncio.ensure_future(probe.run())
        clients = [await open_websocket(url) for _ in range(peers_n)]
        for c in clients:
            c.transport.write(frames)
        while any(not c.closed and c.transport.get_write_buffer_size() > 0 for c in clients):
            await asyncio.sleep(0.05)
        await probe.until_answered()
        await probing
        await asyncio.sleep(0.5)  # the last close frames
        closes = closes_of(clients)
        for c in clients:
            c.transport.abort()
        return closes

    closes = run(bridge, scenario(), 180)
    incoming = (1008, "too much incoming data")
    assert incoming in closes
    assert set(closes) <= {incoming, (1008, "too many commands")}
    assert logged(bridge, "(too much incoming data:")
    still_serves(bridge)


# --------------------------------------------------------------- out of memory


def armed_bridge(make_bridge, site):
    bridge = make_bridge(env={"TVORNEL_FAIL_ALLOC": f"{site}:2"})
    if not any("Allocation failure armed" in line for line in bridge.output_lines()):
        wait_until(lambda: bridge.output_lines(), what="the start-up lines")
        if not any("Allocation failure armed" in line for line in bridge.output_lines()):
            pytest.skip("built without the test hooks (TVORNEL_TEST_HOOKS)")
    return bridge


@pytest.mark.parametrize("site, dropped", [("intake", "command"), ("dispatch", "command"),
                                           ("send", "event"), ("report", "event")])
def test_an_allocation_that_fails_drops_one_item_and_the_bridge_goes_on(make_bridge, site,
                                                                        dropped):
    bridge = armed_bridge(make_bridge, site)
    peer = bridge.connect()
    peer.recv()
    if site == "report":
        for value in "abc":
            bridge.sim.inject_param(1, 53, value)
        bridge.sim.sync()
        got = [json.loads(peer.recv())["infos"]["value"] for _ in range(2)]
        assert got == ["a", "c"]
    else:
        for tag in "123":
            peer.send({"fun": "heartBeat", "packetTag": tag})
        got = [json.loads(peer.recv())["packetTag"] for _ in range(2)]
        assert got == ["1", "3"]
    bridge.wait_output(f"Out of memory: one {dropped} dropped")
    counts = "1 commands and 0 events" if dropped == "command" else "0 commands and 1 events"
    bridge.wait_output(f"Out of memory: dropped {counts}")
    wait_until(lambda: logged(bridge, f"Out of memory: dropped {counts}"),
               what="the line in the traffic log")
    assert peer.barrier() == []
