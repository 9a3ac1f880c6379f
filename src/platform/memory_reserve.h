// A little memory kept back for the end of a run that the memory does not
// suffice for.
#pragma once

// Takes a small block at start-up and installs a handler for failed
// allocations: the first failure gives the block back, and the address
// space reserve of the program's image with it (ReleaseAddressSpaceReserve),
// and throws std::bad_alloc, so that the exception itself, the unwinding
// and the message and end that follow have room, where the C++ run-time
// would otherwise find none for the exception and abort the process. Later
// failures throw at once. Called once, early in main.
void KeepMemoryReserve();
