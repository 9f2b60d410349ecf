// Makes the C library's iconv_open fail for one scope, as it does where the
// converters are not installed: this test program's own iconv_open stands
// in for the library's and passes each call on otherwise.
#pragma once

class ScopedIconvFailure {
public:
  explicit ScopedIconvFailure(int error);
  ~ScopedIconvFailure();
  ScopedIconvFailure(const ScopedIconvFailure &) = delete;
  ScopedIconvFailure &operator=(const ScopedIconvFailure &) = delete;
};
