// The sources of the planted programs of the registration check's own test: it reads
// them and is not compiled.
#include <gtest/gtest.h>

TEST(Counted, First) {}

class Params : public ::testing::TestWithParam<int> {};
TEST_P(Params, Second) {}
INSTANTIATE_TEST_SUITE_P(Few, Params, ::testing::Values(0, 1));

// TEST(Commented, Out) is no test.
TEST(Counted, Third) {}
