"""Compiled Qt resource files (format version 3) taken apart and spoiled for
the tests: a header of big-endian offsets, a tree of 22-byte nodes, a names
table (length, hash, UTF-16 characters) and data blocks (length, bytes)."""

NODE_SIZE = 22
DIRECTORY = 0x02


def u32(data, at):
    return int.from_bytes(data[at:at + 4], "big")


def set_u32(data, at, value):
    data[at:at + 4] = value.to_bytes(4, "big")


def node(data, index):
    """Where node `index` starts."""
    return u32(data, 8) + index * NODE_SIZE


def name_entry(data, index):
    """Where the names table entry of node `index` starts."""
    return u32(data, 16) + u32(data, node(data, index))


def node_name(data, index):
    at = name_entry(data, index)
    length = int.from_bytes(data[at:at + 2], "big")
    return data[at + 6:at + 6 + 2 * length].decode("utf-16-be")


def index_of(data, name):
    """The first node (after the root) with that name."""
    count = (len(data) - u32(data, 8)) // NODE_SIZE
    return next(i for i in range(1, count) if node_name(data, i) == name)


def payload(data, index):
    """Where the data block of file node `index` starts (its 4-byte length)."""
    return u32(data, 12) + u32(data, node(data, index) + 10)


def renamed(name, to):
    """Gives node `name` the name `to` (no longer than the old one)."""
    def corrupt(data):
        at = name_entry(data, index_of(data, name))
        data[at:at + 2] = len(to).to_bytes(2, "big")
        units = to.encode("utf-16-be")
        data[at + 6:at + 6 + len(units)] = units
    return corrupt


def root_as_file(data):
    data[node(data, 0) + 4:node(data, 0) + 6] = (0).to_bytes(2, "big")


def first_child(folder, child):
    """Makes the folder `folder` hold one child, the node named `child`."""
    def corrupt(data):
        at = node(data, index_of(data, folder))
        set_u32(data, at + 6, 1)
        set_u32(data, at + 10, index_of(data, child))
    return corrupt


def spoiled(source, corrupt, target):
    """Writes `source` spoiled by corrupt(bytearray) to `target`; gives target."""
    data = bytearray(source.read_bytes())
    corrupt(data)
    target.write_bytes(bytes(data))
    return target



ZSTD_MAGIC = bytes.fromhex("28b52ffd")


def compressed_size_field(data):
    """(where, width, byte order) of the size that the first compressed file
    node declares for its bytes once uncompressed: the 4 bytes before a zlib
    stream, or the content size in a zstd frame's header."""
    count = (len(data) - u32(data, 8)) // NODE_SIZE
    index = next(i for i in range(1, count) if data[node(data, i) + 5] & 0x05)
    at = payload(data, index) + 4
    if data[at:at + 4] != ZSTD_MAGIC:
        return at, 4, "big"
    descriptor = data[at + 4]
    single_segment = bool(descriptor & 0x20)
    field = at + 5 + (0 if single_segment else 1) + (0, 1, 2, 4)[descriptor & 3]
    return field, (1 if single_segment else 0, 2, 4, 8)[descriptor >> 6], "little"


def declares(size):
    """Makes the first compressed file node declare `size` uncompressed bytes."""
    def corrupt(data):
        at, width, order = compressed_size_field(data)
        data[at:at + width] = size.to_bytes(width, order)
    return corrupt
