"""Test harness: runs the real TVornel in a folder of its own, talks to it as a
WebSocket peer (python3-websockets) and drives the simulated keypad SDK through
its control socket (see platform/keypad-sdk/PROTOCOL.md)."""

import asyncio
import json
import os
import queue
import resource
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

import pytest
import websockets

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "shared"))
from jsonlines_control import ControlClient, started_instances  # noqa: E402,F401
from jsonlines_control import wait_until as shared_wait_until  # noqa: E402

BIN_DIR = Path(os.environ.get("TVORNEL_BIN_DIR", Path(__file__).resolve().parents[2] / "build" / "bin"))
SOURCE_DIR = Path(__file__).resolve().parents[2]
DEFAULT_TIMEOUT = 10.0


def compact(obj):
    """The bridge's own JSON form: no white space, keys sorted, UTF-8 kept."""
    return json.dumps(obj, separators=(",", ":"), sort_keys=True, ensure_ascii=False)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(predicate, timeout=DEFAULT_TIMEOUT, interval=0.02, what="condition"):
    return shared_wait_until(predicate, timeout, interval, what)


# --------------------------------------------------------------------- SDK


class Sim(ControlClient):
    """Client of the simulated SDK's control socket (JSON lines)."""

    def __init__(self, path):
        super().__init__(path, "SDK control socket", DEFAULT_TIMEOUT)

    # -- record of calls
    @staticmethod
    def _decode(arg):
        if isinstance(arg, dict) and "bytes" in arg:
            return bytes.fromhex(arg["bytes"])
        return arg

    def mark(self):
        """Index of the next call, for calls(since=...)."""
        return self.request("calls", since=2**62)["next"]

    def calls(self, fn=None, since=0):
        """Calls made, as (name, [args]) with texts as bytes."""
        result = []
        for call in self.request("calls", since=since)["calls"]:
            if fn is None or call["fn"] == fn:
                result.append((call["fn"], [self._decode(a) for a in call["args"]]))
        return result

    def clear_calls(self):
        self.request("clearCalls")

    def set_result(self, fn, value):
        self.request("setResult", fn=fn, value=value)

    def set_state(self, **state):
        self.request("setState", **state)

    def answering(self, on):
        self.request("answering", on=on)

    def sync(self):
        """Waits until every injected callback has been delivered."""
        self.request("sync")

    def reset(self):
        """Default state and results, record emptied, answering on."""
        self.request("reset")

    # -- callbacks
    @staticmethod
    def _data(fields, data):
        if isinstance(data, bytes):
            fields["dataHex"] = data.hex()
        else:
            fields["data"] = data
        return fields

    def inject_param(self, base_id, type_, data, lane=0, count=1):
        self.request("inject", **self._data(
            {"callback": "param", "baseId": base_id, "type": type_, "lane": lane, "count": count}, data))

    def inject_params(self, base_id, type_, datas, lane=0):
        """One parameter report per text of datas, delivered in that order."""
        self.request_many("inject", [self._data(
            {"callback": "param", "baseId": base_id, "type": type_, "lane": lane}, data)
            for data in datas])

    def inject_key(self, base_id, key_sn, time_, event_type, event_mode, data, lane=0, count=1):
        self.request("inject", **self._data(
            {"callback": "key", "baseId": base_id, "keySn": str(key_sn), "time": time_,
             "eventType": event_type, "eventMode": event_mode, "lane": lane, "count": count}, data))

    def inject_key_sn_id(self, base_id, key_sn, key_id, time_, event_type, event_mode, data, lane=0):
        self.request("inject", **self._data(
            {"callback": "keySnId", "baseId": base_id, "keySn": str(key_sn), "keyId": key_id,
             "time": time_, "eventType": event_type, "eventMode": event_mode, "lane": lane}, data))

    def inject_vote(self, base_id, event_type, data, lane=0):
        self.request("inject", **self._data(
            {"callback": "vote", "baseId": base_id, "eventType": event_type, "lane": lane}, data))

    # -- simulated keypads
    def start_answer_mode(self, base_id, mode, key_sn=0, event_mode=0):
        """The station starts an answer mode, as a start request does."""
        self.request("startAnswerMode", baseId=base_id, mode=mode, keySn=str(key_sn), eventMode=event_mode)

    def keypad_answer(self, key_sn, value, time_=0.0, seq=None, lane=0):
        """The keypad answers the mode running on its base station."""
        fields = {"keySn": str(key_sn), "value": value, "time": time_, "lane": lane}
        if seq is not None:
            fields["seq"] = seq
        self.request("keypadAnswer", **fields)


# --------------------------------------------------------------------- peer


async def open_websocket(url, **options):
    """Opens a client connection. Made inside the running loop, so that
    websockets binds it to that loop and not to a default one. options go to
    websockets.connect (origin=..., max_queue=...)."""
    options = dict({"ping_interval": None, "max_size": None}, **options)
    return await websockets.connect(url, **options)


class Peer:
    """A WebSocket peer with a plain, blocking interface."""

    def __init__(self, loop, ws):
        self._loop = loop
        self.ws = ws

    def _run(self, coroutine, timeout):
        return self._loop.run_until_complete(asyncio.wait_for(coroutine, timeout))

    def send(self, message):
        """Sends a dict as compact JSON, a str as text, bytes as a binary frame."""
        if isinstance(message, (dict, list)):
            message = json.dumps(message, separators=(",", ":"), ensure_ascii=False)
        self._run(self.ws.send(message), DEFAULT_TIMEOUT)

    def recv(self, timeout=DEFAULT_TIMEOUT):
        return self._run(self.ws.recv(), timeout)

    def recv_json(self, timeout=DEFAULT_TIMEOUT):
        return json.loads(self.recv(timeout))

    def expect_silence(self, seconds=0.5):
        try:
            message = self._run(self.ws.recv(), seconds)
        except asyncio.TimeoutError:
            return
        raise AssertionError(f"unexpected message: {message}")

    def barrier(self, timeout=DEFAULT_TIMEOUT):
        """Sends a heartBeat and returns the texts received before its answer.

        Commands are handled in order, so once the answer arrives every
        earlier command has been carried out."""
        tag = f"barrier-{time.monotonic_ns()}"
        self.send({"fun": "heartBeat", "packetTag": tag})
        before = []
        deadline = time.monotonic() + timeout
        while True:
            text = self.recv(max(0.01, deadline - time.monotonic()))
            if text == compact({"fun": "heartBeat", "packetTag": tag}):
                return before
            before.append(text)

    def close(self):
        try:
            self._run(self.ws.close(), DEFAULT_TIMEOUT)
        except Exception:
            pass

    @property
    def closed(self):
        return self.ws.closed


# --------------------------------------------------------------------- bridge


class Bridge:
    """One TVornel process in a temporary folder of its own."""

    def __init__(self, config=None, args=None, properties=None, make_log_dir=True, env=None,
                 descriptors=None):
        self.env = dict(env or {})  # added to the process's environment
        self.descriptors = descriptors  # its descriptor limit, soft and hard, if given
        self.dir = Path(tempfile.mkdtemp(prefix="tvornel-"))
        self.port = free_port()
        self.config = {"role": "server", "ip": "127.0.0.1", "port": str(self.port),
                       "heartBeatOnOff": "0", "heartBeat": "20", "heartBeatMode": "0",
                       "WSExit": "0", "language": "en", "jsonBase": "0", "logUpload": "0"}
        if config:
            self.config.update(config)
        self.args = list(args or [])
        self.log_dir = self.dir / "log"
        if make_log_dir:
            self.log_dir.mkdir()
        for name in ("TVornel", "libVX_SDK_V4.so"):
            shutil.copy2(BIN_DIR / name, self.dir / name)
        self.write_config()
        if properties is None:
            properties = (SOURCE_DIR / "bridge" / "config" / "log.properties").read_text()
        if properties is not False:
            (self.dir / "log.properties").write_text(properties)
        self.control_path = Path(tempfile.mkdtemp(prefix="vxsim-")) / "sim.sock"
        self.sim = Sim(self.control_path)
        self.proc = None
        self.output = []
        self._output_lock = threading.Lock()
        self._loop = asyncio.new_event_loop()
        self._peers = []

    def write_config(self):
        lines = ["[sdk]"] + [f"{k}={v}" for k, v in self.config.items() if v is not None]
        (self.dir / "config.ini").write_text("\n".join(lines) + "\n")

    # -- process
    def start(self, wait_ready=True, preexec_fn=None):
        """preexec_fn runs in the child before the program (limits, signals)."""
        env = dict(os.environ)
        env["VX_SIM_CONTROL"] = str(self.control_path)
        env["QT_FORCE_STDERR_LOGGING"] = "1"
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        env.update(self.env)
        def prepare():
            if self.descriptors:
                resource.setrlimit(resource.RLIMIT_NOFILE, (self.descriptors, self.descriptors))
            if preexec_fn:
                preexec_fn()
        self.proc = subprocess.Popen(
            [str(self.dir / "TVornel")] + self.args, cwd=self.dir, env=env,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            preexec_fn=prepare if (self.descriptors or preexec_fn) else None)
        self._reader = threading.Thread(target=self._read_output, daemon=True)
        self._reader.start()
        if wait_ready:
            self.sim.connect()
            if self.config.get("role") != "client":
                wait_until(self._port_open, what=f"the bridge to listen on {self.port}")
        return self

    def _read_output(self):
        for raw in self.proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            with self._output_lock:
                self.output.append(line)

    def _port_open(self):
        if self.proc.poll() is not None:
            raise AssertionError("bridge exited early:\n" + self.output_text())
        with socket.socket() as s:
            s.settimeout(0.2)
            return s.connect_ex(("127.0.0.1", self.port)) == 0

    def output_lines(self):
        with self._output_lock:
            return list(self.output)

    def output_text(self):
        return "\n".join(self.output_lines())

    def wait_output(self, text, timeout=DEFAULT_TIMEOUT):
        """Waits for a line of the debug output that contains text."""
        return wait_until(lambda: any(text in l for l in self.output_lines()), timeout,
                          what=f"output line {text!r}")

    def console(self, line):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        status = self.proc.wait(timeout)
        # The last lines may still be in the pipe when the process has gone.
        self._reader.join(timeout)
        return status

    def traffic_log(self):
        """Text of the traffic log (appender TEST1)."""
        path = self.log_dir / "WS_Log.log"
        return path.read_text("utf-8", "replace") if path.exists() else ""

    # -- peers
    def connect(self, timeout=DEFAULT_TIMEOUT, url=None, **options):
        """A new peer of this bridge (by default on ws://127.0.0.1:port)."""
        url = url or f"ws://127.0.0.1:{self.port}"
        ws = self._loop.run_until_complete(asyncio.wait_for(open_websocket(url, **options), timeout))
        peer = Peer(self._loop, ws)
        self._peers.append(peer)
        return peer

    def run_command(self, peer, command, timeout=DEFAULT_TIMEOUT):
        """Sends command and returns (SDK calls it made, texts it produced),
        both complete once the barrier behind it has been answered."""
        mark = self.sim.mark()
        peer.send(command)
        texts = peer.barrier(timeout)
        return self.sim.calls(since=mark), texts

    def answered(self, peer):
        """The texts peer receives until the simulated base station's answers
        to every command sent so far have been delivered and sent on."""
        before = peer.barrier()
        self.sim.sync()
        return before + peer.barrier()

    def exchange(self, peer, command):
        """Sends one command and returns the texts it brought, answers included."""
        peer.send(command)
        return self.answered(peer)

    def stop(self):
        for peer in self._peers:
            peer.close()
        self.sim.close()
        if self.proc and self.proc.poll() is None:
            try:
                self.proc.stdin.write(b"exit\n")
                self.proc.stdin.flush()
                self.proc.wait(5)
            except Exception:
                self.proc.send_signal(signal.SIGKILL)
                self.proc.wait(5)
        self._loop.close()
        shutil.rmtree(self.dir, ignore_errors=True)
        shutil.rmtree(self.control_path.parent, ignore_errors=True)


# --------------------------------------------------------------------- client role


class PeerServer:
    """A WebSocket server for the bridge's client role, on a thread of its own.
    Records each connection, every text it receives and how each connection
    was closed. options go to websockets.serve (max_queue=..., ...); with
    read=False a connection's messages are not read (a stalled reader)."""

    def __init__(self, port=None, read=True, **options):
        self.port = port or free_port()
        self.connections = []
        self.received = queue.Queue()
        self.closes = queue.Queue()
        self._read = read
        self._options = dict({"ping_interval": None, "max_size": None}, **options)
        self._resume = None
        self._loop = asyncio.new_event_loop()
        self._ready = threading.Event()
        self._stop = None
        self._thread = threading.Thread(target=self._run, daemon=True)

    def start(self):
        self._thread.start()
        assert self._ready.wait(10)
        return self

    def _run(self):
        asyncio.set_event_loop(self._loop)
        self._stop = self._loop.create_future()
        self._resume = asyncio.Event()
        if self._read:
            self._resume.set()
        self._loop.run_until_complete(self._serve())

    async def _serve(self):
        async with websockets.serve(self._handle, "127.0.0.1", self.port, **self._options):
            self._ready.set()
            await self._stop

    async def _handle(self, ws, path=None):
        index = len(self.connections)
        self.connections.append(ws)
        await self._resume.wait()
        try:
            async for message in ws:
                self.received.put((index, message))
        except websockets.ConnectionClosed as closed:
            self.closes.put((index, closed.rcvd.code if closed.rcvd else None,
                             closed.rcvd.reason if closed.rcvd else None))
            return
        self.closes.put((index, ws.close_code, ws.close_reason))

    def resume_reading(self):
        self._loop.call_soon_threadsafe(self._resume.set)

    def next_message(self, timeout=10):
        return self.received.get(timeout=timeout)

    def next_close(self, timeout=10):
        """(connection index, close code, reason) of the next connection closed."""
        return self.closes.get(timeout=timeout)

    def send(self, index, text):
        asyncio.run_coroutine_threadsafe(self.connections[index].send(text), self._loop).result(10)

    def stop(self):
        if self._stop is not None:
            self._loop.call_soon_threadsafe(self._stop.set_result, None)
            self._thread.join(10)


def sanitized(bridge):
    """Whether the bridge runs with a sanitizer, whose own memory grows with
    what passes through (shadow, quarantine)."""
    with open(f"/proc/{bridge.proc.pid}/maps") as maps:
        return any("libasan" in line or "libtsan" in line for line in maps)


def memory_mib(bridge, field):
    """A memory figure of /proc/PID/status ("VmRSS", "VmHWM") in MiB."""
    with open(f"/proc/{bridge.proc.pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    raise AssertionError(f"no {field}")


def origin_accepted(bridge, origin):
    """Whether a browser handshake with this Origin is accepted (a refusal is
    an HTTP 403)."""
    try:
        bridge.connect(origin=origin).close()
    except websockets.InvalidStatusCode as refused:
        assert refused.status_code == 403
        return False
    return True


def client_bridge(make_bridge, port, **settings):
    """A bridge in the client role, connecting to 127.0.0.1:port."""
    bridge = make_bridge(start=False, config=dict({"role": "client", "port": str(port)}, **settings))
    return bridge.start()


# --------------------------------------------------------------------- shared


def error_event(code, fun_id="0", tag="0"):
    """The text of the bridge's error event."""
    return compact({"fun": "error", "infos": {"code": code, "funId": fun_id, "jsonErr": 0},
                    "packetTag": tag})


class SharedBridge:
    """One quiet bridge (the simulated base station does not answer) with its
    first peer, kept for the tests that ask for the same settings. Bridges run
    one at a time, so asking for other settings replaces it."""

    def __init__(self):
        self.config = None
        self.current = None

    def get(self, config=None):
        config = dict(config or {})
        if self.current is None or self.config != config:
            self.stop()
            bridge = Bridge(config=config).start()
            peer = bridge.connect()
            peer.recv()  # the greeting of the first client
            bridge.sim.answering(False)
            self.config, self.current = config, (bridge, peer)
        return self.current

    def stop(self):
        if self.current:
            self.current[0].stop()
            self.current = None


@pytest.fixture(scope="module")
def shared():
    """The module's SharedBridge; import it (with quiet_station) into a test module."""
    bridges = SharedBridge()
    yield bridges
    bridges.stop()


@pytest.fixture
def quiet_station(shared):
    """The module's quiet bridge with default settings and its first peer."""
    return shared.get()
