#pragma once
// The guard of every test program against programs started by a test
// without the label "slow" (spawn_guard.cpp, linked into each).
#include <string>

// What a forked child of this test started against the guard, emptied;
// "" when nothing. The guard reports it when the test ends.
std::string spawn_guard_take_child_note();
