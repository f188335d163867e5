"""Events go to the peers that are there to take them: what is handed over
as the last peer leaves goes to the next one, in order, in both roles."""

import asyncio
import random

import websockets

from harness import client_bridge, compact, free_port, open_websocket

STREAM = 20000
# Events the leaving peer leaves unread: more than the sockets' buffers hold,
# so that the bridge still has some of them to write when it hears the close.
UNREAD = 8000
ROUNDS = 4
CLIENT_ROUNDS = 2  # each waits for the watchdog's reconnect (about 11 s)
PAD = "p" * 2000


def stream(round_):
    """The values of one stream of reports and the events they become."""
    values = [f"{round_}-{i:05d}-{PAD}" for i in range(STREAM)]
    return values, [compact({"baseId": 1, "fun": "writeKeyboardPauseSleep",
                             "infos": {"value": v}, "packetTag": "0"}) for v in values]


def in_stream(text):
    return '"fun":"writeKeyboardPauseSleep"' in text


async def inject(bridge, values):
    """The reports, in order, all delivered to the bridge's callback."""
    loop = asyncio.get_running_loop()
    await loop.run_in_executor(None, bridge.sim.inject_params, 1, 53, values)
    await loop.run_in_executor(None, bridge.sim.sync)


async def read_stream(ws, got, until=None, timeout=30):
    """Adds the stream events ws receives to got until it holds until of
    them (None: until the connection ends)."""
    while until is None or len(got) < until:
        text = await asyncio.wait_for(ws.recv(), timeout)
        if in_stream(text):
            got.append(text)


async def leave_mid_stream(bridge, ws, values, rng):
    """The peer ws (it reads only as it is asked to) takes a random 200 to
    5,000 events of the stream and closes, leaving UNREAD events behind; the
    rest of the stream comes while the bridge writes those; then ws takes
    what still arrives until its connection ends."""
    count = rng.randint(200, 5000)
    await inject(bridge, values[:count + UNREAD])
    got = []
    await read_stream(ws, got, count)
    closing = asyncio.ensure_future(ws.close())
    await inject(bridge, values[count + UNREAD:])
    try:
        await read_stream(ws, got)
    except websockets.ConnectionClosed:
        pass
    await closing
    return got


async def read_rest(ws, expected):
    """Stream events until expected have come, or none for 10 s."""
    got = []
    try:
        await read_stream(ws, got, expected, timeout=10)
    except asyncio.TimeoutError:
        pass
    return got


def run(bridge, coroutine, timeout):
    return bridge._loop.run_until_complete(asyncio.wait_for(coroutine, timeout))


def test_the_next_client_gets_every_event_a_client_that_left_did_not(bridge):
    """Each round a client reads some of a stream of 20,000 events, closes
    and takes what still comes until its connection ends; a client that
    connects after it receives all the others, in order."""
    url = f"ws://127.0.0.1:{bridge.port}"
    rng = random.Random(30)

    async def one_round(r):
        values, events = stream(r)
        first = await open_websocket(url, max_queue=16, read_limit=1 << 16)
        got_first = await leave_mid_stream(bridge, first, values, rng)
        second = await open_websocket(url, max_queue=None)
        got_second = await read_rest(second, STREAM - len(got_first))
        await second.close()
        return got_first, got_second, events

    for r in range(ROUNDS):
        got_first, got_second, events = run(bridge, one_round(r), 120)
        assert len(got_first) + len(got_second) == STREAM, f"round {r}"
        assert got_first + got_second == events, f"round {r}"


def test_the_client_role_gives_its_next_connection_every_event_the_last_did_not(make_bridge):
    """The server the bridge connects to reads some of a stream, closes and
    takes what still comes; the watchdog connects again and the new
    connection receives all the others, in order."""
    port = free_port()
    bridge = client_bridge(make_bridge, port, heartBeatOnOff="1", heartBeat="10")
    rng = random.Random(30)

    async def scenario():
        connections = asyncio.Queue()

        async def accept(ws, path=None):
            # the watchdog waits a period from now before it connects again
            await ws.send(compact({"fun": "heartBeat", "packetTag": "hold"}))
            ended = asyncio.get_running_loop().create_future()
            await connections.put((ws, ended))
            await ended

        rounds = []
        async with websockets.serve(accept, "127.0.0.1", port, max_queue=16,
                                    read_limit=1 << 16, max_size=None, ping_interval=None):
            ws, ended = await asyncio.wait_for(connections.get(), 30)
            for r in range(CLIENT_ROUNDS):
                values, events = stream(r)
                got_first = await leave_mid_stream(bridge, ws, values, rng)
                ended.set_result(None)
                ws, ended = await asyncio.wait_for(connections.get(), 30)
                got_next = await read_rest(ws, STREAM - len(got_first))
                rounds.append((got_first, got_next, events))
            ended.set_result(None)
        return rounds

    for r, (got_first, got_next, events) in enumerate(run(bridge, scenario(), 180)):
        assert len(got_first) + len(got_next) == STREAM, f"round {r}"
        assert got_first + got_next == events, f"round {r}"
