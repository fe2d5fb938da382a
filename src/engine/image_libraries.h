// Start-up of the image libraries, once per process.
#pragma once

#include <FreeImage.h>

#include <mutex>
#include <string>

// Initialises DevIL and ILU, silences libtiff's own console output and routes FreeImage's
// messages into LastImageLibraryMessage. Safe to call more than once.
void InitialiseImageLibraries();
// The last message FreeImage reported on this thread (for debugging and tests).
std::string LastImageLibraryMessage();
// The same, forgotten once taken: a caller takes it after each call that succeeded, so what is
// left after a failure belongs to the call that failed.
std::string TakeImageLibraryMessage();
// The lock a FreeImage save in format must hold, or null where its writer may run on several
// threads at once. The XPM writer makes its colour codes in one static buffer: two files saved
// together take each other's codes, and pixels turn into other colours.
std::mutex* FreeImageWriterLock(FREE_IMAGE_FORMAT format);
