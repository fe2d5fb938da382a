// Start-up of the image libraries, once per process.
#include "image_libraries.h"

#include <FreeImage.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <tiffio.h>

#include <malloc.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "devil_save.h"

namespace {

// FreeImage reports to one handler for the whole process; a file's calls all run on the thread
// converting it, so each thread keeps the messages of its own file.
thread_local std::string lastMessage;

void KeepMessage(FREE_IMAGE_FORMAT, const char* message) {
  lastMessage = message ? message : "";
}

}  // namespace

void InitialiseImageLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Every file allocates and frees the same large buffers (images, the tone mapper's
    // pyramids). Left to its defaults malloc hands them back to the system after each file and
    // faults them in again, zeroed, for the next: six times the page faults. Up to 32 MB a
    // block stays in the heap and freed memory is kept for the next file. One arena for each
    // core, the number of files a batch converts at once: glibc's default of eight a core
    // gives threads arenas of their own that hand their 64 MB heaps back whenever they empty
    // (nearly three times the page faults), while a single shared arena fragments between
    // two files and holds 10 to 15 MB more at its peak, at the same speed.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    mallopt(M_ARENA_MAX, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    {
      std::lock_guard<std::mutex> guard(DevilLock());
      ilInit();
      iluInit();
    }
    // libtiff prints warnings to stderr past FreeImage's message handler; the console
    // belongs to our own lines.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    FreeImage_SetOutputMessage(KeepMessage);
  });
}

std::string LastImageLibraryMessage() {
  return lastMessage;
}

std::string TakeImageLibraryMessage() {
  std::string message;
  message.swap(lastMessage);
  return message;
}

std::mutex* FreeImageWriterLock(FREE_IMAGE_FORMAT format) {
  static std::mutex xpm;
  return format == FIF_XPM ? &xpm : nullptr;
}
