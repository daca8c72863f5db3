// The main of the test programs that run on the headless backend: GoogleTest's, where an error
// box that the running test did not ask for fails that test, with the box's title and text.

#include <gtest/gtest.h>

#include "toolkit/headless/headless_backend.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  toolkit::HeadlessBackend::SetUnexpectedErrorBoxHandler(
      [](const toolkit::HeadlessBackend::ErrorBoxRecord& box) {
        ADD_FAILURE() << "an error box the test did not ask for came up, titled \"" << box.title
                      << "\": " << box.text;
      });
  return RUN_ALL_TESTS();
}
