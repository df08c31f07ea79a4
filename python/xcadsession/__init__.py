"""XCAD mapping tables in Python: read, check, change, compare and write stored mapping texts.

A mapping text is the JSON form of a mapping table (format versions 6 to 12), stored plain or in
the library's compressed Base64 envelope. This package reads and writes them through the
XCADSession library itself, so every version, every check and every stamp is the library's.

Reading and writing:
    load(text)              a str or bytes (plain JSON or envelope) -> Table
    load_file(path)         the same from a file
    Table.dumps(envelope=True), Table.save(path, envelope=True)
                            the library's writer: current version, in the envelope by default

Tables and their entries:
    Table()                 version, enveloped, read_references, read_instances, references,
                            root, find(), add_reference(), remove_reference(), records(),
                            len() and iteration (its references)
    Reference(...)          xcad_id, tesmo_id, stamp, stamp_version, custom_data, is_local,
                            instances, add_instance(), remove_instance()
    Instance(...)           the same fields with ref_id
    The objects are handles on the library's objects: a change through one Python object is
    seen through every other that stands for the same entry. pickle and copy.deepcopy give
    new objects: a table travels as its text, a lone reference or instance as its fields.

Comparing and stamping:
    diff(old, new)          the differences as a dict, as ``xcadmap diff --json`` prints them
    ce_stamp(text)          the stamp derived from a CE stamp ("V0XSS:" form)
    stamp(params)           the map-form stamp of {name: str value, or None for unset}

Refusals raise MappingError (a ValueError) with its kind (ErrorKind: "not-json",
"duplicate-id", ...), the library's status, the reason, and the element and position at fault.
"""

import collections.abc as _abc
import os as _os

# stamp() enables the library's stamp computation through the library's own call: the
# environment is never changed.
from . import _xcadsession

from ._errors import ErrorKind, MappingError

ErrorKind.__module__ = __name__
MappingError.__module__ = __name__
from ._xcadsession import (
    CURRENT_VERSION,
    E_FAIL,
    S_OK,
    Instance,
    InstanceList,
    Reference,
    ReferenceList,
    Table,
    ce_stamp,
)

__version__ = _xcadsession.__version__

_abc.Sequence.register(ReferenceList)
_abc.Sequence.register(InstanceList)

__all__ = [
    "CURRENT_VERSION",
    "E_FAIL",
    "S_OK",
    "ErrorKind",
    "Instance",
    "InstanceList",
    "MappingError",
    "Reference",
    "ReferenceList",
    "Table",
    "__version__",
    "ce_stamp",
    "diff",
    "load",
    "load_file",
    "stamp",
]


def load(text):
    """Read a mapping text into a new Table.

    `text` is a str or bytes (UTF-8) holding plain JSON of format version 6 to 12 or the
    compressed envelope, exactly as stored. Raises MappingError when the library refuses it
    (not JSON, an unsupported version, a missing key or stamp, a duplicate, a damaged
    envelope); its attributes say why and where. A bytearray or memoryview is read as bytes.
    """
    if isinstance(text, (bytearray, memoryview)):
        text = bytes(text)
    return _xcadsession._load(text)


def load_file(path):
    """Read the mapping text in the file `path` into a new Table.

    Trailing JSON white space (space, tab, line feed, carriage return: a final line break) is no
    part of the stored text and is left out, by the rule xcadmap reads files with; any other
    byte is the text's. Raises OSError when the file cannot be read and MappingError when the
    library refuses the text.
    """
    with open(path, "rb") as stream:
        data = stream.read()
    return _xcadsession._load_stored(data)


def _as_table(side, name):
    if isinstance(side, Table):
        return side, name
    if isinstance(side, (str, _os.PathLike)):
        path = _os.fspath(side)
        return load_file(path), path if name is None else name
    raise TypeError(f"diff() compares Tables or paths, not {type(side).__name__}")


def diff(old, new, old_name=None, new_name=None):
    """Compare two tables; returns the dict that ``xcadmap diff --json`` prints for them.

    `old` and `new` are Tables, or paths (str or os.PathLike) of mapping texts, which are read
    with load_file(); to compare texts, load() them first. An entry is the same entry when its
    XCAD identifier or its PLM (Tesmo) identifier is the same, as the table itself tells
    entries apart. The dict (typed by the stubs as ``Diff``) holds "old" and "new" (`old_name`
    and `new_name`, by default the paths given, or None for a Table), "versions" ({"old",
    "new"}: the format versions read), "differences" (a list of {"change": "added" | "removed"
    | "changed" | "renamed" | "moved" | "ambiguous", "object": "reference" | "instance",
    "reference" (for an instance: the reference that holds it), "xCADId", "from" (renamed: the
    old XCAD identifier), "fromReference" (moved: the reference that held it), "fields":
    {NAME: {"old", "new"}} (when fields differ), "old"/"new" (ambiguous: the entries
    involved)}), "summary" (counts by object and kind, and by field) and "equal" (bool; the
    versions are no difference).
    """
    before, old_name = _as_table(old, old_name)
    after, new_name = _as_table(new, new_name)
    return _xcadsession._diff(before, after, old_name, new_name)


def stamp(params):
    """The map-form synchronization stamp of string parameters (str, the bare stamp).

    `params` maps each attribute name (str) to its value: a str for a set attribute, None for
    an unset one. The stamp is the library's: the same as ``xcadmap stamp NAME=VALUE ... NAME``
    gives. Raises TypeError for a name or value of another type.
    """
    checked = {}
    for name, value in dict(params).items():
        if not isinstance(name, str):
            raise TypeError(f"stamp() takes str names, not {type(name).__name__}")
        if value is not None and not isinstance(value, str):
            raise TypeError(f"stamp() takes str values or None, not {type(value).__name__}")
        checked[name] = value
    return _xcadsession._map_stamp(checked)
