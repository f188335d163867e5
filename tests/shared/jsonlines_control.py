"""What the black-box harnesses share: the client of a JSON-lines control
socket (the simulated SDK's, the plugin host framework's) and the body of the
factory fixtures that start programs and stop them after the test."""

import json
import socket
import time


def wait_until(predicate, timeout, interval=0.02, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {what}")


class ControlClient:
    """One request per line, one reply per line; a reply without "ok" raises."""

    def __init__(self, path, name, timeout):
        self.path = str(path)
        self.name = name
        self.timeout = timeout
        self._sock = None
        self._buffer = b""

    def connect(self, alive=None):
        """Retries until the socket is there; alive() false ends the wait."""
        def attempt():
            if alive is not None and not alive():
                raise AssertionError(f"the program ended before its {self.name} opened")
            try:
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.connect(self.path)
                return s
            except OSError:
                return None

        self._sock = wait_until(attempt, self.timeout, what=f"the {self.name}")
        self._sock.settimeout(self.timeout)

    def close(self):
        if self._sock:
            self._sock.close()
            self._sock = None

    def request(self, op, **fields):
        return self.request_many(op, [fields])[0]

    def request_many(self, op, fields_list, depth=100):
        """The requests of fields_list, in order, up to depth of them on their
        way at once (every reply waits in the socket, with a kernel's overhead
        each, until the last request of its group is written); the replies,
        in order."""
        if self._sock is None:
            self.connect()
        replies = []
        for start in range(0, len(fields_list), depth):
            chunk = fields_list[start:start + depth]
            self._sock.sendall(b"".join((json.dumps(dict(f, op=op)) + "\n").encode() for f in chunk))
            replies += [self._reply(op) for _ in chunk]
        return replies

    def _reply(self, op):
        while b"\n" not in self._buffer:
            chunk = self._sock.recv(1 << 20)
            if not chunk:
                raise ConnectionError(f"{self.name} closed")
            self._buffer += chunk
        line, self._buffer = self._buffer.split(b"\n", 1)
        reply = json.loads(line)
        if not reply.get("ok"):
            raise RuntimeError(f"{self.name} {op} failed: {reply.get('error')}")
        return reply


def started_instances(kind):
    """Body of a factory fixture: make(start=True, **kwargs) builds kind(**kwargs)
    and starts it (start=False: only builds it); all are stopped, newest first,
    after the test."""
    made = []

    def make(start=True, **kwargs):
        one = kind(**kwargs)
        made.append(one)
        return one.start() if start else one

    yield make
    for one in reversed(made):
        one.stop()
