// Test access to the factory object's state.
#pragma once

namespace sesskit {

/// True once the process's factory object exists.
bool HasFactoryObject();

}  // namespace sesskit
