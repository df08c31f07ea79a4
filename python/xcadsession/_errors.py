"""The error that xcadsession raises when the library refuses a text or a change."""

import enum


class ErrorKind(str, enum.Enum):
    """What kind of problem a refusal is: the library's names for them, as `xcadmap check
    --json` prints them under "kind". A str: ``error.kind == "not-json"`` holds."""

    NOT_JSON = "not-json"
    """The text (after an envelope is opened) is not JSON."""
    DAMAGED_ENVELOPE = "damaged-envelope"
    """The text has an envelope prefix, but its payload does not open to what it announces."""
    OVER_LIMIT = "over-limit"
    """The text, or the size an envelope announces, is over the read limit."""
    UNSUPPORTED_VERSION = "unsupported-version"
    """The document has no usable "version", or one outside 6 to 12."""
    MISSING_KEY = "missing-key"
    """A mandatory key (or the stamp) of the document or of an element is missing."""
    WRONG_TYPE = "wrong-type"
    """A key or an element has the wrong JSON type."""
    DUPLICATE_ID = "duplicate-id"
    """An element repeats the XCAD or PLM identifier of one already held."""
    SECOND_ROOT = "second-root"
    """A second reference that is not local: a table has one root."""
    FOREIGN_INSTANCE = "foreign-instance"
    """An instance names a reference other than the one that holds it."""
    OTHER = "other"
    """Anything else."""

    def __str__(self):
        return self.value


class MappingError(ValueError):
    """The library refused a mapping text, or a change of a table or a reference.

    Attributes:
        kind: what kind of problem it is (ErrorKind, a str enum: "not-json", "duplicate-id",
            ...), for scripts that sort refusals.
        status: the library's 32-bit status (HRESULT) as a signed int, for example
            E_FAIL (-2147467259, 0x80004005); ``status & 0xFFFFFFFF`` gives its hex form.
        reason: one English sentence that names what is at fault.
        xcad_id: the XCAD identifier of the element at fault, or "" when it has none.
        line, column: where in the JSON text (after an envelope is opened) reading stopped,
            1-based; 0 when unknown or not from a read.
        offset: the byte offset of that place; -1 when unknown.
    """

    def __init__(self, reason, status=-2147467259, xcad_id="", line=0, column=0, offset=-1,
                 kind=ErrorKind.OTHER):
        super().__init__(reason, status, xcad_id, line, column, offset, str(kind))
        self.reason = reason
        self.status = status
        self.xcad_id = xcad_id
        self.line = line
        self.column = column
        self.offset = offset
        try:
            self.kind = ErrorKind(kind)
        except ValueError:
            # A kind that a newer library names and this package does not know yet.
            self.kind = ErrorKind.OTHER

    def __reduce__(self):
        return (type(self), (self.reason, self.status, self.xcad_id, self.line, self.column,
                             self.offset, self.kind.value))

    def __str__(self):
        text = self.reason
        if self.xcad_id:
            text += f" [element {self.xcad_id!r}]"
        if self.line > 0:
            text += f" [line {self.line}, column {self.column}]"
        return text + f" [{self.kind.value}, status 0x{self.status & 0xFFFFFFFF:08X}]"
