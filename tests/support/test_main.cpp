// The main() of every GoogleTest program: the program's resources installed, as main() has them.
#include <gtest/gtest.h>

#include "resources/program_resources.h"

int main(int argc, char** argv) {
  InstallProgramResources();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
