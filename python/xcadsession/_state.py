"""What pickle calls to make tables and entries again from the state that they give (their
__reduce__): plain Python functions, which pickle finds by name."""

from . import _xcadsession


def table(state):
    return _xcadsession._table_from_state(state)


def reference(state):
    return _xcadsession._reference_from_state(state)


def instance(state):
    return _xcadsession._instance_from_state(state)
