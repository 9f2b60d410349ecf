// Names the instances of a parameterised suite after their cases.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Returns the Name of a case, with '_' for what a test name cannot hold.
struct NameOfCase {
  template <class Case> std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
    std::string name;
    for (const char *p = info.param.Name; *p; ++p)
      name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
  }
};
