"""Type stubs of the xcadsession package."""

import enum
import os
from typing import Iterator, Literal, Mapping, NotRequired, Optional, Sequence, TypedDict, Union, overload

__version__: str
CURRENT_VERSION: int
S_OK: int
E_FAIL: int

_Path = Union[str, os.PathLike[str]]

class ErrorKind(str, enum.Enum):
    """What kind of problem a refusal is (the library's names)."""

    NOT_JSON = "not-json"
    DAMAGED_ENVELOPE = "damaged-envelope"
    OVER_LIMIT = "over-limit"
    UNSUPPORTED_VERSION = "unsupported-version"
    MISSING_KEY = "missing-key"
    WRONG_TYPE = "wrong-type"
    DUPLICATE_ID = "duplicate-id"
    SECOND_ROOT = "second-root"
    FOREIGN_INSTANCE = "foreign-instance"
    OTHER = "other"

class MappingError(ValueError):
    """The library refused a mapping text, or a change of a table or a reference."""

    kind: ErrorKind
    status: int
    reason: str
    xcad_id: str
    line: int
    column: int
    offset: int
    def __init__(
        self,
        reason: str,
        status: int = ...,
        xcad_id: str = ...,
        line: int = ...,
        column: int = ...,
        offset: int = ...,
        kind: Union[ErrorKind, str] = ...,
    ) -> None: ...

class Record(TypedDict):
    """One entry of Table.records()."""

    kind: Literal["reference", "instance"]
    xcad_id: str
    tesmo_id: str
    ref_id: Optional[str]
    stamp: str
    stamp_version: int
    custom_data: str
    is_local: bool

class Instance:
    """An instance of a reference; a handle on the library's instance."""

    xcad_id: str
    tesmo_id: str
    ref_id: str
    stamp: str
    stamp_version: int
    custom_data: str
    is_local: bool
    def __init__(
        self,
        xcad_id: str,
        tesmo_id: str,
        ref_id: str,
        stamp: str = "",
        custom_data: str = "",
        is_local: bool = False,
    ) -> None: ...
    def compare_stamp(self, other: Union["Instance", str]) -> bool: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class InstanceList(Sequence[Instance]):
    """The live instance list of a reference."""

    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: int) -> Instance: ...
    @overload
    def __getitem__(self, index: slice) -> list[Instance]: ...
    def __iter__(self) -> Iterator[Instance]: ...

class Reference:
    """A reference of a mapping table with its instances; a handle on the library's reference."""

    xcad_id: str
    tesmo_id: str
    stamp: str
    stamp_version: int
    custom_data: str
    is_local: bool
    def __init__(
        self,
        xcad_id: str,
        tesmo_id: str,
        stamp: str = "",
        custom_data: str = "",
        is_local: bool = False,
    ) -> None: ...
    @property
    def instances(self) -> InstanceList: ...
    def add_instance(self, instance: Instance) -> None: ...
    def remove_instance(self, instance: Instance) -> None: ...
    def compare_stamp(self, other: Union["Reference", str]) -> bool: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class ReferenceList(Sequence[Reference]):
    """The live reference list of a table."""

    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: int) -> Reference: ...
    @overload
    def __getitem__(self, index: slice) -> list[Reference]: ...
    def __iter__(self) -> Iterator[Reference]: ...

class Table:
    """The XCAD mapping table of one owner."""

    def __init__(self) -> None: ...
    @property
    def version(self) -> int: ...
    @property
    def enveloped(self) -> bool: ...
    @property
    def read_references(self) -> int: ...
    @property
    def read_instances(self) -> int: ...
    @property
    def references(self) -> ReferenceList: ...
    @property
    def root(self) -> Optional[Reference]: ...
    def find(
        self, xcad_id: Optional[str] = None, tesmo_id: Optional[str] = None
    ) -> Union[Reference, Instance, None]: ...
    def add_reference(self, reference: Reference) -> None: ...
    def remove_reference(self, reference: Reference) -> None: ...
    def records(self) -> list[Record]: ...
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[Reference]: ...
    def dumps(self, envelope: bool = True) -> str: ...
    def save(self, path: _Path, envelope: bool = True) -> None: ...

def load(text: Union[str, bytes, bytearray, memoryview]) -> Table: ...
def load_file(path: _Path) -> Table: ...
# The dict of diff(), key for key what ``xcadmap diff --json`` prints. For type checkers only:
# import these names under ``typing.TYPE_CHECKING``.

class DiffVersions(TypedDict):
    old: int
    new: int

class DiffTextChange(TypedDict):
    old: str
    new: str

class DiffFlagChange(TypedDict):
    old: bool
    new: bool

class DiffNumberChange(TypedDict):
    old: int
    new: int

DiffFields = TypedDict(
    "DiffFields",
    {
        "TesmoId": NotRequired[DiffTextChange],
        "RefId": NotRequired[DiffTextChange],
        "IsLocal": NotRequired[DiffFlagChange],
        "XCADSynchroStamp": NotRequired[DiffTextChange],
        "XSSVersion": NotRequired[DiffNumberChange],
        "CustomData": NotRequired[DiffTextChange],
    },
)

# One entry of an ambiguous pairing; "reference" for instances.
DiffEntry = TypedDict("DiffEntry", {"xCADId": str, "reference": NotRequired[str]})

DiffKind = Literal["added", "removed", "changed", "renamed", "moved", "ambiguous"]

DiffChange = TypedDict(
    "DiffChange",
    {
        "change": DiffKind,
        "object": Literal["reference", "instance"],
        "reference": NotRequired[str],
        "xCADId": str,
        "from": NotRequired[str],
        "fromReference": NotRequired[str],
        "fields": NotRequired[DiffFields],
        "old": NotRequired[list[DiffEntry]],
        "new": NotRequired[list[DiffEntry]],
    },
)

class DiffCounts(TypedDict):
    added: int
    removed: int
    changed: int
    renamed: int
    moved: int
    ambiguous: int

class DiffFieldCounts(TypedDict):
    TesmoId: int
    RefId: int
    IsLocal: int
    XCADSynchroStamp: int
    XSSVersion: int
    CustomData: int

class DiffSummary(TypedDict):
    references: DiffCounts
    instances: DiffCounts
    fields: DiffFieldCounts

class Diff(TypedDict):
    old: Optional[str]
    new: Optional[str]
    versions: DiffVersions
    differences: list[DiffChange]
    summary: DiffSummary
    equal: bool

def diff(
    old: Union[Table, _Path],
    new: Union[Table, _Path],
    old_name: Optional[str] = None,
    new_name: Optional[str] = None,
) -> Diff: ...
def ce_stamp(ce_stamp: str) -> str: ...
def stamp(params: Mapping[str, Optional[str]]) -> str: ...
