"""The error that xcadsession raises when the library refuses a text or a change."""


class MappingError(ValueError):
    """The library refused a mapping text, or a change of a table or a reference.

    Attributes:
        status: the library's 32-bit status (HRESULT) as a signed int, for example
            E_FAIL (-2147467259, 0x80004005); ``status & 0xFFFFFFFF`` gives its hex form.
        reason: one English sentence that names what is at fault.
        xcad_id: the XCAD identifier of the element at fault, or "" when it has none.
        line, column: where in the JSON text (after an envelope is opened) reading stopped,
            1-based; 0 when unknown or not from a read.
        offset: the byte offset of that place; -1 when unknown.
    """

    def __init__(self, reason, status=-2147467259, xcad_id="", line=0, column=0, offset=-1):
        super().__init__(reason, status, xcad_id, line, column, offset)
        self.reason = reason
        self.status = status
        self.xcad_id = xcad_id
        self.line = line
        self.column = column
        self.offset = offset

    def __str__(self):
        text = self.reason
        if self.xcad_id:
            text += f" [element {self.xcad_id!r}]"
        if self.line > 0:
            text += f" [line {self.line}, column {self.column}]"
        return text + f" [status 0x{self.status & 0xFFFFFFFF:08X}]"
