#pragma once

#include <gtest/gtest.h>

#include <string>

namespace zorb::testing {

// Names each instance of a parameterised test by its case's `name`, so that test names are short,
// readable and the same in every build. Pass as INSTANTIATE_TEST_SUITE_P's fourth argument.
struct ByName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& instance) const {
    return std::string(instance.param.name);
  }
};

}  // namespace zorb::testing
