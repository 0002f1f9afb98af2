// The main() of every GoogleTest program: the program's resources installed, as main() has them.
#include <gtest/gtest.h>

#include "resources/program_resources.h"
#include "support/no_desktop_buses.h"

int main(int argc, char** argv) {
  PointDesktopBusesNowhere();
  InstallProgramResources();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
