/*
 * Replaces iconv_open for the whole program: while the shared Failure is nonzero it fails with
 * that errno, otherwise it calls the real one.
 */
#include "IconvFailure.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>
#include <iconv.h>

namespace {
int Failure = 0;
}

extern "C" iconv_t iconv_open(const char *to, const char *from) {
  using Open = iconv_t (*)(const char *, const char *);
  // RTLD_NEXT skips this definition, which would otherwise find and call itself.
  static const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "iconv_open"));
  if (real == nullptr) {
    std::fprintf(stderr, "no iconv_open in the C library\n");
    std::abort();
  }
  if (Failure != 0) {
    errno = Failure;
    return reinterpret_cast<iconv_t>(-1);
  }
  return real(to, from);
}

ScopedIconvFailure::ScopedIconvFailure(int error) { Failure = error; }

ScopedIconvFailure::~ScopedIconvFailure() { Failure = 0; }
