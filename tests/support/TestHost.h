// What the test support needs of the host system, behind plain functions: one source per host
// under host/<backend>/, chosen by CMake like the library's backend.
#pragma once

#include <cstdio>
#include <string>

namespace xcad::test::host {

/// The file descriptor behind a C stream.
int DescriptorOf(std::FILE* stream);
/// A new descriptor on what `descriptor` refers to; -1 on failure.
int Duplicate(int descriptor);
/// Makes `target` refer to what `source` refers to; false on failure.
bool Redirect(int source, int target);
/// Closes a descriptor.
void Close(int descriptor);
/// Full path of the running program; the empty text when it cannot be had.
std::string ExecutablePath();

}  // namespace xcad::test::host
